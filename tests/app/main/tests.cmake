# End-to-end runs of the real `zelvoran`, each on an X server of its own
# (tests/support/own_display.sh), and the validators of the installed desktop files.
if(ZV_GUI)
  add_test(NAME app_main.SmokeStartAndClose
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/smoke_start_close.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.StartExitAndLayout
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/start_exit_layout.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.QuitSignalDuringStartUpTakesTheClosePath
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/quit_during_startup.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.ReplayInWindowsEqualsZvtool
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/replay_gui_vs_zvtool.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  add_test(NAME app_main.PreviewOpensTrackKmlWithTheDesktop
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/preview_google_earth.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> $<TARGET_FILE:loggersim> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  add_test(NAME app_main.QuitSignalOverTwoModalDialogsEndsCleanly
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/quit_over_two_dialogs.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.SecondStartHandsItsFileToTheRunningProgram
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/second_start.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  add_test(NAME app_main.UnsavedSplitIsRecoveredAfterAKill
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/crash_recovery.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  add_test(NAME app_main.UnsavedSplitIsRecoveredAfterAQuitSignal
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/crash_recovery.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin TERM)
  add_test(NAME app_main.UnsavedSplitIsRecoveredAfterAQuitSignalOverTheSaveQuestion
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/crash_recovery.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin QUESTION)
  add_test(NAME app_main.QuitSignalEndsTheStartUpWizard
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/quit_over_startup_wizard.sh $<TARGET_FILE:zelvoran>)
  set_tests_properties(app_main.SmokeStartAndClose app_main.PreviewOpensTrackKmlWithTheDesktop app_main.StartExitAndLayout
    app_main.ReplayInWindowsEqualsZvtool app_main.QuitSignalDuringStartUpTakesTheClosePath
    app_main.QuitSignalOverTwoModalDialogsEndsCleanly app_main.SecondStartHandsItsFileToTheRunningProgram
    app_main.UnsavedSplitIsRecoveredAfterAKill app_main.UnsavedSplitIsRecoveredAfterAQuitSignal
    app_main.UnsavedSplitIsRecoveredAfterAQuitSignalOverTheSaveQuestion
    app_main.QuitSignalEndsTheStartUpWizard PROPERTIES LABELS "gui")
endif()

# Under a window manager: the question about a killed run's unsaved work is in front of
# the main window; Recover brings the work back as a normal open shows it, Discard opens
# the project as last saved.
if(ZV_GUI)
  foreach(answer RECOVER DISCARD)
    add_test(NAME app_main.UnsavedWorkQuestionInFrontUnderAWindowManager_${answer}
      COMMAND ${ZV_OWN_DISPLAY} --window-manager bash ${CMAKE_CURRENT_LIST_DIR}/recovery_under_wm.sh
              $<TARGET_FILE:zelvoran> $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin
              ${answer})
    set_tests_properties(app_main.UnsavedWorkQuestionInFrontUnderAWindowManager_${answer} PROPERTIES LABELS "gui")
  endforeach()
endif()

# WebKit comes only with the module opened for the first web view.
if(ZV_GUI)
  add_test(NAME app_main.ProgramLinksNoWebKit
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/no_webkit_linked.sh $<TARGET_FILE:zelvoran> $<TARGET_FILE:zvwebkit>
            $<IF:$<BOOL:${ZV_SANITIZE}>,sanitized,plain>)
endif()

# The installed desktop entry and the project file's MIME type pass their validators.
add_test(NAME app_main.DesktopEntryValidates
  COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran.desktop)
add_test(NAME app_main.ProjectMimeTypeIsWellFormed
  COMMAND xmllint --noout ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran-project.xml)

# The map tool bar and the Track menu in the real zelvoran: Split Track from the menu,
# the Icon Manager from its button, Insert Map from its button into the project.
if(ZV_GUI)
  add_test(NAME app_main.MapToolBarAndTrackMenuReachTheirCommands
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/map_commands.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_main.MapToolBarAndTrackMenuReachTheirCommands PROPERTIES LABELS "gui")
endif()
