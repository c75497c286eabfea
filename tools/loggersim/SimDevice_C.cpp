// SimDevice_C.cpp: the simulated logger's protocol. Test tool.
// Replies follow what MTK loggers send: a query answer "PMTK182,3,item,value" and then
// the acknowledgement "PMTK001,182,2,3"; a memory read answered by "PMTK182,8,ADDR,HEX"
// replies of at most 2048 bytes (address as 8 upper-case digits) and then
// "PMTK001,182,7,3"; binary EPO packets answered by binary acknowledgements.
#include "SimDevice_C.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Upper-case digits, used for sentence checksums, memory-reply hex and packet traces alike.
const char kHex[] = "0123456789ABCDEF";

// Little-endian read, so bytes 3F 00 02 00 give 0x0002003F, the default format word.
uint32_t i_Le32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Splits on every comma and keeps empty fields, so "A,,B" gives {"A","","B"}. An empty body still
// gives one empty field, so callers can always read f[0].
std::vector<std::string> i_Split(const std::string& body)
{
    std::vector<std::string> f(1);
    for (char c : body) {
        if (c == ',')
            f.emplace_back();
        else
            f.back() += c;
    }
    return f;
}

// Unparsable text gives 0 and trailing junk is ignored, so "12x" reads as 12.
int64_t i_Dec(const std::string& s)
{
    return std::strtoll(s.c_str(), nullptr, 10);
}

// Needs no "0x" prefix: "0002003F" gives 0x2003F; bad text gives 0.
int64_t i_HexVal(const std::string& s)
{
    return static_cast<int64_t>(std::strtoull(s.c_str(), nullptr, 16));
}

// Both arguments are always passed as long long, so every format must use %ll conversions; a
// format that uses only one of them ignores the second. Results are cut at 63 characters.
std::string i_Fmt(const char* format, long long a, long long b = 0)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    return buf;
}

// Accepts either case and returns -1 for anything else, which makes i_Line drop the sentence.
int i_HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

// Bytes 0–2 form a little-endian hour count. The word in bytes 10–11 adds a part reduced modulo
// 3600, so it stays inside that hour: hour 1 with word 1 gives 3600 + 4096 % 3600 = 4096.
int64_t i_EpoSeconds(const uint8_t* r)
{
    const int64_t hour = r[0] | (r[1] << 8) | (r[2] << 16);
    const int64_t v = r[10] | (r[11] << 8);
    return hour * 3600 + (v * 4096) % 3600;
}

} // namespace

// Copies at most kMemorySize bytes of the image; any memory past a shorter image stays 0xFF. A
// configured usedBytes wins. Otherwise used is one past the last non-0xFF byte, so an image whose
// last written byte is at offset 0x1233 gives 0x1234, and an empty or all-0xFF image gives 0.
SimDevice_C::SimDevice_C(const SimConfig_S& config, const std::vector<uint8_t>& image)
    : m_cfg(config), m_memory(kMemorySize, 0xFF), m_baud(config.baud), m_logName(config.logName)
{
    m_imageSize = std::min<std::size_t>(image.size(), kMemorySize);
    std::copy_n(image.begin(), m_imageSize, m_memory.begin());
    m_used = config.usedBytes;
    if (m_used < 0) {
        m_used = 0;
        for (std::size_t i = m_imageSize; i > 0; --i) {
            if (m_memory[i - 1] != 0xFF) {
                m_used = static_cast<int64_t>(i);
                break;
            }
        }
    }
    // The first sector's header: record count, format word, mode, period, distance, speed.
    if (m_used > 0 && i_Le32(&m_memory[2]) != 0xFFFFFFFF) {
        m_format = i_Le32(&m_memory[2]);
        if (i_Le32(&m_memory[8]) != 0xFFFFFFFF)
            m_period = static_cast<int32_t>(i_Le32(&m_memory[8]));
        if (i_Le32(&m_memory[12]) != 0xFFFFFFFF)
            m_distance = static_cast<int32_t>(i_Le32(&m_memory[12]));
        if (i_Le32(&m_memory[16]) != 0xFFFFFFFF)
            m_speed = static_cast<int32_t>(i_Le32(&m_memory[16]));
    }
    // Unless records are configured, each 64 KiB sector starting below m_used adds its 16-bit
    // count. A count of 0xFFFF adds one record. With m_used 0x18000, the sectors at 0 and 0x10000
    // are summed.
    m_records = config.records;
    if (m_records < 0) {
        m_records = 0;
        for (int64_t s = 0; s < m_used; s += 0x10000) {
            const int32_t count = m_memory[s] | (m_memory[s + 1] << 8);
            m_records += count == 0xFFFF ? 1 : count;
        }
    }
}

void SimDevice_C::SetTrace(std::function<void(const char*, const std::string&)> trace)
{
    m_trace = std::move(trace);
}

// ---- Line ---------------------------------------------------------------------------

void SimDevice_C::LineOpened(int64_t nowMs)
{
    // A negative m_lastNmea makes this Tick send position sentences at once.
    m_lineOpen = true;
    m_lastNmea = -1;
    Tick(nowMs);
}

// Drops queued output, a part-read sentence and part-read binary bytes; binary mode and the
// current rate are kept.
void SimDevice_C::LineClosed()
{
    m_lineOpen = false;
    m_out.clear();
    m_outPos = 0;
    m_line.clear();
    m_bin.clear();
}

// Nothing clears m_lineDropped, so after a drop-line fault the device stays silent for the rest of
// the run.
bool SimDevice_C::i_Mute() const
{
    return m_cfg.HasFault("silent") || m_lineDropped;
}

void SimDevice_C::Receive(const uint8_t* data, std::size_t n, int64_t nowMs)
{
    // Input during a reset's quiet second, or after a drop, is discarded rather than held back.
    if (m_lineDropped || nowMs < m_quietUntil)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_binary)
            i_Binary(data[i]);
        else
            i_Text(data[i], nowMs);
    }
}

void SimDevice_C::Tick(int64_t nowMs)
{
    if (!m_lineOpen || m_binary || i_Mute() || nowMs < m_quietUntil)
        return;
    // Position sentences wait while a long answer is on its way, as on the real device.
    std::size_t pending = 0;
    for (const Out_S& o : m_out)
        pending += o.bytes.size();
    // With the default 1000 ms, a pair of sentences goes out at most once a second, and not while
    // 1024 or more bytes are queued. That count includes the part of the head entry already taken.
    if ((m_lastNmea < 0 || nowMs - m_lastNmea >= m_cfg.nmeaMs) && pending < 1024) {
        m_lastNmea = nowMs;
        i_Nmea(nowMs);
    }
}

std::string SimDevice_C::TakeOutput(std::size_t max)
{
    std::string chunk;
    while (!m_out.empty() && chunk.size() < max) {
        Out_S& head = m_out.front();
        // Takes what fits from the head entry, starting at m_outPos. With max 64 and a 100-byte
        // head already 60 bytes in, it takes 40 bytes and then moves to the next entry.
        const std::size_t n = std::min(max - chunk.size(), head.bytes.size() - m_outPos);
        chunk.append(head.bytes, m_outPos, n);
        m_outPos += n;
        if (m_outPos < head.bytes.size())
            break;
        // baudAfter is saved before pop_front destroys the entry.
        const int32_t baudAfter = head.baudAfter;
        m_out.pop_front();
        m_outPos = 0;
        // i_Pace reads Baud() before calling TakeOutput, so this chunk is paced at the old rate.
        // Stopping here makes the next call use the new one.
        if (baudAfter > 0) {
            // What follows leaves at the new rate: it must not share this chunk.
            m_baud = baudAfter;
            m_stateChanged = true;
            break;
        }
    }
    return chunk;
}

bool SimDevice_C::TakeStateChanged()
{
    const bool changed = m_stateChanged;
    m_stateChanged = false;
    return changed;
}

std::string SimDevice_C::StateText() const
{
    std::string s;
    // The foreign fault changes the identity recorded in the state file as well as on the line.
    s += "identity=" + (m_cfg.HasFault("foreign") ? std::string("ACME-GPS") : m_cfg.identity) + "\n";
    s += "logName=" + m_logName + "\n";
    s += i_Fmt("period=%lld\ndistance=%lld\n", m_period, m_distance);
    s += i_Fmt("speed=%lld\noverwrite=%lld\n", m_speed, m_overwrite);
    s += i_Fmt("format=%08llX\nlogging=%lld\n", m_format, m_logging ? 1 : 0);
    s += i_Fmt("used=%lld\nrecords=%lld\n", m_used, m_records);
    // EPO data is stored in 60-byte records, so this counts whole records held.
    s += i_Fmt("baud=%lld\nepoRecords=%lld\n", m_baud, static_cast<long long>(m_epo.size() / 60));
    return s;
}

// ---- Output -------------------------------------------------------------------------

void SimDevice_C::i_Push(std::string bytes, int32_t baudAfter)
{
    Out_S o;
    o.bytes = std::move(bytes);
    o.baudAfter = baudAfter;
    m_out.push_back(std::move(o));
}

void SimDevice_C::i_Send(const std::string& body, bool badChecksum)
{
    if (i_Mute())
        return;
    // The checksum is the XOR of every body byte. A bad checksum flips it with 0x5A, a nonzero
    // value, so it never matches. A body of "A" (0x41) sends "$A*41".
    uint8_t sum = 0;
    for (char c : body)
        sum ^= static_cast<uint8_t>(c);
    if (badChecksum)
        sum ^= 0x5A;
    std::string s = "$" + body + "*";
    s += kHex[sum >> 4];
    s += kHex[sum & 15];
    if (m_trace)
        m_trace("OUT->", s);
    i_Push(s + "\r\n");
}

// Flag 3 is the normal acknowledgement. Callers pass 1 for unrecognised commands or items and 2
// for a refused rate. The no-ack fault suppresses every text acknowledgement.
void SimDevice_C::i_Ack(const std::string& command, int32_t flag)
{
    if (!m_cfg.HasFault("no-ack"))
        i_Send("PMTK001," + command + "," + std::to_string(flag));
}

// Uses the host's UTC wall clock with a fixed position; the simulated time in nowMs plays no part.
void SimDevice_C::i_Nmea(int64_t nowMs)
{
    const std::time_t t = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char rmc[128], gga[128];
    std::snprintf(rmc, sizeof rmc, "GPRMC,%02d%02d%02d.000,A,4807.0380,N,01131.0000,E,0.00,0.00,%02d%02d%02d,,,A",
                  tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
    std::snprintf(gga, sizeof gga, "GPGGA,%02d%02d%02d.000,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,",
                  tm.tm_hour, tm.tm_min, tm.tm_sec);
    (void)nowMs;
    i_Send(rmc);
    i_Send(gga);
}

// ---- Sentences ----------------------------------------------------------------------

void SimDevice_C::i_Text(uint8_t b, int64_t now)
{
    // CR or LF ends a sentence; the empty line between CR and LF is ignored.
    if (b == '\r' || b == '\n') {
        if (!m_line.empty())
            i_Line(m_line, now);
        m_line.clear();
        return;
    }
    m_line += static_cast<char>(b);
    // A line longer than 600 bytes is thrown away and reading carries on.
    if (m_line.size() > 600)
        m_line.clear();
}

void SimDevice_C::i_Line(const std::string& line, int64_t now)
{
    // Using the last '$' skips noise before the sentence. The checksum must be exactly the two
    // characters that end the line.
    const std::size_t dollar = line.rfind('$');
    const std::size_t star = line.rfind('*');
    if (dollar == std::string::npos || star == std::string::npos || star < dollar ||
        star + 3 != line.size())
        return;
    const std::string body = line.substr(dollar + 1, star - dollar - 1);
    const int hi = i_HexDigit(line[star + 1]);
    const int lo = i_HexDigit(line[star + 2]);
    uint8_t sum = 0;
    for (char c : body)
        sum ^= static_cast<uint8_t>(c);
    // A sentence with a bad checksum is ignored silently, with no acknowledgement.
    if (hi < 0 || lo < 0 || sum != ((hi << 4) | lo))
        return;
    if (m_trace)
        m_trace("IN->", line.substr(dollar));
    i_Command(i_Split(body), now);
}

void SimDevice_C::i_Command(const std::vector<std::string>& f, int64_t now)
{
    const std::string& t = f[0];
    if (t == "PMTK182" && f.size() >= 2) {
        i_Pmtk182(f, now);
    } else if (t == "PMTK605") {
        i_Send("PMTK705," + m_cfg.firmware + ",0001,LOGGERSIM,1.0");
    } else if (t == "PMTK607") {
        if (!m_cfg.agpsQuery)
            return;  // a logger without AGPS: no state, no acknowledgement
        i_Send(i_EpoState());
        i_Ack("607");
    } else if (t == "PMTK127") {
        m_epo.clear();
        m_stateChanged = true;
        i_Ack("127");
    } else if (t == "PMTK253" && f.size() >= 2) {
        // Only an argument of 1 switches to binary. Receive checks m_binary for each byte, so the
        // rest of the same read already goes to i_Binary.
        if (i_Dec(f[1]) == 1) {
            m_binary = true;
            m_bin.clear();
        }
    } else if (t.rfind("PJXV", 0) == 0) {
        i_Pjxv(f);
    } else if (t.rfind("PMTK", 0) == 0) {
        // Any other PMTK command is refused with flag 1: "PMTK999" is answered "PMTK001,999,1".
        i_Ack(t.substr(4), 1);  // unknown command
    }
}

void SimDevice_C::i_Pjxv(const std::vector<std::string>& f)
{
    if (f[0] == "PJXV000") {
        if (m_cfg.HasFault("no-identity"))
            return;
        const std::string id = m_cfg.HasFault("foreign") ? "ACME-GPS" : m_cfg.identity;
        i_Send("PJXV001," + id + ",LOGGERSIM");
        // Loggers with the smart-log mode report it unasked after their identity.
        if (m_cfg.smartLow >= 0)
            i_Send(i_Fmt("PJXV011,1,0,0,0,0,%lld,%lld", m_cfg.smartLow, m_cfg.smartHigh));
    } else if (f[0] == "PJXV002" && f.size() >= 2 && m_cfg.logNames) {
        // Query form 2 answers with the name, or "0" when none is set. Form 1 sets the name:
        // spaces are trimmed from both ends and it is cut to 31 characters.
        if (f[1] == "2") {
            i_Send("PJXV002,0," + (m_logName.empty() ? std::string("0") : m_logName));
        } else if (f[1] == "1" && f.size() >= 3) {
            std::string name = f[2];
            while (!name.empty() && name.front() == ' ')
                name.erase(0, 1);
            while (!name.empty() && name.back() == ' ')
                name.pop_back();
            m_logName = name.substr(0, 31);
            m_stateChanged = true;
            i_Send("PJXV002,3");
        }
    }
}

void SimDevice_C::i_Pmtk182(const std::vector<std::string>& f, int64_t now)
{
    const int64_t kind = i_Dec(f[1]);
    // The acknowledgement echoes the kind as sent, for example "182,1".
    const std::string sub = "182," + f[1];
    if (kind == 2 && f.size() >= 3) {
        i_Query(static_cast<int32_t>(i_Dec(f[2])), f, now);
    } else if (kind == 1 && f.size() >= 4) {
        i_Set(static_cast<int32_t>(i_Dec(f[2])), f[3]);
        i_Ack(sub);
    } else if (kind == 4 || kind == 5) {
        // Kind 4 starts logging and kind 5 stops it.
        m_logging = kind == 4;
        m_stateChanged = true;
        i_Ack(sub);
    } else if (kind == 6 || kind == 9) {
        // Acknowledges first, then erases; status item 1 reports 0 until eraseMs has passed.
        i_Ack(sub);
        i_Erase(now);
    } else if (kind == 7 && f.size() >= 4) {
        // Both address and size are read as hexadecimal.
        i_ReadMemory(i_HexVal(f[2]), i_HexVal(f[3]), now);
    } else if (kind == 14 && f.size() >= 3) {
        const int32_t rate = static_cast<int32_t>(i_Dec(f[2]));
        if (!i_AllowsRate(rate)) {
            i_Ack(sub, 2);
            return;
        }
        i_Ack(sub);
        // The new rate is tied to the last queued output, normally the acknowledgement just
        // queued, so it takes effect only once those bytes have left. If nothing is queued (for
        // example when muted), the rate changes at once.
        if (!m_out.empty())
            m_out.back().baudAfter = rate;
        else
            m_baud = rate;
        m_stateChanged = true;
    } else {
        i_Ack(sub, 1);
    }
}

void SimDevice_C::i_Query(int32_t item, const std::vector<std::string>& f, int64_t now)
{
    // For this fault, the fault's number is the status item left unanswered.
    if (m_cfg.FaultAt("mute-item") == item)
        return;
    std::string value;
    switch (item) {
    case 1: value = now < m_busyUntil ? "0" : "1"; break;
    case 2: value = i_Fmt("%08llX", m_format); break;
    case 3: value = std::to_string(m_period); break;
    case 4: value = std::to_string(m_distance); break;
    case 5: value = std::to_string(m_speed); break;
    case 6: value = std::to_string(m_overwrite); break;
    case 7: value = m_logging ? "2" : "0"; break;
    case 8: value = i_Fmt("%08llX", m_used); break;
    // Item 9 echoes the caller's fourth field, or "0" when there is none.
    case 9: value = f.size() >= 4 ? f[3] : "0"; break;
    case 10: value = i_Fmt("%08llX", m_records); break;
    case 12: value = std::to_string(m_cfg.versionCode); break;
    // Unknown items get a refusal with flag 1 and no answer sentence.
    default: i_Ack("182,2", 1); return;
    }
    i_Send("PMTK182,3," + std::to_string(item) + "," + value);
    i_Ack("182,2");
}

void SimDevice_C::i_Set(int32_t item, const std::string& value)
{
    switch (item) {
    case 2: m_format = static_cast<uint32_t>(i_HexVal(value)); break;
    case 3: m_period = static_cast<int32_t>(i_Dec(value)); break;
    case 4: m_distance = static_cast<int32_t>(i_Dec(value)); break;
    case 5: m_speed = static_cast<int32_t>(i_Dec(value)); break;
    case 6: m_overwrite = static_cast<int32_t>(i_Dec(value)); break;
    // Other items change nothing; i_Pmtk182 still acknowledges them.
    default: return;
    }
    m_stateChanged = true;
}

bool SimDevice_C::i_AllowsRate(int32_t baud) const
{
    if (baud == 4800 || baud == 9600 || baud == 19200 || baud == 38400 || baud == 57600 ||
        baud == 115200)
        return true;
    if (baud != 460800)
        return false;
    // 460800 depends on the number after the firmware prefix. The default "M-core_1.94" reads as
    // 1.94, below 2.0, so it is refused; "B-core_1.1" is accepted.
    const std::string& fw = m_cfg.firmware;
    const auto versionAfter = [&](std::size_t n) { return std::strtod(fw.c_str() + n, nullptr); };
    if (fw.rfind("B-core_", 0) == 0)
        return versionAfter(7) >= 1.1;
    if (fw.rfind("M-core_", 0) == 0)
        return versionAfter(7) >= 2.0;
    if (fw.rfind("Mcore_", 0) == 0)
        return versionAfter(6) >= 2.0;
    return false;
}

void SimDevice_C::i_Erase(int64_t now)
{
    // Erases all of memory, not only the loaded image. ImageSize is unchanged, so a saved image
    // afterwards is all 0xFF.
    std::fill(m_memory.begin(), m_memory.end(), 0xFF);
    m_used = 0;
    m_records = 0;
    m_busyUntil = now + m_cfg.eraseMs;
    m_stateChanged = true;
}

// ---- Memory reads -------------------------------------------------------------------

void SimDevice_C::i_ReadMemory(int64_t address, int64_t size, int64_t now)
{
    // An address outside memory, or a size of zero or less, is refused with flag 1. A read running
    // past the end is clipped to the end.
    if (address < 0 || size <= 0 || address >= kMemorySize) {
        i_Ack("182,7", 1);
        return;
    }
    size = std::min(size, kMemorySize - address);
    for (int64_t a = address; a < address + size; a += kReplyBytes) {
        // Replies are numbered across all reads since start. If earlier reads sent N replies, a
        // read of size 0x1000 sends replies N+1 and N+2, and faults match against those numbers.
        const int64_t count = ++m_dataReplies;
        // Neither this reply nor the final acknowledgement is sent.
        if (m_cfg.FaultAt("drop-line") == count) {
            m_lineDropped = true;  // the cable is out: nothing more leaves
            return;
        }
        // Reset: queued output is lost, the start rate and text mode return, input is ignored for
        // a second, and the read is never acknowledged.
        if (m_cfg.FaultAt("reset") == count) {
            m_out.clear();
            m_outPos = 0;
            m_baud = m_cfg.baud;
            m_binary = false;
            m_quietUntil = now + 1000;
            return;
        }
        int64_t n = std::min(kReplyBytes, address + size - a);
        int64_t named = a;
        // The reply carries at most 1000 bytes, though its address is the usual one.
        if (m_cfg.FaultAt("short-block") == count)
            n = std::min<int64_t>(n, 1000);
        // The reply names the neighbouring block, 2048 bytes lower, or higher for the first block.
        // Data comes from the named address, falling back to the real one past the end of memory.
        if (m_cfg.FaultAt("misaddressed") == count)
            named = a >= kReplyBytes ? a - kReplyBytes : a + kReplyBytes;
        std::string body = i_Fmt("PMTK182,8,%08llX,", named);
        body.reserve(body.size() + 2 * n);
        for (int64_t i = 0; i < n; ++i) {
            const uint8_t b = m_memory[named + i < kMemorySize ? named + i : a + i];
            body += kHex[b >> 4];
            body += kHex[b & 15];
        }
        i_Send(body, m_cfg.FaultAt("bad-checksum") == count);
    }
    // The closing acknowledgement follows every data reply of the read.
    i_Ack("182,7");
}

// ---- EPO ----------------------------------------------------------------------------

void SimDevice_C::i_Binary(uint8_t b)
{
    m_bin.push_back(b);
    for (;;) {
        if (m_bin.empty())
            return;
        // Resynchronises by dropping one byte at a time until a packet start 04 24 appears, with a
        // length of 9 to 1024 in bytes 2–3. That length counts the whole packet.
        if (m_bin[0] != 0x04) {
            m_bin.erase(m_bin.begin());
            continue;
        }
        if (m_bin.size() < 4)
            return;
        const std::size_t len = m_bin[2] | (m_bin[3] << 8);
        if (m_bin[1] != 0x24 || len < 9 || len > 1024) {
            m_bin.erase(m_bin.begin());
            continue;
        }
        if (m_bin.size() < len)
            return;
        uint8_t sum = 0;
        // The checksum is the XOR of bytes 2 through len-4, stored at len-3, then CR LF. For a
        // 12-byte packet that is bytes 2 to 8, checked against byte 9.
        for (std::size_t i = 2; i + 3 < len; ++i)
            sum ^= m_bin[i];
        const bool ok = m_bin[len - 2] == 0x0D && m_bin[len - 1] == 0x0A && sum == m_bin[len - 3];
        if (!ok) {
            m_bin.erase(m_bin.begin());
            continue;
        }
        // The packet is copied and removed before it is handled, because the handler may clear
        // m_bin.
        const std::vector<uint8_t> packet(m_bin.begin(), m_bin.begin() + static_cast<long>(len));
        m_bin.erase(m_bin.begin(), m_bin.begin() + static_cast<long>(len));
        i_BinaryPacket(packet);
        // After a switch back to text, Receive passes the remaining bytes of its read to i_Text.
        if (!m_binary)
            return;  // what follows is text again
    }
}

void SimDevice_C::i_BinaryPacket(const std::vector<uint8_t>& p)
{
    if (m_trace) {
        std::string hex;
        for (uint8_t b : p) {
            hex += kHex[b >> 4];
            hex += kHex[b & 15];
        }
        m_trace("IN->", "BIN " + hex);
    }
    const int32_t command = p[4] | (p[5] << 8);
    if (command == 253) {
        // The rate is the 32-bit value at byte 7, and it applies at once rather than after queued
        // output; 0 keeps the current rate.
        const uint32_t rate = i_Le32(&p[7]);
        m_binary = false;
        m_bin.clear();
        if (rate != 0)
            m_baud = static_cast<int32_t>(rate);
        return;
    }
    // Only command 722 packets of 191 bytes are stored: 8 header bytes, 180 data bytes (three
    // 60-byte records), the checksum and CR LF.
    if (command != 722 || p.size() != 191)
        return;
    // The sequence number in bytes 6–7 places the data, zero-filling any gap. Sequence 2 fills
    // bytes 360–539 and makes the store at least 540 bytes, whatever order packets arrive in.
    const std::size_t seq = p[6] | (p[7] << 8);
    if (m_epo.size() < (seq + 1) * 180)
        m_epo.resize((seq + 1) * 180, 0);
    std::copy(p.begin() + 8, p.begin() + 188, m_epo.begin() + static_cast<long>(seq * 180));
    m_stateChanged = true;
    if (m_cfg.HasFault("no-ack") || i_Mute())
        return;
    // The 12-byte reply is command 2 with the echoed sequence number and a 1. Its checksum covers
    // bytes 2 to 8, the same rule i_Binary checks.
    std::string ack = {0x04, 0x24, 0x0C, 0x00, 0x02, 0x00, static_cast<char>(p[6]),
                       static_cast<char>(p[7]), 0x01};
    uint8_t sum = 0;
    for (std::size_t i = 2; i < ack.size(); ++i)
        sum ^= static_cast<uint8_t>(ack[i]);
    ack += static_cast<char>(sum);
    ack += "\r\n";
    if (m_trace)
        m_trace("OUT->", "BIN 0200" + i_Fmt("%02llX%02llX01", p[6], p[7]));
    i_Push(ack);
}

std::string SimDevice_C::i_EpoState() const
{
    // Records past the file's end were sent as zeros and are no data.
    std::vector<const uint8_t*> recs;
    // All-zero records are skipped, so zero-filled gaps count neither as data nor as first or
    // last.
    for (std::size_t at = 0; at + 60 <= m_epo.size(); at += 60) {
        const uint8_t* r = &m_epo[at];
        if (std::any_of(r, r + 60, [](uint8_t b) { return b != 0; }))
            recs.push_back(r);
    }
    if (recs.empty())
        return "PMTK707,0,0,0,0,0,0,0,0,0";
    const int64_t first = i_EpoSeconds(recs.front());
    const int64_t last = i_EpoSeconds(recs.back());
    // Sets are whole groups of 32 records, so 100 records report 3.
    const long long sets = static_cast<long long>(recs.size() / 32);
    char buf[160];
    // Each time is split into a quotient and remainder of 604800, the seconds in a week. The
    // first/last pair is written twice.
    std::snprintf(buf, sizeof buf, "PMTK707,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld", sets,
                  static_cast<long long>(first / 604800), static_cast<long long>(first % 604800),
                  static_cast<long long>(last / 604800), static_cast<long long>(last % 604800),
                  static_cast<long long>(first / 604800), static_cast<long long>(first % 604800),
                  static_cast<long long>(last / 604800), static_cast<long long>(last % 604800));
    return buf;
}
