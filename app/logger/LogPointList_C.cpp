// LogPointList_C.cpp: acceptance and storage of decoded log points. Headless logger
// layer; filled by the dump decoder, read by track building. The time window's start
// is local midnight of 2000-01-01, so it follows the TZ the program runs in.
#include "app/logger/LogPointList_C.h"

#include <ctime>
#include <new>

namespace
{

constexpr int64_t kBadTime = 0xFFFFFFFFLL;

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
    const LogPoint_S& last = m_blocks.back().back();
    return last.m_time == p.m_time && last.m_lat == p.m_lat && last.m_lon == p.m_lon &&
           last.m_height == p.m_height && last.m_speed == p.m_speed && last.m_button == p.m_button;
}

bool LogPointList_C::Add(const LogPoint_S& point, bool waypointMark, bool logMark)
{
    if (!i_IsAcceptable(point) || i_IsSameAsLast(point) || m_count == INT32_MAX)
        return false;
    try {
        if (m_count % kBlock == 0) {
            // The first block grows as needed (short logs stay small); once a log has
            // filled it, later blocks take their full size at once.
            m_blocks.emplace_back();
            if (m_blocks.size() > 1)
                m_blocks.back().reserve(kBlock);
        }
        m_blocks.back().push_back(point);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ++m_count;
    LogPoint_S& added = m_blocks.back().back();
    added.m_waypointMark = waypointMark ? 1 : 0;
    added.m_logMark = logMark ? 1 : 0;
    return true;
}

const LogPoint_S& LogPointList_C::i_Slot(int32_t index) const
{
    return m_blocks[static_cast<std::size_t>(index / kBlock)][static_cast<std::size_t>(index % kBlock)];
}

const LogPoint_S& LogPointList_C::At(int32_t index) const
{
    static const LogPoint_S kNone{};
    if (m_count == 0)
        return kNone;
    return i_Slot(index < 0 || index >= m_count ? 0 : index);
}

std::vector<LogPoint_S> LogPointList_C::ToVector() const
{
    std::vector<LogPoint_S> out;
    out.reserve(static_cast<std::size_t>(m_count));
    for (const std::vector<LogPoint_S>& block : m_blocks)
        out.insert(out.end(), block.begin(), block.end());
    return out;
}

void LogPointList_C::Clear()
{
    m_blocks.clear();
    m_count = 0;
}
