// ExportText_C.h: the line builder of the export writers (KML, GPX, NMEA, CSV): appends
// literals, numbers in the printf shapes the formats use ("%f", "%d", "%02d", "%08x")
// and text escaped for XML element content or a CDATA section. Headless export layer.
// Numbers never depend on the process locale; a million-point export formats through
// here, so nothing allocates once the builder has grown to its longest line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

class ExportText_C {
public:
    void Clear() { m_text.clear(); }
    // Keeps the first n units.
    void Truncate(std::size_t n) { m_text.resize(std::min(n, m_text.size())); }
    std::u16string_view View() const { return m_text; }
    const char16_t* GetText() const { return m_text.c_str(); }
    bool IsEmpty() const { return m_text.empty(); }

    // A literal; the narrow form is for ASCII only.
    ExportText_C& Lit(std::u16string_view text);
    ExportText_C& Lit(std::string_view ascii);
    ExportText_C& Ch(char16_t c);
    // printf "%f": six decimals, rounded as printf rounds the exact binary value.
    ExportText_C& Fixed6(double value);
    // printf "%.<decimals>f" for decimals 0..17 (others are clamped).
    ExportText_C& Fixed(double value, int decimals);
    // printf "%d", and "%0<width>d" when width is above 0 (a sign counts in the width).
    ExportText_C& Int(int64_t value, int width = 0);
    // printf "%08x": eight lower-case hexadecimal digits, zero-padded.
    ExportText_C& Hex8(uint32_t value);
    // Element or attribute text: & < > " become entities; characters XML 1.0 cannot
    // carry at all (controls other than TAB, LF, CR; U+FFFE, U+FFFF; unpaired
    // surrogates) become U+FFFD, so no name can make a document unreadable.
    ExportText_C& Xml(std::u16string_view text);
    // "<![CDATA[" text "]]>", with every "]]>" inside split across two sections and the
    // same character replacement as Xml.
    ExportText_C& CData(std::u16string_view text);

private:
    void i_PutXmlChars(std::u16string_view text, bool escape);

    std::u16string m_text;
};

// True for a UTF-16 unit run that XML 1.0 accepts as a character (a surrogate pair is
// checked as a pair by the callers).
bool ExportIsXmlChar(char16_t c);
