// RawLogStore_C.cpp: storage of raw log records and the raw log CSV. Headless logger
// layer. The CSV columns follow the order the logger's desktop tools always used (RCR
// first, then the times, then the fields in bit order); milliseconds are never written.
#include "app/logger/RawLogStore_C.h"

#include <new>
#include <string>

#include "app/logger/BinLogParser_C.h"
#include "app/logger/RawLogFormat.h"

// Requires 0 <= index < m_count. Record n sits in block n / 8192 at slot n % 8192, so 8193 is in
// block 1, slot 1.
const RawLogRecord_S& RawLogStore_C::i_Slot(int32_t index) const
{
    return m_blocks[static_cast<std::size_t>(index / kGrowStep)][static_cast<std::size_t>(index % kGrowStep)];
}

bool RawLogStore_C::Add(const RawLogRecord_S& record)
{
    try {
        // The copy is made inside the try because copying the satellite list can itself run out of
        // memory.
        RawLogRecord_S copy(record);
        return Add(std::move(copy));
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool RawLogStore_C::Add(RawLogRecord_S&& record)
{
    // Keeps m_count, and every index derived from it, inside int32_t.
    if (m_count == INT32_MAX)
        return false;
    try {
        // m_count equals the capacity when there is no block or the last one is full, so a new
        // block is needed; for example, the 8193rd record opens block 1.
        if (m_count == GetCapacity()) {
            // The first block grows as needed (short logs stay small); once a log has
            // filled it, later blocks take their full size at once.
            m_blocks.emplace_back();
            if (m_blocks.size() > 1)
                m_blocks.back().reserve(kGrowStep);
        }
        m_blocks.back().push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The count rises only after the push succeeded, so a failed Add leaves the count unchanged.
    ++m_count;
    return true;
}

const RawLogRecord_S& RawLogStore_C::At(int32_t index) const
{
    // This zero record lives for the whole program, so the reference returned for an empty store
    // stays valid.
    static const RawLogRecord_S kNone{};
    if (m_count == 0)
        return kNone;
    // Any out-of-range index, such as -1 or m_count, falls back to record 0 instead of failing.
    return i_Slot(index < 0 || index >= m_count ? 0 : index);
}

void RawLogStore_C::Clear()
{
    // Frees every block and drops the capacity to 0, so the next Add starts a small first block
    // again.
    m_blocks.clear();
    m_count = 0;
}

int32_t RawLogStore_C::LoadFromFile(std::FILE* dump)
{
    LogDumpFile_C source(dump);
    return LoadFromSource(source);
}

int32_t RawLogStore_C::LoadFromSource(LogDumpSource_V& dump)
{
    // An empty dump returns 0 without building a parser.
    if (dump.Size() == 0)
        return 0;
    // Returns the count DecodeRaw reports for the records it adds to this store.
    BinLogParser_C parser(dump, BinLogParser_C::kFamilyStandard);
    return parser.DecodeRaw(*this);
}

void RawLogStore_C::BuildCsvHeader(const LogFormat_S& c, std::string& line)
{
    // Every later column starts with ", ". The bits tested here, and their order, must match
    // BuildCsvRow exactly, or the headings slide off their values.
    line = "INDEX";
    if (c.Get(kLogRcr))
        line += ", RCR";
    // The UTC bit gives four columns, UTC then local, because BuildCsvRow writes the same time
    // twice: at offset 0 and at offsetMinutes.
    if (c.Get(kLogUtc))
        line += ", UTC DATE, UTC TIME, LOCAL DATE, LOCAL TIME";
    struct Column_S {
        int m_entry;
        const char* m_text;
    };
    // Latitude and longitude each take two columns: the value and its hemisphere letter.
    static constexpr Column_S kPlain[] = {
        {kLogValid, ", VALID"},   {kLogLatitude, ", LATITUDE, N/S"}, {kLogLongitude, ", LONGITUDE, E/W"},
        {kLogHeight, ", HEIGHT"}, {kLogSpeed, ", SPEED"},            {kLogHeading, ", HEADING"},
        {kLogDsta, ", DSTA"},     {kLogDage, ", DAGE"},              {kLogPdop, ", PDOP"},
        {kLogHdop, ", HDOP"},     {kLogVdop, ", VDOP"},              {kLogNsat, ", NSAT(USED/VIEW)"},
    };
    for (const Column_S& col : kPlain) {
        if (c.Get(col.m_entry))
            line += col.m_text;
    }
    // This heading names the satellite parts in the order RawFormatSatInfo writes them. ELE, AZI
    // and SNR appear only when SID is set, as in "SAT INFO (SID-SNR)".
    if (c.Get(kLogSid)) {
        line += ", SAT INFO (SID";
        if (c.Get(kLogElevation))
            line += "-ELE";
        if (c.Get(kLogAzimuth))
            line += "-AZI";
        if (c.Get(kLogSnr))
            line += "-SNR";
        line += ')';
    }
    if (c.Get(kLogDistance))
        line += ", DISTANCE";
}

namespace
{

void i_AppendText(std::string& line, const std::string& text)
{
    line += ", ";
    line += text;
}

// The unit goes in the same cell as the number, so height 12.5 with " M" gives ", 12.500 M".
void i_AppendNumber(std::string& line, double value, int precision, const char* unit = nullptr)
{
    line += ", ";
    RawAppendFixed(line, value, precision);
    if (unit)
        line += unit;
}

void i_AppendPosition(const RawLogRecord_S& r, const LogFormat_S& c, std::string& line)
{
    std::string value, hemisphere;
    if (c.Get(kLogLatitude)) {
        RawFormatLatitude(r.m_lat, value, hemisphere);
        i_AppendText(line, value);
        i_AppendText(line, hemisphere);
    }
    if (c.Get(kLogLongitude)) {
        RawFormatLongitude(r.m_lon, value, hemisphere);
        i_AppendText(line, value);
        i_AppendText(line, hemisphere);
    }
}

} // namespace

void RawLogStore_C::BuildCsvRow(const RawLogRecord_S& r, int32_t index, const LogFormat_S& c,
                                int32_t offsetMinutes, std::string& line)
{
    line.clear();
    // Computed in 64 bits, so the row number index + 1 cannot overflow int32_t.
    RawAppendInt(line, int64_t{index} + 1);
    // a and b are reused across the columns to keep their buffers.
    std::string a, b;
    if (c.Get(kLogRcr)) {
        RawFormatReason(r.m_reason, a);
        i_AppendText(line, a);
    }
    if (c.Get(kLogUtc)) {
        // A record with utc 0 gets four empty cells, so the columns still line up.
        RawFormatDateTime(r.m_utc, 0, a, b);
        i_AppendText(line, a);
        i_AppendText(line, b);
        RawFormatDateTime(r.m_utc, offsetMinutes, a, b);
        i_AppendText(line, a);
        i_AppendText(line, b);
    }
    if (c.Get(kLogValid)) {
        RawFormatValid(r.m_valid, a);
        i_AppendText(line, a);
    }
    i_AppendPosition(r, c, line);
    if (c.Get(kLogHeight))
        i_AppendNumber(line, r.m_height, 3, " M");
    if (c.Get(kLogSpeed))
        i_AppendNumber(line, r.m_speed, 3, " km/h");
    if (c.Get(kLogHeading))
        i_AppendNumber(line, r.m_heading, 6);
    if (c.Get(kLogDsta)) {
        line += ", ";
        RawAppendInt(line, r.m_dsta);
    }
    if (c.Get(kLogDage))
        i_AppendNumber(line, r.m_dage, 3);
    // DOPs are kept in hundredths, so pdop 150 prints as "1.50".
    if (c.Get(kLogPdop))
        i_AppendNumber(line, r.m_pdop / 100.0, 2);
    if (c.Get(kLogHdop))
        i_AppendNumber(line, r.m_hdop / 100.0, 2);
    if (c.Get(kLogVdop))
        i_AppendNumber(line, r.m_vdop / 100.0, 2);
    if (c.Get(kLogNsat)) {
        RawFormatSatCounts(r.GetSatCounts(), a);
        i_AppendText(line, a);
    }
    if (c.Get(kLogSid)) {
        RawFormatSatInfo(r, c.Get(kLogElevation), c.Get(kLogAzimuth), c.Get(kLogSnr), a);
        i_AppendText(line, a);
    }
    if (c.Get(kLogDistance))
        i_AppendNumber(line, r.m_distance, 2, " M");
}

bool RawLogStore_C::ExportCsv(std::FILE* out, const LogFormat_S& columns, int32_t offsetMinutes) const
{
    // For an empty store or a null file nothing is written, not even the header.
    if (m_count == 0 || !out)
        return false;
    std::string line;
    BuildCsvHeader(columns, line);
    line += "\r\n";
    // A short write stops the loop at once and leaves a partial file for the caller.
    bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    for (int32_t i = 0; ok && i < m_count; ++i) {
        BuildCsvRow(i_Slot(i), i, columns, offsetMinutes, line);
        line += "\r\n";
        ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    // The flush result is checked too, so a failure while emptying the stdio buffer still answers
    // false.
    return ok && std::fflush(out) == 0;
}
