// PortDiscovery.h: the automatic port search: which serial ports carry a device whose
// description contains a given text ("CP210x USB to UART Bridge"). Headless logger
// layer; used by the session's auto-scan. Reads the port table only, never opens a port.
// Ports named in ZELVORAN_PORTS are declared loggers and match every text.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/PortTable.h"

// One enumeration: parallel port numbers and descriptions (plus the declared marks).
struct PortEnum_S {
    std::vector<uint32_t> ports;
    std::vector<std::u16string> descriptions;
    std::vector<bool> declared;
    void Clear();
};

using PortEnumFn = std::function<bool(PortEnum_S&)>;

// Appends to `ports` every matching port not yet in it: first from the device
// interface enumeration; only when that appended nothing, from the class enumeration.
// A null text matches every port; matching is a case-sensitive substring test. At most
// 256 ports are appended. Returns the number appended.
int32_t FindPortsByDeviceName(const char16_t* text, std::vector<uint32_t>& ports);
// The same over given enumerations (tests).
int32_t FindPortsByDeviceName(const char16_t* text, std::vector<uint32_t>& ports,
                              const PortEnumFn& byInterface, const PortEnumFn& byClass);

// Ports found with USB or Bluetooth device facts, and declared ports.
bool EnumPortsByInterface(PortEnum_S& out);
// Every port of the table.
bool EnumPortsByClass(PortEnum_S& out);
// The two enumerations over a given table.
bool EnumPortsByInterface(const PortTable_C& table, PortEnum_S& out);
bool EnumPortsByClass(const PortTable_C& table, PortEnum_S& out);

// True when the text is not empty and every character is a decimal digit (or, when
// allowed, a colon). Null is not numeric.
bool IsNumericText(const char16_t* text, bool colonAllowed);
