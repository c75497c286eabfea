// MediaTestLink.cpp: the photo tests' helpers (a fresh home with the headless start-up
// and its project open), compiled into the media window tests too.
#include "tests/app/photos/PhotoTestUtil.cpp"
