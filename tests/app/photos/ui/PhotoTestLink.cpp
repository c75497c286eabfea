// PhotoTestLink.cpp: builds the photo test helpers (tests/app/photos) into the photo
// window tests: generated photos, exiftool readings, the fixture with a fresh project.
#include "tests/app/photos/PhotoTestUtil.cpp"
