// PortTable_test.cpp: the serial port table over a fake sysfs tree: numbers by device
// kind, descriptions named as the makers' drivers name them, and ZELVORAN_PORTS
// entries added or put in place of found ones.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/PortTable.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using zvtest::TempDir;

namespace {

// sys/class/tty/<name> -> devices/.../<name>, with the USB device's facts above it.
void AddUsbTty(const fs::path& root, const std::string& name, const std::string& driver,
               const std::string& vendor, const std::string& product)
{
    // Builds a fake sysfs USB serial device: the USB device folder holds idVendor and product, the
    // interface folder "<name>:1.0" holds bInterfaceNumber and interface, and the tty node sits
    // below the interface.
    const fs::path usbDev = root / "devices/usb1" / ("1-" + name);
    const fs::path intf = usbDev / (name + ":1.0");
    const fs::path port = intf / name;
    fs::create_directories(port);
    fs::create_directories(root / "drivers" / driver);
    zvtest::WriteFileBytes(usbDev / "idVendor", vendor + "\n");
    zvtest::WriteFileBytes(usbDev / "product", product + "\n");
    zvtest::WriteFileBytes(intf / "bInterfaceNumber", "00\n");
    zvtest::WriteFileBytes(intf / "interface", product + "\n");
    // The driver link points at drivers/<driver>, so that folder's name is the only driver name
    // the fake tree gives.
    fs::create_directory_symlink(root / "drivers" / driver, port / "driver");
    const fs::path cls = root / "class/tty" / name;
    fs::create_directories(cls);
    // class/tty/<name>/device links to the tty node, the way a scan of the class folder reaches
    // the device and its parents.
    fs::create_directory_symlink(port, cls / "device");
}

} // namespace

TEST(PortTable, DeviceKindsGiveFixedNumbers)
{
    // Each kind has its own number range: ttyUSB n gives n+1 (0 gives 1, 63 gives 64), ttyACM n
    // gives 65+n, and rfcomm n gives 129+n (2 gives 131).
    EXPECT_EQ(PortTable_C::PortNumberForDevice("ttyUSB0"), 1);
    EXPECT_EQ(PortTable_C::PortNumberForDevice("ttyUSB63"), 64);
    EXPECT_EQ(PortTable_C::PortNumberForDevice("ttyACM0"), 65);
    EXPECT_EQ(PortTable_C::PortNumberForDevice("rfcomm2"), 131);
    // Zero means no number: ttyUSB64 lies past the 64 USB slots, ttyS and pts are kinds with no
    // range, and a missing, trailing or negative suffix is refused.
    for (const char* other : {"ttyUSB64", "ttyS0", "ttyUSB", "ttyUSB1x", "ttyACM-1", "pts"})
        EXPECT_EQ(PortTable_C::PortNumberForDevice(other), 0) << other;
}

TEST(PortTable, SysfsDevicesAreDescribedByTheirDriversAndProducts)
{
    TempDir dir;
    AddUsbTty(dir.Path(), "ttyUSB0", "cp210x", "10c4", "CP2102 USB to UART Bridge Controller");
    AddUsbTty(dir.Path(), "ttyACM1", "cdc_acm", "0e8d", "GPS Receiver");
    AddUsbTty(dir.Path(), "ttyUSB3", "ch341", "1a86", "USB Serial");
    fs::create_directories(dir.Path() / "class/tty/rfcomm0");
    fs::create_directories(dir.Path() / "class/tty/ttyS0");
    // Scan takes the class folder, the folder that found paths are prefixed with, and the override
    // text (none here); ttyS0 gets no entry, so four remain: ttyUSB0, ttyACM1, ttyUSB3 and
    // rfcomm0.
    const PortTable_C t =
        PortTable_C::Scan((dir.Path() / "class/tty").string(), "/devx", nullptr);
    ASSERT_EQ(t.Entries().size(), 4u);
    const PortTableEntry_S* cp = t.Find(1);
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->path, "/devx/ttyUSB0");
    // A known driver's name comes first, with the USB product in parentheses; ch341 below has no
    // driver name, so its description is the product alone.
    EXPECT_EQ(cp->description,
              "Silicon Labs CP210x USB to UART Bridge (CP2102 USB to UART Bridge Controller)");
    EXPECT_TRUE(cp->usb);
    EXPECT_FALSE(cp->declared);
    ASSERT_NE(t.Find(66), nullptr);
    EXPECT_EQ(t.Find(66)->description, "GPS USB Serial Interface Driver (GPS Receiver)");
    ASSERT_NE(t.Find(4), nullptr);
    EXPECT_EQ(t.Find(4)->description, "USB Serial");
    ASSERT_NE(t.Find(129), nullptr);
    // The rfcomm entry is marked usb even though the fake tree gives it no USB facts.
    EXPECT_TRUE(t.Find(129)->usb);
    EXPECT_EQ(t.Find(129)->description, "Standard Serial over Bluetooth link");
    // Entries come in number order.
    EXPECT_EQ(t.Entries().front().port, 1);
    EXPECT_EQ(t.Entries().back().port, 129);
}

TEST(PortTable, OverridesAddAndReplaceEntries)
{
    TempDir dir;
    AddUsbTty(dir.Path(), "ttyUSB0", "cp210x", "10c4", "CP2102");
    // Items are split on commas and trimmed of spaces; "x=/a", "300=/b", the empty item and "7"
    // are skipped, so only 5, 1 and 9 apply.
    const PortTable_C t = PortTable_C::Scan((dir.Path() / "class/tty").string(), "/dev",
                                            " 5=/dev/pts/7, 1=/dev/ttyS4 ,9=/dev/ttyUSB0,x=/a,300=/b,,7");
    ASSERT_NE(t.Find(5), nullptr);
    EXPECT_EQ(t.Find(5)->path, "/dev/pts/7");
    EXPECT_TRUE(t.Find(5)->declared);
    EXPECT_EQ(t.Find(5)->description, "");
    // Override 1 replaces the entry that was found for ttyUSB0.
    EXPECT_EQ(t.Find(1)->path, "/dev/ttyS4");
    // A number pointed at a found device keeps that device's description.
    ASSERT_NE(t.Find(9), nullptr);
    // Port 9 names the found device's path, so that device's description moves with it, while port
    // 1 now points elsewhere.
    EXPECT_EQ(t.Find(9)->description, "Silicon Labs CP210x USB to UART Bridge (CP2102)");
    EXPECT_EQ(t.Find(300), nullptr);
    // Three entries: 1, 5 and 9.
    EXPECT_EQ(t.Entries().size(), 3u);
}

TEST(PortTable, OverrideTextParsingReportsSkippedItems)
{
    std::vector<std::pair<int32_t, std::string>> out;
    // A path may contain spaces; only commas separate items.
    EXPECT_TRUE(PortTable_C::ParseOverrides("5=/dev/pts/7,6=/tmp/a b", out));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].second, "/tmp/a b");
    out.clear();
    // False when any item is skipped: 0 and 255 lie out of range, and the others lack a path, a
    // number or the '='; none of them is added.
    EXPECT_FALSE(PortTable_C::ParseOverrides("0=/a,255=/b,5=,=/c,5", out));
    EXPECT_TRUE(out.empty());
}
