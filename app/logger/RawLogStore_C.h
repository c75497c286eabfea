// RawLogStore_C.h: the raw records of one logger dump, in dump order, and their CSV
// export. Headless logger layer; filled by BinLogParser_C::DecodeRaw, shown by the raw
// data manager, written by its "Save..." and by zvtool.
// Records live in blocks of 8192; a full block is never moved or copied again.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/logger/LogDumpSource.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/RawLogRecord_S.h"

class RawLogStore_C {
public:
    static constexpr int32_t kGrowStep = 8192;

    RawLogStore_C() = default;
    RawLogStore_C(const RawLogStore_C&) = delete;
    RawLogStore_C& operator=(const RawLogStore_C&) = delete;

    // Copies (or moves) the record into the next slot, first making room for 8192
    // more when full. False, with the record dropped, when memory runs out.
    bool Add(const RawLogRecord_S& record);
    bool Add(RawLogRecord_S&& record);
    // Record at index; record 0 (a zero record when empty) for an index out of range.
    const RawLogRecord_S& At(int32_t index) const;
    int32_t GetCount() const { return m_count; }
    // Records the store takes before it starts a new block (a multiple of 8192).
    int32_t GetCapacity() const { return static_cast<int32_t>(m_blocks.size()) * kGrowStep; }
    void Clear();

    // Decodes every record of the dump in the open file (binary mode) and adds them.
    // A file of length 0 gives 0. Returns the number of records added.
    int32_t LoadFromFile(std::FILE* dump);
    int32_t LoadFromSource(LogDumpSource_V& dump);

    // Writes the header line and one line per record with the chosen columns, each
    // line ending "\r\n". offsetMinutes shifts the local date and time columns from UTC
    // (local = UTC + offset). An empty store writes nothing and answers false; a failed
    // write also answers false.
    bool ExportCsv(std::FILE* out, const LogFormat_S& columns, int32_t offsetMinutes) const;

    // The header line and the line of one record (row number index + 1), without
    // the line end.
    static void BuildCsvHeader(const LogFormat_S& columns, std::string& line);
    static void BuildCsvRow(const RawLogRecord_S& record, int32_t index, const LogFormat_S& columns,
                            int32_t offsetMinutes, std::string& line);

private:
    const RawLogRecord_S& i_Slot(int32_t index) const;

    // Blocks of at most kGrowStep records: a full block is never touched again, so a
    // long log is not copied as it grows, and a short one takes little memory.
    std::vector<std::vector<RawLogRecord_S>> m_blocks;
    int32_t m_count = 0;
};
