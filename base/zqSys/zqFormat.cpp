// zqFormat.cpp: the printf-style engine of the string classes, one template for the
// char and the UTF-16 output. Base library. Numbers are written by our own code and
// std::to_chars, never by the C library's printf, so no locale can change a decimal
// point; the output grows as needed, so no conversion can overrun a buffer.
// Arguments come from a source that either checks the typed zqFmtArg_S list or reads a
// C va_list as the conversions declare it.
#include "base/zqSys/zqFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <new>
#include <stdexcept>
#include <vector>

#include "base/zqSys/zqStrA_C.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"

namespace {

// Any width or precision above this is refused, whether written as digits or given by '*', so the
// whole format fails instead of padding to an enormous size.
constexpr int64_t kMaxField = 16777216;          // largest width or precision taken
// Engine_C::Run checks this after every conversion; passing it fails the whole format, and the
// outer Run then clears the output.
constexpr std::size_t kMaxOut = 0x3FFFFFFF;      // largest result, in units

// ---- Argument sources -------------------------------------------------------------------

class ArgSource_V {
public:
    // Each method consumes exactly one argument. Returning false means the argument list is
    // exhausted or holds the wrong kind, and the conversion that asked fails the whole format.
    virtual ~ArgSource_V() = default;
    virtual bool Int(int64_t* v) = 0;
    virtual bool Double(double* v) = 0;
    virtual bool WText(const char16_t** p, int64_t* len) = 0;
    virtual bool AText(const char** p, int64_t* len) = 0;
    virtual bool Ptr(const void** p) = 0;
    virtual bool IntOut(void** p, bool isShort) = 0;
};

// The typed list: every read checks the argument's kind.
class TypedArgs_C final : public ArgSource_V {
public:
    // The array is only referenced, not owned, so it must outlive the formatting call. m_next
    // moves forward on every read, including a read whose kind check then fails.
    TypedArgs_C(const zqFmtArg_S* args, std::size_t count) : m_args(args), m_count(count) {}

    bool Int(int64_t* v) override
    {
        const zqFmtArg_S* a = i_Next();
        if (!a) return false;
        // An unsigned value is reinterpreted as int64_t; i_Integer later narrows it to 16 or 32
        // bits, so only its low bits reach the output.
        if (a->m_kind == zqFmtArg_S::kSigned) *v = a->m_i;
        else if (a->m_kind == zqFmtArg_S::kUnsigned) *v = static_cast<int64_t>(a->m_u);
        else return false;
        return true;
    }
    bool Double(double* v) override
    {
        const zqFmtArg_S* a = i_Next();
        if (!a || a->m_kind != zqFmtArg_S::kDouble) return false;
        *v = a->m_d;
        return true;
    }
    bool WText(const char16_t** p, int64_t* len) override
    {
        return i_Text(zqFmtArg_S::kWText, reinterpret_cast<const void**>(p), len);
    }
    bool AText(const char** p, int64_t* len) override
    {
        return i_Text(zqFmtArg_S::kAText, reinterpret_cast<const void**>(p), len);
    }
    bool Ptr(const void** p) override
    {
        // Every non-numeric kind (texts, null, out-pointers) is accepted, and its m_p is what %p
        // prints.
        const zqFmtArg_S* a = i_Next();
        if (!a || a->m_kind == zqFmtArg_S::kSigned || a->m_kind == zqFmtArg_S::kUnsigned ||
            a->m_kind == zqFmtArg_S::kDouble)
            return false;
        *p = a->m_p;
        return true;
    }
    bool IntOut(void** p, bool isShort) override
    {
        const zqFmtArg_S* a = i_Next();
        auto want = isShort ? zqFmtArg_S::kShortOut : zqFmtArg_S::kIntOut;
        // The kind must match the 'h' size exactly and the pointer must be non-null, so %n never
        // writes through null or to a target of the wrong width.
        if (!a || a->m_kind != want || !a->m_p) return false;
        *p = const_cast<void*>(a->m_p);
        return true;
    }

private:
    const zqFmtArg_S* i_Next() { return m_next < m_count ? &m_args[m_next++] : nullptr; }
    bool i_Text(zqFmtArg_S::Kind kind, const void** p, int64_t* len)
    {
        const zqFmtArg_S* a = i_Next();
        if (!a) return false;
        // A null argument is accepted for either text kind and passed on as a null pointer with
        // len -1; i_String then prints "(null)".
        if (a->m_kind == zqFmtArg_S::kNull) { *p = nullptr; *len = -1; return true; }
        if (a->m_kind != kind) return false;
        *p = a->m_p;
        *len = a->m_len;
        return true;
    }

    const zqFmtArg_S* m_args;
    std::size_t m_count;
    std::size_t m_next = 0;
};

// A C argument list, read as the conversions declare (int is 32 bits, as `long`).
class VaArgs_C final : public ArgSource_V {
public:
    // The caller's va_list is read through a copy, and the destructor ends that copy. Copying is
    // deleted so va_end can never run twice on the same list.
    explicit VaArgs_C(va_list ap) { va_copy(m_ap, ap); }
    ~VaArgs_C() override { va_end(m_ap); }
    VaArgs_C(const VaArgs_C&) = delete;
    VaArgs_C& operator=(const VaArgs_C&) = delete;

    // Nothing here can be checked: every integer, whatever its size letter, is read as int and
    // narrowed later by the conversion.
    bool Int(int64_t* v) override { *v = va_arg(m_ap, int); return true; }
    bool Double(double* v) override { *v = va_arg(m_ap, double); return true; }
    bool WText(const char16_t** p, int64_t* len) override
    {
        *p = va_arg(m_ap, const char16_t*);
        *len = -1;
        return true;
    }
    bool AText(const char** p, int64_t* len) override
    {
        *p = va_arg(m_ap, const char*);
        *len = -1;
        return true;
    }
    bool Ptr(const void** p) override { *p = va_arg(m_ap, const void*); return true; }
    // Only a null out-pointer can be detected here, and it fails the %n.
    bool IntOut(void** p, bool) override { *p = va_arg(m_ap, void*); return *p != nullptr; }

private:
    va_list m_ap;
};

// ---- One conversion ---------------------------------------------------------------------

struct Spec_S {
    bool m_minus = false, m_plus = false, m_space = false, m_zero = false, m_alt = false;
    int64_t m_width = 0;
    // Stays -1 when no precision is given; a '.' with no digits after it gives 0, as in C.
    int64_t m_prec = -1;  // -1: none given
    char m_size = 0;      // 0, 'h', 'l' or 'L'
    char m_conv = 0;
};

// Digits are collected least significant first, then reversed into s. The do/while yields "0" for
// zero. 24 units hold the 22 octal digits of any 64-bit value. Example: 255 in base 16 becomes
// "ff".
std::string Digits(uint64_t v, unsigned base, bool upper)
{
    const char* set = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char buf[24];
    int n = 0;
    do { buf[n++] = set[v % base]; v /= base; } while (v);
    std::string s(static_cast<std::size_t>(n), '0');
    for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = buf[n - 1 - i];
    return s;
}

// Rewrites the exponent after 'e'/'E' to a sign and at least three digits ("1e-05" ->
// "1e-005"), the form the system's texts and files have always had.
void WidenExponent(std::string& s)
{
    // Example: "1.5e+07" becomes "1.5e+007". An exponent of three or more digits is left
    // unchanged.
    std::size_t e = s.find_first_of("eE");
    if (e == std::string::npos) return;
    std::size_t d = e + 2;  // to_chars always writes a sign after the 'e'
    std::size_t digits = s.size() - d;
    if (digits < 3) s.insert(d, 3 - digits, '0');
}

std::string ToChars(double v, std::chars_format fmt, int64_t prec)
{
    // Room for the 309 integer digits of the largest double, plus the point and prec fractional
    // digits.
    std::vector<char> buf(static_cast<std::size_t>(prec) + 340);
    auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, fmt, static_cast<int>(prec));
    return std::string(buf.data(), r.ptr);
}

// Returns the exponent after rounding to prec + 1 significant digits, so any carry is seen.
// Example: 9.9999 with prec 2 gives "1.00e+01", exponent 1, not 0.
int DecimalExponent(double v, int64_t prec)
{
    std::string s = ToChars(v, std::chars_format::scientific, prec);
    std::size_t e = s.find('e');
    return std::stoi(s.substr(e + 1));
}

// Removes only the trailing zeros of the fraction, and the point as well when nothing is left
// after it. Example: "1.2300e+05" becomes "1.23e+05" and "100.000" becomes "100". Text without a
// point is untouched.
void StripZeros(std::string& s)
{
    std::size_t dot = s.find('.');
    if (dot == std::string::npos) return;
    std::size_t e = s.find('e');
    std::size_t end = (e == std::string::npos) ? s.size() : e;
    std::size_t last = end;
    while (last > dot + 1 && s[last - 1] == '0') --last;
    if (last == dot + 1) last = dot;
    s.erase(last, end - last);
}

// The digits of a non-negative finite double for e, f, g or G (no sign).
std::string FloatBody(double v, const Spec_S& sp)
{
    // The C default precision of 6 applies when none is given.
    int64_t prec = sp.m_prec < 0 ? 6 : sp.m_prec;
    std::string s;
    bool sci = false;
    if (sp.m_conv == 'f') {
        s = ToChars(v, std::chars_format::fixed, prec);
    } else if (sp.m_conv == 'e') {
        s = ToChars(v, std::chars_format::scientific, prec);
        sci = true;
    } else {
        // For %g, p counts significant digits, and 0 counts as 1. Scientific form is chosen when
        // the rounded exponent x is below -4 or at least p. Example: 123.456 gives p=6, x=2, fixed
        // with 3 decimals, "123.456". 1234567 gives x=6, scientific, "1.23457e+006".
        int64_t p = prec == 0 ? 1 : prec;
        int x = DecimalExponent(v, p - 1);
        sci = !(p > x && x >= -4);
        s = sci ? ToChars(v, std::chars_format::scientific, p - 1)
                : ToChars(v, std::chars_format::fixed, p - 1 - x);
        if (!sp.m_alt) StripZeros(s);
    }
    // '#' keeps a point even with no fraction; it goes before the exponent when there is one, e.g.
    // "1.e+005".
    if (sp.m_alt && s.find('.') == std::string::npos) {
        std::size_t e = s.find('e');
        s.insert(e == std::string::npos ? s.size() : e, 1, '.');
    }
    if (sci) WidenExponent(s);
    if (sp.m_conv == 'G')
        for (char& c : s) if (c == 'e') c = 'E';
    return s;
}

template <class Ch>
class Engine_C {
public:
    Engine_C(ArgSource_V& args, std::basic_string<Ch>& out) : m_args(args), m_out(out) {}

    // Clears out first, even on failure. A null format gives an empty result and success. The
    // budget starts by counting each literal unit once.
    bool Run(const Ch* fmt)
    {
        m_out.clear();
        m_budget = 0;
        if (!fmt) return true;
        while (*fmt) {
            if (*fmt != '%') { m_out += *fmt++; ++m_budget; continue; }
            ++fmt;
            // A '%' at the very end is dropped without consuming any argument.
            if (*fmt == 0) break;  // a '%' at the very end adds nothing
            if (*fmt == '%') { m_out += Ch('%'); ++fmt; ++m_budget; continue; }
            Spec_S sp;
            // The first failed parse or conversion stops the run with false; the partial output is
            // cleared by the outer Run.
            if (!i_Parse(fmt, sp) || !i_Convert(sp) || m_out.size() > kMaxOut) return false;
        }
        return true;
    }
    int64_t Budget() const { return m_budget; }

private:
    // Reads decimal digits into *v and stops with false as soon as the value passes kMaxField, so
    // it cannot overflow. No digits at all gives 0.
    bool i_Number(const Ch*& p, int64_t* v)
    {
        *v = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            *v = *v * 10 + (*p - '0');
            if (*v > kMaxField) return false;
        }
        return true;
    }

    bool i_Parse(const Ch*& p, Spec_S& sp)
    {
        for (;; ++p) {
            // Each '#' adds two units to the budget, whatever the conversion it belongs to.
            if (*p == '#') { sp.m_alt = true; m_budget += 2; }
            else if (*p == '-') sp.m_minus = true;
            else if (*p == '+') sp.m_plus = true;
            else if (*p == '0') sp.m_zero = true;
            else if (*p == ' ') sp.m_space = true;
            else break;
        }
        if (*p == '*') {
            int64_t w;
            if (!m_args.Int(&w)) return false;
            // A 64-bit typed argument is cut to 32 bits, so it behaves exactly like a C int width.
            w = static_cast<int32_t>(w);  // an int argument, as in C
            // A negative '*' width means left justification with the positive width, as in C.
            if (w < 0) { sp.m_minus = true; w = -w; }
            if (w > kMaxField) return false;
            sp.m_width = w;
            ++p;
        } else if (!i_Number(p, &sp.m_width)) {
            return false;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                int64_t pr;
                if (!m_args.Int(&pr)) return false;
                pr = static_cast<int32_t>(pr);
                if (pr > kMaxField) return false;
                sp.m_prec = pr < 0 ? -1 : pr;  // a negative precision counts as none
                ++p;
            } else if (!i_Number(p, &sp.m_prec)) {
                return false;
            }
        }
        if (*p == 'h' || *p == 'l' || *p == 'L') sp.m_size = static_cast<char>(*p++);
        // The conversion letter must be ASCII and present; a format that ends after its flags or
        // size letter fails.
        if (*p == 0 || *p > 0x7F) return false;
        sp.m_conv = static_cast<char>(*p++);
        return true;
    }

    // The classic bound of one conversion: base raised to width + precision.
    void i_AddBudget(int64_t base, const Spec_S& sp)
    {
        // Adds the larger of base and width plus precision. Example: %10.3d adds max(32, 13) = 32,
        // while %40d adds 40.
        int64_t wp = sp.m_width + (sp.m_prec > 0 ? sp.m_prec : 0);
        m_budget += base > wp ? base : wp;
    }
    // %c and %s: base raised to the width, then lowered to a smaller nonzero precision.
    void i_AddTextBudget(int64_t base, const Spec_S& sp)
    {
        // Example: 3 units with width 10 and precision 3 first rise to 10 and then drop back to 3.
        // The outer Run still reports at least the real length.
        if (base < sp.m_width) base = sp.m_width;
        if (sp.m_prec > 0 && sp.m_prec < base) base = sp.m_prec;
        m_budget += base;
    }

    bool i_Convert(const Spec_S& sp)
    {
        switch (sp.m_conv) {
        case 'c': return i_Char(sp);
        case 's': return i_String(sp);
        case 'd': case 'i': case 'o': case 'u': case 'x': case 'X': return i_Integer(sp);
        case 'p': return i_Pointer(sp);
        case 'e': case 'f': case 'g': case 'G': return i_Float(sp);
        case 'n': return i_Count(sp);
        // Any unlisted conversion fails the whole format instead of being copied through.
        default: return false;  // E, S, C, ll, I64, positional...: not ours to guess
        }
    }

    // Writes body padded to the width. Zeros go after the first prefixLen units (sign,
    // "0x") when zero padding applies.
    void i_Emit(const std::basic_string<Ch>& body, const Spec_S& sp, bool zeroOk,
                std::size_t prefixLen = 0)
    {
        // pad is the width minus the body length, or zero. Example: "-42" with %06d becomes
        // "-00042", because the one-unit prefix is written before the zeros.
        std::size_t w = static_cast<std::size_t>(sp.m_width);
        std::size_t pad = body.size() < w ? w - body.size() : 0;
        if (sp.m_minus) {
            m_out += body;
            m_out.append(pad, Ch(' '));
        } else if (zeroOk && sp.m_zero) {
            m_out.append(body, 0, prefixLen);
            m_out.append(pad, Ch('0'));
            m_out.append(body, prefixLen);
        } else {
            m_out.append(pad, Ch(' '));
            m_out += body;
        }
    }

    // Copies byte by byte, one unit each. It is used only on the ASCII digits, signs and letters
    // built here.
    static std::basic_string<Ch> Widen(const std::string& s)
    {
        return std::basic_string<Ch>(s.begin(), s.end());
    }

    bool i_Char(const Spec_S& sp)
    {
        int64_t v;
        if (sp.m_size == 'L' || !m_args.Int(&v)) return false;
        Ch c;
        // UTF-16 output takes %hc as a char converted by SysCharToWchar. Char output takes %lc as
        // a UTF-16 unit passed through SysFoldToChar. Every other %c is narrowed directly.
        if constexpr (sizeof(Ch) == 2) {
            c = sp.m_size == 'h' ? SysCharToWchar(static_cast<char>(v)) : static_cast<Ch>(v);
        } else {
            c = sp.m_size == 'l' ? SysFoldToChar(static_cast<char16_t>(v)) : static_cast<Ch>(v);
        }
        i_AddTextBudget(2, sp);
        i_Emit(std::basic_string<Ch>(1, c), sp, true);  // zero padding as the Windows CRT
        return true;
    }

    bool i_String(const Spec_S& sp)
    {
        if (sp.m_size == 'L') return false;
        // %s reads a UTF-16 text into UTF-16 output unless 'h' is given, and a char text into char
        // output unless 'l' is given.
        bool wideArg = sizeof(Ch) == 2 ? sp.m_size != 'h' : sp.m_size == 'l';
        const void* p = nullptr;
        int64_t len = -1;
        if (wideArg) {
            const char16_t* w;
            if (!m_args.WText(&w, &len)) return false;
            if (w) i_PutText(w, len, sp);
            p = w;
        } else {
            const char* a;
            if (!m_args.AText(&a, &len)) return false;
            if (a) i_PutText(a, len, sp);
            p = a;
        }
        // A null text prints "(null)" under the same width and precision, so %.3s gives "(nu".
        if (!p) i_PutText("(null)", 6, sp);
        return true;
    }

    // Writes at most precision units of a text (of len units, or NUL-terminated when
    // -1), padded to the width, converting between char and UTF-16 the program's way.
    // Written straight into the output: a 100,000-unit %s costs one copy.
    template <class In>
    void i_PutText(const In* s, int64_t len, const Spec_S& sp)
    {
        // A counted text (len >= 0) is never scanned for a NUL and may contain NULs. An uncounted
        // one is scanned no further than the precision.
        std::size_t limit = sp.m_prec >= 0 ? static_cast<std::size_t>(sp.m_prec) : SIZE_MAX;
        if (len >= 0) limit = std::min(limit, static_cast<std::size_t>(len));
        std::size_t n = 0;
        if (len >= 0) n = limit;
        else if (limit == SIZE_MAX) n = std::char_traits<In>::length(s);
        else while (n < limit && s[n] != 0) ++n;
        // An empty text still adds 1 to the budget.
        i_AddTextBudget(n == 0 ? 1 : static_cast<int64_t>(n), sp);
        std::size_t w = static_cast<std::size_t>(sp.m_width);
        std::size_t pad = n < w ? w - n : 0;
        // Zero padding of texts follows the Windows run time.
        if (!sp.m_minus) m_out.append(pad, Ch(sp.m_zero ? '0' : ' '));
        // Texts of the same unit size are appended as they are. Otherwise the output is grown once
        // and filled unit by unit with the program's conversion.
        if constexpr (sizeof(In) == sizeof(Ch)) {
            m_out.append(reinterpret_cast<const Ch*>(s), n);
        } else {
            std::size_t at = m_out.size();
            m_out.resize(at + n);
            for (std::size_t i = 0; i < n; ++i) {
                if constexpr (sizeof(Ch) == 2) m_out[at + i] = SysCharToWchar(s[i]);
                else m_out[at + i] = SysFoldToChar(s[i]);
            }
        }
        if (sp.m_minus) m_out.append(pad, Ch(' '));
    }

    bool i_Integer(const Spec_S& sp)
    {
        int64_t raw;
        if (sp.m_size == 'L' || !m_args.Int(&raw)) return false;
        char conv = sp.m_conv;
        bool isSigned = conv == 'd' || conv == 'i';
        bool neg = false;
        uint64_t mag;
        if (isSigned) {
            // Signed values are narrowed to 16 bits for 'h' and 32 bits otherwise. The magnitude
            // comes from unsigned negation, so the most negative value converts without overflow.
            // Example: -5 gives neg and mag 5.
            int64_t v = sp.m_size == 'h' ? int64_t(static_cast<int16_t>(raw))
                                          : int64_t(static_cast<int32_t>(raw));
            neg = v < 0;
            mag = neg ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
        } else {
            // Unsigned conversions narrow the same way, so %u of -1 prints 4294967295.
            mag = sp.m_size == 'h' ? uint64_t(static_cast<uint16_t>(raw))
                                   : uint64_t(static_cast<uint32_t>(raw));
        }
        unsigned base = conv == 'o' ? 8 : (conv == 'x' || conv == 'X') ? 16 : 10;
        // As in C, a zero value with precision 0 prints no digits, though the width is still
        // padded.
        std::string digits = (sp.m_prec == 0 && mag == 0) ? std::string() : Digits(mag, base, conv == 'X');
        if (sp.m_prec > 0 && static_cast<int64_t>(digits.size()) < sp.m_prec)
            digits.insert(0, static_cast<std::size_t>(sp.m_prec) - digits.size(), '0');
        std::string prefix;
        if (isSigned) prefix = neg ? "-" : sp.m_plus ? "+" : sp.m_space ? " " : "";
        // '#' with 'o' makes sure the digits start with a '0', adding one only when needed.
        if (sp.m_alt && conv == 'o' && (digits.empty() || digits[0] != '0')) digits.insert(digits.begin(), '0');
        if (sp.m_alt && mag != 0 && conv == 'x') prefix = "0x";
        if (sp.m_alt && mag != 0 && conv == 'X') prefix = "0X";
        i_AddBudget(32, sp);
        // Zero padding applies only when no precision was given; the sign or "0x" comes before the
        // zeros.
        i_Emit(Widen(prefix + digits), sp, sp.m_prec < 0, prefix.size());
        return true;
    }

    bool i_Pointer(const Spec_S& sp)
    {
        const void* p;
        if (sp.m_size || !m_args.Ptr(&p)) return false;
        std::string digits = Digits(reinterpret_cast<uintptr_t>(p), 16, true);
        // Padded to two uppercase digits per pointer byte, with no "0x" prefix; 64-bit pointers
        // give 16 digits.
        digits.insert(0, sizeof(void*) * 2 - digits.size(), '0');
        i_AddBudget(32, sp);
        i_Emit(Widen(digits), sp, true);
        return true;
    }

    bool i_Float(const Spec_S& sp)
    {
        double v;
        if (sp.m_size == 'h' || !m_args.Double(&v)) return false;
        bool upper = sp.m_conv == 'G';
        // signbit is used, so -0.0 prints "-0.000000" and a NaN with its sign bit set prints
        // "-nan".
        std::string sign = std::signbit(v) ? "-" : sp.m_plus ? "+" : sp.m_space ? " " : "";
        std::string body;
        bool finite = std::isfinite(v);
        if (std::isinf(v)) body = upper ? "INF" : "inf";
        else if (std::isnan(v)) body = upper ? "NAN" : "nan";
        else body = FloatBody(std::fabs(v), sp);
        i_AddBudget(128, sp);
        // Only finite values may be zero padded; inf and nan are padded with spaces.
        i_Emit(Widen(sign + body), sp, finite, sign.size());
        return true;
    }

    bool i_Count(const Spec_S& sp)
    {
        void* p;
        if (sp.m_size == 'L' || !m_args.IntOut(&p, sp.m_size == 'h')) return false;
        std::size_t n = m_out.size();
        // Stores the number of output units written so far, not bytes, narrowed to short for 'h'.
        if (sp.m_size == 'h') *static_cast<short*>(p) = static_cast<short>(n);
        else *static_cast<int*>(p) = static_cast<int>(n);
        return true;
    }

    ArgSource_V& m_args;
    std::basic_string<Ch>& m_out;
    int64_t m_budget = 0;
};

template <class Ch>
bool Run(std::basic_string<Ch>& out, const Ch* format, ArgSource_V& args, int64_t* budget)
{
    // Allocation failures and length errors from growing the string become an ordinary false
    // result rather than escaping the call.
    bool ok = false;
    int64_t bound = 0;
    try {
        Engine_C<Ch> engine(args, out);
        ok = engine.Run(format);
        bound = engine.Budget();
    } catch (const std::bad_alloc&) {
        ok = false;
    } catch (const std::length_error&) {
        ok = false;
    }
    if (!ok) out.clear();
    if (budget) {
        int64_t real = static_cast<int64_t>(out.size());
        *budget = !ok ? -1 : (bound > real ? bound : real);
    }
    return ok;
}

} // namespace

// The typed entry points check each argument's kind against its conversion, so a mismatch fails
// the call instead of misreading memory.
bool SysFormatW(std::u16string& out, const char16_t* format, const zqFmtArg_S* args,
                std::size_t count, int64_t* budget)
{
    TypedArgs_C src(args, count);
    return Run(out, format, src, budget);
}

bool SysFormatA(std::string& out, const char* format, const zqFmtArg_S* args,
                std::size_t count, int64_t* budget)
{
    TypedArgs_C src(args, count);
    return Run(out, format, src, budget);
}

// The va_list entry points trust the format completely. The list is read through a copy that is
// ended when the call returns.
bool SysVFormatW(std::u16string& out, const char16_t* format, va_list ap, int64_t* budget)
{
    VaArgs_C src(ap);
    return Run(out, format, src, budget);
}

bool SysVFormatA(std::string& out, const char* format, va_list ap, int64_t* budget)
{
    VaArgs_C src(ap);
    return Run(out, format, src, budget);
}
