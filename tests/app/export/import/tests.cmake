# The import wizard's steps run on the photo tests' fixture (a started shell with the
# photo collection emptied, photos made with ImageMagick and exiftool); the reads from
# loggersim use the logger tests' dump generator and gpsbabel reader.
if(TARGET test_app_export_import)
  target_sources(test_app_export_import PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/../../photos/PhotoTestUtil.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../logger/LogDumpGen.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../../logger/PeerReading.cpp)
  if(TARGET loggersim)
    add_dependencies(test_app_export_import loggersim)
  endif()
endif()
