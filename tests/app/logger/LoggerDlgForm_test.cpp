// LoggerDlgForm_test.cpp: the logger dialogs' decisions without a window: the user-name
// rule and the name as sent, criteria values and the criteria each mode keeps, the
// request of OK/Apply, the memory and smart-log texts, the AGPS labels (no data,
// expired at exactly now, days and hours left) and the AGPS progress text.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "app/logger/AgpsForm.h"
#include "app/logger/LoggerConfigForm.h"
#include "app/logger/LoggerSession_C.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "tests/support/ZvTest.h"

namespace {

// U8 and W convert between zqStrW_C and UTF-8, so expectations can be plain string literals.
std::string U8(const zqStrW_C& s)
{
    return s.ToUtf8();
}

zqStrW_C W(const char* utf8)
{
    return zqStrW_C::FromUtf8(utf8);
}

} // namespace

TEST(LoggerConfigForm, DeviceNameRule)
{
    struct Case {
        std::string name;
        bool ok;
    };
    // As checked: at most 32 characters, ASCII only, and no comma, asterisk, dollar or tab; spaces
    // and other punctuation pass, and an empty name is accepted.
    const std::vector<Case> cases = {
        {"", true},
        {"Bike 2", true},
        {std::string(32, 'x'), true},
        {std::string(33, 'x'), false},
        {"Z\xC3\xBCrich", false},         // "Zürich": not ASCII
        {"a,b", false},                   // would split the sentence
        {"a*b", false},
        {"a$b", false},
        {"tab\there", false},
        {"~!@#%^&()_+-=[]{};:'\"<>?/\\|", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidDeviceName(W(c.name.c_str())), c.ok) << c.name;
    // Spaces are sent as underscores, and an empty name is sent as a single space.
    EXPECT_EQ(U8(DeviceNameToSend(W("Bike 2 go"))), "Bike_2_go");
    EXPECT_EQ(U8(DeviceNameToSend(W(""))), " ");
    EXPECT_NE(U8(DeviceNameInvalidText()).find("more then 32 characters"), std::string::npos);
}

TEST(LoggerConfigForm, CriteriaValuesAndModesKeepTheirOwnEdits)
{
    const std::vector<std::pair<std::string, int32_t>> values = {
        {"", 0}, {"15", 15}, {"007", 7}, {"12abc", 12}, {"abc", 0}, {"99999999999", INT32_MAX}};
    for (const auto& [text, want] : values)
        EXPECT_EQ(CriteriaValue(W(text.c_str())), want) << text;

    DataLogOption_S options[kLogModeCount];
    ResetGPSLogOptions(options);
    // periodWord is set before storing mode 1, so the test can show StoreModeCriteria leaves that
    // field untouched.
    options[1].periodWord = 77;
    ModeCriteria_S car;
    car.periodOn = true;
    car.distanceOn = true;
    car.period = W("3");
    car.distance = W("10");
    // Speed is off and left empty; it reads back as "0".
    car.speed = W("");
    StoreModeCriteria(options, 1, car);
    // A copy of mode 2 from before its edit, to show that turning speed on leaves its period as it
    // was.
    const DataLogOption_S cyclingBefore = options[2];
    ModeCriteria_S cycling = ModeCriteriaOf(options, 2);
    cycling.speedOn = true;
    cycling.speed = W("20");
    StoreModeCriteria(options, 2, cycling);

    const ModeCriteria_S back = ModeCriteriaOf(options, 1);
    EXPECT_TRUE(back.periodOn);
    EXPECT_TRUE(back.distanceOn);
    EXPECT_FALSE(back.speedOn);
    EXPECT_EQ(U8(back.period), "3");
    EXPECT_EQ(U8(back.distance), "10");
    EXPECT_EQ(U8(back.speed), "0");
    EXPECT_EQ(options[1].periodWord, 77);  // the carried word stays
    EXPECT_EQ(options[2].period, cyclingBefore.period);
    EXPECT_EQ(options[2].speed, 20);
}

TEST(LoggerConfigForm, RequestCarriesNameAndSpeedsOnlyWhenSupported)
{
    DataLogOption_S options[kLogModeCount];
    ResetGPSLogOptions(options);
    LoggerConfigState_S state;
    state.logOptions = options;
    state.logMode = 1;
    state.fullMode = 0;
    state.autoScan = false;
    state.connected = true;

    // Without nameSupported and smartLog the request drops the name and the speeds even though
    // they are passed; logOptions points at the caller's array.
    GpsConfigRequest_S r = BuildConfigRequest(state, 7, W("Bike 2"), 5, 60);
    EXPECT_EQ(r.comPort, 7);
    EXPECT_EQ(r.logMode, 1);
    EXPECT_EQ(r.fullMode, 0);
    EXPECT_TRUE(r.connected);
    EXPECT_FALSE(r.autoHotStart);
    EXPECT_EQ(r.logOptions, options);
    EXPECT_FALSE(r.nameSupported);
    EXPECT_TRUE(r.name.IsEmpty());
    EXPECT_FALSE(r.smartLog);
    EXPECT_EQ(r.lowSpeed, 0);

    // With both flags on, the request carries the name in its sent form and both speed limits.
    state.nameSupported = true;
    state.smartLog = true;
    r = BuildConfigRequest(state, 7, W("Bike 2"), 5, 60);
    EXPECT_EQ(U8(r.name), "Bike_2");
    EXPECT_EQ(r.lowSpeed, 5);
    EXPECT_EQ(r.highSpeed, 60);
    EXPECT_EQ(U8(BuildConfigRequest(state, 7, W(""), 5, 60).name), " ");
}

TEST(LoggerConfigForm, MemoryAndSmartLogTexts)
{
    EXPECT_EQ(U8(MemoryUsedText(42)), "42 % Memory Used");
    EXPECT_EQ(U8(MemoryUsedText(0)), "0 % Memory Used");
    EXPECT_EQ(U8(MemoryUsedText(-1)), "?? % Memory Used");
    // The km/h figures in all five texts come from the two arguments.
    const SmartLogTexts_S t = SmartLogTexts(5, 60);
    EXPECT_EQ(U8(t.lowValue), "5 km/h");
    EXPECT_EQ(U8(t.highValue), "60 km/h");
    EXPECT_EQ(U8(t.below), "Log every 30 seconds when speed below 5 km/h");
    EXPECT_EQ(U8(t.between), "Log every 15 seconds when speed between 5 and 60 km/h");
    EXPECT_EQ(U8(t.above), "Log every   5 seconds when speed above 60 km/h");
}

TEST(AgpsForm, ValidityLabels)
{
    // 2026-12-13 06:00 UTC and a week of data from there.
    const int64_t start = 1797141600;
    EpoValidity_S v;
    // A first argument of 7 gives real labels; the Init(0, ...) case below shows dashes and "No
    // AGPS Data" instead.
    v.Init(7, start, start + 7 * 86400);
    zqTime_S now;
    struct Case {
        int64_t nowUnix;
        const char* validity;
    };
    // The time left is cut down to whole hours: one second before the end reads "0 day 0 hour",
    // and from the end time on the data counts as expired.
    const std::vector<Case> cases = {
        {start, "Expired in 7 day 0 hour"},
        {start + 7 * 86400 - (86400 + 5 * 3600 + 59 * 60), "Expired in 1 day 5 hour"},
        {start + 7 * 86400 - 1, "Expired in 0 day 0 hour"},
        {start + 7 * 86400, "AGPS Data Expired!"},
        {start + 8 * 86400, "AGPS Data Expired!"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(zqTime_S::FromUnixTime(c.nowUnix, now));
        const AgpsLabels_S l = AgpsValidityLabels(v, now);
        EXPECT_EQ(U8(l.start), "Start Time: 2026/12/13 06:00");
        EXPECT_EQ(U8(l.end), "End Time: 2026/12/20 06:00");
        EXPECT_EQ(U8(l.validity), c.validity) << c.nowUnix;
    }
    EpoValidity_S none;
    none.Init(0, start, start + 86400);
    // now still holds the last case's time; with no data the labels do not show it.
    const AgpsLabels_S l = AgpsValidityLabels(none, now);
    EXPECT_EQ(U8(l.start), "Start Time: --");
    EXPECT_EQ(U8(l.end), "End Time: --");
    EXPECT_EQ(U8(l.validity), "No AGPS Data");
}

namespace {

class LineProgress final : public UiProgress_V {
public:
    void SetLine(int32_t line, const char16_t* text) override
    {
        if (line == 2)
            last = zqStrW_C(text).ToUtf8();
    }
    void SetRange(int32_t, int32_t) override {}
    void SetPos(int32_t p) override { pos = p; }
    bool IsCancelled() override { return cancelled; }
    std::string last;
    int32_t pos = -1;
    bool cancelled = false;
};

} // namespace

TEST(AgpsForm, ProgressShowsAgpsForTheUploadAndListensToCancel)
{
    LineProgress p;
    EXPECT_TRUE(AgpsProgressCallback(40, &p, kLoggerProgressAgps, 0, 0));
    EXPECT_EQ(p.last, "AGPS ...");
    EXPECT_EQ(p.pos, 40);
    zqStrW_C status;
    ASSERT_TRUE(GpsProgressText(kLoggerProgressStatus, 0, 0, nullptr, status));
    // A status step shows the same text that GpsProgressText gives for that code.
    EXPECT_TRUE(AgpsProgressCallback(50, &p, kLoggerProgressStatus, 0, 0));
    EXPECT_EQ(p.last, status.ToUtf8());
    p.cancelled = true;
    // Once cancelled the callback answers false and leaves the position at 50, so a cancelled step
    // does not move the bar.
    EXPECT_FALSE(AgpsProgressCallback(60, &p, kLoggerProgressAgps, 0, 0));
    EXPECT_EQ(p.pos, 50);
}
