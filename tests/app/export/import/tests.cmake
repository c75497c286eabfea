# The import wizard's steps run on the photo tests' fixture (a started shell with the
# photo collection emptied, photos made with ImageMagick and exiftool).
if(TARGET test_app_export_import)
  target_sources(test_app_export_import PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../../photos/PhotoTestUtil.cpp)
endif()
