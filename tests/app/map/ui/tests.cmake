# The real zelvoran under its own X server: the mouse drags, deletes and splits in the
# area map (journal and zvtool replay compared), then a playback that the map follows.
if(ZV_GUI)
  add_test(NAME app_map_ui.MouseEditsJournalAndReplayTheSame
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/area_map_edits.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.MouseEditsJournalAndReplayTheSame PROPERTIES LABELS "gui")
  # The real zelvoran with a project on its map page (WebKitGTK): the page's add tool
  # makes a placemark that Ctrl+S saves.
  add_test(NAME app_map_ui.RealMapPageAddsAPlacemark
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.RealMapPageAddsAPlacemark PROPERTIES LABELS "gui")
  # The same, both views linked: a placemark clicked on the page is the area map's
  # selection (Delete removes it), and the area map's zoom moves the page.
  add_test(NAME app_map_ui.RealMapPageAndAreaMapFollowEachOther
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page_links.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.RealMapPageAndAreaMapFollowEachOther PROPERTIES LABELS "gui")
  # The same, the page's elements found in the accessibility tree: a placemark's balloon
  # and its Edit link, the page's own context menu, the bar after Add placemark, one page
  # per open and a photo's rewrite keeping the user's zoom; then a German page.
  add_test(NAME app_map_ui.RealMapPageBalloonMenuAndReloads
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page_balloon.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  add_test(NAME app_map_ui.RealMapPageInGerman
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page_german.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.RealMapPageBalloonMenuAndReloads app_map_ui.RealMapPageInGerman PROPERTIES LABELS "gui")
  # The same with a picture put in by Insert Map and saved: opened again, the page and
  # the exported page (checked in Chromium) open on the track, tiles from a loopback server.
  add_test(NAME app_map_ui.RealMapPageOfAProjectWithAPictureOpensOnItsTrack
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/real_map_page_raster.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin
            ${PROJECT_SOURCE_DIR}/tests/web)
  set_tests_properties(app_map_ui.RealMapPageOfAProjectWithAPictureOpensOnItsTrack PROPERTIES LABELS "gui")
endif()

# The outlined labels' cases once more with text drawn in coloured sub-pixels: the area
# map then draws its labels as text, with the same pixels.
if(ZV_GUI)
  add_test(NAME app_map_ui.MapLabelsOverSubpixelText
    COMMAND ${ZV_OWN_DISPLAY} env FONTCONFIG_FILE=${CMAKE_CURRENT_LIST_DIR}/subpixel_fonts.conf
            ZV_EXPECT_SUBPIXEL_TEXT=1 $<TARGET_FILE:test_app_map_ui> --gtest_filter=MapLabelImages.*)
  set_tests_properties(app_map_ui.MapLabelsOverSubpixelText PROPERTIES LABELS "gui")
endif()
