// RawLogRecord_S.cpp: the satellite list of a raw log record. Headless logger layer;
// the raw walk of the decoder fills it, the raw text forms read it. The list grows on
// demand up to one count byte's worth of satellites and never shrinks.
#include "app/logger/RawLogRecord_S.h"

void RawLogRecord_S::ResizeSatellites(std::size_t n)
{
    n = n < kMaxSatEntries ? n : kMaxSatEntries;
    if (n > m_sats.size())
        m_sats.resize(n);
}

RawSatellite_S* RawLogRecord_S::i_Sat(std::size_t i)
{
    if (i >= kMaxSatEntries)
        return nullptr;
    ResizeSatellites(i + 1);
    return &m_sats[i];
}

bool RawLogRecord_S::SetSatId(std::size_t i, uint32_t id)
{
    RawSatellite_S* s = i_Sat(i);
    if (s)
        s->m_id = id;
    return s != nullptr;
}

bool RawLogRecord_S::SetSatElevation(std::size_t i, int16_t v)
{
    RawSatellite_S* s = i_Sat(i);
    if (s)
        s->m_elevation = v;
    return s != nullptr;
}

bool RawLogRecord_S::SetSatAzimuth(std::size_t i, uint16_t v)
{
    RawSatellite_S* s = i_Sat(i);
    if (s)
        s->m_azimuth = v;
    return s != nullptr;
}

bool RawLogRecord_S::SetSatSnr(std::size_t i, uint16_t v)
{
    RawSatellite_S* s = i_Sat(i);
    if (s)
        s->m_snr = v;
    return s != nullptr;
}
