// DestTestUtilLink.cpp: builds the destination tests' helpers (a private home and
// workspace around the program's project manager, the sqlite3 oracle) into this test
// program too.
#include "tests/app/dest/DestTestUtil.cpp"
