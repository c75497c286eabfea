# The export windows' tests run on the started-shell fixture of the shell tests.
if(TARGET test_app_export_ui)
  target_sources(test_app_export_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../shell/ShellTestUtil.cpp)
endif()

# The real program opens the import wizard at start-up while the option is on; it signs
# in to the photo service stand-in and uploads five photos through each wizard, driven
# with xdotool (play_uploads.sh, one test per service).
if(ZV_GUI AND TARGET zelvoran)
  foreach(service Flickr Locr)
    string(TOLOWER ${service} name)
    add_test(NAME app_export_ui.PlayUploadsTo${service}
      COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/play_uploads.sh $<TARGET_FILE:zelvoran>
              $<TARGET_FILE:zvtool> ${CMAKE_CURRENT_LIST_DIR}/../photo_service_standin.py)
    set_tests_properties(app_export_ui.PlayUploadsTo${service} PROPERTIES LABELS "gui"
                         ENVIRONMENT "ZV_UPLOAD_SERVICES=${name}")
  endforeach()
  add_test(NAME app_export_ui.StartUpOpensTheImportWizard
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/startup_import_wizard.sh $<TARGET_FILE:zelvoran>)
  set_tests_properties(app_export_ui.StartUpOpensTheImportWizard PROPERTIES LABELS "gui")
endif()
