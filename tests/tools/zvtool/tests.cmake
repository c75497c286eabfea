# zvtool beside the real zelvoran on one home, on an X server of its own
# (tests/support/own_display.sh).
if(ZV_GUI)
  add_test(NAME tools_zvtool.ReplayAfterACrashLeavesTheUnsavedSplitToZelvoran
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/replay_after_crash.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(tools_zvtool.ReplayAfterACrashLeavesTheUnsavedSplitToZelvoran PROPERTIES LABELS "gui")
endif()
