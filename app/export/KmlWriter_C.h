// KmlWriter_C.h: writes one KML 2.0 document for Google Earth: styles, folders, point
// placemarks with a camera view and line placemarks, one element per line, indented by
// one TAB per level, saved as UTF-8 with a byte-order mark. Headless export layer; the
// track and project KML exports (KmlExport.h, qorvProjExport_C.h) and the KMZ export
// fill it. It knows nothing of projects.
// Names, ids and references are escaped as element or attribute text and descriptions go
// into CDATA split around "]]>", so no text can make the document unreadable.
#pragma once

#include <cstdint>

#include "app/export/ExportBuf_C.h"
#include "app/export/ExportText_C.h"

class KmlWriter_C {
public:
    // The default namespace of KML 2.0.
    static constexpr const char* kNamespace = "http://earth.google.com/kml/2.0";

    // Writes the XML declaration, the kml and Document start tags; level 1.
    KmlWriter_C();
    KmlWriter_C(const KmlWriter_C&) = delete;
    KmlWriter_C& operator=(const KmlWriter_C&) = delete;

    // ---- Formatting (returns the UTF-8 line or coordinate scratch; appends nothing) ----
    const char* GetIndent() const { return m_indent.GetText(); }
    // "" for an empty text; else indent "<tag>" text "</tag>" CR LF, the text escaped, or
    // in a CDATA section when cdata is set.
    const char* FormatElement(const char* tag, const ExportStr_S& text, bool cdata);
    // indent "<tag id=\"id\">" CR LF when the id is given and not empty, else "<tag>".
    const char* FormatStartTag(const char* tag, const ExportStr_S& id);
    const char* FormatEndTag(const char* tag);
    // "%f,%f,%f" of longitude, latitude, altitude.
    const char* FormatCoordinates(double lon, double lat, double alt);
    void Indent();
    void Unindent();
    int32_t GetLevel() const { return m_level; }

    // ---- Writing ----
    void BeginStyle(const ExportStr_S& id);
    void AddIconStyle(const ExportStr_S& href);
    // The colour element is left out for an empty colour text, the width element for a
    // width of 0 or less.
    void AddLineStyle(const ExportStr_S& color, int32_t width);
    void EndStyle();
    void BeginFolder(const ExportStr_S& name);
    void EndFolder();
    // No styleUrl element for an empty reference, no description element for an empty
    // description.
    void AddPointPlacemark(const ExportStr_S& name, const ExportStr_S& styleUrl, const ExportStr_S& description,
                           double lon, double lat, double alt, int32_t range, int32_t tilt, int32_t heading);
    // Opens Placemark and LineString and writes the coordinates start tag; the points
    // follow on one line.
    void BeginLinePlacemark(const ExportStr_S& name, const ExportStr_S& styleUrl, const ExportStr_S& description);
    // One coordinate triple and a blank, no indentation and no line end.
    void AddLinePoint(double lon, double lat, double alt);
    void EndLinePlacemark();

    // Streams the text from now on into the side file of path instead of keeping it in
    // memory (drivers that know their target call it first); SaveToFile must then be
    // given the same path. False, with the text staying in memory, when the side file
    // cannot be made.
    bool StreamTo(const char16_t* path);

    // Closes the Document and kml elements (once) and saves the document. False when the
    // elements opened are not all closed (level is not 1), when the text could not grow,
    // or when the file cannot be written; an existing file is then left as it was.
    bool SaveToFile(const char16_t* path);

    // The document so far (tests look at it).
    const ExportBuf_C& GetBuffer() const { return m_buf; }

private:
    void i_Put(std::string_view text);
    void i_Open(const char* tag, const ExportStr_S& id = std::u16string_view());
    void i_Close(const char* tag);
    void i_Element(const char* tag, const ExportStr_S& text) { i_Put(FormatElement(tag, text, false)); }
    void i_NumberElement(const char* tag, double value);
    void i_NumberElement(const char* tag, int32_t value);
    void i_PlacemarkHead(const ExportStr_S& name, const ExportStr_S& styleUrl, const ExportStr_S& description);

    ExportBuf_C m_buf;
    int32_t m_level = 0;
    ExportText_C m_indent;  // exactly m_level TABs
    ExportText_C m_line;    // the last formatted line
    ExportText_C m_coord;   // the last formatted coordinate triple
    bool m_failed = false;  // some text could not be appended
    bool m_closed = false;  // SaveToFile closed the document
};
