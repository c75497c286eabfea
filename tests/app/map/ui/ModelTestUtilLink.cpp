// ModelTestUtilLink.cpp: builds the project-database test helpers (tests/projdb) and the
// map view stand-ins (tests/app/map) into this test program too.
#include "tests/projdb/ProjdbTestUtil.cpp"
#include "tests/projdb/ObjModelTestUtil.cpp"
#include "tests/app/map/MapViewTestUtil.cpp"
