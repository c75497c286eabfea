// DecodeDump.cpp: the decoding step of a log download. Headless logger layer; the
// session runs it on the dump it has just written, zvtool on a dump file it is given.
// Decoding has no failure of its own: an unreadable dump simply yields no points.
#include "app/logger/DecodeDump.h"

#include "app/logger/BinLogParser_C.h"

int32_t DecodeDump(LogDumpSource_V& dump, LogPointList_C& points, int32_t family)
{
    BinLogParser_C parser(dump, family);
    parser.Decode(points);
    return 0;
}

int32_t DecodeDump(std::FILE* dump, LogPointList_C& points, int32_t family)
{
    LogDumpFile_C source(dump);
    return DecodeDump(source, points, family);
}
