// PortDiscovery.cpp: the automatic port search over the port table. Headless logger layer.
#include "app/logger/PortDiscovery.h"

#include <algorithm>

#include "base/zqSys/zqUtf.h"

namespace {

// Caps the ports appended by one call, counting `already` as ports appended before it. Both
// callers pass 0.
constexpr int32_t kMaxAppended = 256;

int32_t i_AppendMatches(const char16_t* text, const PortEnum_S& en,
                        std::vector<uint32_t>& ports, int32_t already)
{
    // A null text also leaves the view empty, but the match test below checks `text` directly.
    const std::u16string_view want = text ? std::u16string_view(text) : std::u16string_view();
    int32_t added = 0;
    for (std::size_t i = 0; i < en.ports.size() && already + added < kMaxAppended; ++i) {
        const bool declared = i < en.declared.size() && en.declared[i];
        // A declared port matches any text. A port with no description entry matches only when the
        // text is null or the port is declared.
        const bool match = !text || declared ||
                           (i < en.descriptions.size() &&
                            en.descriptions[i].find(want) != std::u16string::npos);
        // Duplicates are checked against the whole list, including ports that were in it before
        // the call. A skipped duplicate does not count toward the cap.
        if (!match || std::find(ports.begin(), ports.end(), en.ports[i]) != ports.end())
            continue;
        ports.push_back(en.ports[i]);
        ++added;
    }
    return added;
}

bool i_Enum(const PortTable_C& table, PortEnum_S& out, bool interfaceOnly)
{
    out.Clear();
    for (const PortTableEntry_S& e : table.Entries()) {
        // The interface enumeration keeps only USB or declared entries, while the class
        // enumeration keeps every entry.
        if (interfaceOnly && !e.usb && !e.declared)
            continue;
        out.ports.push_back(static_cast<uint32_t>(e.port));
        out.descriptions.push_back(SysUtf8ToUtf16(e.description));
        out.declared.push_back(e.declared);
    }
    // Always true, so the fallback in FindPortsByDeviceName depends only on how many ports were
    // appended.
    return true;
}

} // namespace

void PortEnum_S::Clear()
{
    ports.clear();
    descriptions.clear();
    declared.clear();
}

int32_t FindPortsByDeviceName(const char16_t* text, std::vector<uint32_t>& ports,
                              const PortEnumFn& byInterface, const PortEnumFn& byClass)
{
    PortEnum_S en;
    int32_t added = 0;
    if (byInterface && byInterface(en))
        added = i_AppendMatches(text, en, ports, 0);
    // The class enumeration is also tried when the interface one found ports but every one was a
    // duplicate or did not match.
    if (added == 0) {
        // Emptied so the class results do not follow the interface entries in the same vectors.
        en.Clear();
        if (byClass && byClass(en))
            added = i_AppendMatches(text, en, ports, 0);
    }
    return added;
}

int32_t FindPortsByDeviceName(const char16_t* text, std::vector<uint32_t>& ports)
{
    // One scan serves both enumerations, so that they agree with each other.
    const PortTable_C table = PortTable_C::System();
    // The lambdas capture `table` by reference. This holds because both run synchronously before
    // this call returns.
    return FindPortsByDeviceName(
        text, ports, [&](PortEnum_S& out) { return EnumPortsByInterface(table, out); },
        [&](PortEnum_S& out) { return EnumPortsByClass(table, out); });
}

bool EnumPortsByInterface(const PortTable_C& table, PortEnum_S& out)
{
    return i_Enum(table, out, true);
}

bool EnumPortsByClass(const PortTable_C& table, PortEnum_S& out)
{
    return i_Enum(table, out, false);
}

bool EnumPortsByInterface(PortEnum_S& out)
{
    return EnumPortsByInterface(PortTable_C::System(), out);
}

bool EnumPortsByClass(PortEnum_S& out)
{
    return EnumPortsByClass(PortTable_C::System(), out);
}

bool IsNumericText(const char16_t* text, bool colonAllowed)
{
    if (!text || !*text)
        return false;
    // For example, "12:34" is numeric only with colonAllowed true, and "1a" is never numeric.
    for (const char16_t* p = text; *p; ++p) {
        const bool digit = *p >= u'0' && *p <= u'9';
        if (!digit && !(colonAllowed && *p == u':'))
            return false;
    }
    return true;
}
