// ShellTestUtilLink.cpp: builds the started-shell fixture of the shell tests (a fresh
// home, the headless start-up, a scripted user interface) into this test program too.
#include "tests/app/shell/ShellTestUtil.cpp"
#include "tests/app/shell/FrameTestUtil.cpp"
