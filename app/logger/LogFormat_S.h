// LogFormat_S.h: which fields a logger writes into each log record, as twenty flags
// (entry i = bit i of the device's 32-bit log-format word), plus the field widths of
// the two record layouts. Headless logger layer; used by the dump decoder, the status
// record, the raw-log export and the log-format settings.
// Bit 31 of a device word marks the compact (Holux) layout and has no entry; bits 20
// to 30 are ignored.
#pragma once

#include <cstdint>

// Bit numbers of the log-format word.
enum LogField : int {
    kLogUtc = 0,
    kLogValid = 1,
    kLogLatitude = 2,
    kLogLongitude = 3,
    kLogHeight = 4,
    kLogSpeed = 5,
    kLogHeading = 6,
    kLogDsta = 7,
    kLogDage = 8,
    kLogPdop = 9,
    kLogHdop = 10,
    kLogVdop = 11,
    kLogNsat = 12,
    kLogSid = 13,
    kLogElevation = 14,
    kLogAzimuth = 15,
    kLogSnr = 16,
    kLogRcr = 17,
    kLogMillisecond = 18,
    kLogDistance = 19,
    kLogFieldCount = 20,
};

// Bit 31 of a format word: the record uses the compact layout.
inline constexpr uint32_t kLogCompactBit = 0x80000000u;
// The most satellite blocks one record can hold.
inline constexpr int32_t kLogMaxSatellites = 32;

// Width in bytes of field `bit` in the standard or the compact layout; 0 for any bit
// above 19 (and for negative bits).
int32_t LogFieldWidth(int bit, bool compact);
// Bytes of a record of this format without satellites beyond the first SID field: the
// widths of every set bit 0..19 except elevation, azimuth and SNR.
int32_t LogFixedRecordSize(uint32_t word, bool compact);
// Bytes one satellite block adds: the widths of the set bits SID, elevation, azimuth
// and SNR (0 without SID, as the other three are only written inside SID blocks).
int32_t LogSatelliteBlockSize(uint32_t word, bool compact);
// Offset of the first SID field inside a record: the widths of the set bits 0..12.
int32_t LogSatelliteOffset(uint32_t word, bool compact);

struct LogFormat_S {
    // Presets for SetPreset and the constructor.
    enum : int32_t {
        kPresetNone = 0,
        kPresetBasic = 1,  // UTC, valid, latitude, longitude, height, speed, RCR
        kPresetAll = 2,    // every entry but distance
    };

    explicit LogFormat_S(int32_t preset = kPresetNone) { SetPreset(preset); }

    // Clears all entries, then sets those of the preset (any other value: none).
    void SetPreset(int32_t preset);
    // SetPreset(0), then entry i = bit i of the word for i = 0..19.
    void FromWord(uint32_t word);
    // Bit i set exactly when entry i holds 1; every other bit clear.
    uint32_t ToWord() const;

    // Entry i as a flag; false for an index outside 0..19.
    bool Get(int index) const;
    // Stores 1 or 0 in entry i; an index outside 0..19 is ignored.
    void Set(int index, bool on);

    void SetUtc(bool on) { Set(kLogUtc, on); }
    void SetValid(bool on) { Set(kLogValid, on); }
    void SetLatitude(bool on) { Set(kLogLatitude, on); }
    void SetLongitude(bool on) { Set(kLogLongitude, on); }
    void SetHeight(bool on) { Set(kLogHeight, on); }
    void SetSpeed(bool on) { Set(kLogSpeed, on); }
    void SetHeading(bool on) { Set(kLogHeading, on); }
    void SetDsta(bool on) { Set(kLogDsta, on); }
    void SetDage(bool on) { Set(kLogDage, on); }
    void SetPdop(bool on) { Set(kLogPdop, on); }
    void SetHdop(bool on) { Set(kLogHdop, on); }
    void SetVdop(bool on) { Set(kLogVdop, on); }
    void SetNsat(bool on) { Set(kLogNsat, on); }
    void SetSid(bool on) { Set(kLogSid, on); }
    void SetElevation(bool on) { Set(kLogElevation, on); }
    void SetAzimuth(bool on) { Set(kLogAzimuth, on); }
    void SetSnr(bool on) { Set(kLogSnr, on); }
    void SetRcr(bool on) { Set(kLogRcr, on); }
    void SetMillisecond(bool on) { Set(kLogMillisecond, on); }
    void SetDistance(bool on) { Set(kLogDistance, on); }

    // One byte per entry, 1 = set. A byte holding anything but 1 (written by hand or
    // loaded from an old options file) counts as clear in ToWord.
    uint8_t m_entry[kLogFieldCount] = {};
};
