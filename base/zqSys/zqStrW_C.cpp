// zqStrW_C.cpp: the program-wide UTF-16 string. Base library.
// The text lives in a std::u16string, so appends are amortised; everything callers see
// (lengths, GetText staying valid until the next change, the token arrays they own and
// free with FreeTokens) keeps the class's long-standing contract.
#include "base/zqSys/zqStrW_C.h"

#include <cstring>
#include <vector>

#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"

zqFmtArg_S::zqFmtArg_S(const zqStrW_C& s)
    : m_kind(kWText), m_p(s.GetText()), m_len(s.GetLength())
{
}

zqStrW_C::zqStrW_C(const char16_t* text)
{
    if (text) m_text = text;
}

zqStrW_C::zqStrW_C(const char* text) : m_text(SysStrToWcsStatic(text)) {}

zqStrW_C::zqStrW_C(std::u16string_view text) : m_text(text) {}

zqStrW_C zqStrW_C::FromUtf8(std::string_view utf8)
{
    zqStrW_C s;
    s.m_text = SysUtf8ToUtf16(utf8);
    return s;
}

std::string zqStrW_C::ToUtf8() const { return SysUtf16ToUtf8(std::u16string_view(m_text)); }

void zqStrW_C::Empty()
{
    m_text.clear();
    m_text.shrink_to_fit();
}

const char16_t* zqStrW_C::GetText() const
{
    // An empty string returns the static literal, so the pointer does not depend on the string's
    // own storage, which Empty releases.
    return m_text.empty() ? u"" : m_text.c_str();
}

char16_t zqStrW_C::GetAt(int32_t index) const
{
    if (m_text.empty()) return 0;
    if (index < 0) index = 0;
    // Example: on "abc", index 7 gives 'c' and -2 gives 'a'.
    if (index >= GetLength()) index = GetLength() - 1;
    return m_text[static_cast<std::size_t>(index)];
}

zqStrW_C zqStrW_C::Mid(int32_t start, int32_t count) const
{
    if (start < 0) start = 0;
    if (start >= GetLength()) return zqStrW_C();
    // Example: "hello" with Mid(-4, 2) gives "he", and Mid(5, 1) gives the empty string.
    std::size_t n = count < 1 ? std::u16string::npos : static_cast<std::size_t>(count);
    return zqStrW_C(std::u16string_view(m_text).substr(static_cast<std::size_t>(start), n));
}

int32_t zqStrW_C::Find(const char16_t* text, int32_t start) const
{
    if (!text || !*text || m_text.empty()) return -1;
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    std::size_t pos = m_text.find(text, static_cast<std::size_t>(start));
    return pos == std::u16string::npos ? -1 : static_cast<int32_t>(pos);
}

void zqStrW_C::AssignText(const char16_t* text)
{
    if (text) m_text.assign(text);
    else m_text.clear();
}

void zqStrW_C::AssignStr(const zqStrW_C& other)
{
    if (&other != this) m_text = other.m_text;
}

void zqStrW_C::AppendChar(char16_t c)
{
    // Dropping a zero unit keeps embedded terminators out, since readers of GetText would stop at
    // one.
    if (c) m_text.push_back(c);
}

void zqStrW_C::AppendText(const char16_t* text)
{
    if (text) m_text.append(text);
}

void zqStrW_C::AppendStr(const zqStrW_C& other)
{
    // Appending a string to itself is safe with std::u16string.
    m_text.append(other.m_text);
}

void zqStrW_C::AppendView(std::u16string_view text) { m_text.append(text); }

namespace {
// Formatting goes through a per-thread scratch text, so that a format argument may be
// the string itself and a string formatted again and again reuses its own storage.
// Scratch space above this many units is given back after each call.
constexpr std::size_t kScratchKeep = 1u << 18;

std::u16string& Scratch()
{
    // Each thread has its own scratch, so formatting on several threads never shares this buffer;
    // it lives until the thread ends.
    thread_local std::u16string t_scratch;
    return t_scratch;
}

void TrimScratch(std::u16string& s)
{
    // The threshold is 1 << 18 = 262144 units (512 KiB). At or below it the capacity is kept for
    // the next call; above it the buffer is released so that one huge result does not hold memory
    // for the thread's lifetime.
    if (s.capacity() > kScratchKeep) {
        s.clear();
        s.shrink_to_fit();
    }
}
} // namespace

int32_t zqStrW_C::i_Format(const char16_t* format, const zqFmtArg_S* args, std::size_t count)
{
    std::u16string& out = Scratch();
    bool ok = SysFormatW(out, format, args, count);
    // assign copies rather than swaps, so the scratch keeps its capacity. The whole format has
    // finished before m_text changes, so an argument taken from this string is still intact.
    m_text.assign(out);
    TrimScratch(out);
    return ok ? GetLength() : -1;
}

int32_t zqStrW_C::FormatV(const char16_t* format, va_list ap)
{
    std::u16string& out = Scratch();
    bool ok = SysVFormatW(out, format, ap);
    m_text.assign(out);
    TrimScratch(out);
    return ok ? GetLength() : -1;
}

int32_t zqStrW_C::i_FormatLength(const char16_t* format, const zqFmtArg_S* args,
                                 std::size_t count)
{
    // A plain local is used because only the bound is wanted and the output is discarded.
    std::u16string out;
    int64_t bound = -1;
    SysFormatW(out, format, args, count, &bound);
    return bound > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bound);
}

void zqStrW_C::Replace(const char16_t* find, const char16_t* replacement)
{
    if (!find || !*find || m_text.empty()) return;
    std::u16string_view what(find);
    std::u16string_view with = replacement ? std::u16string_view(replacement) : std::u16string_view();
    std::size_t pos = m_text.find(what);
    // With no match the text is left untouched and nothing is allocated.
    if (pos == std::u16string::npos) return;
    std::u16string out;
    std::size_t from = 0;
    // Trace of "a-b-c" with find "-" and replacement "--": pos 1 gives "a--" and from 2; pos 3
    // gives "a--b--" and from 4; then "c" is appended. "aaa" with find "aa" replaces once and
    // keeps the last 'a'.
    for (; pos != std::u16string::npos; pos = m_text.find(what, from)) {
        out.append(m_text, from, pos - from);
        out.append(with);
        from = pos + what.size();  // matches never overlap
    }
    out.append(m_text, from);
    m_text.swap(out);
}

int32_t zqStrW_C::Tokenize(const char16_t* delims, char16_t*** tokens) const
{
    if (m_text.empty() || !delims || !*delims || !tokens) return 0;
    std::u16string_view text(m_text);
    std::u16string_view set(delims);
    std::vector<std::u16string_view> parts;
    // Trace of ",a,,b," with delims ",": i=1 and end=2 give "a"; the next start is 4 and end=5
    // give "b"; then no non-delimiter follows, so there are 2 tokens.
    for (std::size_t i = text.find_first_not_of(set); i != text.npos;) {
        std::size_t end = text.find_first_of(set, i);
        std::size_t n = (end == text.npos ? text.size() : end) - i;
        parts.push_back(text.substr(i, n));
        i = end == text.npos ? end : text.find_first_not_of(set, end);
    }
    auto** array = static_cast<char16_t**>(SysMalloc((parts.size() + 1) * sizeof(char16_t*), true));
    if (!array) return 0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
        array[k] = SysWcsAlloc(static_cast<int32_t>(parts[k].size()));
        // array[k] is null here, so FreeTokens' walk stops right after the k texts made so far;
        // *tokens keeps its old value.
        if (!array[k]) {
            FreeTokens(&array);
            return 0;
        }
        std::memcpy(array[k], parts[k].data(), parts[k].size() * sizeof(char16_t));
    }
    *tokens = array;
    return static_cast<int32_t>(parts.size());
}

void zqStrW_C::FreeTokens(char16_t*** tokens)
{
    if (!tokens || !*tokens) return;
    for (char16_t** p = *tokens; *p; ++p) SysWcsFree(*p);
    SysFree(*tokens);
    *tokens = nullptr;
}

void zqStrW_C::Trim(char16_t c)
{
    TrimLeft(c);
    TrimRight(c);
}

void zqStrW_C::TrimLeft(char16_t c)
{
    // npos means every unit is c, so the whole text is erased.
    std::size_t n = m_text.find_first_not_of(c);
    m_text.erase(0, n == std::u16string::npos ? m_text.size() : n);
}

void zqStrW_C::TrimRight(char16_t c)
{
    std::size_t n = m_text.find_last_not_of(c);
    // Example: "xxabxx" with TrimRight('x') finds the last other unit at 3 and resizes to 4,
    // giving "xxab".
    m_text.resize(n == std::u16string::npos ? 0 : n + 1);
}

int32_t zqStrW_C::HtmlEncode()
{
    // Returning here leaves the text as it is, which is why 0 can mean "no change". A text made
    // only of CRs becomes empty and also returns 0.
    if (m_text.find_first_of(u"\n\r<>") == std::u16string::npos) return 0;
    std::u16string out;
    out.reserve(m_text.size() + 16);
    for (char16_t c : m_text) {
        switch (c) {
        // Example: "a<b\r\n" becomes "a&lt;b<br />".
        case u'\n': out += u"<br />"; break;
        case u'<': out += u"&lt;"; break;
        case u'>': out += u"&gt;"; break;
        case u'\r': break;
        default: out += c;
        }
    }
    m_text.swap(out);
    return GetLength();
}

int32_t zqStrW_C::StripTags()
{
    // A '<' with no '>' anywhere leaves the text unchanged.
    if (m_text.find(u'>') == std::u16string::npos) return 0;
    std::u16string out;
    bool inTag = false;
    for (char16_t c : m_text) {
        // Any '>' ends a tag, even a stray one: "<p>hi</p>" gives "\r\nhi\r\nand "a>b" gives
        // "a\r\nb".
        if (c == u'>') {
            inTag = false;
            out += u"\r\n";
        } else if (inTag || c == u'<') {
            inTag = true;  // an unclosed tag drops the rest of the text
        } else {
            out += c;
        }
    }
    m_text.swap(out);
    return GetLength();
}

// LFs go first, then CRs, so "x\n\r" only loses its CR and then escapes to x\n.
int32_t zqStrW_C::EscapeForScript()
{
    while (!m_text.empty() && m_text.back() == u'\n') m_text.pop_back();
    while (!m_text.empty() && m_text.back() == u'\r') m_text.pop_back();
    // '<' and the two Unicode line separators are escaped as well, so that a text can
    // never end the script element it lands in, nor break the literal's line.
    if (m_text.find_first_of(u"\t\n\r\"'\\<\u2028\u2029") == std::u16string::npos) return 0;
    std::u16string out;
    out.reserve(m_text.size() + 16);
    for (char16_t c : m_text) {
        switch (c) {
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\r': out += u"\\r"; break;
        case u'"': out += u"\\\""; break;
        case u'\'': out += u"\\'"; break;
        case u'\\': out += u"\\\\"; break;
        case u'<': out += u"\\u003C"; break;
        case u'\u2028': out += u"\\u2028"; break;
        case u'\u2029': out += u"\\u2029"; break;
        default: out += c;
        }
    }
    m_text.swap(out);
    return GetLength();
}

// GetText is never null, so SysWcsToInt receives "" for an empty string.
int32_t zqStrW_C::ToInt() const { return SysWcsToInt(GetText()); }

bool zqStrW_C::operator==(const char16_t* other) const
{
    // A null pointer compares like u"", so it equals an empty string.
    return m_text == std::u16string_view(other ? other : u"");
}
