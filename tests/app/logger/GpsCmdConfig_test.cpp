// GpsCmdConfig_test.cpp: the GPS commands' parts that need no device: progress texts
// and the progress callback, the device settings built from a configuration request,
// the journal form of gpsConfigGPS read back from texts and from numbers, the error
// messages by code, the extended message box's remembered answers, the headless track
// selection, and gpsConfigGPS without the device (options only; a mode that is none).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/logger/GpsConfig.h"
#include "app/logger/GpsConfigArgs.h"
#include "app/logger/LoggerStatus_S.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "base/util/JsonReader_C.h"
#include "tests/support/ZvTest.h"

namespace {

// A progress display that keeps what it was told; cancelled on request.
class RecordingProgress final : public UiProgress_V {
public:
    // Stores each line as "line:text" in UTF-8 so a test compares one string.
    void SetLine(int32_t line, const char16_t* text) override
    {
        lines.push_back(std::to_string(line) + ":" + zqStrW_C(text).ToUtf8());
    }
    void SetRange(int32_t, int32_t) override {}
    // pos stays -1 until a SetPos arrives, which lets tests see that nothing moved the bar.
    void SetPos(int32_t p) override { pos = p; }
    bool IsCancelled() override { return cancelled; }

    std::vector<std::string> lines;
    int32_t pos = -1;
    bool cancelled = false;
};

// A user interface that records message boxes with their styles and ticks the
// "Don't show again" box when asked to.
class RecordingUi final : public ShellUi_V {
public:
    // Answers with the style's default button, as a user pressing Enter would.
    int32_t MessageBox(const char16_t* text, const char16_t*, uint32_t style) override
    {
        shown.push_back({zqStrW_C(text).ToUtf8(), style});
        return MbDefaultAnswer(style);
    }
    bool AskFile(const FileDialog_S&, std::vector<zqStrW_C>&) override { return false; }
    bool AskFolder(const char16_t*, const char16_t*, zqStrW_C&) override { return false; }
    int32_t AskChoice(const char16_t*, const std::vector<zqStrW_C>&, int32_t def) override
    {
        return def;
    }
    bool AskText(const char16_t*, zqStrW_C&) override { return true; }
    std::unique_ptr<UiProgress_V> BeginProgress(const char16_t*, const char16_t*) override
    {
        return std::make_unique<RecordingProgress>();
    }
    int32_t XMessageBox(const char16_t* text, const char16_t*, uint32_t style,
                        const XMsgBoxParams_S&) override
    {
        shown.push_back({zqStrW_C(text).ToUtf8(), style});
        // Button and ticked box come back in one value: kMbCheckDontShow is OR'd into the answer
        // only when tick is set.
        return answer | (tick ? static_cast<int32_t>(kMbCheckDontShow) : 0);
    }

    struct Shown {
        std::string text;
        uint32_t style;
    };
    std::vector<Shown> shown;
    // Defaults: answer Cancel, box not ticked.
    int32_t answer = kIdCancel;
    bool tick = false;
};

// Each test gets its own options store and leaves the headless interface installed.
class GpsCmdConfig : public testing::Test {
protected:
    // Points ZELVORAN_HOME at this test's temporary folder before reloading, so options written in
    // one test do not reach another; the headless UI's records are cleared for the same reason.
    void SetUp() override
    {
        m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
        setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
        ReloadOptions();
        GetHeadlessUi()->ClearRecords();
    }
    void TearDown() override
    {
        // Drops any recording UI a test installed, so the headless one is back for the next test;
        // then the journal is closed and the previous home restored.
        SetShellUi(nullptr);
        cmdMgr_C::GetInstance()->CloseFiles();
        setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
        ReloadOptions();
    }

    zvtest::TempDir m_home;
    std::string m_oldHome;
};

// Parses JSON text; on failure the test is marked failed and an empty value is returned, so
// callers never get null.
std::unique_ptr<JsonValue_C> ParseArgs(const std::u16string& text)
{
    JsonReader_C reader;
    std::unique_ptr<JsonValue_C> v = reader.ParseText(text);
    EXPECT_TRUE(v) << zqStrW_C(text).ToUtf8();
    return v ? std::move(v) : std::make_unique<JsonValue_C>();
}

// The text of a UTF-16LE journal (mark skipped), narrowed to ASCII.
std::string JournalText(const std::filesystem::path& p)
{
    const std::string bytes = zvtest::ReadFileBytes(p);
    std::string out;
    // Starts at 2 to skip the byte-order mark; each pair is low byte then high byte, and a
    // character with a nonzero high byte becomes '?'. An odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
        out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
    return out;
}

} // namespace

// ---- Progress texts --------------------------------------------------------------------

TEST(GpsConfigProgress, EveryCodeShowsItsTextOnLineTwoAndMovesTheBar)
{
    struct Case {
        int32_t code, arg1, arg2;
        const char* text;
    };
    // arg1 and arg2 fill the %d places, as 112 with 4096 and 65536; code 110 has no text of its
    // own and shows an empty line here.
    const Case cases[] = {
        {101, 0, 0, "Please contact with your distributor for update firmware."},
        {102, 7, 0, "Retrieve Log data #7 entry ..."},
        {103, 3, 0, "Retrieve log data from 3th sector ..."},
        {104, 2, 0, "Creating 2th line ... "},
        {105, 5, 0, "Scan 5th comport ... "},
        {106, 0, 0, "Read log ... "},
        {107, 0, 0, "Read status ... "},
        {108, 0, 0, "Clear log ... "},
        {109, 0, 0, "Configure log ..."},
        {110, 0, 0, ""},
        {111, 0, 0, "Initialize data logger ..."},
        {112, 4096, 65536, "Retrieve log data (4096 bytes read / total: 65536 bytes) ..."},
        {113, 0, 0, "Always Hot Start..."},
        {114, 0, 0, "Upload destination file to device ..."},
    };
    for (const Case& c : cases) {
        RecordingProgress p;
        // The first argument, 42, becomes the bar position; each known code answers true to
        // continue.
        EXPECT_TRUE(GpsConfigProgressCallback(42, &p, c.code, c.arg1, c.arg2)) << c.code;
        ASSERT_EQ(p.lines.size(), 1u) << c.code;
        EXPECT_EQ(p.lines[0], std::string("2:") + c.text) << c.code;
        EXPECT_EQ(p.pos, 42) << c.code;
    }
    // The one code whose argument is a text shows it as it is.
    zqStrW_C text;
    // The text is passed through as given, so "%d" stays unformatted.
    EXPECT_TRUE(GpsProgressText(110, 0, 0, "Firmware 1.94 %d", text));
    EXPECT_EQ(text.ToUtf8(), "Firmware 1.94 %d");
}

TEST(GpsConfigProgress, UnknownCodeOrCancelledDisplayAnswersFalseAndShowsNothing)
{
    // 100 and 115 lie just outside the known 101 to 114.
    for (int32_t code : {0, -1, 100, 115, 1000}) {
        RecordingProgress p;
        EXPECT_FALSE(GpsConfigProgressCallback(10, &p, code, 0, 0)) << code;
        EXPECT_TRUE(p.lines.empty()) << code;
        EXPECT_EQ(p.pos, -1) << code;
    }
    RecordingProgress cancelled;
    cancelled.cancelled = true;
    // A cancelled display stops before anything is shown, even for a known code.
    EXPECT_FALSE(GpsConfigProgressCallback(10, &cancelled, 106, 0, 0));
    EXPECT_TRUE(cancelled.lines.empty());
}

// ---- Device settings from a request ---------------------------------------------------

TEST(GpsConfigStatus, ChosenModeBecomesTheDeviceSettings)
{
    DataLogOption_S options[kLogModeCount];
    ResetGPSLogOptions(options);
    // Carried words are set only for mode 1; the cases show only periodWord reaching
    // m_periodOption.
    options[1].periodWord = 11;
    options[1].distanceWord = 12;
    options[1].speedWord = 13;
    options[2].speedChecked = false;
    // With its box unticked a criterion is sent as 0, whatever value it holds.
    options[2].speed = 9;  // off: written as 0

    struct Case {
        int32_t mode, fullMode;
        bool nameSupported, smartLog;
        int32_t period, distance, speed, words;
        uint8_t overwrite, smart;
        const char* name;
    };
    // Full mode 0 maps to overwrite 1 and 1 to 0; smart mode is 0xFF when smart logging is off,
    // but when on it is 1 for mode 0 and 0 for mode 2. The name goes out only when supported, with
    // the flag 1 or 0xFF.
    const Case cases[] = {
        {0, 0, false, false, 5, 0, 0, 0, 1, 0xFF, ""},
        {1, 1, true, false, 3, 10, 5, 11, 0, 0xFF, "TRIP"},
        {2, 0, false, true, 5, 5, 0, 0, 1, 0, ""},
        {0, 0, false, true, 5, 0, 0, 0, 1, 1, ""},
    };
    for (const Case& c : cases) {
        GpsConfigRequest_S r;
        r.logMode = c.mode;
        r.fullMode = c.fullMode;
        r.logOptions = options;
        r.nameSupported = c.nameSupported;
        r.name = u"TRIP";
        r.smartLog = c.smartLog;
        r.lowSpeed = 8;
        r.highSpeed = 40;
        LoggerStatus_S s;
        ASSERT_TRUE(GpsConfigToStatus(r, s)) << c.mode;
        EXPECT_EQ(s.m_logPeriod, c.period) << c.mode;
        EXPECT_EQ(s.m_logDistance, c.distance) << c.mode;
        EXPECT_EQ(s.m_logSpeed, c.speed) << c.mode;
        EXPECT_EQ(s.m_periodOption, c.words) << c.mode;
        EXPECT_EQ(s.m_overwriteWhenFull, c.overwrite) << c.mode;
        EXPECT_EQ(s.m_smartLogMode, c.smart) << c.mode;
        EXPECT_EQ(std::string(s.m_logName.GetText()), c.name) << c.mode;
        EXPECT_EQ(s.m_logNameSupported, c.nameSupported ? 1 : 0xFF) << c.mode;
        if (c.smart == 1) {
            EXPECT_EQ(s.m_smartLowSpeed, 8);
            EXPECT_EQ(s.m_smartHighSpeed, 40);
        }
    }
    // Modes outside 0 to 3 are refused and leave the status untouched, m_logPeriod at -1.
    for (int32_t mode : {-1, 4, 100}) {
        GpsConfigRequest_S r;
        r.logMode = mode;
        r.logOptions = options;
        LoggerStatus_S s;
        EXPECT_FALSE(GpsConfigToStatus(r, s)) << mode;
        EXPECT_EQ(s.m_logPeriod, -1) << mode;
    }
    // A request with no logOptions array is refused too.
    GpsConfigRequest_S none;
    LoggerStatus_S s;
    EXPECT_FALSE(GpsConfigToStatus(none, s)) << "no log-option records";
}

// ---- Journal form ----------------------------------------------------------------------

TEST(GpsConfigArgs, JournalLineReadsBackToTheSameRequest)
{
    DataLogOption_S written[kLogModeCount];
    ResetGPSLogOptions(written);
    // Mode 3 with period and speed checked and distance off; values 7, 0 and 12.
    written[3] = {true, false, true, 7, 0, 12};
    GpsConfigRequest_S r;
    r.comPort = 9;
    r.logMode = 3;
    r.fullMode = 1;
    r.logOptions = written;
    r.nameSupported = true;
    r.name = u"Trip \"1\"";
    const JsonValue_C args = GpsConfigToArgs(r);
    const zqStrW_C text = args.ToText(u"", true);
    // Keys come out sorted; minDist is absent because distance is unchecked; mode 3 is written
    // "Hiking", full mode 1 "stop", and the quotes in the name are escaped.
    EXPECT_EQ(text.ToUtf8(),
              " { \"autoHotStart\" : \"false\" , \"autoScan\" : \"false\" , \"comPort\" : \"9\" , "
              "\"deviceName\" : \"Trip \\\"1\\\"\" , \"logFullMode\" : \"stop\" , "
              "\"logMode\" : \"Hiking\" , \"minSpeed\" : \"12\" , \"minTime\" : \"7\" , "
              "\"supportDeviceName\" : \"true\" } ");

    DataLogOption_S read[kLogModeCount];
    ResetGPSLogOptions(read);
    GpsConfigRequest_S back;
    auto parsed = ParseArgs(text.Std());
    ASSERT_TRUE(GpsConfigFromArgs(parsed.get(), read, back));
    EXPECT_FALSE(back.autoScan);
    EXPECT_EQ(back.comPort, 9);
    EXPECT_EQ(back.logMode, 3);
    EXPECT_EQ(back.fullMode, 1);
    // Reading a journal line marks the request connected, though the text has no key for it.
    EXPECT_TRUE(back.connected);
    EXPECT_TRUE(back.nameSupported);
    EXPECT_EQ(back.name.ToUtf8(), "Trip \"1\"");
    EXPECT_FALSE(back.smartLog);
    EXPECT_TRUE(read[3].periodChecked && !read[3].distanceChecked && read[3].speedChecked);
    EXPECT_EQ(read[3].period, 7);
    EXPECT_EQ(read[3].speed, 12);
}

TEST(GpsConfigArgs, TextsAndNumbersReadTheSame)
{
    struct Case {
        const char16_t* args;
        int32_t mode, fullMode, period, distance, speed;
        bool distanceOn;
    };
    // Names, numbers, quoted numbers with spaces and 2.0 as a float all read the same; logFullMode
    // 7 reads as 1, like "stop".
    const Case cases[] = {
        {u"{\"logMode\":\"Car\",\"logFullMode\":\"overwrite\",\"minTime\":\"3\",\"minDist\":\"10\"}",
         1, 0, 3, 10, 0, true},
        {u"{\"logMode\":1,\"logFullMode\":0,\"minTime\":3,\"minDist\":10}", 1, 0, 3, 10, 0, true},
        {u"{\"logMode\":\"1\",\"logFullMode\":\"0\",\"minTime\":\" 3 \",\"minDist\":\"10\"}",
         1, 0, 3, 10, 0, true},
        {u"{\"logMode\":\"Cycling\",\"logFullMode\":\"stop\",\"minTime\":\"4\",\"minSpeed\":\"20\"}",
         2, 1, 4, 5, 20, false},
        {u"{\"logMode\":2,\"logFullMode\":1,\"minTime\":4,\"minSpeed\":20}", 2, 1, 4, 5, 20, false},
        {u"{\"logMode\":2.0,\"logFullMode\":7,\"minTime\":4.0,\"minSpeed\":\"20\"}", 2, 1, 4, 5, 20,
         false},
    };
    for (const Case& c : cases) {
        const std::string what = zqStrW_C(c.args).ToUtf8();
        DataLogOption_S options[kLogModeCount];
        ResetGPSLogOptions(options);
        GpsConfigRequest_S r;
        auto args = ParseArgs(c.args);
        ASSERT_TRUE(GpsConfigFromArgs(args.get(), options, r)) << what;
        EXPECT_EQ(r.logMode, c.mode) << what;
        EXPECT_EQ(r.fullMode, c.fullMode) << what;
        // Only the chosen mode's record is checked; the others keep their defaults.
        const DataLogOption_S& o = options[c.mode];
        EXPECT_TRUE(o.periodChecked) << what;
        EXPECT_EQ(o.period, c.period) << what;
        EXPECT_EQ(o.distanceChecked, c.distanceOn) << what;
        if (c.distanceOn) {
            EXPECT_EQ(o.distance, c.distance) << what;
        }
        // A criterion left out is switched off and keeps its value.
        EXPECT_EQ(o.speedChecked, c.speed != 0) << what;
        // A speed left out keeps the default: 5 for mode 1, 0 for mode 2.
        EXPECT_EQ(o.speed, c.speed != 0 ? c.speed : (c.mode == 1 ? 5 : 0)) << what;
    }
}

TEST(GpsConfigArgs, LogModeThatIsNoModeIsRefusedAndLeavesTheOptions)
{
    // Out-of-range numbers, unknown or wrongly cased names, a missing logMode, a boolean and an
    // array are all refused.
    for (const char16_t* text :
         {u"{\"logMode\":4,\"minTime\":9}", u"{\"logMode\":\"4\"}", u"{\"logMode\":-1}",
          u"{\"logMode\":\"Boat\"}", u"{\"logMode\":\"general\"}", u"{\"minTime\":9}",
          u"{\"logMode\":true}", u"[1,2]"}) {
        DataLogOption_S options[kLogModeCount];
        ResetGPSLogOptions(options);
        GpsConfigRequest_S r;
        auto args = ParseArgs(text);
        EXPECT_FALSE(GpsConfigFromArgs(args.get(), options, r)) << zqStrW_C(text).ToUtf8();
        // logMode stays -1 and options[0] keeps its defaults, period 5 and distance off; the
        // minTime given with a bad mode is not applied.
        EXPECT_EQ(r.logMode, -1);
        EXPECT_EQ(options[0].period, 5);
        EXPECT_FALSE(options[0].distanceChecked);
    }
}

// ---- Options ---------------------------------------------------------------------------

TEST_F(GpsCmdConfig, CarriedWordsTravelWithTheRecordButAreNotStored)
{
    DataLogOption_S mine[kLogModeCount];
    ResetGPSLogOptions(mine);
    mine[2].period = 17;
    mine[2].periodWord = 99;
    // Saved, then reloaded, so the values below come from the store and not from memory.
    SaveGPSLogOptionsToReg(mine);
    ReloadOptions();
    const DataLogOption_S* back = LoadGPSLogOptionsFromReg();
    EXPECT_EQ(back[2].period, 17);
    // period round-trips but periodWord comes back 0: carried words are not stored.
    EXPECT_EQ(back[2].periodWord, 0);
    // Records not changed keep their defaults, here mode 1's distance 10.
    EXPECT_EQ(back[1].distance, 10);
}

TEST_F(GpsCmdConfig, ConfigWithoutDeviceJournalsAndStoresOptionsOnly)
{
    const std::filesystem::path journal = m_home / "cmdLog.cmd";
    // Opens the journal the command writes to.
    cmdMgr_C::GetInstance()->Open(zqStrW_C::FromUtf8(journal.string()).GetText(), nullptr, 0, nullptr);
    // Port 5 leads nowhere: a device write would fail with a message.
    setenv("ZELVORAN_PORTS", "5=/nonexistent/tty", 1);
    DataLogOption_S options[kLogModeCount];
    ResetGPSLogOptions(options);
    options[1].period = 2;
    GpsConfigRequest_S r;
    r.comPort = 5;
    r.logMode = 1;
    r.logOptions = options;
    // Not connected: the command only journals and stores the options, so the bad port is never
    // opened.
    r.connected = false;
    const CmdResult_S* result = gpsCmdObj_C::GetInstance()->ConfigGPS(r);
    EXPECT_TRUE(result->IsTrue());
    // No headless records: no progress display and no error message.
    EXPECT_TRUE(GetHeadlessUi()->GetRecords().empty());
    ReloadOptions();
    EXPECT_EQ(LoadGPSLogModeFromReg(), 1);
    EXPECT_EQ(LoadGPSComPortFromReg(), 5);
    EXPECT_FALSE(LoadGPSAutoScanFromReg());
    EXPECT_EQ(LoadGPSLogOptionsFromReg()[1].period, 2);
    cmdMgr_C::GetInstance()->CloseFiles();
    const std::string text = JournalText(journal);
    // The journal holds the request as gpsConfigGPS arguments; mode 1's default distance 10 and
    // speed 5 appear because they stay checked.
    EXPECT_NE(text.find("gpsConfigGPS( { \"autoHotStart\" : \"false\" , \"autoScan\" : \"false\" , "
                        "\"comPort\" : \"5\" , \"logFullMode\" : \"overwrite\" , \"logMode\" : \"Car\" , "
                        "\"minDist\" : \"10\" , \"minSpeed\" : \"5\" , \"minTime\" : \"2\" , "
                        "\"supportDeviceName\" : \"false\" } );"),
              std::string::npos)
        << text;
    // Cleared so the port map does not reach later tests.
    unsetenv("ZELVORAN_PORTS");
}

TEST_F(GpsCmdConfig, ConfigWithNoModeReportsFalseAndStoresNothing)
{
    DataLogOption_S options[kLogModeCount];
    ResetGPSLogOptions(options);
    GpsConfigRequest_S r;
    r.logMode = 4;
    r.logOptions = options;
    r.connected = true;
    // connected is true, but mode 4 is refused before any device work or option store.
    const CmdResult_S* result = gpsCmdObj_C::GetInstance()->ConfigGPS(r);
    EXPECT_EQ(result->status, kCmdFailed);
    EXPECT_FALSE(result->IsTrue());
    // HasOptionValue shows nothing was written to the store.
    EXPECT_FALSE(HasOptionValue(u"GPSLogMode"));
    EXPECT_FALSE(HasOptionValue(u"GPSAutoScan"));
    // No progress display: nothing went near a device.
    EXPECT_TRUE(GetHeadlessUi()->GetRecords().empty());
}

// ---- Messages --------------------------------------------------------------------------

TEST_F(GpsCmdConfig, ErrorCodesShowTheirMessageWithItsIcon)
{
    RecordingUi ui;
    SetShellUi(&ui);
    struct Case {
        int32_t code;
        const char* text;
        uint32_t icon;
    };
    // Each listed code shows one OK box; only 13 uses a warning icon.
    const Case shown[] = {
        {1, "Failed to connect GPS module!", kMbIconError},
        {2, "Failed to write data into GPS module!", kMbIconError},
        {3, "Failed to read data from GPS module!", kMbIconError},
        {10, "Failed to write data into current project!", kMbIconError},
        {11, "Failed to open temp file!", kMbIconError},
        {13, "No data in device.", kMbIconWarning},
        {14, "Switch is not turned on or incompatible GPS device!", kMbIconError},
        {15, "Can not download data from hot start server!", kMbIconError},
        {16, "Can not upload hot start data to GPS device!", kMbIconError},
        {17, "Failed to write destination list into device!", kMbIconError},
    };
    for (const Case& c : shown) {
        ui.shown.clear();
        gpsCmdObj_C::ShowError(c.code);
        ASSERT_EQ(ui.shown.size(), 1u) << c.code;
        EXPECT_EQ(ui.shown[0].text, c.text) << c.code;
        EXPECT_EQ(ui.shown[0].style & kMbIconMask, c.icon) << c.code;
        EXPECT_EQ(ui.shown[0].style & kMbTypeMask, kMbOk) << c.code;
    }
    ui.shown.clear();
    // Codes with no message show no box, including 12, which the download and EPO tests get on
    // cancel.
    for (int32_t code : {0, 12, 18, 4, 99, -1})
        gpsCmdObj_C::ShowError(code);
    EXPECT_TRUE(ui.shown.empty());
}

TEST_F(GpsCmdConfig, TickedDontShowAgainIsRememberedPerMessageId)
{
    RecordingUi ui;
    SetShellUi(&ui);
    XMsgBoxParams_S params;
    params.messageId = 1236;
    const uint32_t style = kMbOkCancel | kMbIconInfo | kMbCheckDontShow;
    ui.answer = kIdOk;
    ui.tick = true;
    // Ticked with OK: the answer is stored under message id 1236.
    EXPECT_EQ(ShellXMessageBox(u"full?", u"caption", style, params), kIdOk);
    ui.answer = kIdCancel;
    ui.tick = false;
    // Remembered: answered without a box, also after the store is read again.
    ReloadOptions();
    // Answered from the store with no new box; ui.answer is now Cancel, so OK proves the stored
    // answer.
    EXPECT_EQ(ShellXMessageBox(u"full?", u"caption", style, params), kIdOk);
    EXPECT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(GetRememberedXMessageBoxAnswer(1236), kIdOk);
    // Another id, or no check box, is shown as always.
    params.messageId = 1234;
    // A different id: the box is shown and gives the UI's Cancel.
    EXPECT_EQ(ShellXMessageBox(u"notice", u"caption", style, params), kIdCancel);
    params.messageId = 1236;
    // Same id, but the style has no check box, so it is shown too.
    EXPECT_EQ(ShellXMessageBox(u"plain", u"caption", kMbOkCancel, params), kIdCancel);
    EXPECT_EQ(ui.shown.size(), 3u);
    // An unticked answer is not remembered.
    EXPECT_EQ(GetRememberedXMessageBoxAnswer(1234), 0);
    // Forgetting clears all stored answers.
    ForgetXMessageBoxAnswers();
    EXPECT_EQ(GetRememberedXMessageBoxAnswer(1236), 0);
}

TEST_F(GpsCmdConfig, HeadlessFormRecordsAndAnswersTheDefaultKeepingEveryTrack)
{
    XMsgBoxParams_S params;
    params.messageId = 1236;
    const uint32_t style = kMbOkCancel | kMbIconInfo | kMbCheckDontShow;
    // With no UI installed by the test, the headless UI records the box and answers with the
    // default button: OK here, Cancel when the second button is default; nothing is remembered
    // even with the check-box style.
    EXPECT_EQ(ShellXMessageBox(u"full?", u"caption", style, params), kIdOk);
    EXPECT_EQ(ShellXMessageBox(u"full?", u"caption", style | kMbDefButton2, params), kIdCancel);
    EXPECT_EQ(GetRememberedXMessageBoxAnswer(1236), 0);
    std::vector<qorvLine_C*> lines(3, nullptr);
    std::vector<bool> keep;
    // Track lines may be null; the headless UI keeps every one.
    EXPECT_TRUE(GetShellUi()->SelectTracks(u"Pick:", lines, keep));
    EXPECT_EQ(keep, std::vector<bool>(3, true));
    const auto& records = GetHeadlessUi()->GetRecords();
    // Two message boxes and one track selection, in call order.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].kind, UiRecord_S::kMessage);
    EXPECT_EQ(records[0].text.ToUtf8(), "full?");
    EXPECT_EQ(records[2].kind, UiRecord_S::kTrackSelection);
    EXPECT_EQ(records[2].text.ToUtf8(), "Pick:");
}
