# The export windows' tests run on the started-shell fixture of the shell tests.
if(TARGET test_app_export_ui)
  target_sources(test_app_export_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../shell/ShellTestUtil.cpp)
endif()
