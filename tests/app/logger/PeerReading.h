// PeerReading.h: what the peer converter (gpsbabel) reads from a logger dump: its GPX
// track points and waypoints, either from a stored GPX file or by running gpsbabel on
// a dump. Test-only oracle for the decoder tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/logger/LogPointList_C.h"

namespace logtest {

struct PeerPoint_S {
    double m_lat = 0.0;
    double m_lon = 0.0;
    bool m_hasEle = false;
    double m_ele = 0.0;
    int64_t m_time = 0;   // whole UTC seconds (fractions dropped)
    bool m_hasSpeed = false;
    double m_speedKmh = 0.0;
    std::string m_fix;    // "none", "3d", ... or empty
};

struct PeerReading_S {
    std::vector<PeerPoint_S> m_track;      // every <trkpt>, in file order
    std::vector<PeerPoint_S> m_waypoints;  // every <wpt>
};

// Parses the GPX that gpsbabel writes (one element per line, attributes lat and lon).
PeerReading_S ParsePeerGpx(const std::string& gpx);
// Runs `gpsbabel -t -w -i <format> -f <dump> -o gpx -F <out>` without a shell.
// False (with the reason in err) when gpsbabel cannot be run or fails.
bool RunPeer(const std::string& format, const std::filesystem::path& dump, PeerReading_S& out,
             std::string& err);
struct PeerMatch_S {
    std::vector<std::size_t> m_peerOnly;  // indexes of the peer's points we do not keep
    std::size_t m_oursAfterPeerEnd = 0;   // our last points, read after the peer stopped
};

// Pairs our points with the peer's track points of the same UTC second, in order, and
// checks each pair within the tolerances of the acceptance rules (latitude and
// longitude 1e-6 degree, height 1 cm, speed 0.01 km/h). Our points the peer lacks are
// test failures, except those after the peer's last point (counted).
PeerMatch_S MatchWithPeer(const std::vector<LogPoint_S>& ours, const std::vector<PeerPoint_S>& peer,
                          const std::string& what);

// Runs a program with arguments, stdout and stderr to /dev/null; its exit status, or
// -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv);

} // namespace logtest
