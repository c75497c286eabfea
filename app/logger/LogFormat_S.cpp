// LogFormat_S.cpp: log-format flags and the two field-width tables of log records.
// Headless logger layer; the decoder and the status record size records from here.
// Elevation, azimuth and SNR only ever appear inside satellite blocks.
#include "app/logger/LogFormat_S.h"

namespace
{

// Byte widths indexed by bit number; the layouts differ only at latitude and longitude (8 vs 4)
// and height (4 vs 3).
constexpr int32_t kStandardWidth[kLogFieldCount] = {4, 2, 8, 8, 4, 4, 4, 2, 4, 2,
                                                    2, 2, 2, 4, 2, 2, 2, 2, 2, 8};
constexpr int32_t kCompactWidth[kLogFieldCount] = {4, 2, 4, 4, 3, 4, 4, 2, 4, 2,
                                                   2, 2, 2, 4, 2, 2, 2, 2, 2, 8};

bool i_Has(uint32_t word, int bit)
{
    return (word >> bit) & 1u;
}

// Sums the widths of set bits from first to last inclusive.
int32_t i_SumWidths(uint32_t word, bool compact, int first, int last)
{
    int32_t sum = 0;
    for (int bit = first; bit <= last; ++bit) {
        if (i_Has(word, bit))
            sum += LogFieldWidth(bit, compact);
    }
    return sum;
}

} // namespace

int32_t LogFieldWidth(int bit, bool compact)
{
    if (bit < 0 || bit >= kLogFieldCount)
        return 0;
    return compact ? kCompactWidth[bit] : kStandardWidth[bit];
}

int32_t LogFixedRecordSize(uint32_t word, bool compact)
{
    // Bits 14..16 are skipped. For the basic preset (bits 0..5 and 17): standard 4+2+8+8+4+4+2 =
    // 32 bytes, compact 4+2+4+4+3+4+2 = 23.
    return i_SumWidths(word, compact, 0, kLogSid) +
           i_SumWidths(word, compact, kLogRcr, kLogFieldCount - 1);
}

int32_t LogSatelliteBlockSize(uint32_t word, bool compact)
{
    if (!i_Has(word, kLogSid))
        return 0;
    // SID through SNR, bits 13..16; all four set give 4+2+2+2 = 10 bytes per satellite in either
    // layout.
    return i_SumWidths(word, compact, kLogSid, kLogSnr);
}

int32_t LogSatelliteOffset(uint32_t word, bool compact)
{
    // Bits 0..12 end with NSAT, so the SID field follows directly after them.
    return i_SumWidths(word, compact, 0, kLogNsat);
}

void LogFormat_S::SetPreset(int32_t preset)
{
    for (uint8_t& e : m_entry)
        e = 0;
    if (preset == kPresetBasic) {
        for (int i = kLogUtc; i <= kLogSpeed; ++i)
            m_entry[i] = 1;
        m_entry[kLogRcr] = 1;
    } else if (preset == kPresetAll) {
        // The bound is exclusive, so bits 0..18 are set and distance stays clear.
        for (int i = 0; i < kLogDistance; ++i)
            m_entry[i] = 1;
    }
}

void LogFormat_S::FromWord(uint32_t word)
{
    SetPreset(kPresetNone);
    // Only bits 0..19 are kept, so the compact bit 31 is lost and ToWord never returns it.
    for (int i = 0; i < kLogFieldCount; ++i)
        m_entry[i] = i_Has(word, i) ? 1 : 0;
}

uint32_t LogFormat_S::ToWord() const
{
    uint32_t word = 0;
    for (int i = 0; i < kLogFieldCount; ++i) {
        // An entry byte holding anything other than 1 leaves its bit clear.
        if (m_entry[i] == 1)
            word |= 1u << i;
    }
    return word;
}

bool LogFormat_S::Get(int index) const
{
    return index >= 0 && index < kLogFieldCount && m_entry[index] == 1;
}

void LogFormat_S::Set(int index, bool on)
{
    if (index >= 0 && index < kLogFieldCount)
        m_entry[index] = on ? 1 : 0;
}
