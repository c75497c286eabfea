// LoggerSession_test.cpp: the logger session against loggersim on pseudo-terminals: the
// download into a real project file (the same tracks as building them from the dump),
// the dump file's name and its never replacing a file, the in-memory dump, the port
// search's progress, stalls and cancels that leave no track, the device reset, and the
// AGPS update from a local http.server with its checks before binary mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "LogToTracksTestUtil.h"
#include "LinkTestSupport.h"
#include "LoggerSimHarness.h"
#include "app/logger/DecodeDump.h"
#include "app/logger/EpoFile.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogToTracks.h"
#include "app/logger/LoggerSession_C.h"
#include "app/shell/Options.h"
#include "platform/HttpDownload.h"
#include "platform/posix/PosixSerialPort_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"

using namespace zvtest;
namespace fs = std::filesystem;

namespace {

// Port number that every bound simulator is mapped to through ZELVORAN_PORTS, and the port each
// Session opens unless told otherwise.
constexpr int kPort = 5;

std::string Image()
{
    // The memory image that every simulator here serves; the tests also read it directly, both as
    // the expected dump and as the input for the oracle tracks.
    return FixturePath("logger/mtk_logger.bin").string();
}

// Every progress call; answers false once the code `cancelCode` has been seen `after` times.
struct Recorder {
    // One entry per callback, in call order; tests compare whole entries or filter on the code in
    // element 1.
    std::vector<std::array<int32_t, 4>> calls;  // position, code, arg1, arg2
    int32_t cancelCode = -1;
    int after = 0;

    static bool Fn(int32_t pos, void* user, int32_t code, int32_t a1, int32_t a2)
    {
        auto* r = static_cast<Recorder*>(user);
        r->calls.push_back({pos, code, a1, a2});
        // Worked through: with after = 1, the first call with cancelCode lowers it to 0 and
        // continues, and the second finds 0 <= 0 and stops. With after = 0 the first call already
        // stops. Calls with any other code always continue, and the default cancelCode of -1
        // matches none of the codes seen here.
        return !(code == r->cancelCode && r->after-- <= 0);
    }
    // Positions of the calls with one code, in call order, so a test can compare the exact
    // sequence a phase reported.
    std::vector<int32_t> Positions(int32_t code) const
    {
        std::vector<int32_t> out;
        for (const auto& c : calls)
            if (c[1] == code)
                out.push_back(c[0]);
        return out;
    }
};

// A project file opened directly.
struct Project {
    TempDir dir;
    // Declared after dir so that this initialiser can use the folder, since members are built in
    // declaration order.
    fs::path file = dir / "qjuser.poi";
    PrjDB_C prj;
    // Filled by DownloadLog or BuildTracks with the lines they create; tests count it to see
    // whether any track came out.
    zqPtrList_C lines;

    Project()
    {
        EXPECT_TRUE(prj.Open(file.u16string().c_str()));
        // The route type is checked here and then passed to every download, so a project without
        // it fails at setup rather than inside the code under test.
        EXPECT_NE(GetRouteType(&prj), nullptr);
        EXPECT_TRUE(prj.Commit());  // the file holds its tables before any download
    }
    // Queries the file through sqlite rather than through prj, so the checks see what reached the
    // disk.
    std::string Q(const std::string& sql) { return tracktest::Sqlite(file, sql); }
    // Only rows whose fZero is 0 are counted, as in every query here.
    std::string LineCount() { return Q("SELECT COUNT(*) FROM Line WHERE fZero=0;"); }
    // Every live line with its waypoints, times and speeds, and every placemark.
    std::string Content()
    {
        // Ordering by ID makes two projects built from the same points compare equal as strings;
        // this is what the download test sets against its oracle.
        return Q("SELECT l.fName, w.fLongitude, w.fLatitude, w.fAltitude, g.fGPSTime1, g.fGPSTime2, "
                 "g.fGPSSpeed FROM Line l JOIN WP w ON w.fParentID=l.fID AND w.fZero=0 "
                 "JOIN GPSLog g ON g.fID=w.fGPSLogID WHERE l.fZero=0 ORDER BY l.fID, w.fID;") +
               "\n" + Q("SELECT fName FROM POI WHERE fZero=0 ORDER BY fID;");
    }
};

// A session on the simulator's port (or auto-scan) with a recorder.
struct Session {
    // Defaults are kPort, clock factor 10, no auto-scan and the logger device type.
    explicit Session(int32_t port = kPort, int clockFactor = 10, bool autoScan = false,
                     int32_t type = kLoggerDeviceType)
    {
        // rec is declared before s, so it is built first and outlives the session that holds a
        // pointer to it.
        s.Init(type, autoScan, port, &Recorder::Fn, &rec);
        // A factor of 1 or less leaves the session's default clock in place; the AGPS and scan
        // tests pass 1.
        if (clockFactor > 1)
            s.SetClock(std::make_shared<ScaledLinkClock_C>(clockFactor));
    }
    Recorder rec;
    LoggerSession_C s;
};

std::string SimState(const std::string& stateFile, const std::string& key)
{
    // rfind at 0 is a prefix test, and the appended "=" keeps a key from matching a longer key
    // that starts the same way; the first match wins.
    for (const std::string& l : ReadLines(stateFile))
        if (l.rfind(key + "=", 0) == 0)
            return l.substr(key.size() + 1);
    // No expected value in these tests equals this marker, so a missing key always fails the
    // comparison.
    return "<missing>";
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.rfind(prefix, 0) == 0;
    }));
}

// The reset test compares these indices to check the order in which commands arrived.
int IndexOfPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// Sorted entry names; tests mostly use it to check that a folder was left empty.
std::vector<std::string> FolderNames(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::tm LocalTm(std::time_t t)
{
    std::tm out {};
    // Local time is needed to build the same names that FormatDumpFileName gives for the coming
    // seconds.
    localtime_r(&t, &out);
    return out;
}

} // namespace

// ---- Dump files ----------------------------------------------------------------------

TEST(LoggerSessionDump, NameHasNoPaddingAndASuffixOnlyWhenTaken)
{
    // tm fields are offsets: tm_year 109 is 2009 and tm_mon 2 is the third month. The date
    // therefore reads 2009, 3, 9 with no zero padding, and the time 9:05:07 reads 957.
    std::tm t {};
    t.tm_year = 109;
    t.tm_mon = 2;
    t.tm_mday = 9;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 7;
    EXPECT_EQ(FormatDumpFileName(zqStrW_C(u"/raw/"), t).ToUtf8(), "/raw/200939_957.bin");
    // A nonzero third argument adds "-N" before the extension.
    EXPECT_EQ(FormatDumpFileName(zqStrW_C(u"/raw/"), t, 2).ToUtf8(), "/raw/200939_957-2.bin");
    // A folder given without its trailing slash gets one added.
    EXPECT_EQ(FormatDumpFileName(zqStrW_C(u"/raw"), t).ToUtf8(), "/raw/200939_957.bin");

    TempDir dir;
    const zqStrW_C folder = zqStrW_C::FromUtf8(dir.Path().string() + "/");
    // A file with the base name forces both creations below onto suffixes.
    WriteFileBytes(dir / "200939_957.bin", "older dump");
    zqStrW_C first, second;
    std::FILE* a = CreateDumpFile(folder, t, first);
    // The second call with the same time finds -1 taken and moves on to -2; neither call touches
    // the older file.
    std::FILE* b = CreateDumpFile(folder, t, second);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::fclose(a);
    std::fclose(b);
    EXPECT_EQ(first.ToUtf8(), (dir / "200939_957-1.bin").string());
    EXPECT_EQ(second.ToUtf8(), (dir / "200939_957-2.bin").string());
    EXPECT_EQ(ReadFileBytes(dir / "200939_957.bin"), "older dump");

    zqStrW_C none;
    // A folder that does not exist gives a null file and leaves the name empty.
    EXPECT_EQ(CreateDumpFile(zqStrW_C::FromUtf8((dir / "missing/").string()), t, none), nullptr);
    EXPECT_TRUE(none.IsEmpty());
}

TEST(LoggerSessionDump, LastDumpIsTheNewestBinFileByModificationTime)
{
    TempDir dir;
    const zqStrW_C folder = zqStrW_C::FromUtf8(dir.Path().string() + "/");
    EXPECT_TRUE(FindLastDump(folder).IsEmpty());
    const auto now = fs::file_time_type::clock::now();
    // Names that sort the other way round from their times.
    WriteFileBytes(dir / "2009310_000.bin", "a");
    // The older time goes on this name, so choosing by name instead of by time would give the
    // wrong answer.
    fs::last_write_time(dir / "2009310_000.bin", now - std::chrono::hours(2));
    WriteFileBytes(dir / "200939_957.bin", "b");
    fs::last_write_time(dir / "200939_957.bin", now - std::chrono::hours(1));
    // Neither a non-.bin file nor a directory ending in .bin may be returned.
    WriteFileBytes(dir / "notes.txt", "c");
    fs::create_directory(dir / "folder.bin");
    EXPECT_EQ(FindLastDump(folder).ToUtf8(), (dir / "200939_957.bin").string());
    EXPECT_TRUE(FindLastDump(zqStrW_C::FromUtf8((dir / "missing").string())).IsEmpty());
}

// ---- Download ------------------------------------------------------------------------

TEST(LoggerSessionDownload, TracksEqualThoseBuiltFromTheDumpAndAnExistingDumpIsKept)
{
    LoggerSim sim(SimArgs(Image(), {"--log-name", "Bike"}));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    TempDir raw;
    // Files of the names the next seconds would give are taken already.
    const std::time_t start = std::time(nullptr);
    std::vector<fs::path> taken;
    for (int s = 0; s < 120; ++s) {
        const zqStrW_C name = FormatDumpFileName(zqStrW_C::FromUtf8(raw.Path().string() + "/"),
                                                 LocalTm(start + s));
        taken.emplace_back(name.ToUtf8());
        WriteFileBytes(taken.back(), "keep me");
        // Backdated by an hour so that the new dump is the newest .bin file and FindLastDump must
        // return it.
        fs::last_write_time(taken.back(), fs::file_time_type::clock::now() - std::chrono::hours(1));
    }

    Project got;
    Session session;
    LoggerStatus_S status;
    const zqStrW_C folder = zqStrW_C::FromUtf8(raw.Path().string() + "/");
    // The same 60 is given to BuildTracks below, so both sides build with it; status receives the
    // device's log name.
    ASSERT_EQ(session.s.DownloadLog(&got.prj, GetRouteType(&got.prj), got.lines, 60, &status, folder), 0);
    EXPECT_EQ(status.m_logName, "Bike");
    EXPECT_GE(got.lines.GetCount(), 1);

    // The dump holds the device's memory, under a free name of the same form.
    const std::string dumpPath = session.s.GetLastDumpPath().ToUtf8();
    ASSERT_FALSE(dumpPath.empty());
    // The dump is exactly the first 0x10000 bytes of the image the simulator serves.
    EXPECT_EQ(ReadFileBytes(dumpPath), ReadFileBytes(Image()).substr(0, 0x10000));
    EXPECT_EQ(fs::path(dumpPath).filename().string().find("-1.bin") != std::string::npos, true)
        << dumpPath;
    for (const fs::path& p : taken)
        EXPECT_EQ(ReadFileBytes(p), "keep me") << p;
    EXPECT_EQ(FindLastDump(folder).ToUtf8(), dumpPath);

    // The oracle: the same dump decoded and built directly.
    Project want;
    std::FILE* f = std::fopen(Image().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    LogPointList_C points;
    // Decoding the image directly and building from it gives the expected project, independent of
    // the link.
    DecodeDump(f, points, 0);
    std::fclose(f);
    ASSERT_EQ(BuildTracks(&want.prj, GetRouteType(&want.prj), points, "Bike", want.lines, 60, LogProgress_S()), 0);
    // Compares each live line's name, coordinates, altitude, GPS times and speed, plus every live
    // placemark name.
    EXPECT_EQ(got.Content(), want.Content());
    EXPECT_NE(got.Content().find("Bike2008/01/27_14:14"), std::string::npos);

    // Progress: port search, download, track building, in that order, ending at 100.
    const auto& calls = session.rec.calls;
    ASSERT_FALSE(calls.empty());
    // The first report carries code 105, and positions never decrease across all phases.
    EXPECT_EQ(calls.front()[1], 105);
    int lastPos = 0;
    for (const auto& c : calls) {
        EXPECT_GE(c[0], lastPos);
        lastPos = c[0];
    }
    // Codes 112 and 104 each appear at least once.
    EXPECT_FALSE(session.rec.Positions(112).empty());
    EXPECT_FALSE(session.rec.Positions(104).empty());
}

TEST(LoggerSessionDownload, WithoutAFolderTheDumpLeavesNothingOnDisk)
{
    LoggerSim sim(SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    TempDir tmp;
    TempDir cwd;
    // TMPDIR and the working directory point at empty folders, so any file the session wrote
    // without a usable dump folder would show up in one of them.
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string keepTmp = oldTmp ? oldTmp : "";
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    const fs::path oldCwd = fs::current_path();
    fs::current_path(cwd.Path());
    // Both an empty folder and one that does not exist must still give a full download of one
    // line, with no dump path.
    for (const char16_t* folder : {u"", u"/nonexistent-zelvoran-raw/"}) {
        Project p;
        Session session;
        EXPECT_EQ(session.s.DownloadLog(&p.prj, GetRouteType(&p.prj), p.lines, 60, nullptr, folder), 0);
        EXPECT_EQ(p.LineCount(), "1");
        EXPECT_TRUE(session.s.GetLastDumpPath().IsEmpty());
    }
    // The old directory and TMPDIR are restored before the folders are inspected.
    fs::current_path(oldCwd);
    if (oldTmp)
        setenv("TMPDIR", keepTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_TRUE(FolderNames(tmp.Path()).empty());
    EXPECT_TRUE(FolderNames(cwd.Path()).empty());
    // The missing folder was not created along the way.
    EXPECT_FALSE(fs::exists("/nonexistent-zelvoran-raw"));
}

// One way a download can end early; each case runs against a fresh simulator.
struct StopCase {
    const char* what;
    // Extra simulator arguments, such as a fault to inject.
    std::vector<std::string> simExtra;
    int clockFactor;
    int32_t cancelCode;  // -1: no cancel
    // Copied into Recorder::after, so 0 stops at the first call with cancelCode and 1 stops at the
    // second.
    int cancelAfter;
    int32_t want;
};

class LoggerSessionStop : public ::testing::TestWithParam<StopCase> {};

TEST_P(LoggerSessionStop, EndsWithItsCodeAndLeavesNoTrack)
{
    const StopCase& c = GetParam();
    LoggerSim sim(SimArgs(Image(), c.simExtra));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    TempDir raw;
    Project p;
    Session session(kPort, c.clockFactor);
    session.rec.cancelCode = c.cancelCode;
    session.rec.after = c.cancelAfter;
    EXPECT_EQ(session.s.DownloadLog(&p.prj, GetRouteType(&p.prj), p.lines, 60, nullptr,
                                    zqStrW_C::FromUtf8(raw.Path().string() + "/")),
              c.want);
    // Nothing was added, neither to the caller's list nor to the file.
    EXPECT_EQ(p.lines.GetCount(), 0);
    EXPECT_EQ(p.LineCount(), "0");
    EXPECT_EQ(p.Q("SELECT COUNT(*) FROM WP WHERE fZero=0;"), "0");
    // What was read stays in the dump, which is never longer than the memory.
    const std::string dump = ReadFileBytes(session.s.GetLastDumpPath().ToUtf8());
    // The dump may stop anywhere, but it must be a prefix of the image.
    EXPECT_TRUE(dump == ReadFileBytes(Image()).substr(0, dump.size()));
    // The final report closes the bar.
    ASSERT_FALSE(session.rec.calls.empty());
    EXPECT_EQ(session.rec.calls.back()[0], 100);
    // Whatever stopped the download, the last report sits at 100 with code 106.
    EXPECT_EQ(session.rec.calls.back()[1], 106);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoggerSessionStop,
    ::testing::Values(StopCase {"stalled", {"--fault", "drop-line@5"}, 20, -1, 0, 3},
                      StopCase {"cancelled reading", {}, 10, 112, 1, 12},
                      StopCase {"cancelled building", {}, 10, 104, 0, 12}),
    [](const auto& info) {
        // gtest parameter names may hold only letters, digits and underscores, so spaces become
        // underscores.
        std::string n = info.param.what;
        std::replace(n.begin(), n.end(), ' ', '_');
        return n;
    });

// ---- Opening the link ----------------------------------------------------------------

TEST(LoggerSessionOpen, PortOutsideTheRangeGivesOneWithoutTouchingAPort)
{
    // 0, 255 and -3 are each rejected with 1 before any port is made.
    for (int32_t port : {0, 255, -3}) {
        Session session(port);
        int made = 0;
        // The factory counts port creations; made staying 0 shows that no port was created.
        session.s.SetPortFactory([&made]() -> std::unique_ptr<SerialPort_V> {
            ++made;
            return std::make_unique<PosixSerialPort_C>();
        });
        LogFormat_S fmt;
        EXPECT_EQ(session.s.ReadLogFormat(fmt), 1) << port;
        EXPECT_EQ(made, 0) << port;
        using Call = std::array<int32_t, 4>;
        // Exactly three reports: code 105 at 1 and at 10, each carrying the port, then 109 at 100.
        EXPECT_EQ(session.rec.calls, (std::vector<Call> {{1, 105, port, 0}, {10, 105, port, 0},
                                                         {100, 109, 0, 0}}))
            << port;
    }
}

struct ScanCase {
    int ports;
    // Between the fixed 1 and 10, each tried port gets one position. For example, 3 ports give 2,
    // 4 and 6, 5 ports give 1 to 5, and 7 or more ports keep every position at 1.
    std::vector<int32_t> positions;  // of code 105, first and last included
};

TEST(LoggerSessionOpen, ScanPositionsStayWithinOneToTen)
{
    const ScanCase cases[] = {
        {0, {1, 10}},
        {1, {1, 9, 10}},
        {3, {1, 2, 4, 6, 10}},
        {5, {1, 1, 2, 3, 4, 5, 10}},
        {7, {1, 1, 1, 1, 1, 1, 1, 1, 10}},
        {12, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 10}},
    };
    // Without a ZELVORAN_PORTS mapping none of the numbers reaches a device, so every scan fails.
    unsetenv("ZELVORAN_PORTS");
    for (const ScanCase& c : cases) {
        // Port 7, clock factor 1, auto-scan on.
        Session session(7, 1, true);
        // Numbers outside every device scheme: nothing stands behind them.
        session.s.SetPortSearch([&c](std::vector<uint32_t>& ports) {
            for (int i = 0; i < c.ports; ++i)
                ports.push_back(200 + i);
        });
        LoggerStatus_S st;
        EXPECT_EQ(session.s.QueryStatus(st), 1) << c.ports;
        EXPECT_EQ(session.rec.Positions(105), c.positions) << c.ports;
        // A failed scan leaves the configured port 7 in place.
        EXPECT_EQ(session.s.GetComPort(), 7);
        for (const auto& call : session.rec.calls)
            if (call[1] == 105 && call[0] > 1 && call[0] < 10)
                EXPECT_GE(call[2], 200);
    }
}

TEST(LoggerSessionOpen, ScanKeepsThePortThatAnsweredAndStopsAtAForeignDevice)
{
    LoggerSim good(SimArgs(Image()));
    LoggerSim foreign(SimArgs(Image(), {"--fault", "foreign"}));
    ASSERT_TRUE(good.Started() && foreign.Started());
    // One variable maps port 5 to the foreign-faulted simulator and port 6 to the good one.
    const std::string ports = "5=" + foreign.PtyPath() + ",6=" + good.PtyPath();
    setenv("ZELVORAN_PORTS", ports.c_str(), 1);
    {
        Session session(2, 1, true);
        // 200 has no mapping, so the scan moves on and succeeds on 6.
        session.s.SetPortSearch([](std::vector<uint32_t>& p) { p = {200, 6}; });
        LoggerStatus_S st;
        EXPECT_EQ(session.s.QueryStatus(st), 0);
        // The port that answered replaces the configured 2.
        EXPECT_EQ(session.s.GetComPort(), 6);
        int32_t port = 0, baud = 0;
        EXPECT_TRUE(session.s.ProbePort(port, baud, false));
        EXPECT_EQ(port, 6);
        EXPECT_EQ(baud, 115200);
    }
    {
        Session session(2, 1, true);
        session.s.SetPortSearch([](std::vector<uint32_t>& p) { p = {5, 6}; });
        // The foreign device at 5 ends the scan with 14 instead of moving on, and the configured
        // port stays 2.
        EXPECT_EQ(session.s.EraseLog(), 14);
        EXPECT_EQ(session.s.GetComPort(), 2);
        std::vector<int32_t> tried;
        for (const auto& c : session.rec.calls)
            if (c[1] == 105 && c[0] > 1 && c[0] < 10)
                tried.push_back(c[2]);
        EXPECT_EQ(tried, std::vector<int32_t> {5});
    }
    {
        // The callback stopping the search: no link, 1.
        Session session(2, 1, true);
        session.s.SetPortSearch([](std::vector<uint32_t>& p) { p = {6}; });
        session.rec.cancelCode = 105;
        // Cancelling on the second code-105 report stops the search before a link is made.
        session.rec.after = 1;
        LoggerStatus_S st;
        EXPECT_EQ(session.s.QueryStatus(st), 1);
        int32_t port = 0, baud = 0;
        // The countdown is pushed far out so that ProbePort runs uncancelled; it still finds 6.
        session.rec.after = 100;
        EXPECT_TRUE(session.s.ProbePort(port, baud, true));
        EXPECT_EQ(port, 6);
    }
    // Clears the mapping so that later tests in this process do not see these terminals.
    unsetenv("ZELVORAN_PORTS");
}

// ---- Device reset ----------------------------------------------------------------------

TEST(LoggerSessionReset, NameIsEmptiedThenTheLogErasedAndInitialised)
{
    for (const bool named : {true, false}) {
        TempDir dir;
        const std::string state = (dir / "state.txt").string();
        const std::string trace = (dir / "trace.txt").string();
        // The state and trace files record what the simulator ended with and what it received.
        std::vector<std::string> extra = {"--erase-ms", "100", "--state", state, "--trace", trace};
        if (named)
            extra.insert(extra.end(), {"--log-name", "Bike"});
        LoggerSim sim(SimArgs(Image(), extra));
        ASSERT_TRUE(sim.Started());
        sim.Bind(kPort);
        Session session(kPort, 10);
        ASSERT_EQ(session.s.ResetDevice(), 0) << named;
        // The files are read only after the simulator has ended.
        sim.Stop();
        EXPECT_EQ(SimState(state, "logName"), "") << named;
        EXPECT_EQ(SimState(state, "records"), "0");
        EXPECT_EQ(SimState(state, "used"), "0");
        const std::vector<std::string> lines = ReadLines(trace);
        const int name = IndexOfPrefix(lines, "IN->$PJXV002,1,");
        const int erase = IndexOfPrefix(lines, "IN->$PMTK182,6,1*");
        const int init = IndexOfPrefix(lines, "IN->$PMTK182,9*");
        // The name command is sent only when the device had a name, and then before the erase; the
        // initialise command always follows the erase.
        EXPECT_EQ(name >= 0, named);
        EXPECT_GE(erase, 0);
        EXPECT_GT(init, erase);
        if (named)
            EXPECT_LT(name, erase);
        EXPECT_EQ(session.rec.calls.back()[0], 100);
    }
}

// ---- Log format ----------------------------------------------------------------------

TEST(LoggerSessionFormat, WrittenFormatAlwaysKeepsWhatTracksAreBuiltFrom)
{
    LoggerSim sim(SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    Session session(kPort, 10);
    // Only HDOP is requested, on top of an empty preset.
    LogFormat_S asked(LogFormat_S::kPresetNone);
    asked.SetHdop(true);
    ASSERT_EQ(session.s.WriteLogFormat(asked), 0);
    EXPECT_EQ(session.rec.calls.back()[0], 100);
    LogFormat_S want(LogFormat_S::kPresetNone);
    // WriteLogFormat adds UTC, valid, latitude, longitude, height, speed and RCR to what was
    // asked, so the written word holds these eight fields.
    for (int field : {kLogUtc, kLogValid, kLogLatitude, kLogLongitude, kLogHeight, kLogSpeed,
                      kLogRcr, kLogHdop})
        want.Set(field, true);
    // WriteLogFormat writes the fields it added back into asked.
    EXPECT_EQ(asked.ToWord(), want.ToWord());  // the caller's record shows what was written
    LogFormat_S read;
    ASSERT_EQ(session.s.ReadLogFormat(read), 0);
    // Reading the format back from the device gives the same word.
    EXPECT_EQ(read.ToWord(), want.ToWord());
}

// ---- AGPS ----------------------------------------------------------------------------

namespace {

// Week and first hour of the data EpoBytes builds; the expected validity is computed from them.
constexpr int64_t kWeek = zvtest::kEpoWeek;
constexpr int64_t kFirstHour = zvtest::kEpoFirstHour;
using zvtest::EpoBytes;

// A simulator with its trace, a server folder and a private temporary folder.
struct AgpsRig {
    // Member order matters: dir precedes trace and www precedes server, because each initialiser
    // uses a folder declared above it.
    TempDir dir;
    TempDir www;
    TempDir tmp;
    std::string trace = (dir / "trace.txt").string();
    LoggerSim sim {SimArgs(Image(), {"--trace", trace})};
    LocalHttpServer server {www.Path().string()};
    std::string oldTmp;
    bool hadTmp = false;

    // TMPDIR is redirected into tmp so that tests can check the update leaves nothing there; the
    // old value, or its absence, is kept for the destructor.
    AgpsRig()
    {
        sim.Bind(kPort);
        if (const char* t = std::getenv("TMPDIR")) {
            hadTmp = true;
            oldTmp = t;
        }
        setenv("TMPDIR", tmp.Path().c_str(), 1);
    }
    // The destructor body restores TMPDIR before the members, simulator and server included, are
    // destroyed.
    ~AgpsRig()
    {
        if (hadTmp)
            setenv("TMPDIR", oldTmp.c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    std::vector<std::string> SimLines()
    {
        // Stopping first means the trace is read only after the simulator has ended.
        sim.Stop();
        return ReadLines(trace);
    }
};

} // namespace

TEST(LoggerSessionAgps, EveryPacketIsAcknowledgedAndTheValidityIsTheFilesSpan)
{
    AgpsRig rig;
    ASSERT_TRUE(rig.sim.Started());
    ASSERT_TRUE(rig.server.Started());
    fs::create_directories(rig.www / "ftp_folder/AGPS");
    // The end check puts the last entry 27 × 6 = 162 h after kFirstHour, so 28 entries six hours
    // apart span 168 h, the 7 days expected.
    WriteFileBytes(rig.www / "ftp_folder/AGPS/MTK7d.BIN", EpoBytes(28));
    Session session(kPort, 1);  // packets are acknowledged within 1 s of the real clock
    session.s.SetAgpsUrl(rig.server.Url("ftp_folder/AGPS/MTK7d.BIN"));
    EpoValidity_S v;
    ASSERT_EQ(session.s.UpdateAgps(v), 0);
    EXPECT_EQ(v.m_days, 7);
    // The start lies 6 hours into GPS week kWeek.
    EXPECT_EQ(v.m_start, EpoValidity_S::GpsWeekToUnix(kWeek, 6 * 3600));
    EXPECT_EQ(v.m_end, EpoValidity_S::kGpsEpochUnix + (kFirstHour + 27 * 6) * 3600);
    EXPECT_EQ(session.rec.Positions(113).empty(), false);
    EXPECT_EQ(session.rec.calls.back()[0], 100);

    EpoValidity_S dev;
    // The device then reports the same validity that the update returned.
    ASSERT_EQ(session.s.ReadAgpsState(dev), 0);
    EXPECT_EQ(dev.m_days, v.m_days);
    EXPECT_EQ(dev.m_start, v.m_start);
    EXPECT_EQ(dev.m_end, v.m_end);

    const std::vector<std::string> lines = rig.SimLines();
    // Each of the 299 binary packets sent in is matched by one acknowledgement out.
    EXPECT_EQ(CountPrefix(lines, "IN->BIN 0424BF00D202"), 299);
    EXPECT_EQ(CountPrefix(lines, "OUT->BIN 0200"), 299);
    // The temporary folder used for the download is gone again.
    EXPECT_TRUE(FolderNames(rig.tmp.Path()).empty());
}

// A download that must fail before the device leaves its text protocol.
struct BadAgpsCase {
    const char* what;
    int64_t bytes;       // -1: not on the server
    const char* url;     // null: the server's file
};

TEST(LoggerSessionAgps, BadDownloadsFailWithFifteenBeforeBinaryMode)
{
    // File contents are all 'x', so the file cases differ only in size and presence; the last two
    // use a non-http scheme and a port with nothing listening.
    const BadAgpsCase cases[] = {
        {"truncated", 61 * 60 + 17, nullptr},
        {"empty", 0, nullptr},
        {"oversized", kEpoMaxFileSize + 60, nullptr},
        {"missing", -1, nullptr},
        {"not http", 600, "ftp://127.0.0.1/MTK7d.BIN"},
        {"nothing listening", 600, "http://127.0.0.1:9/MTK7d.BIN"},
    };
    for (const BadAgpsCase& c : cases) {
        AgpsRig rig;
        ASSERT_TRUE(rig.sim.Started());
        ASSERT_TRUE(rig.server.Started());
        if (c.bytes >= 0)
            WriteFileBytes(rig.www / "MTK7d.BIN", std::string(static_cast<std::size_t>(c.bytes), 'x'));
        Session session(kPort, 1);  // the real clock, as an upload would need
        session.s.SetAgpsUrl(c.url ? std::string(c.url) : rig.server.Url("MTK7d.BIN"));
        session.s.SetAgpsTimeouts(3, 5);
        EpoValidity_S v;
        // Every case gives 15 and leaves the validity empty.
        EXPECT_EQ(session.s.UpdateAgps(v), 15) << c.what;
        EXPECT_EQ(v.m_days, 0) << c.what;
        EXPECT_EQ(session.rec.Positions(113), std::vector<int32_t> {}) << c.what;
        const std::vector<std::string> lines = rig.SimLines();
        EXPECT_GT(CountPrefix(lines, "IN->$"), 0) << c.what;  // the link was open
        // No $PMTK253 command ever reached the simulator.
        EXPECT_EQ(IndexOfPrefix(lines, "IN->$PMTK253"), -1) << c.what;
        // The temporary folder is removed on failure too.
        EXPECT_TRUE(FolderNames(rig.tmp.Path()).empty()) << c.what;
    }
}

TEST(LoggerSessionAgps, DeviceTypesWithoutAgpsGiveEighteenWithoutACallback)
{
    // Types 0, 1, 2, 4 and 10 give 18 from both calls, without a single progress report.
    for (int32_t type : {0, 1, 2, 4, 10}) {
        Session session(kPort, 1, false, type);
        EpoValidity_S v;
        EXPECT_EQ(session.s.ReadAgpsState(v), 18) << type;
        EXPECT_EQ(session.s.UpdateAgps(v), 18) << type;
        EXPECT_TRUE(session.rec.calls.empty()) << type;
    }
}

TEST(LoggerSessionAgps, AddressComesFromTheOptionsWhenNoneIsGiven)
{
    AgpsRig rig;
    ASSERT_TRUE(rig.sim.Started());
    ASSERT_TRUE(rig.server.Started());
    // Before anything is saved, the options give kDefaultAgpsUrl.
    EXPECT_EQ(LoadAgpsUrlFromReg().ToUtf8(), kDefaultAgpsUrl);
    // Four entries six hours apart: 4 × 6 h = 24 h, the 1 day expected.
    WriteFileBytes(rig.www / "epo.bin", EpoBytes(4));
    // The session is given no URL, so UpdateAgps must load this saved address.
    SaveAgpsUrlToReg(zqStrW_C::FromUtf8(rig.server.Url("epo.bin")).GetText());
    Session session(kPort, 1);  // packets are acknowledged within 1 s of the real clock
    EpoValidity_S v;
    EXPECT_EQ(session.s.UpdateAgps(v), 0);
    EXPECT_EQ(v.m_days, 1);
}

TEST(LoggerSessionAgps, TemporaryFolderIsPrivateAndRemovable)
{
    TempDir tmp;
    const char* old = std::getenv("TMPDIR");
    const std::string keep = old ? old : "";
    setenv("TMPDIR", tmp.Path().c_str(), 1);
    // Both folders are made while TMPDIR points at tmp; their paths are absolute, so they stay
    // valid after TMPDIR is restored.
    const zqStrW_C a = MakeTempFolder();
    const zqStrW_C b = MakeTempFolder();
    if (old)
        setenv("TMPDIR", keep.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_FALSE(a.IsEmpty());
    ASSERT_FALSE(b.IsEmpty());
    EXPECT_NE(a.ToUtf8(), b.ToUtf8());
    const std::string pa = a.ToUtf8();
    EXPECT_EQ(pa.back(), '/');
    // Each path has the form tmp/TMP…/, with a trailing slash, so its parent's parent is tmp.
    EXPECT_EQ(fs::path(pa).parent_path().parent_path(), tmp.Path());
    EXPECT_EQ(fs::path(pa).parent_path().filename().string().rfind("TMP", 0), 0u);
    // Only the owner may read, write or enter the folder.
    EXPECT_EQ(fs::status(pa).permissions() & fs::perms::all, fs::perms::owner_all);
    // A file inside must not stop the removal.
    WriteFileBytes(pa + "MTK7d.EPO", "x");
    EXPECT_TRUE(RemoveTempFolder(a));
    EXPECT_TRUE(RemoveTempFolder(b));
    EXPECT_TRUE(FolderNames(tmp.Path()).empty());
}

// ---- HTTP download -------------------------------------------------------------------

TEST(HttpDownload, FetchesIntoANewFileAndRefusesWhatItMustNot)
{
    TempDir www;
    TempDir out;
    LocalHttpServer server(www.Path().string());
    ASSERT_TRUE(server.Started());
    WriteFileBytes(www / "data.bin", std::string(1000, 'd'));

    ZvHttp::DownloadOptions_S o;
    // A limit equal to the file's 1000 bytes is still accepted.
    o.maxBytes = 1000;
    auto got = ZvHttp::DownloadToFile(server.Url("data.bin"), (out / "a").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kOk) << got.message;
    EXPECT_EQ(got.bytes, 1000);
    EXPECT_EQ(ReadFileBytes(out / "a"), std::string(1000, 'd'));

    // An existing file is never replaced.
    WriteFileBytes(out / "b", "mine");
    // A download onto an existing file gives kFile, and the content stays as it was.
    got = ZvHttp::DownloadToFile(server.Url("data.bin"), (out / "b").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kFile);
    EXPECT_EQ(ReadFileBytes(out / "b"), "mine");

    // One byte below the size gives kTooLarge, and no file is left behind.
    o.maxBytes = 999;
    got = ZvHttp::DownloadToFile(server.Url("data.bin"), (out / "c").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kTooLarge);
    EXPECT_FALSE(fs::exists(out / "c"));

    // A 404 gives kHttpStatus together with the status code, and no file.
    got = ZvHttp::DownloadToFile(server.Url("nothing.bin"), (out / "d").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kHttpStatus);
    EXPECT_EQ(got.httpStatus, 404);
    EXPECT_FALSE(fs::exists(out / "d"));

    // The server redirects "dir" to "dir/": followed within the limit, else a failure.
    fs::create_directory(www / "dir");
    o.maxBytes = 100000;
    // With no redirect allowed, the 3xx reply itself is the failure, and no file is made.
    o.maxRedirects = 0;
    got = ZvHttp::DownloadToFile(server.Url("dir"), (out / "f").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kHttpStatus);
    EXPECT_EQ(got.httpStatus / 100, 3);
    EXPECT_FALSE(fs::exists(out / "f"));
    // One redirect is enough to reach "dir/" and a 200.
    o.maxRedirects = 1;
    got = ZvHttp::DownloadToFile(server.Url("dir"), (out / "f").string(), o);
    EXPECT_EQ(got.result, ZvHttp::DownloadResult::kOk) << got.message;
    EXPECT_EQ(got.httpStatus, 200);

    // Other schemes, a missing host, a space and the empty string all give kBadAddress without
    // creating the file.
    for (const char* url : {"ftp://127.0.0.1/x", "file:///etc/passwd", "http://", "https:///x",
                            "http://host/a b", ""}) {
        got = ZvHttp::DownloadToFile(url, (out / "e").string(), o);
        EXPECT_EQ(got.result, ZvHttp::DownloadResult::kBadAddress) << url;
        EXPECT_FALSE(fs::exists(out / "e")) << url;
    }
    // The scheme is matched regardless of case.
    EXPECT_TRUE(ZvHttp::IsHttpAddress("HTTPS://example.org/x"));
}
