# The real zelvoran under its own X server: the mouse drags, deletes and splits in the
# area map (journal and zvtool replay compared), then a playback that the map follows.
if(ZV_GUI)
  add_test(NAME app_map_ui.MouseEditsJournalAndReplayTheSame
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/area_map_edits.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_map_ui.MouseEditsJournalAndReplayTheSame PROPERTIES TIMEOUT 240 LABELS "gui")
endif()
