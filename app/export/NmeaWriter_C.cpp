// NmeaWriter_C.cpp: the NMEA 0183 writer. Headless export layer.
// Coordinates are rounded once, to whole ten-thousandths of a minute, so the degree and
// minute fields always agree (47.9999999 degrees is "4800.0000", not "4760.0000").
// GGA goes before RMC, as receivers send them: readers take an RMC as the rest of the fix
// whose GGA came just before it (gpsbabel otherwise gives each point its neighbour's time).
#include "app/export/NmeaWriter_C.h"

#include <cmath>

#include "app/export/ExportTime.h"

namespace {

constexpr int64_t kUnitsPerMinute = 10000;        // four decimals of a minute
constexpr int64_t kUnitsPerDegree = 60 * kUnitsPerMinute;

}  // namespace

void NmeaWriter_C::FormatCoordinate(ExportText_C& out, double value, int degreeDigits, char positive, char negative)
{
    const char hemisphere = value < 0 ? negative : positive;
    double mag = std::fabs(value);
    if (!std::isfinite(mag) || mag > 1e9)
        mag = 0.0;  // no position at all; keeps the rounding below in range
    const int64_t units = std::llround(mag * double(kUnitsPerDegree));
    const int64_t degrees = units / kUnitsPerDegree;
    const int64_t rest = units % kUnitsPerDegree;
    out.Int(degrees, degreeDigits).Int(rest / kUnitsPerMinute, 2).Ch('.').Int(rest % kUnitsPerMinute, 4);
    out.Ch(',').Ch(hemisphere);
}

void NmeaWriter_C::FormatChecksum(ExportText_C& out, std::string_view body)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    out.Ch(kHex[sum >> 4]).Ch(kHex[sum & 0xF]);
}

void NmeaWriter_C::i_Sentence()
{
    m_line.Clear();
    m_line.Ch('$').Lit(m_body.View()).Ch('*');
    FormatChecksum(m_line, m_body.View());
    m_line.Lit("\r\n");
    if (!m_buf.Append(m_line.View()))
        m_failed = true;
}

void NmeaWriter_C::AddFix(double lat, double lon, double alt, double speedKmh, double course, zqTime_S time)
{
    m_lat.Clear();
    m_lon.Clear();
    FormatCoordinate(m_lat, lat, 2, 'N', 'S');
    FormatCoordinate(m_lon, lon, 3, 'E', 'W');
    ExportTimeFields_S f;
    const bool timed = ExportUtcFields(time, 0, f);
    const double knots = speedKmh == 0.0 ? 0.0 : speedKmh / 1.852;

    m_body.Clear();
    m_body.Lit("GPGGA,");
    if (timed)
        m_body.Int(f.hour, 2).Int(f.minute, 2).Int(f.second, 2);
    m_body.Ch(',').Lit(m_lat.View()).Ch(',').Lit(m_lon.View()).Lit(",1,00,0.0,");
    m_body.Fixed6(alt).Lit(",M,0.0,M,,");
    i_Sentence();

    m_body.Clear();
    m_body.Lit("GPRMC,");
    if (timed)
        m_body.Int(f.hour, 2).Int(f.minute, 2).Int(f.second, 2);
    m_body.Lit(",A,").Lit(m_lat.View()).Ch(',').Lit(m_lon.View()).Ch(',');
    m_body.Fixed6(knots).Ch(',').Fixed6(course).Ch(',');
    if (timed)
        m_body.Int(f.day, 2).Int(f.month, 2).Int(f.year % 100, 2);
    m_body.Lit(",,");
    i_Sentence();

    if (!m_buf.Append(kGsaLine))
        m_failed = true;
}

bool NmeaWriter_C::SaveToFile(const char16_t* path)
{
    return !m_failed && m_buf.SaveTo(path, false);
}

bool NmeaWriter_C::StreamTo(const char16_t* path)
{
    return m_buf.StreamTo(path, false);
}
