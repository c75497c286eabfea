# The export windows' tests run on the started-shell fixture of the shell tests.
if(TARGET test_app_export_ui)
  target_sources(test_app_export_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../shell/ShellTestUtil.cpp)
endif()

# The real program opens the import wizard at start-up while the option is on.
if(ZV_GUI AND TARGET zelvoran)
  add_test(NAME app_export_ui.StartUpOpensTheImportWizard
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/startup_import_wizard.sh $<TARGET_FILE:zelvoran>)
  set_tests_properties(app_export_ui.StartUpOpensTheImportWizard PROPERTIES TIMEOUT 180 LABELS "gui")
endif()
