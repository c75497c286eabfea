// ExportText_C.h: the UTF-8 line builder of the export writers (KML, GPX, NMEA, CSV):
// appends literals, numbers in the printf shapes the formats use ("%f", "%d", "%02d",
// "%08x") and text escaped for XML element content or a CDATA section. Headless export
// layer. Numbers never depend on the process locale. A million-point export formats
// through here, so "%f" has an exact integer fast path and nothing allocates once the
// builder has grown to its longest line.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

class ExportText_C;

// A text argument of the writers: UTF-16 as the project model holds it (null reads as
// empty), or UTF-8 as an exporter built it in an ExportText_C.
class ExportStr_S {
public:
    ExportStr_S(const char16_t* text) : m_wide(text ? std::u16string_view(text) : std::u16string_view()) {}
    ExportStr_S(std::u16string_view text) : m_wide(text) {}
    ExportStr_S(const std::u16string& text) : m_wide(text) {}
    ExportStr_S(const ExportText_C& text);
    // UTF-8 (ASCII literals included).
    static ExportStr_S Utf8(std::string_view text)
    {
        ExportStr_S s(std::u16string_view{});
        s.m_narrow = text;
        s.m_isNarrow = true;
        return s;
    }

    bool IsEmpty() const { return m_isNarrow ? m_narrow.empty() : m_wide.empty(); }
    bool IsNarrow() const { return m_isNarrow; }
    std::u16string_view Wide() const { return m_wide; }
    std::string_view Narrow() const { return m_narrow; }

private:
    std::u16string_view m_wide;
    std::string_view m_narrow;
    bool m_isNarrow = false;
};

class ExportText_C {
public:
    void Clear() { m_text.clear(); }
    // Keeps the first n bytes.
    void Truncate(std::size_t n) { m_text.resize(std::min(n, m_text.size())); }
    std::string_view View() const { return m_text; }
    const char* GetText() const { return m_text.c_str(); }
    std::size_t Size() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

    // UTF-8 text (ASCII literals) as it stands.
    ExportText_C& Lit(std::string_view utf8)
    {
        m_text.append(utf8);
        return *this;
    }
    // UTF-16 text converted to UTF-8; an unpaired surrogate becomes U+FFFD.
    ExportText_C& Lit(std::u16string_view text);
    ExportText_C& Ch(char c)
    {
        m_text.push_back(c);
        return *this;
    }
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
    // surrogates; bytes that are not UTF-8) become U+FFFD, so no name can make a
    // document unreadable.
    ExportText_C& Xml(const ExportStr_S& text);
    // "<![CDATA[" text "]]>", with every "]]>" inside split across two sections and the
    // same character replacement as Xml.
    ExportText_C& CData(const ExportStr_S& text);

private:
    void i_PutXml(const ExportStr_S& text, bool escape);
    void i_PutWide(std::u16string_view text, bool escape);
    void i_PutNarrow(std::string_view text, bool escape);
    void i_PutCode(uint32_t cp, bool escape);

    std::string m_text;
};

inline ExportStr_S::ExportStr_S(const ExportText_C& text) : ExportStr_S(Utf8(text.View())) {}

// True for a character that XML 1.0 accepts.
bool ExportIsXmlChar(uint32_t cp);
