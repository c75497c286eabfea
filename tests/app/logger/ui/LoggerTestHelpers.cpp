// LoggerTestHelpers.cpp: the logger tests' simulator harness and dump generator,
// compiled into this test program too.
#include "tests/app/logger/LogDumpGen.cpp"
#include "tests/app/logger/LogToTracksTestUtil.cpp"
#include "tests/app/logger/LoggerSimHarness.cpp"
#include "tests/app/logger/LoggerTestUtil.cpp"
