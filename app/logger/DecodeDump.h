// DecodeDump.h: the session's decoding step after a memory download: the dump (a file
// or the in-memory copy) becomes the accepted track points of a LogPointList_C.
// Headless logger layer; LoggerSession_C::DecodeDump forwards here, zvtool calls it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "app/logger/LogDumpSource.h"
#include "app/logger/LogPointList_C.h"

// Decodes the whole dump with the device family (0 standard, 1 to 3 the Holux models)
// into points. Returns 0 (decoding has no failure of its own: a dump without records
// simply leaves the list empty, which track building reports as "no data").
int32_t DecodeDump(LogDumpSource_V& dump, LogPointList_C& points, int32_t family);
// The same for a dump in an open file (binary mode); the file's position is not kept.
int32_t DecodeDump(std::FILE* dump, LogPointList_C& points, int32_t family);
