// zqUtf.h: text conversions of the base library. UTF-16 <-> UTF-8 in the reference
// (ConvertUTF) style with positions and result codes, owned-string helpers for the
// operating-system boundary (paths and file text are UTF-8 there), and the code-page-free
// char <-> UTF-16 pair the string classes use: widening by sign extension, narrowing with
// accent folding. Characters outside the Basic Multilingual Plane survive UTF-16 <-> UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Result codes of Utf16ToUtf8 / Utf8ToUtf16.
enum : int {
    kUtfOk = 0,              // conversion complete
    kUtfSourceExhausted = 1, // the source ends inside a character (surrogate pair, UTF-8 sequence)
    kUtfTargetExhausted = 2, // the next character does not fit the target
    kUtfSourceIllegal = 3,   // strict mode: unpaired surrogate / malformed UTF-8
};
// Conversion mode flag.
enum : int {
    kUtfStrict = 0,
    kUtfLenient = 1,
};

// Converts [*src, srcEnd) into [*dst, dstEnd) and leaves both positions just after what
// was converted. A high surrogate at the very end gives kUtfSourceExhausted and stays
// unconverted. An unpaired surrogate is kUtfSourceIllegal in strict mode and is encoded
// alone (3 bytes) in lenient mode. A character whose bytes do not fit gives
// kUtfTargetExhausted and neither position moves past it. Stops at the first code other
// than kUtfOk.
int Utf16ToUtf8(const char16_t** src, const char16_t* srcEnd, char** dst, char* dstEnd,
                int mode);

// The reverse direction, same contract. Shortest-form sequences of 1 to 4 bytes up to
// U+10FFFF are accepted; in strict mode anything else (stray continuation byte, overlong
// form, encoded surrogate, value above U+10FFFF) is kUtfSourceIllegal. In lenient mode an
// encoded surrogate (ED A0..BF xx) gives that unit alone, so lenient UTF-16 text survives
// the round trip, and every other malformed byte becomes U+FFFD. A sequence cut short by
// the source end is kUtfSourceExhausted in strict mode and U+FFFD in lenient mode.
int Utf8ToUtf16(const char** src, const char* srcEnd, char16_t** dst, char16_t* dstEnd,
                int mode);

// Whole-text conversions in lenient mode (never fail; null gives the empty text).
// Use these at the operating-system boundary (paths, environment, file contents).
std::string SysUtf16ToUtf8(std::u16string_view text);
std::string SysUtf16ToUtf8(const char16_t* text);
std::u16string SysUtf8ToUtf16(std::string_view text);
std::u16string SysUtf8ToUtf16(const char* text);
// True when text is well-formed UTF-8 (strict rules above).
bool SysIsValidUtf8(std::string_view text);

// ---- Code-page-free char <-> UTF-16 ---------------------------------------------------

// Sign extension: bytes 0x00..0x7F keep their value, 0x80..0xFF become U+FF80..U+FFFF.
char16_t SysCharToWchar(char c);
// Folds the accented Latin-1 letters onto their base letters (U+00C0..U+00FF, see the
// table in zqUtf.cpp); every other unit is returned unchanged.
char16_t SysStripAccent(char16_t c);
// SysStripAccent, then: U+0000..U+00FF give their byte, U+FF80..U+FFFF give back
// 0x80..0xFF (the widened bytes), every other unit gives '?'.
char SysFoldToChar(char16_t c);

// Each byte widened by SysCharToWchar; null or empty gives the empty text. The names are
// historical: the results are owned copies of any length, safe from any thread.
std::u16string SysStrToWcsStatic(const char* text);
// Each unit narrowed by SysFoldToChar; null or empty gives the empty text.
std::string SysWcsToStrStatic(const char16_t* text);
// Length-given twins (the text may hold zero units).
std::u16string SysStrToWcs(std::string_view text);
std::string SysWcsToStr(std::u16string_view text);
