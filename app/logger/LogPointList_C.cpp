// LogPointList_C.cpp: acceptance and storage of decoded log points. Headless logger
// layer; filled by the dump decoder, read by track building. The time window's start
// is local midnight of 2000-01-01, so it follows the TZ the program runs in.
#include "app/logger/LogPointList_C.h"

#include <ctime>
#include <exception>

namespace
{

// 2000-01-01 00:00:00 in the local time zone (TZ), in Unix seconds.
int64_t i_Year2000Local()
{
    std::tm tm{};
    tm.tm_year = 100;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    tzset();
    const std::time_t t = std::mktime(&tm);
    return t == static_cast<std::time_t>(-1) ? 946684800 : static_cast<int64_t>(t);
}

} // namespace

LogPointList_C::LogPointList_C()
{
    m_windowStart = i_Year2000Local();
    const int64_t now = static_cast<int64_t>(std::time(nullptr));
    m_windowEnd = (now > m_windowStart ? now : m_windowStart) + kWindowAhead;
}

LogPointList_C::LogPointList_C(int64_t windowStart, int64_t windowEnd)
    : m_windowStart(windowStart), m_windowEnd(windowEnd)
{
}

bool LogPointList_C::Reserve(int64_t more)
{
    if (more <= 0)
        return true;
    const int64_t want = more < INT32_MAX - m_count ? m_count + more : INT32_MAX;
    try {
        m_points.reserve(static_cast<std::size_t>(want));
    } catch (const std::exception&) {  // bad_alloc, or a size the vector cannot hold
        return false;
    }
    return true;
}

// Room for one more point: an unsized list starts with 64, then kBlock, then doubles.
bool LogPointList_C::i_Grow()
{
    const std::size_t room = m_points.capacity();
    std::size_t next = room < 64 ? 64 : (room < kBlock ? kBlock : room * 2);
    next = next < INT32_MAX ? next : INT32_MAX;
    return Reserve(static_cast<int64_t>(next) - m_count);
}

const LogPoint_S& LogPointList_C::At(int32_t index) const
{
    static const LogPoint_S kNone{};
    if (m_count == 0)
        return kNone;
    return m_points[static_cast<std::size_t>(index < 0 || index >= m_count ? 0 : index)];
}

std::vector<LogPoint_S> LogPointList_C::ToVector() const
{
    return std::vector<LogPoint_S>(m_points.begin(), m_points.end());
}

void LogPointList_C::Clear()
{
    // The memory goes too: a cleared list may live on long after a large decode.
    decltype(m_points)().swap(m_points);
    m_count = 0;
}
