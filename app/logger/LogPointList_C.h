// LogPointList_C.h: the track points decoded from a logger dump (LogPoint_S) and the
// list that accepts them: only fixes inside a plausible time window with a possible
// position, and never the same point twice in a row. Headless logger layer; filled
// by BinLogParser_C::Decode, read by track building (lines, waypoints, placemarks).
// Times are UTC seconds read as unsigned 32-bit values, so dates after 2038 stay valid.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqTime_S.h"
#include "platform/PageMemory.h"

// Ordered to leave no padding: a long log holds hundreds of thousands of these.
struct LogPoint_S {
    int64_t m_time = 0;       // seconds since 1970-01-01 00:00 UTC
    double m_lat = 0.0;       // degrees, south negative
    double m_lon = 0.0;       // degrees, west negative
    float m_height = 0.0f;    // metres
    float m_speed = 0.0f;     // km/h
    int32_t m_valid = 0;      // 1 fix, 0 no fix
    int32_t m_pdop = 0;       // hundredths, as logged
    int32_t m_hdop = 0;
    int32_t m_vdop = 0;
    int32_t m_button = 0;     // 1 when the record was made by a button press
    uint8_t m_waypointMark = 0; // 1 when a Holux waypoint marker preceded the record
    uint8_t m_logMark = 0;      // 1 when a Holux log marker preceded the record

    // The time as a file time (100 ns since 1601, UTC); false for a time that cannot
    // be represented.
    bool GetFileTime(zqTime_S& out) const { return zqTime_S::FromUnixTime(m_time, out); }
};

// Points live in one array. The decoder sizes it once from the dump (Reserve), so a
// long log is never copied as it grows; a large array is laid on huge pages
// (ZvMem::PageAllocator_T) and costs memory only as far as points are written.
// Adding may move the points: a reference from At holds until the next Add.
class LogPointList_C {
public:
    // Five 365-day years: how far past the present a log time may lie.
    static constexpr int64_t kWindowAhead = 157680000;
    // A list that was not sized in advance starts small, takes room for kBlock points
    // when its start is full, and doubles from there.
    static constexpr int32_t kBlock = 8192;
    // A time the logger writes for "no time" (an erased field).
    static constexpr int64_t kBadTime = 0xFFFFFFFFLL;

    // Window from 2000-01-01 00:00 local time to kWindowAhead seconds after the later
    // of that start and the present time.
    LogPointList_C();
    // A fixed window (exclusive bounds, Unix seconds), for callers that must not
    // depend on the clock.
    LogPointList_C(int64_t windowStart, int64_t windowEnd);

    // Appends the point when it is a fix (valid 1), windowStart < time < windowEnd,
    // time is not 0xFFFFFFFF, -90 <= lat <= 90 and -180 <= lon <= 180, and it differs
    // from the last accepted point in time, position, height, speed or button. The
    // flags set the point's waypoint and log markers. False when the point is dropped
    // (also when memory runs out).
    inline bool Add(const LogPoint_S& point, bool waypointMark, bool logMark);
    // Makes room for `more` points beyond those held, in one allocation (at most up to
    // INT32_MAX points in all); room that is never filled costs address space only.
    // False when the memory is refused; the list is then unchanged and still grows.
    bool Reserve(int64_t more);

    int32_t GetCount() const { return m_count; }
    // Point at index; point 0 (or a zeroed point for an empty list) when out of range.
    const LogPoint_S& At(int32_t index) const;
    // A copy of all points in order.
    std::vector<LogPoint_S> ToVector() const;
    void Clear();

    int64_t GetWindowStart() const { return m_windowStart; }
    int64_t GetWindowEnd() const { return m_windowEnd; }

private:
    inline bool i_IsAcceptable(const LogPoint_S& p) const;
    inline bool i_IsSameAsLast(const LogPoint_S& p) const;

    bool i_Grow();

    int64_t m_windowStart;
    int64_t m_windowEnd;
    int32_t m_count = 0;
    std::vector<LogPoint_S, ZvMem::PageAllocator_T<LogPoint_S>> m_points;
};

// Inline: the decoder hands every record here, hundreds of thousands per dump.
bool LogPointList_C::i_IsAcceptable(const LogPoint_S& p) const
{
    return p.m_valid == 1 && p.m_time > m_windowStart && p.m_time < m_windowEnd &&
           p.m_time != kBadTime && p.m_lat >= -90.0 && p.m_lat <= 90.0 && p.m_lon >= -180.0 &&
           p.m_lon <= 180.0;
}

bool LogPointList_C::i_IsSameAsLast(const LogPoint_S& p) const
{
    if (m_count == 0)
        return false;
    const LogPoint_S& last = m_points.back();
    return last.m_time == p.m_time && last.m_lat == p.m_lat && last.m_lon == p.m_lon &&
           last.m_height == p.m_height && last.m_speed == p.m_speed && last.m_button == p.m_button;
}

bool LogPointList_C::Add(const LogPoint_S& point, bool waypointMark, bool logMark)
{
    if (!i_IsAcceptable(point) || i_IsSameAsLast(point) || m_count == INT32_MAX)
        return false;
    if (m_points.size() == m_points.capacity() && !i_Grow())
        return false;
    LogPoint_S& added = m_points.emplace_back(point);
    ++m_count;
    added.m_waypointMark = waypointMark ? 1 : 0;
    added.m_logMark = logMark ? 1 : 0;
    return true;
}

static_assert(sizeof(LogPoint_S) == 56, "a long log holds hundreds of thousands of points");
