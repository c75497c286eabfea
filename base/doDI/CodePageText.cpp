// CodePageText.cpp: conversions between UTF-16 and Windows code pages for CStdioFileEx.
// Base library (text-file module). Code pages are known by their Windows numbers (the
// stored and documented values) and converted with ICU; UTF-8 (65001) is done here.
// Characters a code page lacks become '#', after composing base letters with their
// accents where the code page has the composed letter.
#include "base/doDI/CStdioFileEx.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <unicode/ucnv.h>
#include <unicode/unorm2.h>

#include "base/zqSys/zqUtf.h"

namespace {

// The Windows number for UTF-8, which is converted here without ICU.
constexpr int kUtf8CodePage = 65001;

// Closes the ICU converter on every return path.
struct ConverterCloser {
    void operator()(UConverter* c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// The value -1 becomes the locale's code page number; every other value passes through unchanged.
int ResolveCodePage(int codePage)
{
    return codePage == CStdioFileEx::kAnsiCodePage ? CStdioFileEx::LocaleAnsiCodePage() : codePage;
}

// An ICU converter for a Windows code page number; null when ICU knows none.
ConverterPtr OpenConverter(int codePage)
{
    // Up to three candidate ICU names are tried in order, and empty ones are skipped.
    std::string names[3];
    if (codePage == 20127) {
        names[0] = "US-ASCII";
    } else if (codePage >= 28591 && codePage <= 28606) {
        // Example: 28592 gives "ISO-8859-2"; the range 28591 to 28606 covers ISO-8859-1 through
        // 16.
        names[0] = "ISO-8859-" + std::to_string(codePage - 28590);
    } else if (codePage == 20866) {
        names[0] = "KOI8-R";
    } else if (codePage == 21866) {
        names[0] = "KOI8-U";
    } else if (codePage == 20932) {
        names[0] = "EUC-JP";
    } else if (codePage > 0) {
        const std::string n = std::to_string(codePage);
        names[0] = "windows-" + n;
        names[1] = "cp" + n;
        names[2] = "ibm-" + n;
    }
    for (const std::string& name : names) {
        if (name.empty())
            continue;
        UErrorCode err = U_ZERO_ERROR;
        ConverterPtr cnv(ucnv_open(name.c_str(), &err));
        // The first name ICU opens wins.
        if (cnv && !U_FAILURE(err))
            return cnv;
    }
    return nullptr;
}

// Lone surrogates become U+FFFD, as the platform's UTF-8 conversion does.
std::string WideToUtf8(std::u16string_view text)
{
    std::u16string clean(text);
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const char16_t c = clean[i];
        // A well-formed high/low pair is stepped over whole; any other surrogate becomes U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < clean.size() && clean[i + 1] >= 0xDC00 &&
            clean[i + 1] <= 0xDFFF) {
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            clean[i] = 0xFFFD;
        }
    }
    return SysUtf16ToUtf8(clean);
}

// NFC composition, so a base letter followed by a combining accent becomes one precomposed letter
// that a code page can map. The input comes back unchanged when ICU fails or the text is empty.
std::u16string Compose(std::u16string_view text)
{
    UErrorCode err = U_ZERO_ERROR;
    const UNormalizer2* nfc = unorm2_getNFCInstance(&err);
    if (U_FAILURE(err) || text.empty())
        return std::u16string(text);
    const int32_t len = static_cast<int32_t>(text.size());
    // Room for three output units per input unit, plus one. If NFC needs more, the error path
    // returns the input as it was.
    std::u16string out(text.size() * 3 + 1, u'\0');
    const int32_t got = unorm2_normalize(nfc, text.data(), len, out.data(),
                                         static_cast<int32_t>(out.size()), &err);
    if (U_FAILURE(err))
        return std::u16string(text);
    out.resize(static_cast<std::size_t>(got));
    return out;
}

}  // namespace

bool CodePageFromWide(std::u16string_view text, int codePage, std::string& out)
{
    out.clear();
    codePage = ResolveCodePage(codePage);
    if (codePage == kUtf8CodePage) {
        out = WideToUtf8(text);
        return true;
    }
    ConverterPtr cnv = OpenConverter(codePage);
    if (!cnv)
        return false;
    UErrorCode err = U_ZERO_ERROR;
    // Makes unmappable characters come out as '#' instead of ICU's own substitute.
    ucnv_setSubstChars(cnv.get(), "#", 1, &err);
    const std::u16string composed = Compose(text);
    if (composed.empty())
        return true;
    const int32_t len = static_cast<int32_t>(composed.size());
    err = U_ZERO_ERROR;
    // A preflight pass with no buffer. ICU reports the needed length with U_BUFFER_OVERFLOW_ERROR,
    // which is expected here and not a failure.
    const int32_t need = ucnv_fromUChars(cnv.get(), nullptr, 0, composed.data(), len, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return false;
    // One extra byte gives ICU room for its terminator; the resize at the end drops it.
    out.resize(static_cast<std::size_t>(need) + 1);
    err = U_ZERO_ERROR;
    // Clears the converter state the preflight pass left behind.
    ucnv_reset(cnv.get());
    const int32_t got = ucnv_fromUChars(cnv.get(), out.data(), need + 1, composed.data(), len, &err);
    if (U_FAILURE(err))
        return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

bool CodePageToWide(std::string_view text, int codePage, std::u16string& out)
{
    out.clear();
    codePage = ResolveCodePage(codePage);
    if (codePage == kUtf8CodePage) {
        out = SysUtf8ToUtf16(text);
        return true;
    }
    ConverterPtr cnv = OpenConverter(codePage);
    if (!cnv)
        return false;
    // This comes after the converter check, so empty text still gives false for an unknown code
    // page.
    if (text.empty())
        return true;
    const int32_t len = static_cast<int32_t>(text.size());
    UErrorCode err = U_ZERO_ERROR;
    const int32_t need = ucnv_toUChars(cnv.get(), nullptr, 0, text.data(), len, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err))
        return false;
    out.resize(static_cast<std::size_t>(need) + 1);
    err = U_ZERO_ERROR;
    ucnv_reset(cnv.get());
    const int32_t got = ucnv_toUChars(cnv.get(), out.data(), need + 1, text.data(), len, &err);
    if (U_FAILURE(err))
        return false;
    out.resize(static_cast<std::size_t>(got));
    return true;
}

int CStdioFileEx::LocaleAnsiCodePage()
{
    // The empty name takes LC_CTYPE from the environment, as setlocale does.
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!loc)
        return kUtf8CodePage;
    std::string set = nl_langinfo_l(CODESET, loc);
    freelocale(loc);
    for (char& c : set)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (set.rfind("ISO-8859-", 0) == 0)
        return 28590 + std::atoi(set.c_str() + 9);
    // Example: "CP1251" gives 1251. The digit check keeps a bare "CP", or "CP" followed by
    // letters, from being parsed.
    if (set.rfind("CP", 0) == 0 && set.size() > 2 && std::isdigit(static_cast<unsigned char>(set[2])))
        return std::atoi(set.c_str() + 2);
    static const struct {
        const char* name;
        int codePage;
    } kKnown[] = {{"KOI8-R", 20866}, {"KOI8-U", 21866}, {"EUC-JP", 20932}, {"SHIFT_JIS", 932},
                  {"GB2312", 936},   {"GBK", 936},      {"GB18030", 54936}, {"BIG5", 950},
                  {"BIG5-HKSCS", 950}, {"EUC-KR", 949}};
    for (const auto& k : kKnown) {
        if (set == k.name)
            return k.codePage;
    }
    return kUtf8CodePage;  // UTF-8, and the plain C locale that names no code set
}

int ToWideText(const char* text, char16_t* buf, int bufChars, int codePage)
{
    // The buffer is zeroed first, so it is terminated on success and left all zero on every
    // failure after this check.
    if (!buf || bufChars <= 0)
        return 0;
    std::memset(buf, 0, sizeof(char16_t) * static_cast<std::size_t>(bufChars));
    std::u16string wide;
    if (!CodePageToWide(text ? std::string_view(text) : std::string_view(), codePage, wide))
        return 0;
    // Example: bufChars 5 holds at most 4 units plus the terminator, so 5 converted units return
    // 0.
    if (wide.size() + 1 > static_cast<std::size_t>(bufChars))
        return 0;
    std::memcpy(buf, wide.data(), sizeof(char16_t) * wide.size());
    return static_cast<int>(wide.size());
}

int ToCodePageText(const char16_t* text, char* buf, int bufBytes, int codePage)
{
    if (!buf || bufBytes <= 0)
        return 0;
    std::memset(buf, 0, static_cast<std::size_t>(bufBytes));
    std::string narrow;
    if (!CodePageFromWide(text ? std::u16string_view(text) : std::u16string_view(), codePage, narrow))
        return 0;
    // Same fit rule in bytes: the result plus its terminator must fit bufBytes.
    if (narrow.size() + 1 > static_cast<std::size_t>(bufBytes))
        return 0;
    std::memcpy(buf, narrow.data(), narrow.size());
    return static_cast<int>(narrow.size());
}

int CodePageTextSize(const char16_t* text, int codePage)
{
    std::string narrow;
    if (!CodePageFromWide(text ? std::u16string_view(text) : std::u16string_view(), codePage, narrow))
        return 0;
    // Adds the terminator, matching the room ToCodePageText requires. Empty text in a known code
    // page gives 1.
    return static_cast<int>(narrow.size()) + 1;
}
