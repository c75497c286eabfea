# The end-to-end scripts' wait helpers refuse what would make them wait for ever, and
# wait by the clock (on an X server of their own).
if(ZV_GUI)
  add_test(NAME support.WaitHelpersRefuseMissingWindowsAndGoByTheClock
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/wait_for_check.sh)
  set_tests_properties(support.WaitHelpersRefuseMissingWindowsAndGoByTheClock PROPERTIES LABELS "gui")
endif()
