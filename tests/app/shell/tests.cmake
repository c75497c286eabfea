# The second-start channel against stalled senders, with the real zelvoran on an X server
# of its own (tests/support/own_display.sh).
if(ZV_GUI)
  add_test(NAME app_shell.StalledSecondStartsNeitherFreezeTheWindowNorHoldUpAHandOver
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/second_start_trickle.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_shell.StalledSecondStartsNeitherFreezeTheWindowNorHoldUpAHandOver PROPERTIES LABELS "gui")
endif()
