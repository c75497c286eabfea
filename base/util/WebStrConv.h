// WebStrConv.h: text conversions at the photo services' boundary: UTF-8 narrow text
// to and from the wide (UTF-16) text of the program. Base library; the Flickr and locr
// clients send every text through StdWStringToUtf8 and read every reply text through
// Utf8ToStdWString. Both directions are total: bytes that are not UTF-8 decode to
// U+FFFD, and an unpaired surrogate encodes as U+FFFD, so the output is always well-formed.
#pragma once

#include <string>
#include <string_view>

class zqStrW_C;

// Decodes UTF-8. Each maximal ill-formed subsequence (the Unicode recommendation, as
// browsers and Python decode) becomes one U+FFFD; characters outside the Basic
// Multilingual Plane become surrogate pairs. An empty text gives an empty text.
std::u16string Utf8ToStdWString(std::string_view utf8);

// Encodes UTF-16 as UTF-8; surrogate pairs give their four-byte sequences and an
// unpaired surrogate gives U+FFFD (EF BF BD).
std::string StdWStringToUtf8(std::u16string_view text);

// The in-house string's text as a wide string, and back.
std::u16string WStrToStdWString(const zqStrW_C& str);
void StdWStringToWStr(std::u16string_view text, zqStrW_C& out);
