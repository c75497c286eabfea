// zqStrW_C.h: the program-wide text type: an owned UTF-16 (char16_t) string with its
// length, printf-style formatting (Windows semantics, see zqFormat.h), search and
// replace, token splitting, trimming and three rewrites for HTML and script text.
// Base library; nearly every interface above it takes text as zqStrW_C. Units are kept
// as given (no normalisation, no surrogate checks); text arguments may be null and then
// count as empty. A text argument must not point into the string's own buffer.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/zqSys/zqFormat.h"

class zqStrW_C {
public:
    zqStrW_C() = default;
    // Null or empty gives the empty string.
    zqStrW_C(const char16_t* text);
    // Each byte widened by SysCharToWchar (0x80..0xFF become U+FF80..U+FFFF), so a
    // char text survives the way back through zqStrA_C. For UTF-8 use FromUtf8.
    explicit zqStrW_C(const char* text);
    explicit zqStrW_C(std::u16string_view text);
    zqStrW_C(const zqStrW_C& other) = default;
    zqStrW_C(zqStrW_C&& other) noexcept = default;
    zqStrW_C& operator=(const zqStrW_C& other) { AssignStr(other); return *this; }
    zqStrW_C& operator=(zqStrW_C&& other) noexcept = default;
    zqStrW_C& operator=(const char16_t* text) { AssignText(text); return *this; }
    ~zqStrW_C() = default;

    // UTF-8 at the operating-system boundary (lenient: never fails).
    static zqStrW_C FromUtf8(std::string_view utf8);
    std::string ToUtf8() const;

    // Frees the text; the length becomes 0.
    void Empty();
    // The text, NUL-terminated; a shared static empty text when the length is 0. Valid
    // until the string next changes.
    const char16_t* GetText() const;
    int32_t GetLength() const { return static_cast<int32_t>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    std::u16string_view View() const { return m_text; }
    const std::u16string& Std() const { return m_text; }

    // Unit at index clamped to 0..length-1; 0 for the empty string.
    char16_t GetAt(int32_t index) const;
    // start < 0 counts as 0; start past the end gives the empty string; count < 1 or
    // running past the end takes the rest.
    zqStrW_C Mid(int32_t start, int32_t count) const;
    // First occurrence at or after start (start < 0 counts as 0); -1 when text is null
    // or empty, the string is empty, start is past the end, or nothing is found.
    int32_t Find(const char16_t* text, int32_t start = 0) const;

    void AssignText(const char16_t* text);   // null gives length 0
    void AssignStr(const zqStrW_C& other);   // self-assignment does nothing
    void AppendChar(char16_t c);             // a zero unit is ignored
    void AppendText(const char16_t* text);   // null or empty is ignored
    void AppendStr(const zqStrW_C& other);
    void AppendView(std::u16string_view text);

    // Replaces the text by the formatted result and returns the new length. A refused
    // format (see zqFormat.h) or arguments that do not fit it leave the string empty and
    // return -1. Example: s.Format(u"%s(%s);\r\n", name, json.GetText()).
    template <class... A>
    int32_t Format(const char16_t* format, const A&... args)
    {
        if constexpr (sizeof...(A) == 0) {
            return i_Format(format, nullptr, 0);
        } else {
            const zqFmtArg_S list[] = {zqFmtArg_S(args)...};
            return i_Format(format, list, sizeof...(A));
        }
    }
    int32_t FormatV(const char16_t* format, va_list ap);
    // An upper bound of the formatted length: the classic budget (every unit 1, "%%" 1,
    // '#' 2, %c 2, %s its length, integers at least 32, floating conversions at least
    // 128, each raised to width + precision) and never below the real length. -1 when
    // the format is refused.
    template <class... A>
    static int32_t FormatLength(const char16_t* format, const A&... args)
    {
        if constexpr (sizeof...(A) == 0) {
            return i_FormatLength(format, nullptr, 0);
        } else {
            const zqFmtArg_S list[] = {zqFmtArg_S(args)...};
            return i_FormatLength(format, list, sizeof...(A));
        }
    }

    // Replaces every occurrence of find, left to right, matches never overlapping;
    // null or empty find changes nothing, a null replacement counts as empty.
    void Replace(const char16_t* find, const char16_t* replacement);
    // Splits at any unit of delims into maximal runs without delimiters (no empty
    // tokens, no cap on their number). *tokens receives a new array of count + 1 heap
    // texts, the last null, to be freed with FreeTokens. When the string is empty or
    // delims is null or empty, returns 0 and leaves *tokens as it was.
    int32_t Tokenize(const char16_t* delims, char16_t*** tokens) const;
    // The same with the arguments the other way round, as some callers write it.
    int32_t Tokenize(char16_t*** tokens, const char16_t* delims) const
    {
        return Tokenize(delims, tokens);
    }
    // Frees every text of the array and the array, and sets *tokens to null.
    static void FreeTokens(char16_t*** tokens);

    // Remove the unit c from both ends / the start / the end.
    void Trim(char16_t c);
    void TrimLeft(char16_t c);
    void TrimRight(char16_t c);

    // The three rewrites return the new length, or 0 when the text needed no change.
    // LF -> "<br />", '<' -> "&lt;", '>' -> "&gt;", CR dropped; nothing else changes.
    int32_t HtmlEncode();
    // Drops "<...>" tags; every '>' becomes CR LF. Unchanged when there is no '>'.
    int32_t StripTags();
    // Removes trailing LFs, then trailing CRs, then escapes tab, LF, CR, '"', '\'' and
    // '\\' with a backslash (\t \n \r \" \' \\), and '<', U+2028, U+2029 as \u003C,
    // \u2028, \u2029 so the text can sit in a quoted literal inside a <script> element.
    // Returns 0 when nothing needed escaping (trailing line ends may still have gone).
    int32_t EscapeForScript();

    // SysWcsToInt of the text; 0 for the empty string.
    int32_t ToInt() const;

    bool operator==(const zqStrW_C& other) const { return m_text == other.m_text; }
    bool operator==(std::u16string_view other) const { return m_text == other; }
    bool operator==(const char16_t* other) const;

private:
    int32_t i_Format(const char16_t* format, const zqFmtArg_S* args, std::size_t count);
    static int32_t i_FormatLength(const char16_t* format, const zqFmtArg_S* args,
                                  std::size_t count);

    std::u16string m_text;
};
