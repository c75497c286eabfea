// PeerReading.cpp: runs gpsbabel and reads its GPX. Test-only. gpsbabel is started
// with an argument vector (no shell), its GPX read with plain string scanning, which
// is enough for the one-element-per-line text it writes.
#include "PeerReading.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace logtest {

namespace {

// std::from_chars ignores the locale. On empty or unparsable text v keeps 0.0, so a missing
// attribute reads as 0.
double i_Number(std::string_view s)
{
    double v = 0.0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Value of attribute `name="..."` in `tag`, empty when absent.
std::string_view i_Attr(std::string_view tag, std::string_view name)
{
    // The key includes the leading space and the =" sign, so a lat lookup in the form ` lat="`
    // does not match inside a longer attribute name. Without a closing quote, end is npos and
    // substr clamps the length, returning the rest of the tag.
    const std::string key = std::string(" ") + std::string(name) + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + key.size();
    const std::size_t end = tag.find('"', start);
    return tag.substr(start, end - start);
}

// Text of the first <name>...</name> in `body`; false when absent.
bool i_Element(std::string_view body, std::string_view name, std::string_view& text)
{
    // Only the first occurrence counts. The close tag is searched from the open tag on; if it is
    // missing, b is npos and substr returns the rest of the body.
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    const std::size_t a = body.find(open);
    if (a == std::string_view::npos)
        return false;
    const std::size_t b = body.find(close, a);
    text = body.substr(a + open.size(), b - a - open.size());
    return true;
}

// "2008-01-27T13:03:22.836Z" -> Unix seconds, fractions dropped.
int64_t i_GpxTime(std::string_view s)
{
    // sscanf reads the six integer fields, so fractions and the trailing Z are never parsed. Text
    // with fewer than six numbers gives 0. tm_year counts from 1900 and tm_mon from 0. timegm
    // interprets the fields as UTC, not local time.
    std::tm tm{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
    if (std::sscanf(std::string(s).c_str(), "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &sec) != 6)
        return 0;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = sec;
    return static_cast<int64_t>(timegm(&tm));
}

// lat and lon come from the tag's attributes, the rest from child elements in the body. The
// has-flags are set only when an element exists, so MatchWithPeer skips absent values. GPX speed
// is in metres per second, so ×3.6 gives km/h: 2.5 m/s becomes 9 km/h. A missing time stays 0.
PeerPoint_S i_Point(std::string_view tag, std::string_view body)
{
    PeerPoint_S p;
    p.m_lat = i_Number(i_Attr(tag, "lat"));
    p.m_lon = i_Number(i_Attr(tag, "lon"));
    std::string_view text;
    if (i_Element(body, "ele", text)) {
        p.m_hasEle = true;
        p.m_ele = i_Number(text);
    }
    if (i_Element(body, "time", text))
        p.m_time = i_GpxTime(text);
    if (i_Element(body, "speed", text)) {
        p.m_hasSpeed = true;
        p.m_speedKmh = i_Number(text) * 3.6;
    }
    if (i_Element(body, "fix", text))
        p.m_fix = std::string(text);
    return p;
}

// The open pattern ends in a space, so only elements that have attributes are taken. The tag runs
// from "<" up to ">", and the body from ">" up to the close tag. The search resumes at the close
// tag, and an element left unclosed ends the scan.
void i_Collect(std::string_view gpx, std::string_view name, std::vector<PeerPoint_S>& out)
{
    const std::string open = "<" + std::string(name) + " ";
    const std::string close = "</" + std::string(name) + ">";
    std::size_t at = 0;
    while ((at = gpx.find(open, at)) != std::string_view::npos) {
        const std::size_t tagEnd = gpx.find('>', at);
        const std::size_t end = gpx.find(close, tagEnd);
        if (tagEnd == std::string_view::npos || end == std::string_view::npos)
            return;
        out.push_back(i_Point(gpx.substr(at, tagEnd - at), gpx.substr(tagEnd, end - tagEnd)));
        at = end;
    }
}

} // namespace

// Track points and waypoints are collected in two separate passes, each in file order. The
// trailing space in the pattern keeps "<wpt " from matching "<trkpt ".
PeerReading_S ParsePeerGpx(const std::string& gpx)
{
    PeerReading_S r;
    i_Collect(gpx, "trkpt", r.m_track);
    i_Collect(gpx, "wpt", r.m_waypoints);
    return r;
}

// Both lists must be in time order. j is the first peer point not yet consumed. For each of our
// points the peer list is scanned forward from j for the same second. Peer points skipped on the
// way go to m_peerOnly. With peer times 10, 15, 20 and ours 10, 20, the 15 is peer-only; an extra
// point of ours at 25 counts as after the peer's end. A point of ours with no match does not move
// j.
PeerMatch_S MatchWithPeer(const std::vector<LogPoint_S>& ours, const std::vector<PeerPoint_S>& peer,
                          const std::string& what)
{
    PeerMatch_S m;
    std::vector<std::size_t>& peerOnly = m.m_peerOnly;
    std::size_t j = 0;
    int failures = 0;
    for (std::size_t i = 0; i < ours.size() && failures < 5; ++i) {
        const LogPoint_S& o = ours[i];
        std::size_t k = j;
        while (k < peer.size() && peer[k].m_time != o.m_time)
            ++k;
        // The empty check comes first, so back() is only read on a non-empty track.
        if (k == peer.size() && (peer.empty() || o.m_time > peer.back().m_time)) {
            ++m.m_oursAfterPeerEnd;
            continue;
        }
        if (k == peer.size()) {
            ++failures;
            ADD_FAILURE() << what << ": our point " << i << " (t=" << o.m_time << ") is not in the peer's track";
            continue;
        }
        for (; j < k; ++j)
            peerOnly.push_back(j);
        const PeerPoint_S& p = peer[j++];
        // Height and speed are checked only when the peer wrote them.
        const bool ok = std::fabs(o.m_lat - p.m_lat) <= 1e-6 && std::fabs(o.m_lon - p.m_lon) <= 1e-6 &&
                        (!p.m_hasEle || std::fabs(o.m_height - p.m_ele) <= 0.01) &&
                        (!p.m_hasSpeed || std::fabs(o.m_speed - p.m_speedKmh) <= 0.01);
        if (!ok) {
            ++failures;
            ADD_FAILURE() << what << ": point " << i << " t=" << o.m_time << " ours " << o.m_lat << ","
                          << o.m_lon << " h=" << o.m_height << " v=" << o.m_speed << " peer " << p.m_lat << ","
                          << p.m_lon << " h=" << p.m_ele << " v=" << p.m_speedKmh;
        }
    }
    // Peer points after the last match are peer-only. After five failures this also includes
    // points that were never compared.
    for (; j < peer.size(); ++j)
        peerOnly.push_back(j);
    return m;
}

// Any exit code above 127 is reported as -1.
int RunProgram(const std::vector<std::string>& argv)
{
    const int code = zvtest::RunCaptured(argv).exitCode;
    return code > 127 ? -1 : code;
}

bool RunPeer(const std::string& format, const std::filesystem::path& dump, PeerReading_S& out,
             std::string& err)
{
    // The GPX lands next to the dump, for example standard.bin.peer.gpx. The -t and -w flags ask
    // gpsbabel for tracks and waypoints.
    const std::filesystem::path gpx = dump.string() + ".peer.gpx";
    const int rc = RunProgram({"gpsbabel", "-t", "-w", "-i", format, "-f", dump.string(), "-o", "gpx",
                               "-F", gpx.string()});
    if (rc != 0) {
        err = "gpsbabel exited with " + std::to_string(rc);
        return false;
    }
    // Parsing cannot fail. A GPX without points gives an empty reading that still returns true, so
    // callers check the track themselves.
    out = ParsePeerGpx(zvtest::ReadFileBytes(gpx));
    return true;
}

} // namespace logtest
