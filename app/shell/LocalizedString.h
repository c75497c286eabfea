// LocalizedString.h: every text the user sees, fetched by its string id in the
// interface language.  Headless shell layer; used by command bodies, the document,
// start-up and every window.  The tables are the gettext files res/strings/<lang>.po
// (msgctxt the id, msgid English, msgstr the translation); a text missing in the
// interface language falls back to English (LoadLocalizedString gives its first line).
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

// The text of a string id in the interface language ("" for an unknown id).
zqStrW_C LoadLocalizedString(uint32_t id);
// The whole text of a string id, every line (a message of several lines).
zqStrW_C LoadLocalizedMessage(uint32_t id);

// The text of a named key (menu, tool-bar and tab captions, whose msgctxt is a name
// such as "menu:File" rather than a number), with the same fallback rule.
zqStrW_C LoadLocalizedText(const char* key);

// The interface language as a Windows language id (1033 English, 1031 German, ...).
int32_t GetUiLanguage();
// Switches the interface language; an id without a table falls back to 1033.
// Returns the language now in use.
int32_t SetUiLanguage(int32_t langId);
