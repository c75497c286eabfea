# End-to-end runs of the real `zelvoran` under Xvfb (the scripts start xvfb-run when
# no display is set), and the validators of the installed desktop files.
if(ZV_GUI)
  add_test(NAME app_main.SmokeStartAndClose
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smoke_start_close.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.StartExitAndLayout
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/start_exit_layout.sh $<TARGET_FILE:zelvoran>)
  add_test(NAME app_main.ReplayInWindowsEqualsZvtool
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/replay_gui_vs_zvtool.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_main.SmokeStartAndClose app_main.StartExitAndLayout
    app_main.ReplayInWindowsEqualsZvtool PROPERTIES TIMEOUT 180 LABELS "gui")
endif()

# The installed desktop entry and the project file's MIME type pass their validators.
add_test(NAME app_main.DesktopEntryValidates
  COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran.desktop)
add_test(NAME app_main.ProjectMimeTypeIsWellFormed
  COMMAND xmllint --noout ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran-project.xml)
