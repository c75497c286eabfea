// GpxWriter_C.h: writes one GPX 1.1 document: waypoints, then tracks of one segment each,
// one element per line without indentation, saved as UTF-8 with a byte-order mark.
// Headless export layer; filled by the GPX track export (TrackExport.h). It knows
// nothing of projects. Times are UTC; speeds come in km/h.
// Track points keep the <speed> element (metres per second) that GPX 1.0 had and most
// readers still take, although the GPX 1.1 schema does not list it. Longitudes that
// round to 180 are written as -180, the same meridian, as the schema wants [-180, 180).
#pragma once

#include <cstdint>

#include "app/export/ExportBuf_C.h"
#include "app/export/ExportText_C.h"
#include "base/zqSys/zqTime_S.h"

class GpxWriter_C {
public:
    // The creator attribute of the gpx element.
    static constexpr const char* kCreator = "Kelmora Tech Inc. - https://www.kelmora.example/";
    // Altitudes at or below this are unset: no <ele> element is written for them.
    static constexpr double kUnsetAltitude = -3000.0;

    // Writes the XML declaration and the gpx start tag.
    GpxWriter_C();
    GpxWriter_C(const GpxWriter_C&) = delete;
    GpxWriter_C& operator=(const GpxWriter_C&) = delete;

    // A <wpt>; a time of 0 (or one without a calendar date) writes no <time>.
    void AddWaypoint(const ExportStr_S& name, double lat, double lon, double ele, zqTime_S time);
    void BeginTrack(const ExportStr_S& name);
    // A <trkpt> with time, description and speed; the time is left out only when it has
    // no calendar date (before 1970).
    void AddTrackPoint(double lat, double lon, double ele, double speedKmh, zqTime_S time);
    void AddTrackPointNoTime(double lat, double lon, double ele);
    void EndTrack();

    // Streams the text from now on into the side file of path instead of keeping it in
    // memory (drivers that know their target call it first); SaveToFile must then be
    // given the same path. False, with the text staying in memory, when the side file
    // cannot be made.
    bool StreamTo(const char16_t* path);

    // Appends "</gpx>" (once) and saves. False when the text could not grow or the file
    // cannot be written; an existing file is then left as it was.
    bool SaveToFile(const char16_t* path);

    const ExportBuf_C& GetBuffer() const { return m_buf; }

private:
    void i_Put();
    void i_PointHead(const char* tag, double lat, double lon, double ele);
    void i_Time(zqTime_S time);

    ExportBuf_C m_buf;
    ExportText_C m_line;
    bool m_failed = false;
    bool m_closed = false;
};
