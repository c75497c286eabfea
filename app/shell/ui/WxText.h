// WxText.h: the program's UTF-16 texts to wx strings and back, and a text by string
// id as a wx string.  Window shell layer; every window of app/*/ui uses these.
#pragma once

#include <cstdint>

#include <wx/string.h>

#include "app/shell/LocalizedString.h"
#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvUiText.h"

inline wxString Wx(const zqStrW_C& text)
{
  return WxFromU16(text.Std());
}

inline wxString Wx(const char16_t* text)
{
  return WxFromU16(text);
}

inline zqStrW_C Zq(const wxString& text)
{
  return zqStrW_C(U16FromWx(text).c_str());
}

// LoadLocalizedString(id) as a wx string.
inline wxString WxString(uint32_t id)
{
  return Wx(LoadLocalizedString(id));
}
