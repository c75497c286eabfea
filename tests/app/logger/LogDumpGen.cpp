// LogDumpGen.cpp: synthetic logger dumps for the decoder tests. Test-only.
// Layout as the loggers write it: little-endian fields in bit order of the format word
// (compact: single-precision position, three-byte height), a '*' and XOR checksum
// (compact: the XOR alone), 64 KiB sectors with a 512-byte header.
#include "LogDumpGen.h"

#include <bit>
#include <cstring>
#include <stdexcept>

namespace logtest {

namespace {

// Every sector starts with a 512-byte header, and records begin at this offset inside it; the
// constructor and NextSector both set m_pos to the sector start plus kHeader.
constexpr std::size_t kHeader = 0x200;

// Families 2 and 3 write speed as a signed cm/s integer ahead of height, and pad Holux markers
// with four spaces.
bool i_Wide(int family)
{
    return family == 2 || family == 3;
}

} // namespace

// Builds a header in 0xFF (erased) bytes: bytes 0 and 1 stay 0xFF as the log count, the word goes
// at offset 2, the policy at 6 and 7, and the criteria 50, 1000 and 0 at offsets 8, 12 and 16, all
// little-endian.
std::vector<uint8_t> MakeSectorHeader(uint32_t word)
{
    std::vector<uint8_t> h(kHeader, 0xFF);
    const uint32_t fields[] = {word, 0, 50, 1000, 0};
    std::memcpy(h.data() + 2, &fields[0], 4);
    h[6] = 0x04;  // log policy 0x0104: the value peers look for in the first sector
    h[7] = 0x01;
    std::memcpy(h.data() + 8, &fields[2], 4);
    std::memcpy(h.data() + 12, &fields[3], 4);
    std::memcpy(h.data() + 16, &fields[4], 4);
    return h;
}

// The first sector is erased, its header written, and m_pos placed after the header. A compact
// dump whose header holds kKeepWord carries no format there, so its records use 0x8000001D (bits
// 0, 2, 3 and 4 and bit 31).
LogDumpGen::LogDumpGen(int family, uint32_t word) : m_family(family), m_word(word)
{
    m_bytes.assign(kSector, 0xFF);
    const std::vector<uint8_t> h = MakeSectorHeader(word);
    std::memcpy(m_bytes.data(), h.data(), h.size());
    m_pos = kHeader;
    if (i_Compact() && word == kKeepWord)
        m_word = 0x8000001D;
}

// Appends a whole 64 KiB erased sector, so the unused tail of the previous one stays 0xFF. With
// kKeepWord the records keep the format in force before.
void LogDumpGen::NextSector(uint32_t headerWord)
{
    const std::size_t start = m_bytes.size();
    m_bytes.resize(start + kSector, 0xFF);
    const std::vector<uint8_t> h = MakeSectorHeader(headerWord);
    std::memcpy(m_bytes.data() + start, h.data(), h.size());
    m_pos = start + kHeader;
    if (headerWord != kKeepWord)
        m_word = headerWord;
}

std::size_t LogDumpGen::Room() const
{
    return m_bytes.size() - m_pos;
}

// Throws instead of spilling into the next sector. The empty check keeps memcpy away from the data
// pointer of an empty vector.
void LogDumpGen::Bytes(const std::vector<uint8_t>& bytes)
{
    if (bytes.size() > Room())
        throw std::runtime_error("LogDumpGen: bytes do not fit the sector");
    if (bytes.empty())
        return;
    std::memcpy(m_bytes.data() + m_pos, bytes.data(), bytes.size());
    m_pos += bytes.size();
}

// A special record is 16 bytes: seven 0xAA, the type, the value as four little-endian bytes, and
// four 0xBB. Type 2 makes the value the format of later records.
void LogDumpGen::Special(uint8_t type, uint32_t value)
{
    std::vector<uint8_t> s(7, 0xAA);
    s.push_back(type);
    i_Put32(s, value);
    s.insert(s.end(), 4, 0xBB);
    Bytes(s);
    if (type == 2)
        m_word = value;
}

// With "GR241" the marker is 5 + 5 + 6 = 16 bytes, or 20 when padded for families 2 and 3. The
// pending flags stay set until the next Record, which then expects the mark on its point.
void LogDumpGen::Marker(char kind, const char* model)
{
    std::string text = std::string("HOLUX") + model + (kind == 'W' ? "WAYPNT" : "LOGGER");
    if (i_Wide(m_family))
        text += "    ";
    Bytes(std::vector<uint8_t>(text.begin(), text.end()));
    m_waypointPending = m_waypointPending || kind == 'W';
    m_logPending = m_logPending || kind == 'L';
}

void LogDumpGen::i_Put16(std::vector<uint8_t>& b, uint16_t v) const
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void LogDumpGen::i_Put32(std::vector<uint8_t>& b, uint32_t v) const
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void LogDumpGen::i_PutF32(std::vector<uint8_t>& b, float v) const
{
    i_Put32(b, std::bit_cast<uint32_t>(v));
}

void LogDumpGen::i_PutF64(std::vector<uint8_t>& b, double v) const
{
    const auto u = std::bit_cast<uint64_t>(v);
    i_Put32(b, static_cast<uint32_t>(u));
    i_Put32(b, static_cast<uint32_t>(u >> 32));
}

// Each satellite writes its id, its used flag and the satellite count, then elevation, azimuth and
// SNR as bits 14 to 16 allow. With all three that is 10 bytes per satellite.
void LogDumpGen::i_PutSats(std::vector<uint8_t>& b, const GenRecord_S& r) const
{
    const auto n = static_cast<uint16_t>(r.m_sats.size());
    if (n == 0) {
        i_Put32(b, 0);  // the SID field is written even without satellites
        return;
    }
    for (const GenSat_S& s : r.m_sats) {
        b.push_back(s.m_id);
        b.push_back(s.m_used ? 1 : 0);
        i_Put16(b, n);
        if (i_Has(14))
            i_Put16(b, static_cast<uint16_t>(s.m_elevation));
        if (i_Has(15))
            i_Put16(b, s.m_azimuth);
        if (i_Has(16))
            i_Put16(b, s.m_snr);
    }
}

void LogDumpGen::i_PutHeightSpeed(std::vector<uint8_t>& b, const GenRecord_S& r) const
{
    const auto putHeight = [&] {
        if (!i_Compact()) {
            i_PutF32(b, r.m_height);
            return;
        }
        // Compact height keeps only the top three bytes of the float's bits. i_Expected masks with
        // 0xFFFFFF00 to match this.
        const auto bits = std::bit_cast<uint32_t>(r.m_height);
        for (int i = 1; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    };
    const auto putSpeed = [&] {
        if (i_Wide(m_family))
            i_Put32(b, static_cast<uint32_t>(static_cast<int32_t>(r.m_speedCms)));
        else
            i_PutF32(b, r.m_speed);
    };
    if (i_Wide(m_family)) {
        if (i_Has(5))
            putSpeed();
        if (i_Has(4))
            putHeight();
    } else {
        if (i_Has(4))
            putHeight();
        if (i_Has(5))
            putSpeed();
    }
}

// Fields follow bit order 0 to 19; higher bits write nothing. The XOR covers the field bytes only,
// never the '*'. For word 0x3F the standard layout is 30 field bytes plus '*' and checksum, 32
// bytes in all; the compact layout is 21 plus 1, 22 bytes.
std::vector<uint8_t> LogDumpGen::i_Encode(const GenRecord_S& r) const
{
    std::vector<uint8_t> b;
    if (i_Has(0))
        i_Put32(b, r.m_utc);
    if (i_Has(1))
        i_Put16(b, r.m_valid);
    for (int bit = 2; bit <= 3; ++bit) {
        if (!i_Has(bit))
            continue;
        const double v = bit == 2 ? r.m_lat : r.m_lon;
        if (i_Compact())
            i_PutF32(b, static_cast<float>(v));
        else
            i_PutF64(b, v);
    }
    i_PutHeightSpeed(b, r);
    if (i_Has(6))
        i_PutF32(b, r.m_heading);
    if (i_Has(7))
        i_Put16(b, r.m_dsta);
    if (i_Has(8))
        i_PutF32(b, r.m_dage);
    if (i_Has(9))
        i_Put16(b, r.m_pdop);
    if (i_Has(10))
        i_Put16(b, r.m_hdop);
    if (i_Has(11))
        i_Put16(b, r.m_vdop);
    if (i_Has(12)) {
        b.push_back(r.m_satView);
        b.push_back(r.m_satUsed);
    }
    if (i_Has(13))
        i_PutSats(b, r);
    if (i_Has(17))
        i_Put16(b, r.m_reason);
    if (i_Has(18))
        i_Put16(b, r.m_millisecond);
    if (i_Has(19))
        i_PutF64(b, r.m_distance);
    uint8_t x = 0;
    for (uint8_t v : b)
        x ^= v;
    if (!i_Compact())
        b.push_back('*');
    b.push_back(x);
    return b;
}

std::size_t LogDumpGen::RecordLength(const GenRecord_S& r) const
{
    return i_Encode(r).size();
}

// Without a valid field, compact points count as fixed and standard ones do not. The default
// m_valid 2 has a clear low bit, so it is a fix. Wide speed 100 cm/s becomes 100 × 3600 / 100000 =
// 3.6 km/h. Reason bit 3 (value 8) marks a button press.
GenPoint_S LogDumpGen::i_Expected(const GenRecord_S& r) const
{
    GenPoint_S p;
    p.m_time = i_Has(0) ? r.m_utc : 0;
    p.m_fix = i_Has(1) ? (r.m_valid & 1) == 0 : i_Compact();
    if (i_Has(2))
        p.m_lat = i_Compact() ? static_cast<double>(static_cast<float>(r.m_lat)) : r.m_lat;
    if (i_Has(3))
        p.m_lon = i_Compact() ? static_cast<double>(static_cast<float>(r.m_lon)) : r.m_lon;
    if (i_Has(4)) {
        p.m_height = r.m_height;
        if (i_Compact())
            p.m_height = std::bit_cast<float>(std::bit_cast<uint32_t>(r.m_height) & 0xFFFFFF00u);
    }
    if (i_Has(5))
        p.m_speed = i_Wide(m_family) ? static_cast<float>(r.m_speedCms * 3600.0 / 100000.0) : r.m_speed;
    p.m_button = i_Has(17) && (r.m_reason & 8) ? 1 : 0;
    p.m_waypointMark = i_Compact() && m_waypointPending;
    p.m_logMark = i_Compact() && m_logPending;
    return p;
}

// A record fits only if it leaves `margin` erased bytes behind it: with Room 40 and margin 8, a
// 32-byte record is written and a 33-byte one is refused. The stored end is the offset just past
// the record's last byte.
bool LogDumpGen::Record(const GenRecord_S& r, std::size_t margin)
{
    const std::vector<uint8_t> b = i_Encode(r);
    if (b.size() + margin > Room())
        return false;
    m_points.push_back(i_Expected(r));
    std::memcpy(m_bytes.data() + m_pos, b.data(), b.size());
    m_pos += b.size();
    m_ends.push_back(m_pos);
    m_waypointPending = false;
    m_logPending = false;
    return true;
}

// A length of 0, or one at or past the dump size, returns every byte; otherwise the result is a
// prefix of that many bytes.
std::vector<uint8_t> LogDumpGen::Dump(std::size_t length) const
{
    if (length == 0 || length >= m_bytes.size())
        return m_bytes;
    return std::vector<uint8_t>(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

} // namespace logtest
