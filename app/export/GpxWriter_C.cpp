// GpxWriter_C.cpp: the GPX 1.1 writer. Headless export layer.
// Each point is built whole in the line builder and appended in one piece.
#include "app/export/GpxWriter_C.h"

#include <string_view>

#include "app/export/ExportFile.h"
#include "base/doDI/UniFile_C.h"

namespace {

constexpr std::u16string_view kGpxNs = u"http://www.topografix.com/GPX/1/1";
constexpr std::u16string_view kSchemaLocation =
    u"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd "
    u"http://www.topografix.com/GPX/gpx_overlay/0/3 http://www.topografix.com/GPX/gpx_overlay/0/3/gpx_overlay.xsd "
    u"http://www.topografix.com/GPX/gpx_modified/0/1 http://www.topografix.com/GPX/gpx_modified/0/1/gpx_modified.xsd";

std::u16string_view ViewOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

GpxWriter_C::GpxWriter_C()
{
    m_line.Lit(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")
        .Lit(u"<gpx version=\"1.1\" creator=\"")
        .Xml(kCreator)
        .Lit(u"\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns=\"")
        .Lit(kGpxNs)
        .Lit(u"\" xsi:schemaLocation=\"")
        .Lit(kSchemaLocation)
        .Lit(u"\">\r\n");
    i_Put();
}

void GpxWriter_C::i_Put()
{
    if (!m_buf.Append(m_line.View()))
        m_failed = true;
    m_line.Clear();
}

void GpxWriter_C::i_PointHead(const char16_t* tag, double lat, double lon, double ele)
{
    m_line.Ch(u'<').Lit(ViewOf(tag)).Lit(u" lat=\"").Fixed6(lat).Lit(u"\" lon=\"");
    // GPX longitudes lie in [-180, 180): the date line is written as -180.
    const std::size_t at = m_line.View().size();
    m_line.Fixed6(lon);
    if (m_line.View().substr(at) == u"180.000000") {
        m_line.Truncate(at);
        m_line.Lit(u"-180.000000");
    }
    m_line.Lit(u"\">\r\n");
    if (ele > kUnsetAltitude)
        m_line.Lit(u"<ele>").Fixed6(ele).Lit(u"</ele>\r\n");
}

void GpxWriter_C::i_Time(zqTime_S time)
{
    int y, mo, d, h, mi, s;
    if (!time.GetUtcFields(y, mo, d, h, mi, s, 0))
        return;
    m_line.Lit(u"<time>").Int(y, 4).Ch(u'-').Int(mo, 2).Ch(u'-').Int(d, 2).Ch(u'T');
    m_line.Int(h, 2).Ch(u':').Int(mi, 2).Ch(u':').Int(s, 2).Lit(u"Z</time>\r\n");
}

void GpxWriter_C::AddWaypoint(const char16_t* name, double lat, double lon, double ele, zqTime_S time)
{
    i_PointHead(u"wpt", lat, lon, ele);
    if (time.GetCount() != 0)
        i_Time(time);
    m_line.Lit(u"<name>").Xml(ViewOf(name)).Lit(u"</name>\r\n</wpt>\r\n");
    i_Put();
}

void GpxWriter_C::BeginTrack(const char16_t* name)
{
    m_line.Lit(u"<trk>\r\n<name>").Xml(ViewOf(name)).Lit(u"</name>\r\n<trkseg>\r\n");
    i_Put();
}

void GpxWriter_C::AddTrackPoint(double lat, double lon, double ele, double speedKmh, zqTime_S time)
{
    i_PointHead(u"trkpt", lat, lon, ele);
    i_Time(time);
    m_line.Lit(u"<desc>lat.=").Fixed6(lat).Lit(u", lon.=").Fixed6(lon).Lit(u", Alt.=").Fixed6(ele);
    m_line.Lit(u"m. Speed=").Fixed6(speedKmh).Lit(u"m/h.</desc>\r\n");
    m_line.Lit(u"<speed>").Fixed6(speedKmh * 1000.0 / 3600.0).Lit(u"</speed>\r\n</trkpt>\r\n");
    i_Put();
}

void GpxWriter_C::AddTrackPointNoTime(double lat, double lon, double ele)
{
    i_PointHead(u"trkpt", lat, lon, ele);
    m_line.Lit(u"<desc>lat.=").Fixed6(lat).Lit(u", lon.=").Fixed6(lon).Lit(u", Alt.=").Fixed6(ele);
    m_line.Lit(u"m.</desc>\r\n</trkpt>\r\n");
    i_Put();
}

void GpxWriter_C::EndTrack()
{
    m_line.Lit(u"</trkseg>\r\n</trk>\r\n");
    i_Put();
}

bool GpxWriter_C::SaveToFile(const char16_t* path)
{
    if (!m_closed) {
        m_line.Lit(u"</gpx>");
        i_Put();
        m_closed = true;
    }
    return !m_failed && ExportSaveText(m_buf, path, kTextEncUtf8Bom);
}
