// LoggerStatus_S.h: everything known about one attached logger (identity, log name,
// memory use, logging criteria, record fields, AGPS validity), and EpoValidity_S, the
// AGPS part. Headless logger layer; filled by the logger link from the device's
// replies, read by the session, the GPS commands and the logger dialogs.
// Every field has a "not known" value of its own (empty text, -1, 0xFF; the format word
// all ones), so that a settings writer can skip whatever the user did not set.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrA_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

// AGPS (EPO) data validity. Times are whole seconds since 1970-01-01 00:00 UTC.
struct EpoValidity_S {
    // 1980-01-06 00:00:00 UTC, the start of GPS week 0, in Unix seconds.
    static constexpr int64_t kGpsEpochUnix = 315964800;

    // Unix seconds of GPS week `week` plus `secondsOfWeek` (no leap-second correction,
    // as the EPO data is dated in whole GPS hours).
    static int64_t GpsWeekToUnix(int64_t week, int64_t secondsOfWeek);

    void Init(int32_t days, int64_t start, int64_t end);
    void Clear() { Init(0, 0, 0); }
    void CopyFrom(const EpoValidity_S& other) { *this = other; }

    // False when days is 0 (no AGPS data), or when the time cannot be represented;
    // else the start (end) as a file time, UTC.
    bool GetStartFileTime(zqTime_S& out) const;
    bool GetEndFileTime(zqTime_S& out) const;
    // False when days is 0; else the end in Unix seconds.
    bool GetEnd(int64_t& out) const;

    int32_t m_days = 0;   // days of prediction data; 0 = no AGPS data
    int64_t m_start = 0;  // first second the data covers
    int64_t m_end = 0;    // last second the data covers
};

struct LoggerStatus_S {
    static constexpr uint8_t kUnknownFlag = 0xFF;
    static constexpr uint32_t kUnknownFormat = 0xFFFFFFFFu;
    // Usable log memory: 4 MiB minus one 32 KiB reserve; the 2 MiB Holux model half.
    static constexpr int64_t kUsableBytes = 0x3F8000;
    static constexpr int64_t kUsableBytesSmall = 0x1FC000;

    LoggerStatus_S() { Reset(); }

    // Every text empty, every integer -1 (the format word all ones), the flag bytes
    // m_logStatusBit .. m_holuxLogMode 0xFF, m_holuxDistanceTable 0, validity cleared.
    void Reset();
    void CopyFrom(const LoggerStatus_S& other) { *this = other; }

    // Percent of the usable memory in use: (used bytes - 512 per 64 KiB sector begun)
    // * 100 / usable bytes, rounded down, computed without overflow. -1 for a negative
    // (not known) byte count.
    static int32_t ComputeMemoryUsed(int64_t usedBytes, bool smallModel);
    // The largest record of a format as the device reports it: the fixed size plus 31
    // satellite blocks (compact widths for the Holux models).
    static int32_t ComputeMaxRecordSize(uint32_t word, bool compact);

    zqStrA_C m_identity;        // answer to the identify query ("NCSNavi" for that navigator)
    zqStrA_C m_firmware;        // release field of the firmware reply
    zqStrW_C m_modelName;       // Holux model ("M-241", "GPSport 245", "M-1000C") or empty
    zqStrA_C m_loggerVersion;   // "MTK Logger: V%f"
    zqStrA_C m_logName;         // the device's log name; the prefix of track names
    int32_t m_comPort;          // port the status was read on
    int32_t m_memoryUsed;       // percent, see ComputeMemoryUsed
    int32_t m_usedBytes;        // address of the next log write
    int32_t m_periodOption;     // option words copied from the chosen log mode
    int32_t m_logPeriod;        // seconds, at least 1
    int32_t m_distanceOption;
    int32_t m_logDistance;      // metres
    int32_t m_speedOption;
    int32_t m_logSpeed;         // km/h
    int32_t m_smartLowSpeed;    // km/h
    int32_t m_smartHighSpeed;   // km/h
    uint8_t m_logStatusBit;     // 1 logging, 0 not
    uint8_t m_overwriteWhenFull;// 1 overwrite, 0 stop
    uint8_t m_logHeight;        // format bits 0x10, 0x20 and 0x20000 as flags
    uint8_t m_logSpeedField;
    uint8_t m_logRcr;
    uint8_t m_logNameSupported; // 1 when the device knows log names
    uint8_t m_smartLogMode;     // 0 off, 1 on; 0xFF when the device has none
    uint8_t m_holuxLogMode;     // 0 by time, 1 by distance
    uint8_t m_holuxDistanceTable; // 1 when the device reported fixed distance steps
    uint32_t m_logFormat;       // the device's log-format word
    int32_t m_maxRecordSize;    // see ComputeMaxRecordSize
    int32_t m_logStatus9;       // log-status answer 9, as read
    int32_t m_recordCount;      // records in the log; a download runs only above 0
    EpoValidity_S m_epo;
};
