# The real zelvoran on loggersim: the File menu's "Config GPS..." and "Download AGPS..."
# open their windows and Escape closes them.
if(ZV_GUI)
  add_test(NAME app_logger_ui.MenuOpensConfigAndAgpsWindows
    COMMAND ${ZV_OWN_DISPLAY} bash ${CMAKE_CURRENT_LIST_DIR}/menu_logger_windows.sh $<TARGET_FILE:zelvoran>
            $<TARGET_FILE:zvtool> $<TARGET_FILE:loggersim> ${PROJECT_SOURCE_DIR}/../shared/fixtures/logger/mtk_logger.bin)
  set_tests_properties(app_logger_ui.MenuOpensConfigAndAgpsWindows PROPERTIES LABELS "gui")
endif()
