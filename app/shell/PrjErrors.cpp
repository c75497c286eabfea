// PrjErrors.cpp: project error messages (PrjErrors.h).  Headless shell layer.  Each
// code has its string id; the save failure (20) has a named text of its own, and so has
// a failure the manager traced to a full disk, whatever its code.  The disk-full note is
// one path behind a mutex: a log download's reader thread notes it.
#include "app/shell/PrjErrors.h"

#include <iterator>
#include <mutex>
#include <string>

#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"

namespace
{

constexpr uint32_t kSaveFailedText = 0; // code 20: see kSaveFailedKey
constexpr const char* kSaveFailedKey = "text:SaveProjectFailed";
constexpr const char* kDiskFullKey = "text:DiskFull";

struct i_DiskFullNote_S {
  std::mutex lock;
  zqStrW_C path;
};

i_DiskFullNote_S& i_Note()
{
  static i_DiskFullNote_S s_note;
  return s_note;
}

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

// ---- The disk-full note ---------------------------------------------------------------

void ClearDiskFullNote()
{
  {
    std::lock_guard<std::mutex> g(i_Note().lock);
    i_Note().path.Empty();
  }
  // The working database's own note goes too: NoteIfWorkingCopyFull then tells only of a
  // full disk this command met, never of one an earlier command met before room was made.
  PrjMgr_C::GetInstance()->ForgetWorkingCopyFull();
}

void NoteDiskFull(const zqStrW_C& path)
{
  std::lock_guard<std::mutex> g(i_Note().lock);
  if (i_Note().path.IsEmpty())
    i_Note().path = path;
}

bool NoteIfDiskFull(int err, const zqStrW_C& path)
{
  if (!PrjIsDiskFullError(err) || path.IsEmpty())
    return false;
  NoteDiskFull(path);
  return true;
}

bool NoteIfWorkingCopyFull()
{
  const PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  if (!mgr->IsWorkingCopyFull())
    return false;
  zqStrW_C folder = mgr->GetActiveProjectFolder();
  AdjustPathBackslash(folder, true);
  NoteDiskFull(folder);
  return true;
}

zqStrW_C GetDiskFullNote()
{
  std::lock_guard<std::mutex> g(i_Note().lock);
  return i_Note().path;
}

zqStrW_C WriteFailureMessage(const zqStrW_C& message)
{
  const zqStrW_C full = GetDiskFullNote();
  return full.IsEmpty() ? message : FormatDiskFullError(full.GetText());
}

bool ReportDiskFullNote()
{
  const zqStrW_C full = GetDiskFullNote();
  return !full.IsEmpty() && i_ShowError(FormatDiskFullError(full.GetText()));
}

bool ReportWriteFailure(const char16_t* text, int32_t code)
{
  return ReportDiskFullNote() || ReportPrjMgrError(text, code);
}
