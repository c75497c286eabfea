// GpxWriter_C.cpp: the GPX 1.1 writer. Headless export layer.
// Each point is built whole in the line builder and appended in one piece.
#include "app/export/GpxWriter_C.h"

#include <string_view>

#include "app/export/ExportTime.h"

namespace {

// Written verbatim into the xmlns and xsi:schemaLocation attributes of the gpx start tag.
constexpr std::string_view kGpxNs = "http://www.topografix.com/GPX/1/1";
constexpr std::string_view kSchemaLocation =
    "http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
    "http://www.topografix.com/GPX/gpx_overlay/0/3 http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
    "http://www.topografix.com/GPX/gpx_modified/0/1 http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd";

}  // namespace

// The header is put at once, so the buffer already holds the declaration and start tag before any
// point. The creator text is escaped by Xml.
GpxWriter_C::GpxWriter_C()
{
    m_line.Lit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")
        .Lit("<gpx version=\"1.1\" creator=\"")
        .Xml(ExportStr_S::Utf8(kCreator))
        .Lit("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"")
        .Lit(kGpxNs)
        .Lit("\" xsi:schemaLocation=\"")
        .Lit(kSchemaLocation)
        .Lit("\">\r\n");
    i_Put();
}

// A failed Append is only remembered: later writes go on, and SaveToFile refuses to save. The line
// is cleared either way, so the next element starts empty.
void GpxWriter_C::i_Put()
{
    if (!m_buf.Append(m_line.View()))
        m_failed = true;
    m_line.Clear();
}

void GpxWriter_C::i_PointHead(const char* tag, double lat, double lon, double ele)
{
    m_line.Ch('<').Lit(tag).Lit(" lat=\"").Fixed6(lat).Lit("\" lon=\"");
    // GPX longitudes lie in [-180, 180): the date line is written as -180.
    const std::size_t at = m_line.Size();
    m_line.Fixed6(lon);
    if (m_line.View().substr(at) == "180.000000") {
        m_line.Truncate(at);
        m_line.Lit("-180.000000");
    }
    m_line.Lit("\">\r\n");
    if (ele > kUnsetAltitude)
        m_line.Lit("<ele>").Fixed6(ele).Lit("</ele>\r\n");
}

// A time that ExportUtcFields rejects writes nothing, so the point has no <time>. The fields are
// zero-padded, as in 2009-03-05T07:08:09Z.
void GpxWriter_C::i_Time(zqTime_S time)
{
    ExportTimeFields_S f;
    if (!ExportUtcFields(time, 0, f))
        return;
    m_line.Lit("<time>").Int(f.year, 4).Ch('-').Int(f.month, 2).Ch('-').Int(f.day, 2).Ch('T');
    m_line.Int(f.hour, 2).Ch(':').Int(f.minute, 2).Ch(':').Int(f.second, 2).Lit("Z</time>\r\n");
}

void GpxWriter_C::AddWaypoint(const ExportStr_S& name, double lat, double lon, double ele, zqTime_S time)
{
    i_PointHead("wpt", lat, lon, ele);
    // A count of 0 skips the time. Any other time can still be dropped by i_Time when it is out of
    // range.
    if (time.GetCount() != 0)
        i_Time(time);
    m_line.Lit("<name>").Xml(name).Lit("</name>\r\n</wpt>\r\n");
    i_Put();
}

void GpxWriter_C::BeginTrack(const ExportStr_S& name)
{
    m_line.Lit("<trk>\r\n<name>").Xml(name).Lit("</name>\r\n<trkseg>\r\n");
    i_Put();
}

void GpxWriter_C::AddTrackPoint(double lat, double lon, double ele, double speedKmh, zqTime_S time)
{
    i_PointHead("trkpt", lat, lon, ele);
    i_Time(time);
    m_line.Lit("<desc>lat.=").Fixed6(lat).Lit(", lon.=").Fixed6(lon).Lit(", Alt.=").Fixed6(ele);
    m_line.Lit("m. Speed=").Fixed6(speedKmh).Lit("m/h.</desc>\r\n");
    // Converted from km/h to m/s, so 36 km/h gives 10.000000. The description keeps the km/h
    // value.
    m_line.Lit("<speed>").Fixed6(speedKmh * 1000.0 / 3600.0).Lit("</speed>\r\n</trkpt>\r\n");
    i_Put();
}

void GpxWriter_C::AddTrackPointNoTime(double lat, double lon, double ele)
{
    i_PointHead("trkpt", lat, lon, ele);
    m_line.Lit("<desc>lat.=").Fixed6(lat).Lit(", lon.=").Fixed6(lon).Lit(", Alt.=").Fixed6(ele);
    m_line.Lit("m.</desc>\r\n</trkpt>\r\n");
    i_Put();
}

void GpxWriter_C::EndTrack()
{
    m_line.Lit("</trkseg>\r\n</trk>\r\n");
    i_Put();
}

// m_closed stops "</gpx>" from being appended again when the save is retried.
bool GpxWriter_C::SaveToFile(const char16_t* path)
{
    if (!m_closed) {
        m_line.Lit("</gpx>");
        i_Put();
        m_closed = true;
    }
    // After any failed append the file is not written.
    return !m_failed && m_buf.SaveTo(path, true);
}

bool GpxWriter_C::StreamTo(const char16_t* path)
{
    return m_buf.StreamTo(path, true);
}
