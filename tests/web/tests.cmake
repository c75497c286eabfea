# The map page in headless chromium (npm playwright-core) with tiles from a loopback
# server: the page generator, and one ctest test that skips (77) when chromium, node or
# tests/web/node_modules are missing.
zv_headless_libs(web_headless)
add_executable(make_map_page ${CMAKE_CURRENT_LIST_DIR}/make_map_page.cpp)
target_link_libraries(make_map_page PRIVATE ${web_headless})
target_compile_definitions(make_map_page PRIVATE ZV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
set_target_properties(make_map_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/web)
add_test(NAME web_map_page
  COMMAND sh -c "command -v node >/dev/null 2>&1 || exit 77; exec node \"$0\" \"$@\""
          ${CMAKE_CURRENT_LIST_DIR}/page_check.js $<TARGET_FILE:make_map_page>
          ${PROJECT_BINARY_DIR}/tests/web/out)
set_tests_properties(web_map_page PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 240 LABELS web)
if(TARGET test_app_map_page)
  add_dependencies(test_app_map_page make_map_page)
endif()
