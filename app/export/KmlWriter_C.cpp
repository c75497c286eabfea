// KmlWriter_C.cpp: the KML 2.0 document writer. Headless export layer.
// Every line is formatted into one scratch builder and appended to the export buffer; a
// failed append (no memory) makes the save report failure instead of writing a cut-off
// document.
#include "app/export/KmlWriter_C.h"

#include <string_view>


KmlWriter_C::KmlWriter_C()
{
    // Writes the declaration and opening tags, then Indent sets level 1. SaveToFile only closes
    // the document at that level.
    m_line.Lit("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<kml xmlns=\"")
        .Lit(kNamespace)
        .Lit("\">\r\n<Document>\r\n");
    i_Put(m_line.View());
    Indent();
}

const char* KmlWriter_C::FormatElement(const char* tag, const ExportStr_S& text, bool cdata)
{
    m_line.Clear();
    // An empty text yields "", so i_Put appends nothing and the element is left out entirely. This
    // is how the optional name, styleUrl, description and colour are omitted.
    if (text.IsEmpty())
        return m_line.GetText();
    // m_line is cleared first, so the returned text is valid only until the next Format call.
    m_line.Lit(m_indent.View()).Ch('<').Lit(tag).Ch('>');
    if (cdata)
        m_line.CData(text);
    else
        m_line.Xml(text);
    m_line.Lit("</").Lit(tag).Lit(">\r\n");
    return m_line.GetText();
}

const char* KmlWriter_C::FormatStartTag(const char* tag, const ExportStr_S& id)
{
    m_line.Clear();
    m_line.Lit(m_indent.View()).Ch('<').Lit(tag);
    if (!id.IsEmpty())
        m_line.Lit(" id=\"").Xml(id).Ch('"');
    m_line.Lit(">\r\n");
    return m_line.GetText();
}

const char* KmlWriter_C::FormatEndTag(const char* tag)
{
    m_line.Clear();
    m_line.Lit(m_indent.View()).Lit("</").Lit(tag).Lit(">\r\n");
    return m_line.GetText();
}

const char* KmlWriter_C::FormatCoordinates(double lon, double lat, double alt)
{
    // Coordinates use their own builder, so formatting a triple does not overwrite the line in
    // m_line.
    m_coord.Clear();
    m_coord.Fixed6(lon).Ch(',').Fixed6(lat).Ch(',').Fixed6(alt);
    return m_coord.GetText();
}

void KmlWriter_C::Indent()
{
    ++m_level;
    // m_indent gains one TAB per level, keeping it exactly m_level TABs long.
    m_indent.Ch('\t');
}

void KmlWriter_C::Unindent()
{
    // At level 0 the call does nothing, so extra closes cannot make the level negative.
    if (m_level <= 0)
        return;
    --m_level;
    m_indent.Truncate(static_cast<std::size_t>(m_level));
}

void KmlWriter_C::i_Put(std::string_view text)
{
    // The failure is sticky. Later appends still run, but SaveToFile will report false.
    if (!m_buf.Append(text))
        m_failed = true;
}

void KmlWriter_C::i_Open(const char* tag, const ExportStr_S& id)
{
    i_Put(FormatStartTag(tag, id));
    // The start tag is written at the outer indent before indenting, and i_Close unindents before
    // writing, so each end tag lines up with its start tag.
    Indent();
}

void KmlWriter_C::i_Close(const char* tag)
{
    Unindent();
    i_Put(FormatEndTag(tag));
}

void KmlWriter_C::i_NumberElement(const char* tag, double value)
{
    ExportText_C number;
    number.Fixed6(value);
    i_Element(tag, number);
}

void KmlWriter_C::i_NumberElement(const char* tag, int32_t value)
{
    ExportText_C number;
    number.Int(value);
    i_Element(tag, number);
}

void KmlWriter_C::BeginStyle(const ExportStr_S& id)
{
    i_Open("Style", id);
}

void KmlWriter_C::AddIconStyle(const ExportStr_S& href)
{
    i_Open("IconStyle");
    // Every icon style uses a fixed scale of 0.7.
    i_Element("scale", ExportStr_S::Utf8("0.7"));
    i_Open("Icon");
    i_Element("href", href);
    i_Close("Icon");
    i_Close("IconStyle");
}

void KmlWriter_C::AddLineStyle(const ExportStr_S& color, int32_t width)
{
    i_Open("LineStyle");
    i_Element("color", color);
    if (width > 0)
        i_NumberElement("width", width);
    i_Close("LineStyle");
}

void KmlWriter_C::EndStyle()
{
    i_Close("Style");
}

void KmlWriter_C::BeginFolder(const ExportStr_S& name)
{
    i_Open("Folder");
    i_Element("name", name);
}

void KmlWriter_C::EndFolder()
{
    i_Close("Folder");
}

void KmlWriter_C::i_PlacemarkHead(const ExportStr_S& name, const ExportStr_S& styleUrl,
                                  const ExportStr_S& description)
{
    i_Open("Placemark");
    i_Element("name", name);
    // The description is written as CDATA, unlike the other elements, which go through i_Element
    // and are escaped.
    i_Put(FormatElement("description", description, true));
    i_Element("styleUrl", styleUrl);
}

void KmlWriter_C::AddPointPlacemark(const ExportStr_S& name, const ExportStr_S& styleUrl,
                                    const ExportStr_S& description, double lon, double lat, double alt,
                                    int32_t range, int32_t tilt, int32_t heading)
{
    i_PlacemarkHead(name, styleUrl, description);
    i_Open("LookAt");
    i_NumberElement("longitude", lon);
    i_NumberElement("latitude", lat);
    i_NumberElement("range", range);
    i_NumberElement("tilt", tilt);
    i_NumberElement("heading", heading);
    i_Close("LookAt");
    i_Open("Point");
    // Fills m_coord, which is then passed as the element text.
    FormatCoordinates(lon, lat, alt);
    i_Element("coordinates", m_coord);
    i_Close("Point");
    i_Close("Placemark");
}

void KmlWriter_C::BeginLinePlacemark(const ExportStr_S& name, const ExportStr_S& styleUrl,
                                     const ExportStr_S& description)
{
    i_PlacemarkHead(name, styleUrl, description);
    i_Open("LineString");
    i_Element("tessellate", ExportStr_S::Utf8("1"));
    // The coordinates start tag takes an empty id, so no id attribute is written. Points then
    // follow on the same line.
    i_Put(FormatStartTag("coordinates", std::u16string_view()));
}

void KmlWriter_C::AddLinePoint(double lon, double lat, double alt)
{
    FormatCoordinates(lon, lat, alt);
    // Each triple ends with a blank. Two points give "1.000000,2.000000,0.000000
    // 3.000000,4.000000,0.000000 ".
    m_coord.Ch(' ');
    i_Put(m_coord.View());
}

void KmlWriter_C::EndLinePlacemark()
{
    // The end tag is written without indentation, directly after the last point.
    i_Put("</coordinates>\r\n");
    i_Close("LineString");
    i_Close("Placemark");
}

bool KmlWriter_C::SaveToFile(const char16_t* path)
{
    if (!m_closed) {
        // With unclosed elements it returns false without closing anything, so a later call can
        // still succeed once the elements are balanced.
        if (m_level != 1)
            return false;
        Unindent();
        i_Put("</Document>\r\n</kml>");
        // m_closed stops a repeated save from appending the closing tags a second time.
        m_closed = true;
    }
    // A failed append is checked first, so a cut-off buffer is never saved.
    return !m_failed && m_buf.SaveTo(path, true);
}

bool KmlWriter_C::StreamTo(const char16_t* path)
{
    return m_buf.StreamTo(path, true);
}
