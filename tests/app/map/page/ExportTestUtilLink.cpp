// ExportTestUtilLink.cpp: builds the export tests' project helpers (a project in a
// temporary folder, tracks point by point, programs run without a shell) into this test
// program too.
#include "tests/app/export/ExportTestUtil.cpp"
