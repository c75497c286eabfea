// CsvTrackWriter_C.cpp: the track CSV writer. Headless export layer.
#include "app/export/CsvTrackWriter_C.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/export/ExportTime.h"

CsvTrackWriter_C::CsvTrackWriter_C(int32_t offsetMinutes) : m_offsetMinutes(offsetMinutes) {}

void CsvTrackWriter_C::WriteHeader()
{
    if (!m_buf.Append("INDEX,UTC DATE,UTC TIME,LOCAL DATE,LOCAL TIME,LATITUDE,N/S,LONGITUDE,E/W,ALTITUDE,SPEED\r\n"))
        m_failed = true;
    // Resetting the counter makes the next AddPoint write index 1; a failed append marks the
    // writer failed so SaveToFile refuses the file.
    m_row = 0;
}

void CsvTrackWriter_C::i_DateTime(zqTime_S time, int32_t offsetSeconds)
{
    ExportTimeFields_S f;
    if (!ExportUtcFields(time, offsetSeconds, f)) {
        // No calendar date: two commas keep the date and time columns present but empty, so later
        // columns stay aligned.
        m_line.Lit(",,");
        return;
    }
    m_line.Int(f.year).Ch('/').Int(f.month).Ch('/').Int(f.day).Ch(',');
    m_line.Int(f.hour).Ch(':').Int(f.minute).Ch(':').Int(f.second).Ch(',');
}

void CsvTrackWriter_C::AddPoint(double lat, double lon, double alt, zqTime_S time, double speedKmh)
{
    ++m_row;
    m_line.Clear();
    m_line.Int(m_row).Ch(',');
    // Offset 0 gives the UTC columns.
    i_DateTime(time, 0);
    // An absurd offset (beyond 68 years) gives no local date rather than a wrapped one.
    const int64_t offsetSeconds = std::clamp<int64_t>(int64_t(m_offsetMinutes) * 60, INT32_MIN, INT32_MAX);
    // The offset is multiplied in 64 bits before the clamp, e.g. 540 minutes gives 32400 seconds.
    i_DateTime(time, static_cast<int32_t>(offsetSeconds));
    // The sign picks the hemisphere letter and the absolute value is printed, e.g. -33.5 gives
    // "33.500000,S,".
    m_line.Fixed6(std::fabs(lat)).Lit(lat < 0 ? ",S," : ",N,");
    m_line.Fixed6(std::fabs(lon)).Lit(lon < 0 ? ",W," : ",E,");
    m_line.Fixed6(alt).Ch(',').Fixed6(speedKmh).Lit("\r\n");
    if (!m_buf.Append(m_line.View()))
        m_failed = true;
}

bool CsvTrackWriter_C::SaveToFile(const char16_t* path)
{
    // No byte-order mark, matching StreamTo so a streamed buffer accepts the same path and mark.
    return !m_failed && m_buf.SaveTo(path, false);
}

bool CsvTrackWriter_C::StreamTo(const char16_t* path)
{
    return m_buf.StreamTo(path, false);
}
