// StandInLink.cpp: the loopback photo service stand-in of the export tests, compiled
// into this test program too.
#include "tests/app/export/PhotoServiceStandIn.cpp"
