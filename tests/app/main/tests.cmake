# Starts the real `zelvoran` under Xvfb, waits for its main window, closes it and
# expects a clean exit.
if(ZV_GUI)
  add_test(NAME app_main.SmokeStartAndClose
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/smoke_start_close.sh $<TARGET_FILE:zelvoran>)
  set_tests_properties(app_main.SmokeStartAndClose PROPERTIES TIMEOUT 120 LABELS "gui")
endif()

# The installed desktop entry and the project file's MIME type pass their validators.
add_test(NAME app_main.DesktopEntryValidates
  COMMAND desktop-file-validate ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran.desktop)
add_test(NAME app_main.ProjectMimeTypeIsWellFormed
  COMMAND xmllint --noout ${PROJECT_SOURCE_DIR}/data/desktop/zelvoran-project.xml)
