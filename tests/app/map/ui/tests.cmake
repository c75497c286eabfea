# The real zelvoran with a project on its map page (WebKitGTK): the page's add tool
# makes a placemark that Ctrl+S saves.
if(ZV_GUI)
  add_test(NAME app_map_ui.RealMapPageAddsAPlacemark
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.RealMapPageAddsAPlacemark PROPERTIES TIMEOUT 240 LABELS "gui")
endif()
