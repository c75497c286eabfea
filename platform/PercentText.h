// PercentText.h: hexadecimal digits and percent-decoding of text ("%41" -> "A"), shared by
// the registry store's text form, the MHT writer's references and the signed service
// requests' replies.  Headless platform layer; no allocation beyond the result.
#pragma once

#include <string>
#include <string_view>

namespace ZvText
{

// The value of a hexadecimal digit (either case); -1 for any other character.
int HexDigitValue(char c);

// text with every "%XY" of two hexadecimal digits turned into that byte; a '%' without
// two digits stays as it is.  With plusIsSpace (form encoding) '+' reads as a blank.
std::string PercentDecode(std::string_view text, bool plusIsSpace);

} // namespace ZvText
