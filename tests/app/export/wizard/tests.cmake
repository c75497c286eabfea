# The wizard models run the shell's commands: they share the started-shell fixture and
# the scripted user interface of the shell tests, and the export tests' helpers.
if(TARGET test_app_export_wizard)
  target_sources(test_app_export_wizard PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../../shell/FrameTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../shell/ShellTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../ExportTestUtil.cpp)
endif()
