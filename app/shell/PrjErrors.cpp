// PrjErrors.cpp: project error messages (PrjErrors.h).  Headless shell layer.  Each
// code has its string id; the save failure (20) has a named text of its own.
#include "app/shell/PrjErrors.h"

#include <iterator>
#include <string>

#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"

namespace
{

constexpr uint32_t kSaveFailedText = 0; // code 20: see kSaveFailedKey
constexpr const char* kSaveFailedKey = "text:SaveProjectFailed";

// String ids of the codes 1 to 24 (index 0 unused).
const uint32_t kMessageIds[] = {
  0,   47, 34, 45, 42, 44, 43, 37, 41, 24,  49, 35, 140,
  48,  46, 23377, 262, 36, 38, 39, kSaveFailedText, 40, 32, 142, 136,
};

} // namespace

zqStrW_C GetPrjMgrErrorMessage(int32_t code)
{
  if (code <= 0 || code >= static_cast<int32_t>(std::size(kMessageIds)))
    return zqStrW_C();
  const uint32_t id = kMessageIds[code];
  return id == kSaveFailedText ? LoadLocalizedText(kSaveFailedKey) : LoadLocalizedString(id);
}

zqStrW_C FormatPrjMgrError(const char16_t* text, int32_t code)
{
  const zqStrW_C msg = GetPrjMgrErrorMessage(code);
  if (msg.IsEmpty())
    return zqStrW_C();
  // Filled by hand, not through a format: the text is the user's and may hold '%'.
  std::u16string out(msg.View());
  const std::size_t at = out.find(u"%s");
  if (at != std::u16string::npos)
    out.replace(at, 2, text ? text : u"");
  return zqStrW_C(std::u16string_view(out));
}

bool ReportPrjMgrError(const char16_t* text, int32_t code)
{
  const zqStrW_C msg = FormatPrjMgrError(text, code);
  if (msg.IsEmpty())
    return false;
  GetShellUi()->MessageBox(msg.GetText(), nullptr, kMbOk | kMbIconError);
  return true;
}
