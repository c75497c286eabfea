# Helpers that turn a folder into a library, and test folders into test programs.
#
# zv_layer(name dir DEPS ...): every *.cpp below dir, except those under a ui/ folder
#   and the EXIF module's (platform/exif/), becomes the static library `name`; an empty
#   folder gives an interface library so that dependents link it all the same.
# zv_ui_layer(name dir DEPS ...): every *.cpp below dir (window code), linked with wx;
#   platform/ui/webkit/ (the WebKit module) is left to its own CMakeLists.

function(i_zv_sources out dir with_ui)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT with_ui)
    list(FILTER srcs EXCLUDE REGEX "/ui/")
  endif()
  # A module of its own (a shared library the program opens) builds from its CMakeLists.
  list(FILTER srcs EXCLUDE REGEX "/platform/exif/")
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()

function(i_zv_make_lib name srcs deps)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

function(zv_layer name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  i_zv_sources(srcs ${dir} FALSE)
  i_zv_make_lib(${name} "${srcs}" "${A_DEPS}")
  set_property(GLOBAL APPEND PROPERTY ZV_HEADLESS_LIBS ${name})
endfunction()

function(zv_ui_layer name dir)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  i_zv_sources(srcs ${dir} TRUE)
  # A module of its own (a shared library the program opens) builds from its CMakeLists.
  list(FILTER srcs EXCLUDE REGEX "/platform/ui/webkit/")
  i_zv_make_lib(${name} "${srcs}" "${A_DEPS};ZvDeps::wx")
  set_property(GLOBAL APPEND PROPERTY ZV_UI_LIBS ${name})
endfunction()

# The subsystems' command objects call each other; a static library group lets
# the linker resolve those calls in any order.
function(zv_link_app_layers)
  foreach(a ${ARGN})
    # Every app layer may need every other: repeat the whole group often enough that a
    # member pulled in late still finds the others after it.
    list(LENGTH ARGN n)
    get_target_property(ta app_${a} TYPE)
    if(ta STREQUAL "STATIC_LIBRARY")
      set_property(TARGET app_${a} PROPERTY LINK_INTERFACE_MULTIPLICITY ${n})
    endif()
  endforeach()
  foreach(a ${ARGN})
    foreach(b ${ARGN})
      if(NOT a STREQUAL b)
        get_target_property(t app_${a} TYPE)
        if(t STREQUAL "STATIC_LIBRARY")
          target_link_libraries(app_${a} PUBLIC app_${b})
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()

# All headless libraries, top layer first, for test programs and tools.
function(zv_headless_libs out)
  get_property(libs GLOBAL PROPERTY ZV_HEADLESS_LIBS)
  list(REVERSE libs)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# zv_module(name SOURCES ... LIBS ... USER target DEFINE macro): a module of ours, a shared
#   library the program opens when first needed (ZvModules.h).  It is built beside the
#   program (the build tree's top, where scripts/run starts zelvoran) and installed in
#   lib/zelvoran; the user layer gets its build path as DEFINE (for test programs, which
#   live elsewhere) and has it built with it.
function(zv_module name)
  cmake_parse_arguments(A "" "USER;DEFINE" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET ${name})
    add_library(${name} MODULE ${A_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}
                                           CXX_VISIBILITY_PRESET hidden)
  target_compile_definitions(${A_USER} PRIVATE ${A_DEFINE}="$<TARGET_FILE:${name}>")
  add_dependencies(${A_USER} ${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/zelvoran)
endfunction()

