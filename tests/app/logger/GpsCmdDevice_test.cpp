// GpsCmdDevice_test.cpp: the GPS commands against tools/loggersim on a pseudo-terminal,
// in this process (the command bodies with an open project) and end to end through
// "zvtool play": a log read stores the image's tracks (the same ones "zvtool import"
// builds from the dump), leaves the dump in the raw-log folder, saves the port and
// broadcasts; failures, a stall and a cancel leave no track; the memory question comes
// at 81 % (unanswered it erases nothing) and gpsClearLog clears the logger; gpsConfigGPS
// and gpsResetDevice replays set the simulator as asked, the same on a second replay;
// gpsReconnect touches no device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LogToTracksTestUtil.h"
#include "LoggerSimHarness.h"
#include "app/logger/LinkClock.h"
#include "app/logger/LoggerSession_C.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using tracktest::RunCaptured;
using tracktest::Sqlite;
using zvtest::LoggerSim;

namespace {

constexpr int kPort = 5;
// Used bytes of a logger 81 % full (one byte less is 80 %): (used - 512 per sector
// begun) * 100 / 0x3F8000.
constexpr int64_t kUsed81 = 3397469;

std::string Image()
{
    return zvtest::FixturePath("logger/mtk_logger.bin").string();
}

// The simulator paced fast enough for whole-memory reads.
std::vector<std::string> FastSim(std::vector<std::string> extra)
{
    std::vector<std::string> a = {"--memory", Image(), "--speedup", "64", "--nmea-ms", "200",
                                  "--erase-ms", "100", "--firmware", "M-core_2.02"};
    a.insert(a.end(), extra.begin(), extra.end());
    return a;
}

// The real clock with every pause a tenth as long.
class ShortPausesClock final : public LinkClock_V {
public:
    int64_t NowMs() override { return m_real.NowMs(); }
    void SleepMs(int64_t ms) override { m_real.SleepMs(std::max<int64_t>(1, ms / 10)); }

private:
    SteadyLinkClock_C m_real;
};

class StubDoc final : public PrjMgrDoc_V {
public:
    bool IsModified() const override { return m_modified; }
    void SetModifiedFlag(bool modified) override { m_modified = modified; }

private:
    bool m_modified = false;
};

// A progress display that cancels once the download reports its first block.
class CancellingProgress final : public UiProgress_V {
public:
    void SetLine(int32_t, const char16_t* text) override
    {
        if (zqStrW_C(text).ToUtf8().rfind("Retrieve log data (", 0) == 0)
            m_cancel = true;
    }
    void SetRange(int32_t, int32_t) override {}
    void SetPos(int32_t) override {}
    bool IsCancelled() override { return m_cancel; }

private:
    bool m_cancel = false;
};

class CancellingUi final : public HeadlessUi_C {
public:
    std::unique_ptr<UiProgress_V> BeginProgress(const char16_t*, const char16_t*) override
    {
        return std::make_unique<CancellingProgress>();
    }
};

// The headless form whose track selection answers Cancel.
class RefusingSelectionUi final : public HeadlessUi_C {
public:
    bool SelectTracks(const char16_t*, const std::vector<qorvLine_C*>& lines,
                      std::vector<bool>& keep) override
    {
        offered += static_cast<int32_t>(lines.size());
        keep.assign(lines.size(), true);
        return false;
    }
    int32_t offered = 0;
};

struct Heard_S {
    int32_t sender = 0, code = -1, data = -1, calls = 0;
};

int32_t Listen(int32_t sender, int32_t code, void* data, void* user)
{
    auto* h = static_cast<Heard_S*>(user);
    h->sender = sender;
    h->code = code;
    h->data = data ? *static_cast<int32_t*>(data) : -1;
    ++h->calls;
    return 0;
}

std::vector<std::string> Messages()
{
    std::vector<std::string> out;
    for (const UiRecord_S& r : GetHeadlessUi()->GetRecords()) {
        if (r.kind == UiRecord_S::kMessage || r.kind == UiRecord_S::kQuestion)
            out.push_back(r.text.ToUtf8());
    }
    return out;
}

bool Has(const std::vector<std::string>& v, const std::string& prefix)
{
    return std::any_of(v.begin(), v.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; });
}

// The simulator's settings once it has written its last change.
std::string State(const fs::path& state)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return zvtest::ReadFileBytes(state);
}

std::string StateValue(const std::string& state, const std::string& key)
{
    const std::size_t at = state.find("\n" + key + "=") != std::string::npos
                               ? state.find("\n" + key + "=") + 1
                               : (state.rfind(key + "=", 0) == 0 ? 0 : std::string::npos);
    if (at == std::string::npos)
        return "?";
    const std::size_t from = at + key.size() + 1;
    return state.substr(from, state.find('\n', from) - from);
}

std::string Le(const std::u16string& s)
{
    std::string out = "\xFF\xFE";
    for (char16_t u : s) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

std::string Narrow(const std::string& utf16le)
{
    std::string out;
    for (std::size_t i = 2; i + 1 < utf16le.size(); i += 2)
        out.push_back(utf16le[i + 1] == 0 ? utf16le[i] : '?');
    return out;
}

// A private options store and workspace; the logger on port 5 with auto-scan off.
class GpsCmdDevice : public testing::Test {
protected:
    void SetUp() override
    {
        m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
        setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
        ReloadOptions();
        SaveGPSAutoScanToReg(false);
        SaveGPSComPortToReg(kPort);
        GetHeadlessUi()->ClearRecords();
    }
    void TearDown() override
    {
        PrjMgr_C* mgr = PrjMgr_C::GetInstance();
        mgr->CloseActiveProject();
        mgr->SetActiveDoc(nullptr);
        SetShellUi(nullptr);
        gpsCmdObj_C::SetSessionSetup(nullptr);
        unsetenv("ZELVORAN_PORTS");
        setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
        ReloadOptions();
    }

    PrjDB_C* OpenProject()
    {
        PrjMgr_C* mgr = PrjMgr_C::GetInstance();
        mgr->SetActiveDoc(&m_doc);
        EXPECT_EQ(mgr->InitPrjMgr(nullptr), kPrjOk);
        zqStrW_C name(u"Trips");
        int32_t code = 0;
        mgr->CreateProject(name, code);
        return mgr->GetPrjDB();
    }

    int32_t LineCount()
    {
        zqPtrList_C lines;
        return PrjMgr_C::GetInstance()->GetPrjDB()->ListLines(lines, nullptr, true);
    }

    // zvtool with this test's home; the journal's lines are written as the program does.
    tracktest::RunResult_S Play(const std::u16string& lines, const std::string& name = "j.cmd")
    {
        const fs::path j = m_home / name;
        zvtest::WriteFileBytes(j, Le(lines));
        return RunCaptured({zvtest::BuildPath("tools/zvtool").string(), "play", j.string()},
                           {"ZELVORAN_HOME=" + m_home.Path().string()});
    }

    fs::path Workspace() const { return m_home / "ZelvoranV4_Workspace"; }

    zvtest::TempDir m_home;
    std::string m_oldHome;
    StubDoc m_doc;
};

} // namespace

// ---- Reading the log in this process ------------------------------------------------------

TEST_F(GpsCmdDevice, ReadLogStoresTracksKeepsTheDumpSavesThePortAndBroadcasts)
{
    LoggerSim sim(zvtest::SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    PrjDB_C* prj = OpenProject();
    ASSERT_TRUE(prj);
    Heard_S heard;
    const int32_t id = NotifyHub_C::GetInstance()->AddListener(Listen, &heard);
    zqPtrList_C lines;
    const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
    NotifyHub_C::GetInstance()->RemoveListener(id);

    EXPECT_TRUE(r->IsTrue());
    ASSERT_EQ(lines.GetCount(), 1);
    EXPECT_EQ(static_cast<qorvLine_C*>(lines.GetHeadData())->CountPoints(), 803);
    EXPECT_EQ(LineCount(), 1);
    EXPECT_EQ(heard.calls, 1);
    EXPECT_EQ(heard.sender, gpsCmdObj_C::GetInstance()->GetNotifyId());
    EXPECT_EQ(heard.code, kNotifyContentImported);
    EXPECT_EQ(heard.data, 0);
    ReloadOptions();
    EXPECT_EQ(LoadOptionNumber(u"GPSComPort", 0), kPort);
    EXPECT_EQ(LoadOptionNumber(u"GPSBaudRate", 0), 115200);
    // The notice and the selection were asked; the logger is nearly empty: no question.
    const auto& records = GetHeadlessUi()->GetRecords();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].text.ToUtf8(),
              "Please connect to data logger and turn on the switch before read log data.");
    EXPECT_EQ(records[1].kind, UiRecord_S::kProgress);
    EXPECT_EQ(records[2].kind, UiRecord_S::kTrackSelection);
    EXPECT_EQ(records[2].text.ToUtf8(), "Please select tracks to add to current project:");
    EXPECT_EQ(Messages().size(), 1u);

    // The dump lies in the working folder under the download's local time, and holds
    // the image's memory.
    std::vector<fs::path> dumps;
    const fs::path folder = fs::path(PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8());
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() == ".bin")
            dumps.push_back(e.path());
    }
    ASSERT_EQ(dumps.size(), 1u);
    const std::string stem = dumps[0].stem().string();
    EXPECT_EQ(stem.find('_'), stem.find_last_of('_'));
    EXPECT_TRUE(zvtest::ReadFileBytes(dumps[0]) == zvtest::ReadFileBytes(Image()).substr(0, 0x10000));
}

TEST_F(GpsCmdDevice, TrackSelectionDecidesWhichNewTracksStay)
{
    struct Case {
        const char* what;
        bool select;      // the selection flag of the call
        bool cancel;      // the user cancels the selection
        int32_t kept;     // lines in the project afterwards
        bool ok;
    };
    const Case cases[] = {
        {"selection cancelled", true, true, 0, false},
        {"no selection asked", false, true, 1, true},
    };
    LoggerSim sim(zvtest::SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    for (const Case& c : cases) {
        ASSERT_TRUE(OpenProject()) << c.what;
        RefusingSelectionUi ui;
        SetShellUi(&ui);
        Heard_S heard;
        const int32_t id = NotifyHub_C::GetInstance()->AddListener(Listen, &heard);
        zqPtrList_C lines;
        const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, c.select);
        NotifyHub_C::GetInstance()->RemoveListener(id);
        EXPECT_EQ(r->IsTrue(), c.ok) << c.what;
        EXPECT_EQ(ui.offered, c.select ? 1 : 0) << c.what;
        EXPECT_EQ(LineCount(), c.kept) << c.what;
        EXPECT_EQ(lines.GetCount(), c.kept) << c.what;
        // A cancelled selection ends the command: nothing is broadcast.
        EXPECT_EQ(heard.calls, c.ok ? 1 : 0) << c.what;
        PrjMgr_C::GetInstance()->CloseActiveProject();
        SetShellUi(nullptr);
    }
}

TEST_F(GpsCmdDevice, ReadFailuresShowTheirMessageReportFalseAndLeaveNoTrack)
{
    struct Case {
        const char* what;
        std::vector<std::string> simArgs;  // empty: no logger at all
        bool autoScan;
        const char* message;
    };
    const Case cases[] = {
        {"nothing on the port", {}, false, "Failed to connect GPS module!"},
        {"silent logger", zvtest::SimArgs(Image(), {"--fault", "silent"}), false,
         "Failed to connect GPS module!"},
        {"unknown device found by the search", zvtest::SimArgs(Image(), {"--fault", "no-identity"}),
         true, "Switch is not turned on or incompatible GPS device!"},
        {"stall mid-download", zvtest::SimArgs(Image(), {"--fault", "drop-line@5"}), false,
         "Failed to read data from GPS module!"},
    };
    ASSERT_TRUE(OpenProject());
    gpsCmdObj_C::SetSessionSetup([](LoggerSession_C& s) {
        s.SetClock(std::make_shared<ScaledLinkClock_C>(20));
        s.SetPortSearch([](std::vector<uint32_t>& ports) { ports.push_back(kPort); });
    });
    for (const Case& c : cases) {
        GetHeadlessUi()->ClearRecords();
        std::unique_ptr<LoggerSim> sim;
        if (c.simArgs.empty()) {
            setenv("ZELVORAN_PORTS", "5=/nonexistent/tty", 1);
        } else {
            sim = std::make_unique<LoggerSim>(c.simArgs);
            ASSERT_TRUE(sim->Started()) << c.what;
            sim->Bind(kPort);
        }
        SaveGPSAutoScanToReg(c.autoScan);
        zqPtrList_C lines;
        const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
        EXPECT_EQ(r->status, kCmdFailed) << c.what;
        EXPECT_FALSE(r->IsTrue()) << c.what;
        EXPECT_EQ(lines.GetCount(), 0) << c.what;
        EXPECT_EQ(LineCount(), 0) << c.what;
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 2u) << c.what;
        EXPECT_EQ(messages[1], c.message) << c.what;
    }
}

TEST_F(GpsCmdDevice, CancelDuringTheDownloadShowsNothingAndLeavesNoTrack)
{
    LoggerSim sim(zvtest::SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    ASSERT_TRUE(OpenProject());
    CancellingUi ui;
    SetShellUi(&ui);
    zqPtrList_C lines;
    const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
    EXPECT_EQ(r->status, kCmdFailed);
    EXPECT_FALSE(r->IsTrue());
    EXPECT_EQ(LineCount(), 0);
    // Only the notice: a cancel is no failure to report.
    ASSERT_EQ(ui.GetRecords().size(), 1u);
    EXPECT_FALSE(HasOptionValue(u"GPSBaudRate"));
}

TEST_F(GpsCmdDevice, NoOpenProjectLeavesTheDeviceAlone)
{
    const fs::path trace = m_home / "trace.txt";
    LoggerSim sim(zvtest::SimArgs(Image(), {"--trace", trace.string()}));
    ASSERT_TRUE(sim.Started());
    sim.Bind(kPort);
    zqPtrList_C lines;
    const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
    EXPECT_FALSE(r->IsTrue());
    EXPECT_TRUE(Has(Messages(), "Failed to write data into current project!"));
    sim.Stop();
    for (const std::string& l : zvtest::ReadLines(trace.string()))
        EXPECT_NE(l.rfind("IN->", 0), 0u) << l;
}

// ---- A full disk ----------------------------------------------------------------------------

// The project's working copy on a small disk of its own, the logger on port 5, and the
// logger's tracks read once while there is room.
class GpsCmdDeviceOnSmallDisk : public GpsCmdDevice {
protected:
    void SetUp() override
    {
        GpsCmdDevice::SetUp();
        m_disk = std::make_unique<zvtest::SmallDisk_C>(m_home / "data", "2m");
        if (!m_disk->Mounted())
            return;
        m_sim = std::make_unique<LoggerSim>(zvtest::SimArgs(Image()));
        ASSERT_TRUE(m_sim->Started());
        m_sim->Bind(kPort);
        ASSERT_TRUE(OpenProject());
        zqPtrList_C lines;
        ASSERT_TRUE(gpsCmdObj_C::GetInstance()->ReadLog(lines, false)->IsTrue());
        ASSERT_EQ(LineCount(), 1);
    }
    void TearDown() override
    {
        GpsCmdDevice::TearDown();
        m_sim.reset();
        m_disk.reset();
    }

    std::unique_ptr<zvtest::SmallDisk_C> m_disk;
    std::unique_ptr<LoggerSim> m_sim;
};

// The working copy on a disk that fills up: a dump the disk has no room for, then tracks
// it has no room for, each say that the disk is full and where (the dump, the working
// folder), where they said "Failed to read data from GPS module!" and "Failed to write
// data into current project!"; the cut dump goes, and the tracks already read stay whole
// in the project and in what it saves.
TEST_F(GpsCmdDeviceOnSmallDisk, ReadLogOntoAFullDiskSaysSoAndWhereAndKeepsWhatWasRead)
{
    ZV_MOUNT_OR_SKIP(*m_disk);
    const zvtest::SmallDisk_C& disk = *m_disk;
    PrjMgr_C* mgr = PrjMgr_C::GetInstance();
    std::string working = mgr->GetActiveProjectFolder().ToUtf8();
    while (!working.empty() && working.back() == '/')
        working.pop_back();
    ASSERT_EQ(working.rfind((m_home / "data").string(), 0), 0u) << working;
    auto dumps = [&] {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(working))
            if (e.path().extension() == ".bin")
                out.push_back(zvtest::ReadFileBytes(e.path()));
        return out;
    };
    const std::string image = zvtest::ReadFileBytes(Image()).substr(0, 0x10000);

    struct Case {
        const char* what;
        uint64_t leave;      // bytes left free: less than the 64 KiB dump, or room for it only
        std::string fullAt;  // how the path the message names starts
        std::string end;     // how the message ends (after the dump's own name)
        size_t dumps;        // complete dumps in the working folder afterwards
    };
    const std::string tail = ". Please free some space on it and try again.";
    const Case cases[] = {
        {"no room for the dump", 16 << 10, working + "/", ".bin" + tail, 1},
        {"no room for the tracks", 96 << 10, working, tail, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disk.FillLeaving(c.leave);
        GetHeadlessUi()->ClearRecords();
        zqPtrList_C none;
        EXPECT_FALSE(gpsCmdObj_C::GetInstance()->ReadLog(none, false)->IsTrue());
        const auto messages = Messages();
        ASSERT_EQ(messages.size(), 2u) << testing::PrintToString(messages);
        const std::string start = "The disk is full: there is no room left to write " + c.fullAt;
        EXPECT_EQ(messages[1].rfind(start, 0), 0u) << messages[1];
        EXPECT_TRUE(messages[1].ends_with(c.end)) << messages[1];
        EXPECT_EQ(messages[1].find('/', start.size()), std::string::npos) << messages[1];
        EXPECT_EQ(LineCount(), 1);
        EXPECT_EQ(dumps(), std::vector<std::string>(c.dumps, image));
        disk.Empty();
    }
    m_doc.SetModifiedFlag(true);
    ASSERT_EQ(mgr->SaveProject(), kPrjOk);
    EXPECT_EQ(Sqlite(Workspace() / "Trips" / "qjuser.poi",
                     "PRAGMA integrity_check; SELECT count(*) FROM Line WHERE fZero=0; "
                     "SELECT count(*) FROM WP WHERE fZero=0; SELECT count(*) FROM WP WHERE fZero=0 AND fParentID=1;"),
              "ok\n1\n803\n803");
}

// Tracks read once there is room again, after a read the disk had no room for, reach the
// project and what it saves. SQLite rolls the refused read's transaction back by itself;
// the new track's line takes the refused line's id, whose row the file never got, and
// the save must still hold that line with its points. The full disk the refused read
// met is no reason a later command can give for its own failure.
TEST_F(GpsCmdDeviceOnSmallDisk, AReadAfterOneTheDiskHadNoRoomForKeepsItsTrack)
{
    ZV_MOUNT_OR_SKIP(*m_disk);
    zqPtrList_C lines;
    m_disk->FillLeaving(96 << 10);
    EXPECT_FALSE(gpsCmdObj_C::GetInstance()->ReadLog(lines, false)->IsTrue());
    EXPECT_TRUE(PrjMgr_C::GetInstance()->IsWorkingCopyFull());
    m_disk->Empty();
    ASSERT_TRUE(gpsCmdObj_C::GetInstance()->ReadLog(lines, false)->IsTrue());
    EXPECT_EQ(LineCount(), 2);
    EXPECT_FALSE(NoteIfWorkingCopyFull()) << GetDiskFullNote().ToUtf8();
    EXPECT_EQ(GetDiskFullNote().ToUtf8(), "");
    m_doc.SetModifiedFlag(true);
    ASSERT_EQ(PrjMgr_C::GetInstance()->SaveProject(), kPrjOk);
    EXPECT_EQ(Sqlite(Workspace() / "Trips" / "qjuser.poi",
                     "SELECT count(*) FROM Line WHERE fZero=0; SELECT count(*) FROM WP WHERE fZero=0;"),
              "2\n1606");
}

// ---- The memory question -------------------------------------------------------------------

TEST_F(GpsCmdDevice, NearlyFullLoggerIsOfferedToBeClearedFrom81Percent)
{
    struct Case {
        int64_t used;
        bool asked;
    };
    // Pauses a tenth as long let the link's reader take its passes ten times as often:
    // the 3.3 MB of a nearly full logger arrive in seconds.  The time-outs stay real, so
    // a busy machine's slow second never ends the download as a stall.
    gpsCmdObj_C::SetSessionSetup(
        [](LoggerSession_C& s) { s.SetClock(std::make_shared<ShortPausesClock>()); });
    for (const Case c : {Case{kUsed81, true}, Case{kUsed81 - 1, false}}) {
        const std::string what = "used " + std::to_string(c.used);
        const fs::path state = m_home / ("state" + std::to_string(c.used));
        LoggerSim sim(FastSim({"--used", std::to_string(c.used), "--state", state.string()}));
        ASSERT_TRUE(sim.Started());
        sim.Bind(kPort);
        if (!PrjMgr_C::GetInstance()->GetPrjDB()) {
            ASSERT_TRUE(OpenProject());
        }
        GetHeadlessUi()->ClearRecords();
        zqPtrList_C lines;
        const CmdResult_S* r = gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
        const auto messages = Messages();
        EXPECT_TRUE(r->IsTrue()) << what << ", shown: " << testing::PrintToString(messages);
        const std::string question =
            "The data logger is almost full (81% used) , do you want to clear log?\"";
        EXPECT_EQ(Has(messages, question), c.asked) << what;
        // The headless answer is the default button, Cancel: nothing is erased unasked.
        EXPECT_FALSE(Has(messages, "Data log storage is empty now!")) << what;
        EXPECT_EQ(StateValue(State(state), "used"), std::to_string(c.used)) << what;
        // The user's OK runs the clear command.
        EXPECT_TRUE(gpsCmdObj_C::GetInstance()->ClearLog()->IsTrue()) << what;
        EXPECT_EQ(StateValue(State(state), "used"), "0") << what;
    }
}

// ---- End to end through zvtool ------------------------------------------------------------

TEST_F(GpsCmdDevice, ReplayedReadLogBuildsTheTracksZvtoolImportBuildsFromTheDump)
{
    LoggerSim sim(zvtest::SimArgs(Image()));
    ASSERT_TRUE(sim.Started());
    setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
    const auto play = Play(u"gpsReadLog();\r\r\nsaveProject();\r\r\n");
    ASSERT_EQ(play.exitCode, 0) << play.err;
    const auto imported = RunCaptured({zvtest::BuildPath("tools/zvtool").string(), "import",
                                       Image(), "--project", "Reference"},
                                      {"ZELVORAN_HOME=" + m_home.Path().string()});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    const fs::path read = tracktest::FindSavedProjectDb(m_home.Path(), "New Project");
    const fs::path ref = tracktest::FindSavedProjectDb(m_home.Path(), "Reference");
    ASSERT_FALSE(read.empty());
    ASSERT_FALSE(ref.empty());
    const std::string lines = "SELECT fName, fID FROM Line WHERE fZero=0 ORDER BY fID;";
    const std::string points =
        "SELECT w.fLon, w.fLat, w.fAlt, g.fGPSTime1, g.fGPSTime2, g.fSpeed FROM WP w "
        "JOIN GPSLog g ON g.fID=w.fGPSLogID WHERE w.fZero=0 ORDER BY w.fID;";
    const std::string marks = "SELECT fName, fLon, fLat FROM POI WHERE fZero=0 ORDER BY fID;";
    EXPECT_FALSE(Sqlite(ref, lines).empty());
    EXPECT_EQ(Sqlite(read, lines), Sqlite(ref, lines));
    EXPECT_EQ(Sqlite(read, points), Sqlite(ref, points));
    EXPECT_EQ(Sqlite(read, marks), Sqlite(ref, marks));

    // The command is journalled, and the port that worked is stored.
    const std::string journal = Narrow(zvtest::ReadFileBytes(Workspace() / "cmdLog.cmd"));
    EXPECT_EQ(journal.rfind("gpsReadLog();\r\r\nsaveProject();\r\r\n", 0), 0u) << journal;
    ReloadOptions();
    EXPECT_EQ(LoadOptionNumber(u"GPSComPort", 0), kPort);
    EXPECT_EQ(LoadOptionNumber(u"GPSBaudRate", 0), 115200);
}

TEST_F(GpsCmdDevice, ReplayedReadLogWithoutLoggerFailsWithTheConnectMessage)
{
    setenv("ZELVORAN_PORTS", "5=/nonexistent/tty", 1);
    const auto r = Play(u"gpsReadLog();\r\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("message: Failed to connect GPS module!"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 command(s) did not report true"), std::string::npos) << r.err;
}

TEST_F(GpsCmdDevice, ReplayedConfigSetsTheLoggerTheSameFromTextsAndFromNumbers)
{
    const fs::path state = m_home / "state";
    LoggerSim sim(zvtest::SimArgs(Image(), {"--state", state.string()}));
    ASSERT_TRUE(sim.Started());
    setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
    const std::string before = State(state);
    ASSERT_EQ(StateValue(before, "period"), "50") << before;  // tenths of a second
    ASSERT_EQ(StateValue(before, "overwrite"), "2") << before;

    const std::u16string texts =
        u"gpsConfigGPS( { \"autoHotStart\" : \"false\" , \"autoScan\" : \"false\" , \"comPort\" : \"5\" , "
        u"\"logFullMode\" : \"overwrite\" , \"logMode\" : \"Car\" , \"minDist\" : \"25\" , \"minTime\" : \"7\" , "
        u"\"supportDeviceName\" : \"false\" } );\r\r\n";
    const std::u16string numbers =
        u"gpsConfigGPS({\"autoScan\":\"false\",\"comPort\":5,\"logMode\":1,\"logFullMode\":0,"
        u"\"minDist\":25,\"minTime\":7});\r\r\n";
    std::string first;
    for (const std::u16string* journal : {&texts, &texts, &numbers}) {
        const auto r = Play(*journal);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string now = State(state);
        EXPECT_EQ(StateValue(now, "period"), "70") << now;
        EXPECT_EQ(StateValue(now, "distance"), "250") << now;
        EXPECT_EQ(StateValue(now, "speed"), "0") << now;
        EXPECT_EQ(StateValue(now, "overwrite"), "1") << now;
        EXPECT_EQ(StateValue(now, "logging"), "1") << now;
        if (first.empty())
            first = now;
        EXPECT_EQ(now, first);
    }
    ReloadOptions();
    EXPECT_EQ(LoadGPSLogModeFromReg(), 1);
    EXPECT_EQ(LoadGPSLogOptionsFromReg()[1].period, 7);
    EXPECT_FALSE(LoadGPSLogOptionsFromReg()[1].speedChecked);

    // A log mode that is none writes nothing and reports false.
    const auto r = Play(u"gpsConfigGPS({\"autoScan\":\"false\",\"comPort\":\"5\",\"logMode\":4,"
                        u"\"minTime\":\"1\"});\r\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(State(state), first);
    ReloadOptions();
    EXPECT_EQ(LoadGPSLogModeFromReg(), 1);
}

TEST_F(GpsCmdDevice, ReplayedConfigAppliesTheLogNameOnlyWhenItWasSupported)
{
    const fs::path state = m_home / "state";
    LoggerSim sim(zvtest::SimArgs(Image(), {"--state", state.string(), "--log-name", "OLD"}));
    ASSERT_TRUE(sim.Started());
    setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
    auto r = Play(u"gpsConfigGPS({\"autoScan\":\"false\",\"comPort\":\"5\",\"logMode\":\"General\","
                  u"\"minTime\":\"5\",\"supportDeviceName\":\"true\",\"deviceName\":\"ALPS 2\"});\r\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(StateValue(State(state), "logName"), "ALPS 2");
    // A line without name support leaves no name on the device (the settings write
    // empties a name it is not given).
    r = Play(u"gpsConfigGPS({\"autoScan\":\"false\",\"comPort\":\"5\",\"logMode\":\"General\","
             u"\"minTime\":\"5\",\"deviceName\":\"IGNORED\"});\r\r\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(StateValue(State(state), "logName"), "");
}

TEST_F(GpsCmdDevice, ReplayedConfigReportsFalseWhenTheDeviceWriteFails)
{
    const auto r = Play(u"gpsConfigGPS({\"autoScan\":\"false\",\"comPort\":\"6\",\"logMode\":\"General\","
                        u"\"minTime\":\"5\"});\r\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("message: Failed to connect GPS module!"), std::string::npos) << r.err;
}

TEST_F(GpsCmdDevice, ReplayedResetEmptiesTheLoggerTheSameEveryTime)
{
    const fs::path state = m_home / "state";
    LoggerSim sim(zvtest::SimArgs(Image(), {"--state", state.string(), "--log-name", "ALPS",
                                            "--erase-ms", "100"}));
    ASSERT_TRUE(sim.Started());
    setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
    const std::string before = State(state);
    ASSERT_NE(StateValue(before, "used"), "0") << before;
    std::string first;
    for (int run = 0; run < 2; ++run) {
        const auto r = Play(u"gpsResetDevice( { \"autoScan\" : \"false\" , \"comPort\" : \"5\" } );\r\r\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::string now = State(state);
        EXPECT_EQ(StateValue(now, "used"), "0") << now;
        EXPECT_EQ(StateValue(now, "records"), "0") << now;
        EXPECT_EQ(StateValue(now, "logName"), "") << now;
        if (first.empty())
            first = now;
        EXPECT_EQ(now, first);
    }
    const std::string journal = Narrow(zvtest::ReadFileBytes(Workspace() / "cmdLog.cmd"));
    EXPECT_EQ(journal.rfind("gpsResetDevice( { \"autoScan\" : \"false\" , \"comPort\" : \"5\" } );", 0), 0u)
        << journal;
}

TEST_F(GpsCmdDevice, ReplayedClearLogErasesAndReportsFalseWithoutLogger)
{
    const fs::path state = m_home / "state";
    {
        LoggerSim sim(zvtest::SimArgs(Image(), {"--state", state.string(), "--erase-ms", "100"}));
        ASSERT_TRUE(sim.Started());
        setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
        const auto r = Play(u"gpsClearLog();\r\r\n");
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.err.find("message: Data log storage is empty now!"), std::string::npos) << r.err;
        EXPECT_EQ(StateValue(State(state), "used"), "0");
    }
    setenv("ZELVORAN_PORTS", "5=/nonexistent/tty", 1);
    const auto r = Play(u"gpsClearLog();\r\r\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("message: Failed to connect GPS module!"), std::string::npos) << r.err;
}

TEST_F(GpsCmdDevice, ReplayedReconnectTouchesNoDevice)
{
    const fs::path trace = m_home / "trace.txt";
    LoggerSim sim(zvtest::SimArgs(Image(), {"--trace", trace.string()}));
    ASSERT_TRUE(sim.Started());
    setenv("ZELVORAN_PORTS", ("5=" + sim.PtyPath()).c_str(), 1);
    const auto r = Play(u"gpsReconnect({});\r\r\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    sim.Stop();
    for (const std::string& l : zvtest::ReadLines(trace.string()))
        EXPECT_NE(l.rfind("IN->", 0), 0u) << l;
    const std::string journal = Narrow(zvtest::ReadFileBytes(Workspace() / "cmdLog.cmd"));
    EXPECT_EQ(journal.rfind("gpsReconnect( {  } );", 0), 0u) << journal;
}
