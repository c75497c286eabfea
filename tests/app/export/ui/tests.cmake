# The real zelvoran signs in to the photo service stand-in and uploads five photos
# through both wizards, driven with xdotool (play_uploads.sh).
if(ZV_GUI)
  add_test(NAME app_export_ui.PlayUploadsToTheServices
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/play_uploads.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${CMAKE_CURRENT_LIST_DIR}/../photo_service_standin.py)
  set_tests_properties(app_export_ui.PlayUploadsToTheServices PROPERTIES TIMEOUT 300 LABELS "gui")
endif()
