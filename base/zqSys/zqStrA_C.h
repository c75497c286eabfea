// zqStrA_C.h: the char twin of zqStrW_C for text that leaves the program as bytes:
// logger sentences ("%s%d,%d,%X,%X"), page and request texts. Base library; used by the
// logger link, the map views and the sharing clients. Bytes are kept as given; a wide
// text is narrowed by SysWcsToStrStatic (accents folded, see zqUtf.h). Text arguments may
// be null and then count as empty, and must not point into the string's own buffer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/zqSys/zqFormat.h"

class zqStrA_C {
public:
    zqStrA_C() = default;
    // Null or empty gives the empty string.
    zqStrA_C(const char* text);
    // count bytes from start; start at or past the end, count <= 0 or a null text give
    // the empty string; a count running past the end takes the rest.
    zqStrA_C(const char* text, int32_t start, int32_t count);
    // Narrowed by SysWcsToStrStatic; null or empty gives the empty string.
    explicit zqStrA_C(const char16_t* text);
    explicit zqStrA_C(std::string_view bytes);
    zqStrA_C(const zqStrA_C& other) = default;
    zqStrA_C(zqStrA_C&& other) noexcept = default;
    zqStrA_C& operator=(const zqStrA_C& other) { AssignStr(other); return *this; }
    zqStrA_C& operator=(zqStrA_C&& other) noexcept = default;
    zqStrA_C& operator=(const char* text) { AssignText(text); return *this; }
    ~zqStrA_C() = default;

    // Frees the buffer; the length becomes 0 and GetBuffer gives null.
    void Empty();
    // The buffer itself (NUL-terminated, writable up to GetLength bytes); null whenever
    // the string is empty.
    char* GetBuffer();
    const char* GetBuffer() const;
    // Never null: the text or "".
    const char* GetText() const { return m_text.c_str(); }
    int32_t GetLength() const { return static_cast<int32_t>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    std::string_view View() const { return m_text; }
    const std::string& Std() const { return m_text; }

    // Byte at index clamped to 0..length-1; 0 for the empty string.
    char GetAt(int32_t index) const;
    // The rules of zqStrW_C::Mid (count < 1 takes the rest).
    zqStrA_C Mid(int32_t start, int32_t count) const;
    // The rules of zqStrW_C::Find.
    int32_t Find(const char* text, int32_t start = 0) const;
    // Decimal conversion: leading blanks skipped, optional sign, saturating at the
    // 32-bit limits; 0 for the empty string.
    int32_t ToInt() const;

    // Remove bytes 0x00..0x20 (control characters and the blank) from both ends / the
    // start / the end. Bytes 0x80..0xFF are text (UTF-8 or Latin-1) and stay.
    void Trim();
    void TrimLeft();
    void TrimRight();

    void AssignText(const char* text);   // null gives length 0
    void AssignStr(const zqStrA_C& other);
    void AppendText(const char* text);   // null or empty is ignored
    void AppendStr(const zqStrA_C& other);
    void AppendBytes(std::string_view bytes);

    // As zqStrW_C::Format with the narrow engine: %s takes char text, %ls wide text.
    // A refused format leaves the string empty and returns -1.
    template <class... A>
    int32_t Format(const char* format, const A&... args)
    {
        if constexpr (sizeof...(A) == 0) {
            return i_Format(format, nullptr, 0);
        } else {
            const zqFmtArg_S list[] = {zqFmtArg_S(args)...};
            return i_Format(format, list, sizeof...(A));
        }
    }
    int32_t FormatV(const char* format, va_list ap);
    // The bound of zqStrW_C::FormatLength for a char format; -1 when refused.
    template <class... A>
    static int32_t FormatLength(const char* format, const A&... args)
    {
        if constexpr (sizeof...(A) == 0) {
            return i_FormatLength(format, nullptr, 0);
        } else {
            const zqFmtArg_S list[] = {zqFmtArg_S(args)...};
            return i_FormatLength(format, list, sizeof...(A));
        }
    }

    bool operator==(const zqStrA_C& other) const { return m_text == other.m_text; }
    bool operator==(std::string_view other) const { return m_text == other; }
    bool operator==(const char* other) const;

private:
    int32_t i_Format(const char* format, const zqFmtArg_S* args, std::size_t count);
    static int32_t i_FormatLength(const char* format, const zqFmtArg_S* args,
                                  std::size_t count);

    std::string m_text;
};
