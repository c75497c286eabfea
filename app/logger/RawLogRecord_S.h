// RawLogRecord_S.h: one fully decoded log record of a dump, every field as logged,
// with its satellite list. Headless logger layer; filled by BinLogParser_C::DecodeRaw,
// kept by RawLogStore_C, shown by the raw data manager and written to the raw CSV.
// A field that the dump's log format does not hold stays 0.
#pragma once

#include <cstdint>
#include <vector>

// One satellite of a record.
struct RawSatellite_S {
    uint32_t m_id = 0;        // satellite id in the low byte; kUsed when used in the fix
    int16_t m_elevation = 0;  // degrees
    uint16_t m_azimuth = 0;   // degrees
    uint16_t m_snr = 0;       // dB

    static constexpr uint32_t kUsed = 0x100;
};

struct RawLogRecord_S {
    // Record-reason bits.
    enum : uint16_t { kReasonTime = 0x1, kReasonSpeed = 0x2, kReasonDistance = 0x4, kReasonButton = 0x8 };

    // Every field 0, no satellites.
    void Reset() { *this = RawLogRecord_S{}; }
    // Copies every field; the copy owns its own satellite list.
    void CopyFrom(const RawLogRecord_S& other) { *this = other; }

    // High byte: satellites used; low byte: satellites in view. The satellite list is
    // not sized by it: it holds only the satellites the record itself carries, so a
    // log without satellite fields shows no made-up satellites.
    void SetSatCounts(uint16_t counts) { m_satCounts = counts; }
    // The list never holds more than a satellite count byte can tell.
    static constexpr std::size_t kMaxSatEntries = 255;

    // Grows the satellite list to n entries (at most kMaxSatEntries); never shrinks;
    // new entries are zero.
    void ResizeSatellites(std::size_t n);
    // Entry i of the satellite list, which first grows to i + 1 entries when shorter.
    // An index at or past kMaxSatEntries is ignored (false).
    bool SetSatId(std::size_t i, uint32_t id);
    bool SetSatElevation(std::size_t i, int16_t v);
    bool SetSatAzimuth(std::size_t i, uint16_t v);
    bool SetSatSnr(std::size_t i, uint16_t v);

    uint16_t GetSatCounts() const { return m_satCounts; }
    uint16_t GetSatListCount() const { return static_cast<uint16_t>(m_sats.size()); }
    const std::vector<RawSatellite_S>& Satellites() const { return m_sats; }

    uint32_t m_utc = 0;        // seconds since 1970-01-01 UTC, unsigned; 0 = no time
    uint16_t m_valid = 0;      // fix-kind bits
    double m_lat = 0.0;        // degrees, south negative
    double m_lon = 0.0;        // degrees, west negative
    float m_height = 0.0f;     // metres
    float m_speed = 0.0f;      // km/h
    float m_heading = 0.0f;    // degrees
    uint16_t m_dsta = 0;       // DGPS station
    float m_dage = 0.0f;       // DGPS data age
    uint16_t m_pdop = 0;       // hundredths
    uint16_t m_hdop = 0;
    uint16_t m_vdop = 0;
    uint16_t m_reason = 0;     // record-reason bits
    uint16_t m_millisecond = 0;
    double m_distance = 0.0;   // metres

private:
    RawSatellite_S* i_Sat(std::size_t i);

    uint16_t m_satCounts = 0;
    std::vector<RawSatellite_S> m_sats;
};
