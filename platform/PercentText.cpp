// PercentText.cpp: hexadecimal digits and percent-decoding (PercentText.h).
#include "platform/PercentText.h"

namespace ZvText
{

int HexDigitValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

std::string PercentDecode(std::string_view text, bool plusIsSpace)
{
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // hi is read only when two characters follow, so a "%4" at the end is copied as it stands.
    // With "%4G", lo is -1, so the '%' is kept and "4G" is copied as it stands.
    const int hi = i + 2 < text.size() ? HexDigitValue(text[i + 1]) : -1;
    const int lo = hi >= 0 ? HexDigitValue(text[i + 2]) : -1;
    if (c == '%' && lo >= 0) {
      // Any byte can result, "%00" included, which gives a zero byte.
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
  }
  return out;
}

} // namespace ZvText
