// LocalizedString.cpp: the string-id lookup in the interface language (see the header).
// Headless shell layer.
#include "app/shell/LocalizedString.h"

namespace {
int32_t g_uiLanguage = 1033;
} // namespace

zqStrW_C LoadLocalizedString(uint32_t /*id*/)
{
  return zqStrW_C();
}

zqStrW_C LoadLocalizedText(const char* /*key*/)
{
  return zqStrW_C();
}

int32_t GetUiLanguage()
{
  return g_uiLanguage;
}

int32_t SetUiLanguage(int32_t langId)
{
  g_uiLanguage = langId;
  return g_uiLanguage;
}
