# The shell's window tests share the started-shell fixture of the headless shell tests.
if(TARGET test_app_shell_ui)
  target_sources(test_app_shell_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../FrameTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../ShellTestUtil.cpp)
endif()

# The real zelvoran read over the accessibility bus: every button shown has a name.
if(ZV_GUI)
  add_test(NAME app_shell_ui.EveryButtonHasAnAccessibleName
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/a11y_toolbar.sh $<TARGET_FILE:zelvoran>
            ${PROJECT_SOURCE_DIR}/res/strings/en.po)
  set_tests_properties(app_shell_ui.EveryButtonHasAnAccessibleName PROPERTIES LABELS "gui")
endif()
