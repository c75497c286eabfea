# The shell's window tests share the started-shell fixture of the headless shell tests.
if(TARGET test_app_shell_ui)
  target_sources(test_app_shell_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../FrameTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../ShellTestUtil.cpp)
endif()
