// NmeaWriter_C.h: writes track points as NMEA 0183 sentences, one $GPGGA, $GPRMC and
// $GPGSA line per fix in the order a logger sends them, saved as UTF-8 without a mark.
// Headless export layer; filled by the NMEA track export (TrackExport.h).
// Positions are "ddmm.mmmm" / "dddmm.mmmm" with zero-padded degrees and the minutes
// rounded to four decimals and carried into the degrees (never "60.0000"); a fix whose
// time has no calendar date (before 1970) gets empty time and date fields.
#pragma once

#include <cstdint>
#include <string>

#include "app/export/ExportBuf_C.h"
#include "app/export/ExportText_C.h"
#include "base/zqSys/zqTime_S.h"

class NmeaWriter_C {
public:
    // The fixed GSA sentence written after every fix (its checksum is that of its body).
    static constexpr const char* kGsaLine = "$GPGSA,A,3,,,,,,,,,,,,,0.0,0.0,0.0*32\r\n";

    NmeaWriter_C() = default;
    NmeaWriter_C(const NmeaWriter_C&) = delete;
    NmeaWriter_C& operator=(const NmeaWriter_C&) = delete;

    // Streams the text from now on into the side file of path instead of keeping it in
    // memory (drivers that know their target call it first); SaveToFile must then be
    // given the same path. False, with the text staying in memory, when the side file
    // cannot be made.
    bool StreamTo(const char16_t* path);

    // Appends $GPGGA, $GPRMC and $GPGSA for one fix. Speed in km/h (written in knots),
    // course in degrees, altitude in metres.
    void AddFix(double lat, double lon, double alt, double speedKmh, double course, zqTime_S time);
    // False when nothing was written, the text could not grow or the file cannot be
    // written; an existing file is then left as it was.
    bool SaveToFile(const char16_t* path);

    const ExportBuf_C& GetBuffer() const { return m_buf; }

    // The coordinate field pair "ddmm.mmmm,N" (degreeDigits 2) or "dddmm.mmmm,E" (3).
    static void FormatCoordinate(ExportText_C& out, double value, int degreeDigits, char positive, char negative);
    // Two upper-case hexadecimal digits of the XOR of the low 8 bits of every unit.
    static void FormatChecksum(ExportText_C& out, std::string_view body);

private:
    // Frames the body as "$" body "*" checksum CR LF and appends it.
    void i_Sentence();

    ExportBuf_C m_buf;
    ExportText_C m_body;
    ExportText_C m_line;
    ExportText_C m_lat;
    ExportText_C m_lon;
    bool m_failed = false;
};
