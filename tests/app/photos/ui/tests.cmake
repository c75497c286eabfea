# The real zelvoran shows generated photos on its photo pages and journals the shift
# dialog's command, which zvtool replays to the same photos.
if(ZV_GUI)
  add_test(NAME app_photos_ui.RealPhotoPagesAndShiftReplay
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_photo_pages.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool>)
  set_tests_properties(app_photos_ui.RealPhotoPagesAndShiftReplay PROPERTIES LABELS "gui")
endif()
# The real zelvoran writes positions into real camera photos through its menu; every tag
# but the GPS ones and the layout offsets, and the scan data, stay as they were.
if(ZV_GUI)
  add_test(NAME app_photos_ui.RealCameraPhotosGeotaggedThroughTheMenu
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_geotag.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures)
  set_tests_properties(app_photos_ui.RealCameraPhotosGeotaggedThroughTheMenu PROPERTIES LABELS "gui")
endif()
