// PhotoTestLink.cpp: the photo tests' helpers (photos made with ImageMagick and
// exiftool, a project with tracks), compiled into this test program too.
#include "tests/app/photos/PhotoTestUtil.cpp"
