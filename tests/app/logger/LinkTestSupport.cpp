// LinkTestSupport.cpp: trace recorder and connected link for the logger link tests.
#include "LinkTestSupport.h"

namespace zvtest {

LinkTraceFn LinkTrace::Fn()
{
    // The lambda holds its own shared_ptr to the store, so the lines outlive this LinkTrace for as
    // long as the link keeps the function.
    return [store = m_store](bool out, std::string_view text) {
        std::lock_guard<std::mutex> g(store->lock);
        // A trace line is prefixed "OUT->" for sent text and "IN->" for received text.
        store->lines.push_back(std::string(out ? "OUT->" : "IN->") + std::string(text));
    };
}

std::vector<std::string> LinkTrace::Lines()
{
    std::lock_guard<std::mutex> g(m_store->lock);
    return m_store->lines;
}

std::vector<std::string> LinkTrace::SentBodies()
{
    std::vector<std::string> out;
    for (const std::string& l : Lines()) {
        // Only outgoing lines whose text starts with '$'. substr(5) strips "OUT->" before BodyOf.
        if (l.rfind("OUT->$", 0) == 0)
            out.push_back(BodyOf(l.substr(5)));
    }
    return out;
}

int LinkTrace::Find(const std::string& text)
{
    // Searches a copy taken under the lock, so the reader thread can keep appending meanwhile.
    const std::vector<std::string> lines = Lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind(text, 0) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::string BodyOf(const std::string& sentence)
{
    const std::size_t d = sentence.find('$');
    const std::size_t s = sentence.rfind('*');
    // "$PMTK605*31\r\n" gives "PMTK605". A missing '$' or '*', or '*' before '$', gives an empty
    // string.
    if (d == std::string::npos || s == std::string::npos || s < d)
        return std::string();
    return sentence.substr(d + 1, s - d - 1);
}

ConnectedLink::ConnectedLink(const LoggerSim& sim, int clockFactor)
{
    // The simulator is bound to the port before Init. A scaled clock is set only for factors above
    // 1.
    sim.Bind(kSimPort);
    link.Init(5, kSimPort, 115200);
    if (clockFactor > 1)
        link.SetClock(std::make_shared<ScaledLinkClock_C>(clockFactor));
    // The trace is installed before Connect, so the handshake's sentences are recorded.
    link.SetTrace(trace.Fn());
    LogProgress_S progress;
    connectResult = link.Connect(progress);
}

std::string EpoBytes(int sets, int extraRecords)
{
    std::string out;
    // Each set has 32 records. For example, sets = 2 with 3 extra gives 67 records of 60 bytes.
    const int records = sets * 32 + extraRecords;
    for (int r = 0; r < records; ++r) {
        std::string rec(60, '\x11');
        // The hour advances 6 per set of 32: record 33 is in set 1 and is dated kEpoFirstHour + 6.
        // It is stored in bytes 0–2, low byte first.
        const int64_t hour = kEpoFirstHour + (r / 32) * 6;
        rec[0] = static_cast<char>(hour & 0xFF);
        rec[1] = static_cast<char>((hour >> 8) & 0xFF);
        rec[2] = static_cast<char>((hour >> 16) & 0xFF);
        rec[10] = rec[11] = 0;
        // Byte 3 holds the low byte of the record index, so records within a set differ.
        rec[3] = static_cast<char>(r & 0xFF);
        out += rec;
    }
    return out;
}

} // namespace zvtest
