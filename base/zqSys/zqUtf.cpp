// zqUtf.cpp: UTF-16 <-> UTF-8 conversions and the char <-> UTF-16 pair of the base
// library. The UTF-16 to UTF-8 direction follows the reference ConvertUTF rules exactly
// (the text-file writer converts one unit at a time and relies on its result codes);
// the reverse direction is its mirror, with a lenient mode that lets unpaired
// surrogates (stored as 3-byte forms) come back unchanged.
#include "base/zqSys/zqUtf.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHigh(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

int Utf8Size(char32_t cp)
{
    if (cp < 0x80) return 1;
    if (cp < 0x800) return 2;
    if (cp < 0x10000) return 3;
    return 4;
}

// Writes cp in n bytes at p (n from Utf8Size).
void PutUtf8(char* p, char32_t cp, int n)
{
    static const unsigned char kLead[5] = {0, 0x00, 0xC0, 0xE0, 0xF0};
    for (int i = n - 1; i > 0; --i) {
        p[i] = static_cast<char>(0x80 | (cp & 0x3F));
        cp >>= 6;
    }
    p[0] = static_cast<char>(kLead[n] | cp);
}

// Length of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead.
int LeadLength(unsigned char b)
{
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

// Allowed range of the second byte for a lead byte (shortest form, no value above
// U+10FFFF); surrogates (ED A0..BF) are allowed only when lenient.
void SecondRange(unsigned char lead, bool lenient, unsigned char* lo, unsigned char* hi)
{
    *lo = 0x80;
    *hi = 0xBF;
    if (lead == 0xE0) *lo = 0xA0;
    else if (lead == 0xED && !lenient) *hi = 0x9F;
    else if (lead == 0xF0) *lo = 0x90;
    else if (lead == 0xF4) *hi = 0x8F;
}

enum class Dec { kOk, kIllegal, kTruncated };

// Decodes one sequence at s (s < end). On kOk sets *cp and *used; otherwise *used is the
// number of bytes that form the bad prefix (at least 1).
Dec DecodeOne(const unsigned char* s, const unsigned char* end, bool lenient, char32_t* cp,
              int* used)
{
    int n = LeadLength(s[0]);
    *used = 1;
    if (n == 0) return Dec::kIllegal;
    if (n == 1) { *cp = s[0]; return Dec::kOk; }
    unsigned char lo, hi;
    SecondRange(s[0], lenient, &lo, &hi);
    char32_t v = s[0] & (0xFF >> (n + 1));
    for (int i = 1; i < n; ++i) {
        if (s + i >= end) { *used = i; return Dec::kTruncated; }
        unsigned char b = s[i];
        unsigned char l = (i == 1) ? lo : 0x80;
        unsigned char h = (i == 1) ? hi : 0xBF;
        if (b < l || b > h) { *used = i; return Dec::kIllegal; }
        v = (v << 6) | (b & 0x3F);
    }
    *cp = v;
    *used = n;
    return Dec::kOk;
}

} // namespace

int Utf16ToUtf8(const char16_t** src, const char16_t* srcEnd, char** dst, char* dstEnd,
                int mode)
{
    const char16_t* s = *src;
    char* t = *dst;
    int rc = kUtfOk;
    while (s < srcEnd) {
        const char16_t* start = s;
        char32_t cp = *s++;
        if (IsHigh(cp)) {
            if (s >= srcEnd) { s = start; rc = kUtfSourceExhausted; break; }
            if (IsLow(*s)) {
                cp = ((cp - 0xD800) << 10) + (*s - 0xDC00) + 0x10000;
                ++s;
            } else if (mode == kUtfStrict) {
                s = start; rc = kUtfSourceIllegal; break;
            }
        } else if (IsLow(cp) && mode == kUtfStrict) {
            s = start; rc = kUtfSourceIllegal; break;
        }
        int n = Utf8Size(cp);
        if (dstEnd - t < n) { s = start; rc = kUtfTargetExhausted; break; }
        PutUtf8(t, cp, n);
        t += n;
    }
    *src = s;
    *dst = t;
    return rc;
}

int Utf8ToUtf16(const char** src, const char* srcEnd, char16_t** dst, char16_t* dstEnd,
                int mode)
{
    const auto* s = reinterpret_cast<const unsigned char*>(*src);
    const auto* end = reinterpret_cast<const unsigned char*>(srcEnd);
    char16_t* t = *dst;
    bool lenient = (mode != kUtfStrict);
    int rc = kUtfOk;
    while (s < end) {
        char32_t cp = 0;
        int used = 0;
        Dec d = DecodeOne(s, end, lenient, &cp, &used);
        if (d != Dec::kOk) {
            if (!lenient) { rc = d == Dec::kTruncated ? kUtfSourceExhausted : kUtfSourceIllegal; break; }
            cp = kReplacement;
        }
        int units = cp >= 0x10000 ? 2 : 1;
        if (dstEnd - t < units) { rc = kUtfTargetExhausted; break; }
        if (units == 2) {
            *t++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *t++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *t++ = static_cast<char16_t>(cp);
        }
        s += used;
    }
    *src = reinterpret_cast<const char*>(s);
    *dst = t;
    return rc;
}

std::string SysUtf16ToUtf8(std::u16string_view text)
{
    std::string out(text.size() * 3, '\0');
    const char16_t* s = text.data();
    char* t = out.data();
    int rc = Utf16ToUtf8(&s, text.data() + text.size(), &t, out.data() + out.size(), kUtfLenient);
    if (rc == kUtfSourceExhausted) {
        // A high surrogate ends the text: encode it alone, as lenient mode does elsewhere.
        PutUtf8(t, *s, 3);
        t += 3;
    }
    out.resize(static_cast<std::size_t>(t - out.data()));
    return out;
}

std::string SysUtf16ToUtf8(const char16_t* text)
{
    return text ? SysUtf16ToUtf8(std::u16string_view(text)) : std::string();
}

std::u16string SysUtf8ToUtf16(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    const char* s = text.data();
    char16_t* t = out.data();
    Utf8ToUtf16(&s, text.data() + text.size(), &t, out.data() + out.size(), kUtfLenient);
    out.resize(static_cast<std::size_t>(t - out.data()));
    return out;
}

std::u16string SysUtf8ToUtf16(const char* text)
{
    return text ? SysUtf8ToUtf16(std::string_view(text)) : std::u16string();
}

bool SysIsValidUtf8(std::string_view text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = s + text.size();
    while (s < end) {
        char32_t cp;
        int used;
        if (DecodeOne(s, end, false, &cp, &used) != Dec::kOk) return false;
        s += used;
    }
    return true;
}

char16_t SysCharToWchar(char c)
{
    return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
}

char16_t SysStripAccent(char16_t c)
{
    if (c < 0xC0 || c > 0xFF) return c;
    // One entry per unit U+00C0..U+00FF; 0 keeps the unit (Æ Ð × Ø Þ ß æ ð ÷ ø þ).
    static const char kBase[65] =
        "AAAAAA\0CEEEEIIII"     // C0..CF
        "\0NOOOOO\0\0UUUUY\0\0" // D0..DF
        "aaaaaa\0ceeeeiiii"     // E0..EF
        "\0nooooo\0\0uuuuy\0y"; // F0..FF
    char b = kBase[c - 0xC0];
    return b ? static_cast<char16_t>(b) : c;
}

char SysFoldToChar(char16_t c)
{
    c = SysStripAccent(c);
    if (c <= 0xFF) return static_cast<char>(static_cast<unsigned char>(c));
    if (c >= 0xFF80) return static_cast<char>(static_cast<unsigned char>(c & 0xFF));
    return '?';
}

std::u16string SysStrToWcs(std::string_view text)
{
    std::u16string out(text.size(), u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = SysCharToWchar(text[i]);
    return out;
}

std::string SysWcsToStr(std::u16string_view text)
{
    std::string out(text.size(), '\0');
    for (std::size_t i = 0; i < text.size(); ++i) out[i] = SysFoldToChar(text[i]);
    return out;
}

std::u16string SysStrToWcsStatic(const char* text)
{
    return text ? SysStrToWcs(text) : std::u16string();
}

std::string SysWcsToStrStatic(const char16_t* text)
{
    return text ? SysWcsToStr(text) : std::string();
}
