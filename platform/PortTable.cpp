// PortTable.cpp: the serial port table from sysfs and ZELVORAN_PORTS. Platform layer.
// A device's description is built the way its maker's driver names it on other
// systems ("Silicon Labs CP210x USB to UART Bridge"), so that the logger's port search
// can look for the same texts everywhere; the USB strings follow in parentheses.
#include "platform/PortTable.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Each tty name prefix owns a block of kPerKind numbers from firstPort: ttyUSB 1 to 64, ttyACM 65
// to 128, rfcomm 129 to 192.
struct DeviceKind_S {
    const char* prefix;
    int32_t firstPort;
};

constexpr DeviceKind_S kKinds[] = {{"ttyUSB", 1}, {"ttyACM", 65}, {"rfcomm", 129}};
constexpr int32_t kPerKind = 64;

// Driver names as the makers' drivers give them, by kernel driver or USB vendor id.
struct DriverName_S {
    const char* driver;  // kernel driver name, or null
    const char* vendor;  // USB vendor id (lower-case hex), or null
    const char* name;
};

// The first entry that matches wins, so the order of the entries decides between a driver match
// and a vendor match.
constexpr DriverName_S kDriverNames[] = {
    {"cp210x", nullptr, "Silicon Labs CP210x USB to UART Bridge"},
    {nullptr, "10c4", "Silicon Labs CP210x USB to UART Bridge"},
    {nullptr, "0e8d", "GPS USB Serial Interface Driver"},
    {"pl2303", nullptr, "Prolific USB-to-Serial Comm Port"},
    {"ftdi_sio", nullptr, "USB Serial Port"},
};

// Reads the first line of a sysfs attribute and drops trailing CR and blanks; a missing file gives
// an empty text.
std::string i_ReadLine(const fs::path& p)
{
    std::ifstream in(p);
    std::string line;
    if (in)
        std::getline(in, line);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

struct UsbFacts_S {
    std::string driver, vendor, product, interfaceName;
    // Set when the tty has a device link at all, not only for USB devices.
    bool found = false;
};

// Walks up from the tty's device folder to the USB interface and device folders.
UsbFacts_S i_UsbFacts(const fs::path& ttyDir)
{
    UsbFacts_S f;
    std::error_code ec;
    const fs::path devLink = ttyDir / "device";
    if (!fs::exists(devLink, ec))
        return f;
    f.found = true;
    f.driver = fs::read_symlink(devLink / "driver", ec).filename().string();
    // canonical turns the device link into its real sysfs path, so that parent_path climbs the
    // device tree.
    fs::path p = fs::canonical(devLink, ec);
    if (ec)
        return f;
    // Climbs at most eight levels. The nearest folder with bInterfaceNumber supplies the interface
    // name, and the first folder with idVendor supplies vendor and product and ends the walk.
    for (int depth = 0; depth < 8 && !p.empty() && p != p.root_path(); ++depth) {
        if (f.interfaceName.empty() && fs::exists(p / "bInterfaceNumber", ec))
            f.interfaceName = i_ReadLine(p / "interface");
        if (fs::exists(p / "idVendor", ec)) {
            f.vendor = i_ReadLine(p / "idVendor");
            f.product = i_ReadLine(p / "product");
            break;
        }
        p = p.parent_path();
    }
    return f;
}

// For driver ftdi_sio, product "Logger" and interface "Data port", this gives "USB Serial Port
// (Logger, Data port)". With no table match, no Bluetooth and no product, it gives an empty text.
std::string i_Describe(const UsbFacts_S& f, bool bluetooth)
{
    std::string name;
    for (const DriverName_S& d : kDriverNames) {
        if ((d.driver && f.driver == d.driver) || (d.vendor && f.vendor == d.vendor)) {
            name = d.name;
            break;
        }
    }
    if (name.empty() && bluetooth)
        name = "Standard Serial over Bluetooth link";
    std::string extra = f.product;
    // The interface is added only when it differs from the product, so "X (X)" stays "X".
    if (!f.interfaceName.empty() && f.interfaceName != f.product)
        extra += (extra.empty() ? "" : ", ") + f.interfaceName;
    if (name.empty())
        return extra;
    return extra.empty() ? name : name + " (" + extra + ")";
}

std::string_view i_Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

} // namespace

// "ttyACM3" gives 65 + 3 = 68. A bare "ttyUSB", "ttyUSB64", "ttyUSB-1" and "ttyUSB0x" all give 0.
// Once a prefix matches, bad digits return 0 without trying the other kinds.
int32_t PortTable_C::PortNumberForDevice(std::string_view name)
{
    for (const DeviceKind_S& k : kKinds) {
        const std::string_view prefix = k.prefix;
        if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
            continue;
        const std::string_view digits = name.substr(prefix.size());
        int32_t n = -1;
        auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || ptr != digits.data() + digits.size() || n < 0 ||
            n >= kPerKind)
            return 0;
        return k.firstPort + n;
    }
    return 0;
}

bool PortTable_C::ParseOverrides(std::string_view text,
                                 std::vector<std::pair<int32_t, std::string>>& out)
{
    // Turns false when any item was dropped, but the good items are still appended; out is not
    // cleared, and duplicate ports are kept in order.
    bool clean = true;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = i_Trim(text.substr(0, comma));
        // The last item has no comma after it, so the loop ends on an empty rest.
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        if (item.empty())
            continue;
        const std::size_t eq = item.find('=');
        if (eq == std::string_view::npos) {
            clean = false;
            continue;
        }
        const std::string_view num = i_Trim(item.substr(0, eq));
        const std::string_view path = i_Trim(item.substr(eq + 1));
        // For " 5 = /dev/a , x ,,", the empty items are skipped, "x" lacks '=' and clears clean,
        // and (5, "/dev/a") is kept when 5 lies within kMinPort to kMaxPort.
        int32_t port = 0;
        auto [ptr, ec] = std::from_chars(num.data(), num.data() + num.size(), port);
        if (ec != std::errc() || ptr != num.data() + num.size() || port < kMinPort ||
            port > kMaxPort || path.empty()) {
            clean = false;
            continue;
        }
        out.emplace_back(port, std::string(path));
    }
    return clean;
}

// A later entry for the same port replaces the earlier one in place. This lets an override replace
// a scanned device, and a later override an earlier one.
void PortTable_C::i_Put(PortTableEntry_S entry)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [&](const PortTableEntry_S& e) { return e.port == entry.port; });
    if (it != m_entries.end())
        *it = std::move(entry);
    else
        m_entries.push_back(std::move(entry));
}

PortTable_C PortTable_C::Scan(const std::string& sysTtyRoot, const std::string& devRoot,
                              const char* envText)
{
    PortTable_C table;
    std::error_code ec;
    // A folder error ends the scan with what was found so far; it is not reported.
    for (fs::directory_iterator it(sysTtyRoot, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const int32_t port = PortNumberForDevice(name);
        if (port == 0)
            continue;
        const UsbFacts_S facts = i_UsbFacts(it->path());
        PortTableEntry_S e;
        e.port = port;
        e.path = (fs::path(devRoot) / name).string();
        // rfcomm devices count as usb even without a device link.
        e.usb = facts.found || name.rfind("rfcomm", 0) == 0;
        e.description = i_Describe(facts, name.rfind("rfcomm", 0) == 0);
        table.i_Put(std::move(e));
    }
    std::vector<std::pair<int32_t, std::string>> overrides;
    // The result of ParseOverrides is ignored: bad items are dropped and good ones are used.
    if (envText)
        ParseOverrides(envText, overrides);
    // A copy is taken before the overrides, so an override can match only scanned devices, never
    // an earlier override.
    const std::vector<PortTableEntry_S> scanned = table.m_entries;
    for (auto& [port, path] : overrides) {
        PortTableEntry_S e;
        e.port = port;
        e.declared = true;
        // A path that names a device the scan found keeps that device's description.
        for (const PortTableEntry_S& found : scanned) {
            // The texts must match exactly, so an override must name devRoot plus the tty name,
            // such as "/dev/ttyUSB0", not a link to it.
            if (found.path == path) {
                e.description = found.description;
                e.usb = found.usb;
            }
        }
        e.path = std::move(path);
        table.i_Put(std::move(e));
    }
    // After i_Put, each port appears once, so the sort by port gives one fixed order.
    std::sort(table.m_entries.begin(), table.m_entries.end(),
              [](const PortTableEntry_S& a, const PortTableEntry_S& b) { return a.port < b.port; });
    return table;
}

PortTable_C PortTable_C::System()
{
    return Scan("/sys/class/tty", "/dev", std::getenv("ZELVORAN_PORTS"));
}

const PortTableEntry_S* PortTable_C::Find(int32_t port) const
{
    for (const PortTableEntry_S& e : m_entries) {
        if (e.port == port)
            return &e;
    }
    return nullptr;
}

// Each call scans sysfs and reads the environment again; an unknown port gives an empty path.
std::string ResolveSerialPortPath(int32_t port)
{
    const PortTable_C table = PortTable_C::System();
    const PortTableEntry_S* e = table.Find(port);
    return e ? e->path : std::string();
}
