// GraphTestLink.cpp: builds the project-database test helpers (tests/projdb) into the
// track window tests: the project fixture and track builders.
#include "tests/projdb/ProjdbTestUtil.cpp"
#include "tests/projdb/ObjModelTestUtil.cpp"
