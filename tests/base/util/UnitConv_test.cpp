// UnitConv_test.cpp: the unit converter's factors, thresholds (km/m, mi/ft), truncation
// toward zero, and what an unknown unit system leaves untouched.
#include "base/util/UnitConv_C.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

std::u16string S(const zqStrW_C& s)
{
    // Copies the string's view so gtest can compare it with a char16_t literal.
    return std::u16string(s.View());
}

// The cases show that 0 formats in km and m, 1 in mi and ft, and 2 in NM; 7 is not a known system.
UnitConv_C Conv(int system)
{
    UnitConv_C c;
    c.SetUnitSystem(system);
    return c;
}

} // namespace

TEST(UnitConv, FormatDistanceSwitchesUnitAtOneAndTruncatesTheSmallUnit)
{
    const struct {
        int system;
        double km;
        bool precise;
        const char16_t* value;
        const char16_t* unit;
    } cases[] = {
        {0, 0.9994, false, u"999", u"m"},  {0, 1.0, false, u"1.0", u"km"},
        {0, 1.0, true, u"1.000", u"km"},   {0, -1.5, false, u"-1.5", u"km"},
        {0, -0.5, false, u"-500", u"m"},   {0, 0.0, true, u"0", u"m"},
        {0, 123.4567, true, u"123.457", u"km"},
        {1, 1.0, false, u"3281", u"ft"},   // 0.621504 mi x 5280 = 3281.54
        {1, 2.0, false, u"1.2", u"mi"},    {1, 2.0, true, u"1.243", u"mi"},
        {1, -2.0, false, u"-1.2", u"mi"},  {1, -0.1, false, u"-328", u"ft"},
        {2, 0.1, false, u"0.1", u"NM"},    {2, 0.1, true, u"0.1", u"NM"},
        {2, 100.0, true, u"54.0", u"NM"},
    };
    for (const auto& c : cases) {
        // Both outputs start as "old", so a case that writes nothing would show it.
        zqStrW_C value(u"old"), unit(u"old");
        Conv(c.system).FormatDistance(c.km, value, unit, c.precise);
        EXPECT_EQ(S(value), c.value) << c.system << " " << c.km;
        EXPECT_EQ(S(unit), c.unit) << c.system << " " << c.km;
    }
}

TEST(UnitConv, FormatSpeedUsesDecimalsOrTruncatesToWhole)
{
    const struct {
        int system;
        double kmh;
        int decimals;
        const char16_t* value;
        const char16_t* unit;
    } cases[] = {
        {1, 100, 1, u"62.2", u"mph"},   {1, 100, 0, u"62", u"mph"},
        {0, 12.9, 0, u"12", u"km/h"},   {0, -12.9, 0, u"-12", u"km/h"},
        {0, 12.5, 2, u"12.50", u"km/h"}, {2, 10, 2, u"5.40", u"knot"},
        {2, 10, -3, u"5", u"knot"},
    };
    for (const auto& c : cases) {
        zqStrW_C value, unit;
        Conv(c.system).FormatSpeed(c.kmh, value, unit, c.decimals);
        EXPECT_EQ(S(value), c.value) << c.system << " " << c.kmh;
        EXPECT_EQ(S(unit), c.unit) << c.system << " " << c.kmh;
    }
}

TEST(UnitConv, FormatAltitudeTruncatesTowardZero)
{
    const struct {
        int system;
        double metres;
        const char16_t* value;
        const char16_t* unit;
    } cases[] = {{0, -3.5, u"-3", u"m"}, {1, -3.5, u"-11", u"ft"}, {2, -3.5, u"-11", u"ft"},
                 {0, 8848.9, u"8848", u"m"}, {1, 8848, u"29028", u"ft"}};
    for (const auto& c : cases) {
        zqStrW_C value, unit;
        Conv(c.system).FormatAltitude(c.metres, value, unit);
        EXPECT_EQ(S(value), c.value) << c.system << " " << c.metres;
        EXPECT_EQ(S(unit), c.unit) << c.system << " " << c.metres;
    }
}

TEST(UnitConv, UnknownSystemLeavesTextsAndDistancesAlone)
{
    const UnitConv_C c = Conv(7);
    EXPECT_EQ(c.ConvertSpeed(50), 0.0);
    EXPECT_EQ(c.ConvertDistance(50), 50.0);
    EXPECT_EQ(c.ConvertAltitude(50), 50.0);
    EXPECT_EQ(std::u16string(c.GetDistanceUnitName()), u"Dist");

    zqStrW_C value(u"v"), unit(u"u");
    c.FormatDistance(3, value, unit, true);
    EXPECT_EQ(S(value), u"v");
    EXPECT_EQ(S(unit), u"u");
    c.FormatAltitude(3, value, unit);
    EXPECT_EQ(S(value), u"v");
    EXPECT_EQ(S(unit), u"u");
    c.FormatSpeed(3, value, unit, 1);
    EXPECT_EQ(S(value), u"0.0");  // speed is written as 0, the unit is kept
    EXPECT_EQ(S(unit), u"u");
}

TEST(UnitConv, FactorsAreTheProgramsOwn)
{
    const struct {
        int system;
        double speed, distance, altitude;
        const char16_t* name;
    } cases[] = {{0, 10, 10, 10, u"km"},
                 {1, 6.21504, 6.21504, 32.808399, u"mi"},
                 {2, 5.399568, 5.399568, 32.808399, u"NM"}};
    for (const auto& c : cases) {
        const UnitConv_C u = Conv(c.system);
        EXPECT_DOUBLE_EQ(u.ConvertSpeed(10), c.speed);
        EXPECT_DOUBLE_EQ(u.ConvertDistance(10), c.distance);
        EXPECT_DOUBLE_EQ(u.ConvertAltitude(10), c.altitude);
        EXPECT_EQ(std::u16string(u.GetDistanceUnitName()), c.name);
    }
}

TEST(UnitConv, InstanceIsSharedAndStartsMetric)
{
    UnitConv_C& a = UnitConv_C::GetInstance();
    // GetInstance always returns the same object, so a direct change to m_unitSystem shows through
    // the next call.
    EXPECT_EQ(&a, &UnitConv_C::GetInstance());
    EXPECT_EQ(a.GetUnitSystem(), UnitConv_C::kMetric);
    a.m_unitSystem = UnitConv_C::kNautical;
    EXPECT_EQ(UnitConv_C::GetInstance().GetUnitSystem(), UnitConv_C::kNautical);
    // Puts metric back so later tests in the same process find the starting state.
    a.SetUnitSystem(UnitConv_C::kMetric);
}

TEST(UnitConv, BrokenValuesGiveNumbersNotUndefinedBehaviour)
{
    // A NaN or absurd altitude from a damaged track must still format (no int overflow).
    zqStrW_C value, unit;
    // NaN altitude formats as 0, while 1e300 and -1e300 clamp to the int limits 2147483647 and
    // -2147483648.
    Conv(0).FormatAltitude(NAN, value, unit);
    EXPECT_EQ(S(value), u"0");
    Conv(1).FormatAltitude(1e300, value, unit);
    EXPECT_EQ(S(value), u"2147483647");
    // A NaN distance gets the small unit, metres.
    Conv(0).FormatDistance(NAN, value, unit, false);
    EXPECT_EQ(S(unit), u"m");
    Conv(0).FormatSpeed(-1e300, value, unit, 0);
    EXPECT_EQ(S(value), u"-2147483648");
}
