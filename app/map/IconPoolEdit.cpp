// IconPoolEdit.cpp: the icon manager's pool edits (IconPoolEdit.h).
#include "app/map/IconPoolEdit.h"

#include <cerrno>

#include "app/shell/LocalizedString.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjPaths.h"

namespace
{

constexpr uint32_t kStrReplaceIcon = 31;
constexpr int32_t kErrCreateFile = 3;

// GTK's patterns match letter case, so every extension is given in both cases.
constexpr const char16_t* kIconFilter =
  u"Icon File (BMP;JPEG;GIF;TIFF;PNG;ICO)|"
  u"*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.TIF;*.TIFF;*.PNG;*.ICO;"
  u"*.bmp;*.dib;*.rle;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.tif;*.tiff;*.png;*.ico|"
  u"BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE;*.bmp;*.dib;*.rle|"
  u"JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.JPG;*.JPEG;*.JPE;*.JFIF;*.jpg;*.jpeg;*.jpe;*.jfif|"
  u"GIF (*.GIF)|*.GIF;*.gif|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF;*.tif;*.tiff|PNG (*.PNG)|*.PNG;*.png|"
  u"ICO (*.ICO)|*.ICO;*.ico||";

// The localized string is formatted with the path. The function returns true only when the user
// chooses OK.
bool i_AskReplace(const zqStrW_C& path)
{
  zqStrW_C question;
  question.Format(LoadLocalizedMessage(kStrReplaceIcon).GetText(), path.GetText());
  return GetShellUi()->MessageBox(question.GetText(), nullptr, kMbOkCancel | kMbIconQuestion) == kIdOk;
}

// The icon could not be copied into the pool (err: why): a full disk is told as such,
// with the pool's folder.
void i_ReportImportFailure(const IconMgr* pool, const zqStrW_C& path, int err)
{
  // The disk-full note is cleared first so that a note left by an earlier file is not shown for
  // this one.
  ClearDiskFullNote();
  if (pool) {
    zqStrW_C folder = pool->GetFolder();
    AdjustPathBackslash(folder, true);
    NoteIfDiskFull(err, folder);
  }
  ReportWriteFailure(path.GetText(), kErrCreateFile);
}

} // namespace

FileDialog_S IconImportFileDialog()
{
  FileDialog_S dialog;
  dialog.filter = kIconFilter;
  dialog.multiSelect = true;
  dialog.mustExist = true;
  return dialog;
}

int32_t RunIconImport(IconMgr* pool)
{
  std::vector<zqStrW_C> paths;
  // A cancelled dialog imports nothing. Otherwise the result is kIdOk even when every copy failed,
  // and the copied count is dropped.
  if (!GetShellUi()->AskFile(IconImportFileDialog(), paths))
    return kIdCancel;
  ImportIconFiles(pool, paths);
  return kIdOk;
}

int32_t ImportIconFiles(IconMgr* pool, const std::vector<zqStrW_C>& paths)
{
  int32_t copied = 0;
  for (const zqStrW_C& path : paths) {
    // A file already in the pool is skipped only when the user cancels; OK lets the copy replace
    // it.
    if (IconMgr_IsIconFileExist(pool, path.GetText()) && !i_AskReplace(path))
      continue;
    // errno is cleared so that the failure report sees only this copy's error. An empty returned
    // name means the copy failed.
    errno = 0;
    if (IconMgr_ImportIconFile(pool, path.GetText()).IsEmpty())
      i_ReportImportFailure(pool, path, errno);
    else
      ++copied;
  }
  return copied;
}

int32_t DeleteIcons(IconMgr* pool, const std::vector<zqStrW_C>& names)
{
  int32_t deleted = 0;
  for (const zqStrW_C& name : names) {
    // A nonzero code is a failure; it is shown, and the remaining names are still deleted.
    const int32_t code = pool->DeleteIcon(name.GetText());
    if (code != 0)
      ReportPrjMgrError(name.GetText(), code);
    else
      ++deleted;
  }
  return deleted;
}

int32_t RenamePoolIcon(IconMgr* pool, const zqStrW_C& oldName, const zqStrW_C& newName)
{
  // An empty old name returns before the pool is touched, so nothing is shown.
  if (oldName.IsEmpty())
    return 0;
  const int32_t code = IconMgr_RenameIcon(pool, oldName.GetText(), newName.GetText());
  if (code != 0)
    ReportPrjMgrError(newName.GetText(), code);
  return code;
}
