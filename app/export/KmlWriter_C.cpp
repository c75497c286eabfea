// KmlWriter_C.cpp: the KML 2.0 document writer. Headless export layer.
// Every line is formatted into one scratch builder and appended to the text buffer; a
// failed append (the buffer cannot grow) is remembered so that the save reports it
// instead of writing a cut-off document.
#include "app/export/KmlWriter_C.h"

#include <string_view>

#include "app/export/ExportFile.h"
#include "base/doDI/UniFile_C.h"

namespace {

std::u16string_view ViewOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

bool IsEmpty(const char16_t* text)
{
    return !text || !*text;
}

}  // namespace

KmlWriter_C::KmlWriter_C()
{
    m_line.Lit(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"")
        .Lit(kNamespace)
        .Lit(u"\">\r\n<Document>\r\n");
    i_Put(m_line);
    Indent();
}

const char16_t* KmlWriter_C::FormatElement(const char16_t* tag, const char16_t* text, bool cdata)
{
    m_line.Clear();
    if (IsEmpty(text))
        return m_line.GetText();
    m_line.Lit(m_indent.View()).Ch(u'<').Lit(ViewOf(tag)).Ch(u'>');
    if (cdata)
        m_line.CData(text);
    else
        m_line.Xml(text);
    m_line.Lit(u"</").Lit(ViewOf(tag)).Lit(u">\r\n");
    return m_line.GetText();
}

const char16_t* KmlWriter_C::FormatStartTag(const char16_t* tag, const char16_t* id)
{
    m_line.Clear();
    m_line.Lit(m_indent.View()).Ch(u'<').Lit(ViewOf(tag));
    if (!IsEmpty(id))
        m_line.Lit(u" id=\"").Xml(id).Ch(u'"');
    m_line.Lit(u">\r\n");
    return m_line.GetText();
}

const char16_t* KmlWriter_C::FormatEndTag(const char16_t* tag)
{
    m_line.Clear();
    m_line.Lit(m_indent.View()).Lit(u"</").Lit(ViewOf(tag)).Lit(u">\r\n");
    return m_line.GetText();
}

const char16_t* KmlWriter_C::FormatCoordinates(double lon, double lat, double alt)
{
    m_coord.Clear();
    m_coord.Fixed6(lon).Ch(u',').Fixed6(lat).Ch(u',').Fixed6(alt);
    return m_coord.GetText();
}

void KmlWriter_C::Indent()
{
    ++m_level;
    m_indent.Ch(u'\t');
}

void KmlWriter_C::Unindent()
{
    if (m_level <= 0)
        return;
    --m_level;
    m_indent.Clear();
    for (int32_t i = 0; i < m_level; ++i)
        m_indent.Ch(u'\t');
}

void KmlWriter_C::i_Put(const char16_t* text)
{
    if (!IsEmpty(text) && !m_buf.Append(text))
        m_failed = true;
}

void KmlWriter_C::i_Put(const ExportText_C& text)
{
    if (!m_buf.Append(text.View()))
        m_failed = true;
}

void KmlWriter_C::i_Open(const char16_t* tag, const char16_t* id)
{
    i_Put(FormatStartTag(tag, id));
    Indent();
}

void KmlWriter_C::i_Close(const char16_t* tag)
{
    Unindent();
    i_Put(FormatEndTag(tag));
}

void KmlWriter_C::i_NumberElement(const char16_t* tag, double value)
{
    ExportText_C number;
    number.Fixed6(value);
    i_Element(tag, number.GetText());
}

void KmlWriter_C::i_NumberElement(const char16_t* tag, int32_t value)
{
    ExportText_C number;
    number.Int(value);
    i_Element(tag, number.GetText());
}

void KmlWriter_C::BeginStyle(const char16_t* id)
{
    i_Open(u"Style", id);
}

void KmlWriter_C::AddIconStyle(const char16_t* href)
{
    i_Open(u"IconStyle");
    i_Element(u"scale", u"0.7");
    i_Open(u"Icon");
    i_Element(u"href", href);
    i_Close(u"Icon");
    i_Close(u"IconStyle");
}

void KmlWriter_C::AddLineStyle(const char16_t* color, int32_t width)
{
    i_Open(u"LineStyle");
    i_Element(u"color", color);
    if (width > 0)
        i_NumberElement(u"width", width);
    i_Close(u"LineStyle");
}

void KmlWriter_C::EndStyle()
{
    i_Close(u"Style");
}

void KmlWriter_C::BeginFolder(const char16_t* name)
{
    i_Open(u"Folder");
    i_Element(u"name", name);
}

void KmlWriter_C::EndFolder()
{
    i_Close(u"Folder");
}

void KmlWriter_C::i_PlacemarkHead(const char16_t* name, const char16_t* styleUrl, const char16_t* description)
{
    i_Open(u"Placemark");
    i_Element(u"name", name);
    i_Put(FormatElement(u"description", description, true));
    i_Element(u"styleUrl", styleUrl);
}

void KmlWriter_C::AddPointPlacemark(const char16_t* name, const char16_t* styleUrl, const char16_t* description,
                                    double lon, double lat, double alt, int32_t range, int32_t tilt,
                                    int32_t heading)
{
    i_PlacemarkHead(name, styleUrl, description);
    i_Open(u"LookAt");
    i_NumberElement(u"longitude", lon);
    i_NumberElement(u"latitude", lat);
    i_NumberElement(u"range", range);
    i_NumberElement(u"tilt", tilt);
    i_NumberElement(u"heading", heading);
    i_Close(u"LookAt");
    i_Open(u"Point");
    i_Element(u"coordinates", FormatCoordinates(lon, lat, alt));
    i_Close(u"Point");
    i_Close(u"Placemark");
}

void KmlWriter_C::BeginLinePlacemark(const char16_t* name, const char16_t* styleUrl, const char16_t* description)
{
    i_PlacemarkHead(name, styleUrl, description);
    i_Open(u"LineString");
    i_Element(u"tessellate", u"1");
    i_Put(FormatStartTag(u"coordinates", nullptr));
}

void KmlWriter_C::AddLinePoint(double lon, double lat, double alt)
{
    FormatCoordinates(lon, lat, alt);
    m_coord.Ch(u' ');
    i_Put(m_coord);
}

void KmlWriter_C::EndLinePlacemark()
{
    i_Put(u"</coordinates>\r\n");
    i_Close(u"LineString");
    i_Close(u"Placemark");
}

bool KmlWriter_C::SaveToFile(const char16_t* path)
{
    if (!m_closed) {
        if (m_level != 1)
            return false;
        Unindent();
        i_Put(u"</Document>\r\n</kml>");
        m_closed = true;
    }
    return !m_failed && ExportSaveText(m_buf, path, kTextEncUtf8Bom);
}
