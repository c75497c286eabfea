// PrjErrors.cpp: project error messages (PrjErrors.h).  Headless shell layer.
#include "app/shell/PrjErrors.h"

#include <string>

#include "app/shell/ShellUi_V.h"

namespace
{

const char16_t* const kMessages[] = {
  nullptr,
  u"Failed to copy file - %s!",                 // 1
  u"Fail to create directory - %s !",           // 2
  u"Failed to create file - %s!",               // 3
  u"Failed to create map - %s!",                // 4
  u"Failed to delete file - %s!",               // 5
  u"Failed to delete map - %s!",                // 6
  u"Failed to delete project - %s!",            // 7
  u"Failed to delete template project - %s!",   // 8
  u"Name exists or is invalid. Please give another new name.", // 9
  u"Icon '%s' exists.",                         // 10
  u"'%s' is not a directory!",                  // 11
  u"Failed to load rapi.dll!",                  // 12
  u"Failed to move file - %s!",                 // 13
  u"There is no active project!",               // 14
  u"Failed to open project - %s.",              // 15
  u"Project exists!",                           // 16
  u"Project - '%s' is not exist.",              // 17
  u"Failed to rename project - %s!",            // 18
  u"Failed to rename directory - %s!",          // 19
  u"Failed to save project - %s!",              // 20
  u"Template project '%s' is not exist.",       // 21
  u"Template project %s exists.\nReplace it with the current project?", // 22
  u"Failed to connect to Windows Mobile device!", // 23
  u"No data in device.",                        // 24
};

} // namespace

const char16_t* GetPrjMgrErrorMessage(int32_t code)
{
  if (code <= 0 || code >= static_cast<int32_t>(std::size(kMessages)))
    return nullptr;
  return kMessages[code];
}

zqStrW_C FormatPrjMgrError(const char16_t* text, int32_t code)
{
  const char16_t* msg = GetPrjMgrErrorMessage(code);
  if (!msg)
    return zqStrW_C();
  // Filled by hand, not through a format: the text is the user's and may hold '%'.
  std::u16string out = msg;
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
