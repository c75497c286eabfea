// SimConfig.cpp: loggersim's command line. Test tool.
#include "SimConfig.h"

#include <charconv>
#include <cstring>

namespace {

// The only names --fault accepts. Any other name fails i_ParseFault.
const char* const kFaultNames[] = {"silent",      "no-identity", "foreign",   "bad-checksum",
                                   "short-block", "misaddressed", "drop-line", "reset",
                                   "no-ack",      "mute-item"};

// The whole text must be a decimal integer: "", "12x" and "+5" fail, and so does a number too
// large for int64_t, which from_chars reports as out of range.
bool i_ToInt(const char* s, int64_t& out)
{
    const char* end = s + std::strlen(s);
    auto [p, ec] = std::from_chars(s, end, out);
    return ec == std::errc() && p == end;
}

bool i_ParseFault(const std::string& text, SimFault_S& out)
{
    // Splits "reset@3" into name "reset" and at 3. Without '@', the whole text is the name and
    // out.at is left as it was. A count below 1 is rejected before the name is checked.
    const std::size_t at = text.find('@');
    out.name = text.substr(0, at);
    if (at != std::string::npos && (!i_ToInt(text.c_str() + at + 1, out.at) || out.at < 1))
        return false;
    for (const char* n : kFaultNames) {
        if (out.name == n)
            return true;
    }
    return false;
}

// "LOW,HIGH": two speeds in km/h.
bool i_ParseSpeeds(const std::string& text, int32_t& low, int32_t& high)
{
    // "10,80" gives 10 and 80. Each value must be in 0..255, and low is not required to be at most
    // high.
    const std::size_t comma = text.find(',');
    int64_t a = 0, b = 0;
    if (comma == std::string::npos || !i_ToInt(text.substr(0, comma).c_str(), a) ||
        !i_ToInt(text.c_str() + comma + 1, b) || a < 0 || b < 0 || a > 255 || b > 255)
        return false;
    low = static_cast<int32_t>(a);
    high = static_cast<int32_t>(b);
    return true;
}

} // namespace

bool SimConfig_S::HasFault(const std::string& name) const
{
    return FaultAt(name) >= 0;
}

int64_t SimConfig_S::FaultAt(const std::string& name) const
{
    // When a fault is given twice, the first entry's count is the one used.
    for (const SimFault_S& f : faults) {
        if (f.name == name)
            return f.at;
    }
    return -1;
}

const char* SimUsage()
{
    return "usage: loggersim --memory DUMP [--baud N] [--speedup F] [--pty-link PATH]\n"
           "         [--fault NAME[@N]]... [--firmware TEXT] [--identity TEXT]\n"
           "         [--log-name TEXT] [--no-log-names] [--used BYTES] [--records N]\n"
           "         [--nmea-ms MS] [--erase-ms MS] [--trace FILE] [--save FILE]\n"
           "         [--state FILE] [--smart-log LOW,HIGH] [--no-agps]\n"
           "Prints the pseudo-terminal's path, then acts as a GPS logger until ended.\n"
           "Faults (N counts memory-data replies, or names the status item):\n"
           "  silent, no-identity, foreign, bad-checksum@N, short-block@N,\n"
           "  misaddressed@N, drop-line@N, reset@N, no-ack, mute-item@ITEM\n";
}

bool ParseSimArgs(int argc, char** argv, SimConfig_S& out, std::string& error)
{
    // Options may come in any order, and a later value replaces an earlier one; only --fault
    // accumulates. Each option except the two flags takes the next argument as its value.
    for (int i = 1; i < argc; ++i) {
        const std::string opt = argv[i];
        const bool flag = opt == "--no-log-names" || opt == "--no-agps";
        if (!flag && i + 1 >= argc) {
            error = "missing value for " + opt;
            return false;
        }
        const char* val = flag ? "" : argv[++i];
        int64_t n = 0;
        if (opt == "--memory") {
            out.memoryPath = val;
        } else if (opt == "--baud" && i_ToInt(val, n) && n > 0) {
            out.baud = static_cast<int32_t>(n);
        } else if (opt == "--speedup") {
            // strtod reads a leading number, so "2x" gives 2. Text with no number gives 0, and NaN
            // also fails the test below, so both are rejected.
            out.speedup = std::strtod(val, nullptr);
            if (!(out.speedup > 0)) {
                error = "bad --speedup";
                return false;
            }
        } else if (opt == "--pty-link") {
            out.ptyLink = val;
        } else if (opt == "--fault") {
            SimFault_S f;
            if (!i_ParseFault(val, f)) {
                error = std::string("unknown fault ") + val;
                return false;
            }
            out.faults.push_back(f);
        } else if (opt == "--firmware") {
            out.firmware = val;
        } else if (opt == "--identity") {
            out.identity = val;
        } else if (opt == "--log-name") {
            out.logName = val;
        } else if (opt == "--no-log-names") {
            out.logNames = false;
        } else if (opt == "--no-agps") {
            out.agpsQuery = false;
        } else if (opt == "--smart-log") {
            if (!i_ParseSpeeds(val, out.smartLow, out.smartHigh)) {
                error = "bad --smart-log (LOW,HIGH)";
                return false;
            }
        } else if (opt == "--used" && i_ToInt(val, n) && n >= 0) {
            out.usedBytes = n;
        } else if (opt == "--records" && i_ToInt(val, n) && n >= 0) {
            out.records = n;
        } else if (opt == "--nmea-ms" && i_ToInt(val, n) && n > 0) {
            out.nmeaMs = static_cast<int32_t>(n);
        } else if (opt == "--erase-ms" && i_ToInt(val, n) && n >= 0) {
            out.eraseMs = static_cast<int32_t>(n);
        } else if (opt == "--trace") {
            out.tracePath = val;
        } else if (opt == "--save") {
            out.savePath = val;
        } else if (opt == "--state") {
            out.statePath = val;
        } else {
            error = "bad option " + opt;
            return false;
        }
    }
    // Checked only after every argument has been read, so --memory may appear anywhere on the
    // line.
    if (out.memoryPath.empty()) {
        error = "--memory is required";
        return false;
    }
    return true;
}
