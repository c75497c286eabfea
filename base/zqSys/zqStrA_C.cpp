// zqStrA_C.cpp: the narrow (byte) string. Base library.
// The bytes live in a std::string; GetBuffer gives null for an empty string, as protocol
// code checks it. Trimming takes only control bytes and the blank, so a UTF-8 or
// Latin-1 letter at either end is never cut.
#include "base/zqSys/zqStrA_C.h"

#include <algorithm>

#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"

// The argument keeps the pointer from GetText and the length from GetLength, so an empty string
// passes "" with length 0, and this string must stay unchanged until the format call that reads it
// returns.
zqFmtArg_S::zqFmtArg_S(const zqStrA_C& s)
    : m_kind(kAText), m_p(s.GetText()), m_len(s.GetLength())
{
}

namespace {
// The cast to unsigned char keeps bytes 0x80..0xFF above 0x20. Plain char may be signed, which
// would make them negative and so trimmed.
bool IsTrimByte(char c) { return static_cast<unsigned char>(c) <= 0x20; }
}

zqStrA_C::zqStrA_C(const char* text)
{
    if (text) m_text = text;
}

// Example: "abcdef" with start 2 and count 10 has len 6, so min(10, 4) takes "cdef". A start of -3
// counts from 0.
zqStrA_C::zqStrA_C(const char* text, int32_t start, int32_t count)
{
    int32_t len = SysStrLen(text);
    if (start < 0) start = 0;
    if (!text || start >= len || count <= 0) return;
    m_text.assign(text + start, static_cast<std::size_t>(std::min(count, len - start)));
}

zqStrA_C::zqStrA_C(const char16_t* text) : m_text(SysWcsToStrStatic(text)) {}

zqStrA_C::zqStrA_C(std::string_view bytes) : m_text(bytes) {}

void zqStrA_C::Empty()
{
    m_text.clear();
    m_text.shrink_to_fit();
}

// Returns null rather than data() for an empty string, because data() would still point at a
// terminator.
char* zqStrA_C::GetBuffer() { return m_text.empty() ? nullptr : m_text.data(); }

const char* zqStrA_C::GetBuffer() const { return m_text.empty() ? nullptr : m_text.data(); }

char zqStrA_C::GetAt(int32_t index) const
{
    if (m_text.empty()) return 0;
    if (index < 0) index = 0;
    // Out-of-range indexes clamp instead of failing: on "abc", index 99 gives 'c' and index -5
    // gives 'a'.
    if (index >= GetLength()) index = GetLength() - 1;
    return m_text[static_cast<std::size_t>(index)];
}

zqStrA_C zqStrA_C::Mid(int32_t start, int32_t count) const
{
    if (start < 0) start = 0;
    if (start >= GetLength()) return zqStrA_C();
    // count < 1 becomes npos, so substr takes everything from start; substr itself cuts a count
    // that runs past the end. Example: "hello" with Mid(1, 0) gives "ello", and Mid(3, 10) gives
    // "lo".
    std::size_t n = count < 1 ? std::string::npos : static_cast<std::size_t>(count);
    return zqStrA_C(std::string_view(m_text).substr(static_cast<std::size_t>(start), n));
}

int32_t zqStrA_C::Find(const char* text, int32_t start) const
{
    if (!text || !*text || m_text.empty()) return -1;
    if (start < 0) start = 0;
    if (start >= GetLength()) return -1;
    std::size_t pos = m_text.find(text, static_cast<std::size_t>(start));
    return pos == std::string::npos ? -1 : static_cast<int32_t>(pos);
}

int32_t zqStrA_C::ToInt() const { return m_text.empty() ? 0 : SysAtoi(m_text.c_str()); }

void zqStrA_C::Trim()
{
    // Trimming the end first leaves TrimLeft's erase fewer bytes to shift.
    TrimRight();
    TrimLeft();
}

void zqStrA_C::TrimLeft()
{
    // The code counts first and erases once; an all-blank text ends empty.
    std::size_t n = 0;
    while (n < m_text.size() && IsTrimByte(m_text[n])) ++n;
    m_text.erase(0, n);
}

void zqStrA_C::TrimRight()
{
    std::size_t n = m_text.size();
    while (n > 0 && IsTrimByte(m_text[n - 1])) --n;
    m_text.resize(n);
}

void zqStrA_C::AssignText(const char* text)
{
    if (text) m_text.assign(text);
    else m_text.clear();
}

void zqStrA_C::AssignStr(const zqStrA_C& other)
{
    if (&other == this) return;
    m_text = other.m_text;
}

void zqStrA_C::AppendText(const char* text)
{
    // The view is built from a char pointer by measuring up to the terminator, so a null pointer
    // has to be filtered out here.
    if (text && *text) AppendBytes(text);
}

void zqStrA_C::AppendStr(const zqStrA_C& other) { AppendBytes(other.m_text); }

void zqStrA_C::AppendBytes(std::string_view bytes)
{
    if (bytes.empty()) return;
    m_text.append(bytes);
}

int32_t zqStrA_C::i_Format(const char* format, const zqFmtArg_S* args, std::size_t count)
{
    // The output is built in a local string and swapped in only after formatting ends, so an
    // argument taken from this string is read before the text changes.
    std::string out;
    bool ok = SysFormatA(out, format, args, count);
    m_text.swap(out);
    return ok ? GetLength() : -1;
}

int32_t zqStrA_C::FormatV(const char* format, va_list ap)
{
    std::string out;
    bool ok = SysVFormatA(out, format, ap);
    m_text.swap(out);
    return ok ? GetLength() : -1;
}

int32_t zqStrA_C::i_FormatLength(const char* format, const zqFmtArg_S* args, std::size_t count)
{
    std::string out;
    // The bound starts at -1, so -1 is returned unless SysFormatA stores a value. Values above
    // INT32_MAX saturate: 3000000000 gives 2147483647.
    int64_t bound = -1;
    SysFormatA(out, format, args, count, &bound);
    return bound > INT32_MAX ? INT32_MAX : static_cast<int32_t>(bound);
}

bool zqStrA_C::operator==(const char* other) const
{
    // A null pointer compares like "", so it equals an empty string.
    return m_text == std::string_view(other ? other : "");
}
