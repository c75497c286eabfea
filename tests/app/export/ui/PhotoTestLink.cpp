// PhotoTestLink.cpp: the photo tests' helpers (photos made with ImageMagick and
// exiftool, a project opened by the headless start-up), compiled into this test program
// too.
#include "tests/app/photos/PhotoTestUtil.cpp"
