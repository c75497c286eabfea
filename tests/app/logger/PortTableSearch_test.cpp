// PortTableSearch_test.cpp: the automatic port search over port enumerations: the
// class enumeration as fallback, no port twice, exact case, declared ports matching
// every text, and the two searches of the session in their order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/logger/PortDiscovery.h"

namespace {

// Builds a fake enumerator that clears its output on each call, so repeated calls do not pile up
// entries. Entries past the end of declared count as undeclared. ok is what the enumerator
// reports. Everything is captured by value, so the function outlives its arguments.
PortEnumFn Enum(std::vector<std::pair<uint32_t, std::u16string>> entries,
                std::vector<bool> declared = {}, bool ok = true)
{
    return [=](PortEnum_S& out) {
        out.Clear();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out.ports.push_back(entries[i].first);
            out.descriptions.push_back(entries[i].second);
            out.declared.push_back(i < declared.size() && declared[i]);
        }
        return ok;
    };
}

// The search texts appear inside longer descriptions, so the tests expect a match of part of the
// description.
const char16_t* const kCp210x = u"CP210x USB to UART Bridge";
const char16_t* const kGps = u"GPS USB Serial Interface Driver";

} // namespace

// The first enumeration lists only a port whose description does not match, so the second one
// supplies port 7. The return value is the number of ports added.
TEST(PortTableSearch, ClassEnumerationServesWhenTheInterfaceOneFindsNothing)
{
    std::vector<uint32_t> ports;
    const auto none = Enum({{3, u"Communications Port"}});
    const auto byClass = Enum({{7, u"Silicon Labs CP210x USB to UART Bridge (COM7)"}});
    EXPECT_EQ(FindPortsByDeviceName(kCp210x, ports, none, byClass), 1);
    EXPECT_EQ(ports, std::vector<uint32_t>({7}));
    // A failing interface enumeration falls back the same way.
    ports.clear();
    EXPECT_EQ(FindPortsByDeviceName(kCp210x, ports, Enum({}, {}, false), byClass), 1);
}

TEST(PortTableSearch, PortsAlreadyListedAreNeitherAddedNorCounted)
{
    // Port 4 is already in the list, so only 9 is appended and the count is 1.
    std::vector<uint32_t> ports = {4};
    const auto en = Enum({{4, u"Silicon Labs CP210x USB to UART Bridge"},
                          {9, u"Silicon Labs CP210x USB to UART Bridge"}});
    EXPECT_EQ(FindPortsByDeviceName(kCp210x, ports, en, nullptr), 1);
    EXPECT_EQ(ports, std::vector<uint32_t>({4, 9}));
}

TEST(PortTableSearch, NullTextTakesEveryPortAndCaseMatters)
{
    const auto en = Enum({{1, u"cp210x usb to uart bridge"}, {2, u"Printer"}});
    std::vector<uint32_t> ports;
    // The lowercase description does not match the exact-case text. The list is still empty after
    // that, so the null text adds both ports.
    EXPECT_EQ(FindPortsByDeviceName(kCp210x, ports, en, en), 0);
    EXPECT_EQ(FindPortsByDeviceName(nullptr, ports, en, en), 2);
}

// The first search adds the declared port 5, despite its empty description, and port 66. The
// second search adds only port 2, because 5 is already listed. That gives {5, 66, 2}.
TEST(PortTableSearch, DeclaredPortsMatchEveryTextAndComeFirstInTheSessionOrder)
{
    const auto en = Enum({{2, u"GPS USB Serial Interface Driver (x)"},
                          {5, u""},
                          {66, u"Silicon Labs CP210x USB to UART Bridge"}},
                         {false, true, false});
    std::vector<uint32_t> ports;
    EXPECT_EQ(FindPortsByDeviceName(kCp210x, ports, en, en), 2);
    EXPECT_EQ(FindPortsByDeviceName(kGps, ports, en, en), 1);
    EXPECT_EQ(ports, std::vector<uint32_t>({5, 66, 2}));
}

// All 300 entries match, but only 256 are appended.
TEST(PortTableSearch, NoMoreThan256PortsAreAppended)
{
    std::vector<std::pair<uint32_t, std::u16string>> many;
    for (uint32_t i = 1; i <= 300; ++i)
        many.push_back({i, u"GPS USB Serial Interface Driver"});
    std::vector<uint32_t> ports;
    EXPECT_EQ(FindPortsByDeviceName(kGps, ports, Enum(many), nullptr), 256);
}

// The environment maps port 17 to a path. This uses the default enumerations, so other real ports
// may also be found, hence >= 1. Only EXPECT is used, so unsetenv always runs.
TEST(PortTableSearch, SystemSearchFindsAPortNamedInTheEnvironment)
{
    setenv("ZELVORAN_PORTS", "17=/dev/zelvoran-test-port", 1);
    std::vector<uint32_t> ports;
    EXPECT_GE(FindPortsByDeviceName(kCp210x, ports), 1);
    EXPECT_NE(std::find(ports.begin(), ports.end(), 17u), ports.end());
    unsetenv("ZELVORAN_PORTS");
}

// A colon is accepted only when the second argument is true. Empty and null text are never
// numeric.
TEST(PortTableSearch, NumericTextAllowsAColonOnlyWhenAsked)
{
    EXPECT_TRUE(IsNumericText(u"12", false));
    EXPECT_FALSE(IsNumericText(u"1:2", false));
    EXPECT_TRUE(IsNumericText(u"1:2", true));
    EXPECT_FALSE(IsNumericText(u"", true));
    EXPECT_FALSE(IsNumericText(nullptr, true));
    EXPECT_FALSE(IsNumericText(u"COM3", false));
}
