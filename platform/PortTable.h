// PortTable.h: which device stands behind each serial port number. Platform layer
// (std + Linux); used by the logger's CSerialPort (number -> path) and by the port
// search (number -> device description).
// Numbers are fixed by device kind: ttyUSB<n> is n+1, ttyACM<n> is n+65, rfcomm<n> is
// n+129 (n below 64). The variable ZELVORAN_PORTS ("5=/dev/pts/7,6=/dev/ttyS0") adds
// or replaces entries; such entries are "declared" and taken as loggers by the search.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct PortTableEntry_S {
    int32_t port = 0;          // the number the options keep (1..254)
    std::string path;          // device path, e.g. /dev/ttyUSB0
    std::string description;   // device description: maker's driver name, then the
                               // USB product and interface strings in parentheses
    bool usb = false;          // found with USB or Bluetooth device facts
    bool declared = false;     // named in ZELVORAN_PORTS
};

class PortTable_C {
public:
    static constexpr int32_t kMinPort = 1;
    static constexpr int32_t kMaxPort = 254;

    // The table of this machine: /sys/class/tty and /dev, with ZELVORAN_PORTS applied.
    static PortTable_C System();
    // The same over other roots and another override text (tests build fake trees).
    // envText may be null. Entries come in port-number order.
    static PortTable_C Scan(const std::string& sysTtyRoot, const std::string& devRoot,
                            const char* envText);

    const std::vector<PortTableEntry_S>& Entries() const { return m_entries; }
    // The entry of a port number, or null.
    const PortTableEntry_S* Find(int32_t port) const;

    // Splits "N=PATH" pairs separated by commas (blanks around items are ignored).
    // Malformed items, and numbers outside 1..254, are skipped; false when any was.
    static bool ParseOverrides(std::string_view text,
                               std::vector<std::pair<int32_t, std::string>>& out);
    // The number of a device name ("ttyUSB3" -> 4), or 0 for names outside the scheme.
    static int32_t PortNumberForDevice(std::string_view name);

private:
    void i_Put(PortTableEntry_S entry);
    std::vector<PortTableEntry_S> m_entries;
};

// The device path of a port number in the system table; empty when none.
std::string ResolveSerialPortPath(int32_t port);
