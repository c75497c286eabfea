// PrjErrors.cpp: project error messages (PrjErrors.h).  Headless shell layer.  Each
// code has its string id; the save failure (20) has a named text of its own, and so has
// a failure the manager traced to a full disk, whatever its code.
#include "app/shell/PrjErrors.h"

#include <iterator>
#include <string>

#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

constexpr uint32_t kSaveFailedText = 0; // code 20: see kSaveFailedKey
constexpr const char* kSaveFailedKey = "text:SaveProjectFailed";
constexpr const char* kDiskFullKey = "text:DiskFull";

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

namespace
{

// The message with its "%s" filled by text; empty for an empty message.
zqStrW_C i_Fill(const zqStrW_C& msg, const char16_t* text)
{
  if (msg.IsEmpty())
    return zqStrW_C();
  // Filled by hand, not through a format: the text is the user's and may hold '%'.
  std::u16string out(msg.View());
  const std::size_t at = out.find(u"%s");
  if (at != std::u16string::npos)
    out.replace(at, 2, text ? text : u"");
  return zqStrW_C(std::u16string_view(out));
}

bool i_ShowError(const zqStrW_C& msg)
{
  if (msg.IsEmpty())
    return false;
  GetShellUi()->MessageBox(msg.GetText(), nullptr, kMbOk | kMbIconError);
  return true;
}

} // namespace

zqStrW_C FormatPrjMgrError(const char16_t* text, int32_t code)
{
  return i_Fill(GetPrjMgrErrorMessage(code), text);
}

zqStrW_C FormatDiskFullError(const char16_t* path)
{
  return i_Fill(LoadLocalizedText(kDiskFullKey), path);
}

bool ReportPrjMgrError(const char16_t* text, int32_t code)
{
  return i_ShowError(FormatPrjMgrError(text, code));
}

bool ReportPrjMgrFailure(const char16_t* text, int32_t code)
{
  const zqStrW_C full = PrjMgr_C::GetInstance()->GetDiskFullPath();
  if (!full.IsEmpty())
    return i_ShowError(FormatDiskFullError(full.GetText()));
  return ReportPrjMgrError(text, code);
}
