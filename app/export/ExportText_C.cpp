// ExportText_C.cpp: the export writers' line builder. Headless export layer.
// Doubles go through std::to_chars, which rounds the exact binary value like printf and
// never looks at the locale; the result is widened unit by unit.
#include "app/export/ExportText_C.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void Widen(std::u16string& out, const char* first, const char* last)
{
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(last - first));
    char16_t* dst = out.data() + at;
    for (const char* p = first; p != last; ++p)
        *dst++ = static_cast<unsigned char>(*p);
}

}  // namespace

bool ExportIsXmlChar(char16_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    return c != 0xFFFE && c != 0xFFFF;
}

ExportText_C& ExportText_C::Lit(std::u16string_view text)
{
    m_text.append(text);
    return *this;
}

ExportText_C& ExportText_C::Lit(std::string_view ascii)
{
    Widen(m_text, ascii.data(), ascii.data() + ascii.size());
    return *this;
}

ExportText_C& ExportText_C::Ch(char16_t c)
{
    m_text.push_back(c);
    return *this;
}

ExportText_C& ExportText_C::Fixed6(double value)
{
    return Fixed(value, 6);
}

ExportText_C& ExportText_C::Fixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 17);
    // The widest "%f" of a double: 309 integer digits, sign, point and 17 decimals.
    char buf[340];
    if (std::isnan(value)) {
        // printf writes "nan" / "-nan"; to_chars agrees, but say it plainly.
        return Lit(std::signbit(value) ? std::string_view("-nan") : std::string_view("nan"));
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    Widen(m_text, buf, res.ptr);
    return *this;
}

ExportText_C& ExportText_C::Int(int64_t value, int width)
{
    char buf[32];
    char* p = buf;
    uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (value < 0)
        *p++ = '-';
    char digits[24];
    auto res = std::to_chars(digits, digits + sizeof digits, mag);
    const int count = static_cast<int>(res.ptr - digits);
    for (int pad = width - count - (value < 0 ? 1 : 0); pad > 0 && p < buf + sizeof buf; --pad)
        *p++ = '0';
    Widen(m_text, buf, p);
    Widen(m_text, digits, res.ptr);
    return *this;
}

ExportText_C& ExportText_C::Hex8(uint32_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char buf[8];
    for (int i = 7; i >= 0; --i, value >>= 4)
        buf[i] = kDigits[value & 0xF];
    Widen(m_text, buf, buf + 8);
    return *this;
}

void ExportText_C::i_PutXmlChars(std::u16string_view text, bool escape)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (IsHigh(c)) {
            if (i + 1 < n && IsLow(text[i + 1])) {
                m_text.push_back(c);
                m_text.push_back(text[++i]);
            } else {
                m_text.push_back(kReplacement);
            }
            continue;
        }
        if (IsLow(c) || !ExportIsXmlChar(c)) {
            m_text.push_back(kReplacement);
            continue;
        }
        if (escape) {
            switch (c) {
            case u'&': m_text.append(u"&amp;"); continue;
            case u'<': m_text.append(u"&lt;"); continue;
            case u'>': m_text.append(u"&gt;"); continue;
            case u'"': m_text.append(u"&quot;"); continue;
            default: break;
            }
        }
        m_text.push_back(c);
    }
}

ExportText_C& ExportText_C::Xml(std::u16string_view text)
{
    i_PutXmlChars(text, true);
    return *this;
}

ExportText_C& ExportText_C::CData(std::u16string_view text)
{
    m_text.append(u"<![CDATA[");
    // "]]>" would end the section: close it after "]]" and open a new one for ">".
    std::size_t from = 0;
    for (std::size_t at = text.find(u"]]>"); at != std::u16string_view::npos; at = text.find(u"]]>", from)) {
        i_PutXmlChars(text.substr(from, at + 2 - from), false);
        m_text.append(u"]]><![CDATA[");
        from = at + 2;
    }
    i_PutXmlChars(text.substr(from), false);
    m_text.append(u"]]>");
    return *this;
}
