// zqFormat.h: the printf-style engine behind zqStrW_C::Format and zqStrA_C::Format.
// Base library; the string classes wrap it, other code rarely calls it directly.
// The format language keeps the Windows meaning the program's texts were written for:
// a wide %s takes wide text (%hs narrow), a narrow %s narrow text (%ls wide), `long`
// is 32 bits, %e/%G write at least 3 exponent digits ("1E-005"), %p is upper-case hex.
// Accepted: flags "#-+0 ", width and precision as digits or '*', one size letter h, l
// or L, conversions c s d i o u x X p e f g G n and "%%". Anything else (E S C, ll, I64,
// positional arguments, a width above 16,777,216) is refused: the call fails and
// nothing is written. Output never depends on the process locale.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class zqStrW_C;
class zqStrA_C;

// One argument of a typed format call, made implicitly from the value passed. Types
// are checked against the conversions: a mismatch (a narrow text for a wide %s, an
// integer for %f, too few arguments) refuses the format instead of reading garbage.
struct zqFmtArg_S {
    enum Kind : uint8_t {
        kSigned, kUnsigned, kDouble, kWText, kAText, kNull, kPtr, kIntOut, kShortOut
    };
    Kind m_kind;
    union {
        int64_t m_i;
        uint64_t m_u;
        double m_d;
        const void* m_p;
    };
    int64_t m_len = -1;  // units of a text argument; -1 when NUL-terminated

    template <class T>
        requires std::is_integral_v<T>
    zqFmtArg_S(T v)
    {
        if constexpr (std::is_signed_v<T>) { m_kind = kSigned; m_i = v; }
        else { m_kind = kUnsigned; m_u = v; }
    }
    template <class T>
        requires std::is_enum_v<T>
    zqFmtArg_S(T v) : zqFmtArg_S(static_cast<std::underlying_type_t<T>>(v)) {}
    zqFmtArg_S(float v) : m_kind(kDouble), m_d(v) {}
    zqFmtArg_S(double v) : m_kind(kDouble), m_d(v) {}
    zqFmtArg_S(long double v) : m_kind(kDouble), m_d(static_cast<double>(v)) {}
    zqFmtArg_S(const char16_t* s) : m_kind(kWText), m_p(s) {}
    zqFmtArg_S(const char* s) : m_kind(kAText), m_p(s) {}
    zqFmtArg_S(std::u16string_view s) : m_kind(kWText), m_p(s.data()), m_len(std::ssize(s)) {}
    zqFmtArg_S(std::string_view s) : m_kind(kAText), m_p(s.data()), m_len(std::ssize(s)) {}
    zqFmtArg_S(const std::u16string& s) : zqFmtArg_S(std::u16string_view(s)) {}
    zqFmtArg_S(const std::string& s) : zqFmtArg_S(std::string_view(s)) {}
    zqFmtArg_S(const zqStrW_C& s);  // its text
    zqFmtArg_S(const zqStrA_C& s);  // its text
    zqFmtArg_S(std::nullptr_t) : m_kind(kNull), m_p(nullptr) {}
    zqFmtArg_S(int* p) : m_kind(kIntOut), m_p(p) {}
    zqFmtArg_S(short* p) : m_kind(kShortOut), m_p(p) {}
    template <class T>
        requires(!std::is_same_v<std::remove_cv_t<T>, char16_t> &&
                 !std::is_same_v<std::remove_cv_t<T>, char> &&
                 !std::is_same_v<T, int> && !std::is_same_v<T, short>)
    zqFmtArg_S(T* p) : m_kind(kPtr), m_p(p) {}
};

// Formats into out (replacing it). Returns false, with out emptied, when the format is
// refused or the arguments do not fit it. When budget is given it receives the length
// bound of the classic sizing rules (see zqStrW_C::FormatLength) raised to the real
// length, so it is never below what was written.
bool SysFormatW(std::u16string& out, const char16_t* format, const zqFmtArg_S* args,
                std::size_t count, int64_t* budget = nullptr);
bool SysFormatA(std::string& out, const char* format, const zqFmtArg_S* args,
                std::size_t count, int64_t* budget = nullptr);
// The same for a C argument list. Arguments are read as the conversions declare them
// (%d int32, %ld int32, %s const char16_t* / const char*, %f double...) and cannot be
// checked: prefer the typed calls.
bool SysVFormatW(std::u16string& out, const char16_t* format, va_list ap,
                 int64_t* budget = nullptr);
bool SysVFormatA(std::string& out, const char* format, va_list ap, int64_t* budget = nullptr);
