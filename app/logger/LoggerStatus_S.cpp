// LoggerStatus_S.cpp: reset values and derived figures of the logger status record,
// and the AGPS validity's time conversions. Headless logger layer; the logger link
// fills the record, and the figures here are computed in 64 bits from its answers.
#include "app/logger/LoggerStatus_S.h"

#include "app/logger/LogFormat_S.h"

// One GPS week is 7 × 86400 = 604800 seconds. For example, week 1 with secondsOfWeek 3600 gives
// 315964800 + 604800 + 3600 = 316573200.
int64_t EpoValidity_S::GpsWeekToUnix(int64_t week, int64_t secondsOfWeek)
{
    return kGpsEpochUnix + week * 7 * 86400 + secondsOfWeek;
}

void EpoValidity_S::Init(int32_t days, int64_t start, int64_t end)
{
    m_days = days;
    m_start = start;
    m_end = end;
}

bool EpoValidity_S::GetStartFileTime(zqTime_S& out) const
{
    // The && short-circuits, so when m_days is 0 the conversion is never attempted and `out` is
    // left as the caller passed it.
    return m_days != 0 && zqTime_S::FromUnixTime(m_start, out);
}

bool EpoValidity_S::GetEndFileTime(zqTime_S& out) const
{
    return m_days != 0 && zqTime_S::FromUnixTime(m_end, out);
}

bool EpoValidity_S::GetEnd(int64_t& out) const
{
    // A zero day count means no AGPS data, so the stored end is not handed out and `out` stays
    // unchanged.
    if (m_days == 0)
        return false;
    out = m_end;
    return true;
}

void LoggerStatus_S::Reset()
{
    m_identity.Empty();
    m_firmware.Empty();
    m_modelName.Empty();
    m_loggerVersion.Empty();
    m_logName.Empty();
    m_comPort = -1;
    m_memoryUsed = -1;
    m_usedBytes = -1;
    m_periodOption = -1;
    m_logPeriod = -1;
    m_distanceOption = -1;
    m_logDistance = -1;
    m_speedOption = -1;
    m_logSpeed = -1;
    m_smartLowSpeed = -1;
    m_smartHighSpeed = -1;
    m_logStatusBit = kUnknownFlag;
    m_overwriteWhenFull = kUnknownFlag;
    m_logHeight = kUnknownFlag;
    m_logSpeedField = kUnknownFlag;
    m_logRcr = kUnknownFlag;
    m_logNameSupported = kUnknownFlag;
    m_smartLogMode = kUnknownFlag;
    m_holuxLogMode = kUnknownFlag;
    m_holuxDistanceTable = 0;
    m_logFormat = kUnknownFormat;
    m_maxRecordSize = -1;
    m_logStatus9 = -1;
    m_recordCount = -1;
    m_epo.Clear();
}

int32_t LoggerStatus_S::ComputeMemoryUsed(int64_t usedBytes, bool smallModel)
{
    if (usedBytes < 0)
        return -1;
    // Rounds up to the 64 KiB sectors begun. For example, usedBytes 65537 gives (65537 + 65535) /
    // 65536 = 2, and 0 bytes gives 0 sectors.
    const int64_t sectorsBegun = (usedBytes + 0xFFFF) / 0x10000;
    const int64_t usable = smallModel ? kUsableBytesSmall : kUsableBytes;
    // The 512 bytes per begun sector are not counted as log data. The product stays in 64 bits and
    // is cast only after the division. For example, 65537 bytes on the large model gives (65537 -
    // 1024) × 100 / 4161536 = 1.
    return static_cast<int32_t>((usedBytes - 512 * sectorsBegun) * 100 / usable);
}

int32_t LoggerStatus_S::ComputeMaxRecordSize(uint32_t word, bool compact)
{
    // The fixed part plus room for 31 satellite blocks, both widths taken from the same word and
    // compact choice.
    return LogFixedRecordSize(word, compact) + 31 * LogSatelliteBlockSize(word, compact);
}
