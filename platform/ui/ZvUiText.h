// ZvUiText.h: the window layer's way to its texts.  The string tables and the rule
// for the interface language belong to the shell, above this layer, so the shell
// installs its lookup here at start-up (tests do the same); the window classes of
// this layer then fetch their captions by string id.  Also the two conversions
// between the program's UTF-16 texts and wx's strings.
#pragma once

#include <cstdint>
#include <string>

#include <wx/string.h>

using UiTextLookup = std::u16string (*)(uint32_t id);

// Installs the lookup (null: every id gives "").
void SetUiTextLookup(UiTextLookup lookup);
// The text of a string id in the interface language.
wxString ZvUiText(uint32_t id);

// UTF-16 <-> wx (characters outside the Basic Multilingual Plane survive).
wxString WxFromU16(const std::u16string& text);
wxString WxFromU16(const char16_t* text);
std::u16string U16FromWx(const wxString& text);

// Common string ids of this layer.
enum : uint32_t {
  kUiStrOk = 61195,
  kUiStrCancel = 61196,
};
