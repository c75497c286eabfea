// BinLogParser_C.cpp: the walk over a logger dump. Headless logger layer. Sectors are
// read in chunks of at most 2048 bytes that never cross a sector end; in a chunk the
// scan tries special records and Holux markers, then a record of the current format
// whose checksum must match. A chunk that ends before its sector does stops short of
// the bytes a record attempt might need, and the next chunk starts again there, so the
// result does not depend on where chunks begin.
#include "app/logger/BinLogParser_C.h"

#include <bit>
#include <cstring>
#include <new>

#include "app/logger/LogFormat_S.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogRecord_S.h"
#include "app/logger/RawLogStore_C.h"

namespace
{

constexpr uint8_t kStar = 0x2A;

uint16_t i_U16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t i_U32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

uint64_t i_U64(const uint8_t* p)
{
    return uint64_t{i_U32(p)} | (uint64_t{i_U32(p + 4)} << 32);
}

float i_F32(const uint8_t* p)
{
    return std::bit_cast<float>(i_U32(p));
}

double i_F64(const uint8_t* p)
{
    return std::bit_cast<double>(i_U64(p));
}

// The compact height: the upper three bytes of a single whose lowest byte is 0.
float i_F24(const uint8_t* p)
{
    return std::bit_cast<float>((uint32_t{p[0]} << 8) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 24));
}

uint64_t i_Load64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// XOR of n bytes, eight at a time.
uint8_t i_Xor(const uint8_t* p, std::size_t n)
{
    uint64_t wide = 0;
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8)
        wide ^= i_Load64(p + i);
    wide ^= wide >> 32;
    wide ^= wide >> 16;
    wide ^= wide >> 8;
    auto x = static_cast<uint8_t>(wide);
    for (; i < n; ++i)
        x ^= p[i];
    return x;
}

// End of the run of erased (0xFF) bytes that starts at s, 32 bytes a step.
std::size_t i_ErasedRunEnd(const uint8_t* d, std::size_t n, std::size_t s)
{
    constexpr uint64_t kErased = ~uint64_t{0};
    std::size_t e = s;
    while (e + 32 <= n && (i_Load64(d + e) & i_Load64(d + e + 8) & i_Load64(d + e + 16) &
                           i_Load64(d + e + 24)) == kErased)
        e += 32;
    while (e + 8 <= n && i_Load64(d + e) == kErased)
        e += 8;
    while (e < n && d[e] == 0xFF)
        ++e;
    return e;
}

bool i_Repeats(const uint8_t* p, std::size_t n, uint8_t v)
{
    for (std::size_t i = 0; i < n; ++i) {
        if (p[i] != v)
            return false;
    }
    return true;
}

bool i_IsSpecial(const uint8_t* p)
{
    return i_Repeats(p, 7, 0xAA) && i_Repeats(p + 12, 4, 0xBB);
}

// Width of field `bit` when the word holds it, else 0.
int32_t i_WidthIfSet(uint32_t word, int bit, bool compact)
{
    return (word >> bit) & 1u ? LogFieldWidth(bit, compact) : 0;
}

} // namespace

BinLogParser_C::BinLogParser_C(LogDumpSource_V& dump, int32_t family)
    : m_dump(dump), m_startFamily(family < 0 ? kFamilyStandard : family)
{
    i_Restart();
}

void BinLogParser_C::i_Restart()
{
    m_family = m_startFamily;
    m_familyFixed = m_family != kFamilyStandard;
    m_added = 0;
    SetFormat(0);
}

void BinLogParser_C::SetFormat(uint32_t word)
{
    // Family 0 decides once, on the first real word: a damaged or erased header later
    // in a standard dump must not turn the rest of the dump into the compact layout.
    if (!m_familyFixed && word != 0 && word != kKeepWord) {
        m_family = (word & kLogCompactBit) ? kFamilyM241 : kFamilyStandard;
        m_familyFixed = true;
    }
    m_word = word;
    m_compact = m_family != kFamilyStandard;
    m_fixed = LogFixedRecordSize(word, m_compact);
    m_satBlock = LogSatelliteBlockSize(word, m_compact);
    m_satOff = LogSatelliteOffset(word, m_compact);
    m_maxSize = m_fixed + (m_satBlock > 0 ? kLogMaxSatellites * m_satBlock - 4 : 0);
    m_tail = m_compact ? 1 : 2;
    m_trailer = i_WidthIfSet(word, kLogRcr, m_compact) + i_WidthIfSet(word, kLogMillisecond, m_compact) +
                i_WidthIfSet(word, kLogDistance, m_compact);
    m_reserve = m_maxSize + m_tail > 20 ? m_maxSize + m_tail : 20;

    int32_t off = 0;
    for (int bit = 0; bit < kLogOffsetCount; ++bit) {
        const bool has = (word >> bit) & 1;
        m_off[bit] = has ? off : -1;
        off += has ? LogFieldWidth(bit, m_compact) : 0;
    }
    // Families 2 and 3 write speed (4 bytes) ahead of height (3 bytes).
    if ((m_family == kFamilyGr245 || m_family == kFamilyM1000C) && m_off[kLogHeight] >= 0 &&
        m_off[kLogSpeed] >= 0) {
        m_off[kLogSpeed] = m_off[kLogHeight];
        m_off[kLogHeight] = m_off[kLogSpeed] + LogFieldWidth(kLogSpeed, true);
    }
    int32_t satPos = LogFieldWidth(kLogSid, m_compact);
    m_satEle = (word >> kLogElevation) & 1 ? satPos : -1;
    satPos += m_satEle >= 0 ? LogFieldWidth(kLogElevation, m_compact) : 0;
    m_satAzi = (word >> kLogAzimuth) & 1 ? satPos : -1;
    satPos += m_satAzi >= 0 ? LogFieldWidth(kLogAzimuth, m_compact) : 0;
    m_satSnr = (word >> kLogSnr) & 1 ? satPos : -1;
}

int32_t BinLogParser_C::Decode(LogPointList_C& out)
{
    // Every record takes at least two bytes (a '*' and its XOR, or one byte and its
    // XOR), so a large dump's list is sized once for the most the dump can hold and its
    // points are never copied. Only the room the points fill costs memory; refused room
    // just leaves the list to grow. A small dump's list grows cheaply instead.
    const uint64_t most = m_dump.Size() / 2;
    if (most >= kReserveFrom)
        out.Reserve(static_cast<int64_t>(most < INT32_MAX ? most : INT32_MAX));
    try {
        i_Walk(&out, nullptr);
    } catch (const std::bad_alloc&) {
        // Out of memory: the points decoded so far stay in the list.
    }
    return out.GetCount();
}

int32_t BinLogParser_C::DecodeRaw(RawLogStore_C& out)
{
    try {
        i_Walk(nullptr, &out);
    } catch (const std::bad_alloc&) {
        // Out of memory: the records added so far stay in the store.
    }
    return m_added;
}

void BinLogParser_C::i_ApplyHeader(uint32_t word)
{
    // Holux loggers leave the word of a new sector unwritten: keep the current one.
    if (m_compact && word == kKeepWord)
        word = m_word != 0 ? m_word : kDefaultCompactWord;
    if (word != m_word)
        SetFormat(word);
}

void BinLogParser_C::i_Walk(LogPointList_C* points, RawLogStore_C* raw)
{
    i_Restart();
    const uint64_t total = m_dump.Size();
    uint64_t pos = 0;
    while (pos < total) {
        const uint64_t sectorStart = pos - pos % kSectorSize;
        const uint64_t sectorEnd = sectorStart + kSectorSize < total ? sectorStart + kSectorSize : total;
        if (pos - sectorStart < kHeaderSize) {
            pos = sectorStart;
            if (sectorEnd - pos >= 20) {
                const std::span<const uint8_t> header = m_dump.Fetch(pos, 20);
                if (header.size() < 20)
                    return;
                i_ApplyHeader(i_U32(header.data() + 2));
            }
            pos += kHeaderSize;
            continue;
        }
        const std::size_t n = static_cast<std::size_t>(sectorEnd - pos < kChunkSize ? sectorEnd - pos : kChunkSize);
        const std::span<const uint8_t> chunk = m_dump.Fetch(pos, n);
        if (chunk.size() < n)
            return;
        pos += i_ScanChunk(chunk.data(), n, pos + n == sectorEnd, points, raw);
    }
}

// Scans one chunk and returns how far the walk may move on (at least 1 byte). When
// more of the sector follows (final false), the scan stops where a record attempt
// could need bytes beyond the chunk, and reports the start of that attempt, special
// records included, so that the next chunk repeats it with all its bytes.
std::size_t BinLogParser_C::i_ScanChunk(const uint8_t* d, std::size_t n, bool final,
                                        LogPointList_C* points, RawLogStore_C* raw)
{
    m_prefixReady = false;
    m_runEnd = 0;
    std::size_t it = 0;
    while (it < n) {
        Marks_S marks;
        const std::size_t s = i_SkipSpecials(d, n, it, marks);
        int32_t sats = 0;
        std::size_t check = 0;
        const std::size_t end = i_TryRecord(d, n, s, sats, check);
        if (end != 0) {
            if (points)
                i_EmitPoint(d + s, check - s, marks, *points);
            if (raw)
                i_EmitRaw(d + s, check - s, sats, *raw);
            it = end;
            continue;
        }
        if (!final && s + static_cast<std::size_t>(m_reserve) >= n)
            return it > 0 ? it : (s > 0 ? s : n);
        if (s >= n)
            break;
        // In a damaged region offsets are tried one by one: the running XOR of the
        // chunk then gives each checksum in one step, keeping the scan linear.
        if (!m_prefixReady && d[s] != 0xFF) {
            m_prefixXor[0] = 0;
            for (std::size_t k = 0; k < n; ++k)
                m_prefixXor[k + 1] = static_cast<uint8_t>(m_prefixXor[k] ^ d[k]);
            m_prefixReady = true;
        }
        it = i_NextStart(d, n, s, final);
    }
    return n;
}

// Consumes the special records (and in the compact walk the Holux markers) at s and
// returns the offset after them. Type 2 changes the format; markers set the marks.
std::size_t BinLogParser_C::i_SkipSpecials(const uint8_t* d, std::size_t n, std::size_t s, Marks_S& marks)
{
    for (;;) {
        if (n - s >= kSpecialSize && i_IsSpecial(d + s)) {
            if (d[s + 7] == 2)
                SetFormat(i_U32(d + s + 8));
            s += kSpecialSize;
            continue;
        }
        const std::size_t len = m_compact ? i_MarkerLength(d, n, s) : 0;
        if (len == 0)
            return s;
        marks.m_waypoint = marks.m_waypoint || d[s + 10] == 'W';
        marks.m_log = marks.m_log || d[s + 10] == 'L';
        s += len;
    }
}

// Length of a complete "HOLUX" marker at s, 0 when there is none. The M-241 sometimes
// pads its 16-byte marker with four blanks; they are taken with it, as no record can
// start with them.
std::size_t BinLogParser_C::i_MarkerLength(const uint8_t* d, std::size_t n, std::size_t s) const
{
    const bool wide = m_family == kFamilyGr245 || m_family == kFamilyM1000C;
    const std::size_t len = wide ? 20 : 16;
    if (n - s < len || std::memcmp(d + s, "HOLUX", 5) != 0)
        return 0;
    if (!wide && n - s >= 20 && i_Repeats(d + s + 16, 4, ' '))
        return 20;
    return len;
}

// Tries a record at s. On success returns the offset after its checksum, with check
// at the checksum ('*' or the XOR byte) and sats the satellite blocks it holds.
std::size_t BinLogParser_C::i_TryRecord(const uint8_t* d, std::size_t n, std::size_t s, int32_t& sats,
                                        std::size_t& check) const
{
    const std::size_t tail = static_cast<std::size_t>(m_tail);
    if (n - s < static_cast<std::size_t>(m_fixed) + tail)
        return 0;
    std::size_t len = static_cast<std::size_t>(m_fixed);
    sats = 0;
    if (m_satBlock > 0) {
        // The fixed size holds one SID field; each satellite brings its own.
        uint32_t count = i_U16(d + s + m_satOff + 2);
        count = count > kLogMaxSatellites ? kLogMaxSatellites : count;
        if (count > 0)
            len += count * static_cast<std::size_t>(m_satBlock) - 4;
        sats = static_cast<int32_t>(count);
    }
    if (n - s < len + tail)
        return 0;
    if (!m_compact)
        return i_TryStandard(d, n, s, len, check);
    if (d[s + len] != i_RangeXor(d, s, s + len) || i_Repeats(d + s, len, 0xFF))
        return 0;
    check = s + len;
    return s + len + 1;
}

// A standard record ends with '*' and the XOR of the bytes before it. The '*' is looked
// for from the expected end up to the largest record size, so a record of another
// length than expected is still found.
std::size_t BinLogParser_C::i_TryStandard(const uint8_t* d, std::size_t n, std::size_t s, std::size_t len,
                                          std::size_t& check) const
{
    std::size_t limit = s + static_cast<std::size_t>(m_maxSize);
    limit = limit < n - 2 ? limit : n - 2;
    std::size_t p = s + len;
    if (p > limit)
        return 0;
    // Most records have the expected length: their '*' is checked before any search.
    if (d[p] == kStar && d[p + 1] == i_RangeXor(d, s, p)) {
        check = p;
        return p + 2;
    }
    const uint8_t* star = d + p;
    for (;;) {
        star = static_cast<const uint8_t*>(std::memchr(star, kStar, limit + 1 - static_cast<std::size_t>(star - d)));
        if (!star)
            return 0;
        const auto q = static_cast<std::size_t>(star - d);
        if (d[q + 1] == i_RangeXor(d, s, q)) {
            check = q;
            return q + 2;
        }
        if (q >= limit)
            return 0;
        ++star;
    }
}

uint8_t BinLogParser_C::i_RangeXor(const uint8_t* d, std::size_t from, std::size_t to) const
{
    return m_prefixReady ? static_cast<uint8_t>(m_prefixXor[to] ^ m_prefixXor[from]) : i_Xor(d + from, to - from);
}

// Where the next attempt after a failure at s starts. Inside a run of erased bytes no
// attempt can succeed while everything it may read is erased; those starts are skipped.
std::size_t BinLogParser_C::i_NextStart(const uint8_t* d, std::size_t n, std::size_t s, bool final)
{
    if (d[s] != 0xFF)
        return s + 1;
    // The end of the erased run holding s is remembered, so a run is scanned once.
    if (m_runEnd <= s)
        m_runEnd = i_ErasedRunEnd(d, n, s);
    const std::size_t e = m_runEnd;
    if (final && e == n)
        return n;
    const std::size_t need = static_cast<std::size_t>(m_maxSize + m_tail);
    if (e < need)
        return s + 1;
    std::size_t last = e - need;
    if (!final) {
        const std::size_t reserve = static_cast<std::size_t>(m_reserve);
        if (n <= reserve)
            return s + 1;
        last = last < n - reserve - 1 ? last : n - reserve - 1;
    }
    return last + 1 > s + 1 ? last + 1 : s + 1;
}

void BinLogParser_C::i_ReadPosition(const uint8_t* rec, double& lat, double& lon, float& height,
                                    float& speed) const
{
    if (m_off[kLogLatitude] >= 0)
        lat = m_compact ? i_F32(rec + m_off[kLogLatitude]) : i_F64(rec + m_off[kLogLatitude]);
    if (m_off[kLogLongitude] >= 0)
        lon = m_compact ? i_F32(rec + m_off[kLogLongitude]) : i_F64(rec + m_off[kLogLongitude]);
    if (m_off[kLogHeight] >= 0)
        height = m_compact ? i_F24(rec + m_off[kLogHeight]) : i_F32(rec + m_off[kLogHeight]);
    if (m_off[kLogSpeed] >= 0) {
        const uint8_t* f = rec + m_off[kLogSpeed];
        // Families 2 and 3: signed cm/s in the first two bytes of the field.
        const bool cms = m_family == kFamilyGr245 || m_family == kFamilyM1000C;
        speed = cms ? static_cast<float>(static_cast<int16_t>(i_U16(f)) * 3600.0 / 100000.0) : i_F32(f);
    }
}

void BinLogParser_C::i_EmitPoint(const uint8_t* rec, std::size_t check, const Marks_S& marks,
                                 LogPointList_C& out) const
{
    LogPoint_S p;
    if (m_off[kLogUtc] >= 0)
        p.m_time = i_U32(rec + m_off[kLogUtc]);
    if (m_off[kLogValid] >= 0)
        p.m_valid = (i_U16(rec + m_off[kLogValid]) & 1) ? 0 : 1;
    else
        p.m_valid = m_compact ? 1 : 0;
    i_ReadPosition(rec, p.m_lat, p.m_lon, p.m_height, p.m_speed);
    p.m_pdop = m_off[kLogPdop] >= 0 ? i_U16(rec + m_off[kLogPdop]) : 0;
    p.m_hdop = m_off[kLogHdop] >= 0 ? i_U16(rec + m_off[kLogHdop]) : 0;
    p.m_vdop = m_off[kLogVdop] >= 0 ? i_U16(rec + m_off[kLogVdop]) : 0;
    // The reason sits just before the checksum, behind milliseconds and distance,
    // wherever the satellite part ended.
    if ((m_word >> kLogRcr) & 1)
        p.m_button = (i_U16(rec + check - m_trailer) & RawLogRecord_S::kReasonButton) ? 1 : 0;
    out.Add(p, marks.m_waypoint, marks.m_log);
}

void BinLogParser_C::i_EmitRaw(const uint8_t* rec, std::size_t check, int32_t sats, RawLogStore_C& out)
{
    RawLogRecord_S r;
    if (m_off[kLogUtc] >= 0)
        r.m_utc = i_U32(rec + m_off[kLogUtc]);
    if (m_off[kLogValid] >= 0)
        r.m_valid = i_U16(rec + m_off[kLogValid]);
    i_ReadPosition(rec, r.m_lat, r.m_lon, r.m_height, r.m_speed);
    if (m_off[kLogHeading] >= 0)
        r.m_heading = i_F32(rec + m_off[kLogHeading]);
    if (m_off[kLogDsta] >= 0)
        r.m_dsta = i_U16(rec + m_off[kLogDsta]);
    if (m_off[kLogDage] >= 0)
        r.m_dage = i_F32(rec + m_off[kLogDage]);
    if (m_off[kLogPdop] >= 0)
        r.m_pdop = i_U16(rec + m_off[kLogPdop]);
    if (m_off[kLogHdop] >= 0)
        r.m_hdop = i_U16(rec + m_off[kLogHdop]);
    if (m_off[kLogVdop] >= 0)
        r.m_vdop = i_U16(rec + m_off[kLogVdop]);
    if (m_off[kLogNsat] >= 0)
        r.SetSatCounts(i_U16(rec + m_off[kLogNsat]));
    for (int32_t i = 0; i < sats; ++i) {
        const uint8_t* b = rec + m_satOff + static_cast<std::size_t>(i) * m_satBlock;
        const auto idx = static_cast<std::size_t>(i);
        r.SetSatId(idx, b[0] | (b[1] != 0 ? RawSatellite_S::kUsed : 0u));
        if (m_satEle >= 0)
            r.SetSatElevation(idx, static_cast<int16_t>(i_U16(b + m_satEle)));
        if (m_satAzi >= 0)
            r.SetSatAzimuth(idx, i_U16(b + m_satAzi));
        if (m_satSnr >= 0)
            r.SetSatSnr(idx, i_U16(b + m_satSnr));
    }
    const uint8_t* after = rec + check - m_trailer;
    if ((m_word >> kLogRcr) & 1) {
        r.m_reason = i_U16(after);
        after += LogFieldWidth(kLogRcr, m_compact);
    }
    if ((m_word >> kLogMillisecond) & 1) {
        r.m_millisecond = i_U16(after);
        after += LogFieldWidth(kLogMillisecond, m_compact);
    }
    if ((m_word >> kLogDistance) & 1)
        r.m_distance = i_F64(after);
    if (out.Add(std::move(r)))
        ++m_added;
}
