# Helpers that turn a folder into a library, and test folders into test programs.
#
# zv_layer(name dir DEPS ...): every *.cpp below dir, except those under a ui/ folder,
#   becomes the static library `name`; an empty folder gives an interface library so
#   that dependents link it all the same.
# zv_ui_layer(name dir DEPS ...): every *.cpp below dir (window code), linked with wx;
#   platform/ui/webkit/ (the WebKit module) is left to its own CMakeLists.

function(i_zv_sources out dir with_ui)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT with_ui)
    list(FILTER srcs EXCLUDE REGEX "/ui/")
  endif()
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
