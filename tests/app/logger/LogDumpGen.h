// LogDumpGen.h: writes synthetic logger dumps for the decoder tests: standard and
// compact record layouts, format changes by special records, Holux markers, sector
// headers (including the compact "keep the current format" word), satellite blocks,
// erased tails and sectors cut short. Test-only. Besides the bytes it keeps the points
// a correct decoder must produce from them, with the precision of the layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace logtest {

struct GenSat_S {
    uint8_t m_id = 0;
    bool m_used = false;
    int16_t m_elevation = 0;
    uint16_t m_azimuth = 0;
    uint16_t m_snr = 0;
};

// The values of one record; fields the format lacks are not written.
struct GenRecord_S {
    uint32_t m_utc = 0;
    uint16_t m_valid = 2;  // SPS
    double m_lat = 0.0;
    double m_lon = 0.0;
    float m_height = 0.0f;
    float m_speed = 0.0f;       // km/h (families 0 and 1)
    int16_t m_speedCms = 0;     // cm/s (families 2 and 3)
    float m_heading = 0.0f;
    uint16_t m_dsta = 0;
    float m_dage = 0.0f;
    uint16_t m_pdop = 0, m_hdop = 0, m_vdop = 0;
    uint8_t m_satUsed = 0, m_satView = 0;
    std::vector<GenSat_S> m_sats;
    uint16_t m_reason = 1;
    uint16_t m_millisecond = 0;
    double m_distance = 0.0;
};

// What a correct decoder reads back from a record.
struct GenPoint_S {
    int64_t m_time = 0;
    bool m_fix = true;
    double m_lat = 0.0, m_lon = 0.0;
    float m_height = 0.0f, m_speed = 0.0f;
    int32_t m_button = 0;
    bool m_waypointMark = false;
    bool m_logMark = false;
};

class LogDumpGen {
public:
    static constexpr std::size_t kSector = 0x10000;

    // family: 0 standard layout; 1 compact; 2 and 3 compact with speed in cm/s ahead of
    // height and 20-byte markers. word: the format of the first sector's header.
    LogDumpGen(int family, uint32_t word);

    // Ends the current sector (its rest stays erased) and starts the next one with this
    // header word (kKeepWord for the compact "keep the current format").
    void NextSector(uint32_t headerWord);
    void NextSector() { NextSector(m_word); }
    // A special record; type 2 changes the format of the records after it.
    void Special(uint8_t type, uint32_t value);
    // A Holux marker: 'W' waypoint or 'L' log mark; model "GR241" or "GR245".
    void Marker(char kind, const char* model = "GR241");
    // Appends one record; false (nothing written) when it would not fit the sector
    // with at least `margin` erased bytes behind it.
    bool Record(const GenRecord_S& r, std::size_t margin = 8);
    // Appends raw bytes (to damage or pad a dump on purpose).
    void Bytes(const std::vector<uint8_t>& bytes);

    // Bytes from the current write position to the end of the current sector.
    std::size_t Room() const;
    uint32_t Word() const { return m_word; }
    // Length of a record r in the current format, checksum included.
    std::size_t RecordLength(const GenRecord_S& r) const;

    // The dump: every sector full length (erased after its records), or cut to
    // `length` bytes when that is not 0.
    std::vector<uint8_t> Dump(std::size_t length = 0) const;
    // Points a correct decoder yields, with the offset of each record's first and
    // last byte, for tests that cut or damage the dump.
    const std::vector<GenPoint_S>& Points() const { return m_points; }
    const std::vector<std::size_t>& RecordEnds() const { return m_ends; }

    static constexpr uint32_t kKeepWord = 0xFFFFFFFF;

private:
    void i_Put16(std::vector<uint8_t>& b, uint16_t v) const;
    void i_Put32(std::vector<uint8_t>& b, uint32_t v) const;
    void i_PutF32(std::vector<uint8_t>& b, float v) const;
    void i_PutF64(std::vector<uint8_t>& b, double v) const;
    void i_PutSats(std::vector<uint8_t>& b, const GenRecord_S& r) const;
    void i_PutHeightSpeed(std::vector<uint8_t>& b, const GenRecord_S& r) const;
    std::vector<uint8_t> i_Encode(const GenRecord_S& r) const;
    GenPoint_S i_Expected(const GenRecord_S& r) const;
    bool i_Has(int bit) const { return (m_word >> bit) & 1u; }
    bool i_Compact() const { return m_family != 0; }

    int m_family;
    uint32_t m_word;
    std::vector<uint8_t> m_bytes;  // written sectors, the current one up to m_pos
    std::size_t m_pos = 0;
    bool m_waypointPending = false;
    bool m_logPending = false;
    std::vector<GenPoint_S> m_points;
    std::vector<std::size_t> m_ends;
};

// A sector header: log count 0xFFFF, the word, policy 0x0104 and the criteria, then
// erased bytes up to 0x200.
std::vector<uint8_t> MakeSectorHeader(uint32_t word);

} // namespace logtest
