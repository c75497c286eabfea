// ExportText_C.cpp: the export writers' UTF-8 line builder. Headless export layer.
// "%f" is done exactly with integers for the values tracks hold (below 2^40): the double
// is taken apart into its integer mantissa and power of two, scaled by 10^6 in 128 bits
// and rounded half to even, which is what printf does with the exact binary value.
// Anything else goes through std::to_chars, which rounds the same way.
#include "app/export/ExportText_C.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kReplacement = 0xFFFD;

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// |value| x 10^6 rounded half to even, for finite |value| < 2^40; false otherwise.
bool ScaledMicros(double value, uint64_t& out)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    uint64_t mantissa = bits & ((uint64_t(1) << 52) - 1);
    if (biased == 0x7FF)
        return false;  // infinity or NaN
    if (biased == 0) {
        out = 0;  // zero or subnormal: far below half a millionth
        return true;
    }
    mantissa |= uint64_t(1) << 52;
    const int shift = 1075 - biased;  // |value| = mantissa / 2^shift
    if (shift > 120) {                // |value| < 2^-67
        out = 0;
        return true;
    }
    if (shift < 13)                   // |value| >= 2^40, beyond the fast range
        return false;
    using U128 = unsigned __int128;
    const U128 scaled = U128(mantissa) * 1000000u;
    U128 q = scaled >> shift;
    const U128 rem = scaled - (q << shift);
    const U128 half = U128(1) << (shift - 1);
    if (rem > half || (rem == half && (q & 1)))
        ++q;
    out = static_cast<uint64_t>(q);
    return true;
}

// Two decimal digits of 0..99.
constexpr char kPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

bool ExportIsXmlChar(uint32_t cp)
{
    if (cp < 0x20)
        return cp == 0x09 || cp == 0x0A || cp == 0x0D;
    if (cp >= 0xD800 && cp <= 0xDFFF)
        return false;
    return cp != 0xFFFE && cp != 0xFFFF && cp <= 0x10FFFF;
}

ExportText_C& ExportText_C::Fixed6(double value)
{
    uint64_t micros = 0;
    if (!ScaledMicros(value, micros))
        return Fixed(value, 6);
    char buf[40];
    char* p = buf;
    if (std::signbit(value))
        *p++ = '-';  // printf keeps the sign of values that round to zero
    p = std::to_chars(p, buf + 24, micros / 1000000).ptr;
    *p++ = '.';
    const auto frac = static_cast<uint32_t>(micros % 1000000);
    std::memcpy(p, kPairs + 2 * (frac / 10000), 2);
    std::memcpy(p + 2, kPairs + 2 * (frac / 100 % 100), 2);
    std::memcpy(p + 4, kPairs + 2 * (frac % 100), 2);
    m_text.append(buf, static_cast<std::size_t>(p + 6 - buf));
    return *this;
}

ExportText_C& ExportText_C::Fixed(double value, int decimals)
{
    decimals = std::clamp(decimals, 0, 17);
    if (std::isnan(value))
        return Lit(std::signbit(value) ? std::string_view("-nan") : std::string_view("nan"));
    // The widest "%f" of a double: 309 integer digits, sign, point and 17 decimals.
    char buf[340];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    m_text.append(buf, static_cast<std::size_t>(res.ptr - buf));
    return *this;
}

ExportText_C& ExportText_C::Int(int64_t value, int width)
{
    // Calendar fields and minutes: one or two digits, by far the most numbers written.
    if (value >= 0 && value < 100 && width <= 2) {
        const char two[2] = {static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
        if (value >= 10 || width == 2)
            m_text.append(two, 2);
        else
            m_text.push_back(two[1]);
        return *this;
    }
    const uint64_t mag = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, mag);
    const int count = static_cast<int>(res.ptr - digits);
    if (value < 0)
        m_text.push_back('-');
    const int pad = std::min(width - count - (value < 0 ? 1 : 0), 64);
    if (pad > 0)
        m_text.append(static_cast<std::size_t>(pad), '0');
    m_text.append(digits, static_cast<std::size_t>(count));
    return *this;
}

ExportText_C& ExportText_C::Hex8(uint32_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    char buf[8];
    for (int i = 7; i >= 0; --i, value >>= 4)
        buf[i] = kDigits[value & 0xF];
    m_text.append(buf, 8);
    return *this;
}

void ExportText_C::i_PutCode(uint32_t cp, bool escape)
{
    if (cp < 0x80) {
        if (escape) {
            switch (cp) {
            case '&': m_text.append("&amp;"); return;
            case '<': m_text.append("&lt;"); return;
            case '>': m_text.append("&gt;"); return;
            case '"': m_text.append("&quot;"); return;
            default: break;
            }
        }
        if (ExportIsXmlChar(cp)) {
            m_text.push_back(static_cast<char>(cp));
            return;
        }
        cp = kReplacement;
    } else if (!ExportIsXmlChar(cp)) {
        cp = kReplacement;
    }
    char out[4];
    int n = 0;
    if (cp < 0x800) {
        out[n++] = static_cast<char>(0xC0 | (cp >> 6));
    } else if (cp < 0x10000) {
        out[n++] = static_cast<char>(0xE0 | (cp >> 12));
        out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    } else {
        out[n++] = static_cast<char>(0xF0 | (cp >> 18));
        out[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    out[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    m_text.append(out, static_cast<std::size_t>(n));
}

void ExportText_C::i_PutWide(std::u16string_view text, bool escape)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        uint32_t cp = text[i];
        if (IsHigh(text[i]) && i + 1 < n && IsLow(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        }
        i_PutCode(cp, escape);  // an unpaired surrogate is no XML character: U+FFFD
    }
}

void ExportText_C::i_PutNarrow(std::string_view text, bool escape)
{
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            i_PutCode(b, escape);
            ++i;
            continue;
        }
        // A well-formed sequence is copied through i_PutCode; anything else is one U+FFFD.
        const int len = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
        uint32_t cp = len == 4 ? (b & 0x07u) : len == 3 ? (b & 0x0Fu) : (b & 0x1Fu);
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= n;
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            ok = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3Fu);
        }
        ok = ok && !(len == 3 && cp < 0x800) && !(len == 4 && (cp < 0x10000 || cp > 0x10FFFF));
        i_PutCode(ok ? cp : kReplacement, escape);
        i += ok ? static_cast<std::size_t>(len) : 1;
    }
}

void ExportText_C::i_PutXml(const ExportStr_S& text, bool escape)
{
    if (text.IsNarrow())
        i_PutNarrow(text.Narrow(), escape);
    else
        i_PutWide(text.Wide(), escape);
}

ExportText_C& ExportText_C::Lit(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (uint32_t(text[i + 1]) - 0xDC00);
            ++i;
        } else if (IsHigh(text[i]) || IsLow(text[i])) {
            cp = kReplacement;
        }
        if (cp < 0x80)
            m_text.push_back(static_cast<char>(cp));
        else
            i_PutCode(cp, false);
    }
    return *this;
}

ExportText_C& ExportText_C::Xml(const ExportStr_S& text)
{
    i_PutXml(text, true);
    return *this;
}

ExportText_C& ExportText_C::CData(const ExportStr_S& text)
{
    // Escaping off: the text is written as it stands, only "]]>" needs care, and it is
    // found after the conversion so that it is found whatever the input encoding.
    const std::size_t start = m_text.size();
    i_PutXml(text, false);
    std::string body = m_text.substr(start);
    m_text.resize(start);
    m_text.append("<![CDATA[");
    std::size_t from = 0;
    for (std::size_t at = body.find("]]>"); at != std::string::npos; at = body.find("]]>", from)) {
        m_text.append(body, from, at + 2 - from);
        m_text.append("]]><![CDATA[");
        from = at + 2;
    }
    m_text.append(body, from);
    m_text.append("]]>");
    return *this;
}
