// GeoCoord_C.cpp: coordinate text parsing and pattern formatting. Base library.
// Numbers are read with std::from_chars and written by the zqFormat engine, so no
// process locale (the window toolkit sets one) can turn a decimal point into a comma.
// Patterns come from our own code, but only flags, width and precision ever reach the
// format engine: a stray 'n', '*' or size letter in a pattern cannot read or write
// arguments that are not there.
#include "base/util/GeoCoord_C.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "base/zqSys/zqFormat.h"

namespace {

constexpr double kWholeBias = 1e-8;         // added before taking whole parts
constexpr std::string_view kPatternLetters = "HDMSChdmsc%";
constexpr std::string_view kNumberChars = "0123456789.";
constexpr std::string_view kConversionChars = "-+ #0123456789.";
constexpr int kFieldCap = 126;  // a conversion's text fitted a 127-character buffer

double Frac(double x)
{
    return x - std::trunc(x);
}

// Reads decimal digits from conv at i, saturating at kFieldCap.
int ReadField(std::string_view conv, std::size_t& i)
{
    int v = 0;
    for (; i < conv.size() && conv[i] >= '0' && conv[i] <= '9'; ++i)
        v = std::min(kFieldCap, v * 10 + (conv[i] - '0'));
    return v;
}

// A clean printf conversion from what lies between '%' and the pattern letter: the
// characters of kConversionChars are kept and read as flags, width and '.' precision; anything
// else, and whatever does not fit that order, is dropped.
std::string BuildConversion(std::string_view between, char conversion)
{
    std::string kept;
    for (char c : between)
        if (kConversionChars.find(c) != std::string_view::npos)
            kept.push_back(c);
    std::string flags;
    std::size_t i = 0;
    for (; i < kept.size() && std::string_view("-+ #0").find(kept[i]) != std::string_view::npos; ++i)
        if (flags.find(kept[i]) == std::string::npos && !(kept[i] == '#' && conversion == 'd'))
            flags.push_back(kept[i]);
    std::string conv = "%" + flags;
    if (i < kept.size() && kept[i] >= '1' && kept[i] <= '9')
        conv += std::to_string(ReadField(kept, i));
    if (i < kept.size() && kept[i] == '.') {
        ++i;
        conv += "." + std::to_string(ReadField(kept, i));
    }
    conv.push_back(conversion);
    return conv;
}

void AppendNumber(std::string& out, const std::string& conv, const zqFmtArg_S& arg)
{
    std::string text;
    if (!SysFormatA(text, conv.c_str(), &arg, 1))
        return;
    if (text.size() > std::size_t(kFieldCap))
        text.resize(kFieldCap);
    out += text;
}

// True when the pattern holds a %m or %s conversion.
bool ShowsFraction(std::string_view pattern)
{
    std::size_t pos = 0;
    while ((pos = pattern.find('%', pos)) != std::string_view::npos) {
        const std::size_t end = pattern.find_first_of(kPatternLetters, pos + 1);
        if (end == std::string_view::npos)
            return false;
        if (pattern[end] == 'm' || pattern[end] == 's')
            return true;
        pos = end + 1;
    }
    return false;
}

} // namespace

GeoCoord_C::GeoCoord_C(int kind) : m_kind(kind) {}

GeoCoord_C::GeoCoord_C(double value, int kind, std::string_view pattern)
    : m_kind(kind), m_value(value)
{
    FormatByPattern(pattern);
}

void GeoCoord_C::i_SetInvalid()
{
    m_kind = kInvalid;
    m_text = zqStrA_C();
    m_value = 0.0;
}

// ---- Reading --------------------------------------------------------------------------

void GeoCoord_C::SetText(std::string_view text, std::string_view /*pattern*/, int kind)
{
    m_kind = kind;
    m_text = zqStrA_C(text);
    Parse();
}

void GeoCoord_C::Parse()
{
    const std::string_view text = m_text.View();
    if (text.empty()) {
        i_SetInvalid();
        return;
    }
    double sign = 1.0;
    const std::size_t letter = text.find_first_of("NSEW");
    if (letter != std::string_view::npos) {
        ApplyHemisphere(text[letter], sign);
    } else {
        const std::size_t first = text.find_first_not_of(" \t");
        if (first != std::string_view::npos && text[first] == '-')
            sign = -1.0;
    }
    std::size_t pos = 0;
    const double d = NextNumber(pos);
    const double m = NextNumber(pos);
    const double s = NextNumber(pos);
    m_value = (m / 60 + d + s / 60 / 60) * sign;
    if (!CheckRange(d, m, s))
        i_SetInvalid();
}

void GeoCoord_C::ApplyHemisphere(char letter, double& sign)
{
    m_kind = (letter == 'N' || letter == 'S') ? kLatitude : kLongitude;
    if (letter == 'S' || letter == 'W')
        sign = -1.0;
}

// The next run of digits and points at or after pos, read as a decimal number up to
// where it stops making sense ("1.2.3" is 1.2, "." is 0); 0 when there is none.
double GeoCoord_C::NextNumber(std::size_t& pos) const
{
    const std::string_view text = m_text.View();
    const std::size_t start = text.find_first_of(kNumberChars, pos);
    if (start == std::string_view::npos) {
        pos = text.size();
        return 0.0;
    }
    std::size_t end = text.find_first_not_of(kNumberChars, start);
    if (end == std::string_view::npos)
        end = text.size();
    pos = end;
    const char* first = text.data() + start;
    double v = 0.0;
    const auto res = std::from_chars(first, text.data() + end, v, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        // Too large (a long run of digits) or too small to hold: as the C library would,
        // give infinity or 0. Only an integer part with a nonzero digit can overflow.
        const std::string_view whole(first, std::size_t(res.ptr - first));
        const std::size_t nz = whole.find_first_not_of("0.");
        const std::size_t dot = whole.find('.');
        return (nz != std::string_view::npos && (dot == std::string_view::npos || nz < dot))
                   ? HUGE_VAL
                   : 0.0;
    }
    return res.ec == std::errc() ? v : 0.0;
}

bool GeoCoord_C::CheckRange(double d, double m, double s) const
{
    return d >= 0 && d <= 180 && m >= 0 && m <= 60 && s >= 0 && s <= 60;
}

// ---- Parts of the value ---------------------------------------------------------------

char GeoCoord_C::GetHemisphereLetter() const
{
    if (m_kind == kLatitude)
        return m_value >= 0 ? 'N' : 'S';
    return m_value >= 0 ? 'E' : 'W';
}

GeoCoord_C::Dms_S GeoCoord_C::i_RoundedDms() const
{
    const double absMinutes = std::fabs(m_value) * 60 + kWholeBias;
    if (!(absMinutes < 1e9))
        return {0, 0, 0};  // never for a value that passed parsing or formatting
    int wholeMinutes = int(absMinutes);
    int sec = int(Frac(absMinutes) * 60 + 0.5);
    if (sec >= 60) {  // 59.6 seconds show as the next minute, never as 60
        sec -= 60;
        ++wholeMinutes;
    }
    return {wholeMinutes / 60, wholeMinutes % 60, sec};
}

int GeoCoord_C::GetWholeDegrees() const
{
    return i_RoundedDms().m_deg;
}

int GeoCoord_C::GetWholeMinutes() const
{
    return i_RoundedDms().m_min;
}

int GeoCoord_C::GetRoundedSeconds() const
{
    return i_RoundedDms().m_sec;
}

double GeoCoord_C::GetMinutes() const
{
    return Frac(std::fabs(m_value) + kWholeBias) * 60;
}

double GeoCoord_C::GetSeconds() const
{
    return Frac(std::fabs(m_value) * 60 + kWholeBias) * 60;
}

// ---- Writing --------------------------------------------------------------------------

zqStrA_C GeoCoord_C::Format(std::string_view pattern)
{
    FormatByPattern(pattern);
    return m_text;
}

void GeoCoord_C::FormatByPattern(std::string_view pattern)
{
    if (!(m_value >= -180.0 && m_value <= 180.0)) {
        i_SetInvalid();
        return;
    }
    if (pattern.empty())
        pattern = kDefaultPattern;
    const bool fractional = ShowsFraction(pattern);
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        const std::size_t pct = pattern.find('%', pos);
        if (pct == std::string_view::npos) {
            out.append(pattern.substr(pos));
            break;
        }
        out.append(pattern.substr(pos, pct - pos));
        const std::size_t end = pattern.find_first_of(kPatternLetters, pct + 1);
        if (end == std::string_view::npos) {
            out.append(pattern.substr(pct));
            break;
        }
        i_AppendConversion(out, pattern.substr(pct + 1, end - pct - 1), pattern[end], fractional);
        pos = end + 1;
    }
    m_text = zqStrA_C(std::string_view(out));
}

void GeoCoord_C::i_AppendConversion(std::string& out, std::string_view conv, char letter,
                                    bool fractionalPattern) const
{
    const double absValue = std::fabs(m_value);
    const Dms_S dms = i_RoundedDms();
    switch (letter) {
    case '%': out.push_back('%'); return;
    case 'H':
    case 'h': out.push_back(GetHemisphereLetter()); return;
    case 'C': AppendNumber(out, BuildConversion(conv, 'd'), int(m_value)); return;
    case 'D':
        AppendNumber(out, BuildConversion(conv, 'd'),
                     fractionalPattern ? int(absValue + kWholeBias) : dms.m_deg);
        return;
    case 'M':
        AppendNumber(out, BuildConversion(conv, 'd'), fractionalPattern ? int(GetMinutes()) : dms.m_min);
        return;
    case 'S': AppendNumber(out, BuildConversion(conv, 'd'), dms.m_sec); return;
    case 'c': AppendNumber(out, BuildConversion(conv, 'f'), m_value); return;
    case 'd': AppendNumber(out, BuildConversion(conv, 'f'), absValue); return;
    case 'm': AppendNumber(out, BuildConversion(conv, 'f'), GetMinutes()); return;
    case 's': AppendNumber(out, BuildConversion(conv, 'f'), GetSeconds()); return;
    default: return;
    }
}

std::string FormatLatLongByUnit(double value, int kind, int unit)
{
    GeoCoord_C coord(value, kind, "");
    std::string text;
    if (unit != 0) {
        text = coord.Format("%c").GetText();
        text += "\u00B0";
    } else {
        text = coord.Format("%D").GetText();
        text += "\u00B0";
        text += coord.Format("%M'%S\"%H").GetText();
    }
    return text;
}
