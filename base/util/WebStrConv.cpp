// WebStrConv.cpp: UTF-8 <-> UTF-16 for the web services. Base library.
// The decoder follows the WHATWG / Unicode "maximal subpart" rule for replacement
// characters, so a reply with a stray byte loses only that byte, never the whole text.
#include "base/util/WebStrConv.h"

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, uint32_t cp)
{
    if (cp < 0x10000) {
        out.push_back(char16_t(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 + (cp >> 10)));
    out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
}

// Lead byte: number of continuation bytes, the lead's payload and the allowed range of
// the first continuation byte (which rules out overlong forms, surrogates and values
// above U+10FFFF). False for a byte that cannot start a sequence.
bool ReadLead(uint8_t b, int& need, uint32_t& cp, uint8_t& lower, uint8_t& upper)
{
    lower = 0x80;
    upper = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        cp = b & 0x0F;
        if (b == 0xE0)
            lower = 0xA0;
        if (b == 0xED)
            upper = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        cp = b & 0x07;
        if (b == 0xF0)
            lower = 0x90;
        if (b == 0xF4)
            upper = 0x8F;
    } else {
        return false;
    }
    return true;
}

void AppendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

} // namespace

std::u16string Utf8ToStdWString(std::string_view utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const std::size_t n = utf8.size();
    std::size_t i = 0;
    while (i < n) {
        const auto b = uint8_t(utf8[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int need = 0;
        uint32_t cp = 0;
        uint8_t lower = 0, upper = 0;
        std::size_t j = i + 1;
        bool ok = ReadLead(b, need, cp, lower, upper);
        for (int k = 0; ok && k < need; ++k, ++j) {
            const uint8_t c = j < n ? uint8_t(utf8[j]) : 0;
            if (j >= n || c < lower || c > upper) {
                ok = false;
                break;
            }
            cp = cp << 6 | (c & 0x3F);
            lower = 0x80;
            upper = 0xBF;
        }
        if (ok)
            AppendCodePoint(out, cp);
        else
            out.push_back(kReplacement);  // the bytes read so far, as one character
        i = j;
    }
    return out;
}

std::string StdWStringToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string WStrToStdWString(const zqStrW_C& str)
{
    return std::u16string(str.View());
}

void StdWStringToWStr(std::u16string_view text, zqStrW_C& out)
{
    out = zqStrW_C(text);
}
