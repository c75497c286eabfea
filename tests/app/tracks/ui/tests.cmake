# The real zelvoran replays a log read against loggersim: the track selection window
# appears; Escape keeps no new track, Return keeps them all.
if(ZV_GUI)
  add_test(NAME app_tracks_ui.PlayReadLogShowsSelectTrack
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/play_select_track.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> $<TARGET_FILE:loggersim> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_tracks_ui.PlayReadLogShowsSelectTrack PROPERTIES LABELS "gui")
endif()
