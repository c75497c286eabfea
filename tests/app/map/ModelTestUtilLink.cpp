// ModelTestUtilLink.cpp: builds the project-database test helpers (tests/projdb) into
// this test program too: the project fixture and track builders.
#include "tests/projdb/ProjdbTestUtil.cpp"
#include "tests/projdb/ObjModelTestUtil.cpp"
