// TrackUiHelpers.cpp: the logger window tests' shared set-up and the logger tests'
// simulator harness, compiled into this test program too.
#include "tests/app/logger/ui/LoggerTestHelpers.cpp"
#include "tests/app/logger/ui/LoggerUiTestUtil.cpp"
