// ZvUiText.cpp: the installed text lookup and the UTF-16 conversions (ZvUiText.h).
#include "platform/ui/ZvUiText.h"

namespace
{
// Null until SetUiTextLookup installs a lookup, so ZvUiText returns empty strings before then.
UiTextLookup g_lookup = nullptr;
} // namespace

void SetUiTextLookup(UiTextLookup lookup)
{
  g_lookup = lookup;
}

wxString ZvUiText(uint32_t id)
{
  return g_lookup ? WxFromU16(g_lookup(id)) : wxString();
}

wxString WxFromU16(const std::u16string& text)
{
  wxString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one becomes one code point. For example, D83D DE00 gives
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. An unpaired surrogate is kept as its own unit.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    out.append(1, wxUniChar(static_cast<wxUint32>(c)));
  }
  return out;
}

wxString WxFromU16(const char16_t* text)
{
  return text ? WxFromU16(std::u16string(text)) : wxString();
}

std::u16string U16FromWx(const wxString& text)
{
  std::u16string out;
  out.reserve(text.length());
  for (wxUniChar ch : text) {
    const char32_t c = ch.GetValue();
    if (c >= 0x10000) {
      // Splits the code point back into a pair. For 0x1F600, 0x1F600 - 0x10000 = 0xF600 gives high
      // D83D (0xF600 >> 10 = 0x3D) and low DE00 (0xF600 & 0x3FF = 0x200).
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}
