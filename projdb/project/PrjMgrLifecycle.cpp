// PrjMgrLifecycle.cpp: creating, opening, saving, saving under another name, closing and
// deleting projects. Project layer. An open project lives in a locked working copy under
// the working root; nothing is ever deleted outside the working root, the workspace and
// the two files of the kept database (PrjClosedCopy.h).
#include "projdb/project/PrjMgr_C.h"

#include "projdb/project/PrjClosedCopy.h"

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include "base/util/FsOps.h"
#include "platform/FileOps.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvSqlConn_C.h"
#include "projdb/qorvType_C.h"

namespace
{

constexpr int kCreateAttempts = 6;
constexpr int kMaxWorkingCopyNumber = 1001;
constexpr int kMaxReplaceNumber = 10000;

// True when the working copy carries the note of unsaved changes.
bool i_HoldsUnsavedNote(const zqStrW_C& workFolder)
{
  return !workFolder.IsEmpty() && IsFileExist(JoinPath(workFolder, kPrjUnsavedNote).GetText());
}

} // namespace

// ---- Create --------------------------------------------------------------------------

PrjFile_C* PrjMgr_C::CreateProject(zqStrW_C& name, int32_t& code)
{
  code = kPrjOk;
  m_diskFullPath.Empty();
  if (!IsValidItemName(name)) {
    code = kPrjErrBadName;
    return nullptr;
  }
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    if (PrjFile_C* file = i_CreateAttempt(name, code))
      return file;
  }
  zqStrW_C text;
  text.Format(u"Can not create new project %s (Error code:%d)", name, code);
  if (PrjMgrMessageHook)
    PrjMgrMessageHook(text.GetText());
  return nullptr;
}

PrjFile_C* PrjMgr_C::i_CreateAttempt(zqStrW_C& name, int32_t& code)
{
  code = kPrjOk;
  Trace(u"IsProjectExist");
  if (IsProjectExist(name.GetText()))
    name = i_ReplaceProject(name);
  Trace(u"CloseActiveProject");
  CloseActiveProject();
  if (!CreateProjectFolder(m_workspaceFolder.GetText(), name.GetText())) {
    i_NoteDiskFull(i_ProjectFolder(name.GetText()), PrjIsDiskFullError(errno));
    code = kPrjErrCreateFolder;
    return nullptr;
  }
  if (!m_pPrjFile)
    m_pPrjFile = std::make_unique<PrjFile_C>();
  Trace(u"NewProj");
  errno = 0;
  if (!m_pPrjFile->Create(JoinPath(m_workspaceFolder, name.GetText(), true).GetText(), 0)) {
    // The description or the database could not be written; SQLite leaves errno as its
    // failed write set it.
    i_NoteDiskFull(i_ProjectFolder(name.GetText()), PrjIsDiskFullError(errno));
    m_pPrjFile.reset();
    code = kPrjErrCreateFile;
    return nullptr;
  }
  Trace(u"SaveProj");
  const bool written = m_pPrjFile->Flush();
  Trace(u"CloseProj");
  m_pPrjFile->Close();
  // SQLite wrote this database whole just now and it is closed: the open need not read
  // it through again to find it sound (as after a save from a sound working copy).
  if (written)
    PrjNoteSound(i_SoundListPath(), PrjStampOf(JoinPath(i_ProjectFolder(name.GetText()), kPrjDBFile)),
                 PrjFileStamp_S());
  m_pPrjFile.reset();
  m_pPrjDB = nullptr;
  Trace(u"OpenProject");
  PrjFile_C* file = OpenProject(name.GetText(), code);
  if (!m_pPrjDB) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    file = OpenProject(name.GetText(), code);
  }
  if (!m_pPrjDB)
    return nullptr;
  i_AddDefaultTypes();
  Trace(u"return");
  return file;
}

// R, R again, then R_1, R_2 ...: the first name that is free once its deletion was tried.
zqStrW_C PrjMgr_C::i_ReplaceProject(const zqStrW_C& name)
{
  DeleteProject(name.GetText());
  zqStrW_C current = name;
  for (int n = 0; IsProjectExist(current.GetText()) && n < kMaxReplaceNumber;) {
    DeleteProject(current.GetText());
    if (IsProjectExist(current.GetText()))
      current.Format(u"%s_%d", name, ++n);
  }
  return current;
}

void PrjMgr_C::i_AddDefaultTypes()
{
  zqPtrList_C types;
  m_pPrjDB->ListTypes(types, nullptr);
  bool hasPlaceMarks = false;
  bool hasLines = false;
  for (void* data : types) {
    const auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    hasPlaceMarks = hasPlaceMarks || (type && type->GetTargetType() == 9);
    hasLines = hasLines || (type && type->GetTargetType() == 11);
  }
  Trace(u"qorvType_C::Create POI Type");
  if (!hasPlaceMarks)
    PrjDB_C::AddType(m_pPrjDB, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
  Trace(u"qorvType_C::Create Line Type");
  if (!hasLines)
    PrjDB_C::AddType(m_pPrjDB, u"Route", u"DefaultRouteIcon", nullptr, nullptr, 11, true);
}

// ---- Open ----------------------------------------------------------------------------

// Makes and locks a fresh working copy {root}/{name}, {name}2 ... {name}1001; "" when none
// can be had. A name another instance takes at the same moment is passed over.
zqStrW_C PrjMgr_C::i_MakeWorkingCopy(const zqStrW_C& name)
{
  if (m_activeRoot.IsEmpty())
    return zqStrW_C();
  zqStrW_C copyName = name;
  for (int number = 2; number <= kMaxWorkingCopyNumber + 1; ++number) {
    const zqStrW_C folder = JoinPath(m_activeRoot, copyName.GetText());
    if (ZvFs::GetPathKind(folder.ToUtf8()) == ZvFs::PathKind::kNone) {
      if (CreateProjectSubFolders(folder.GetText()) && m_lock.Acquire(folder.GetText()))
        return folder;
      i_NoteDiskFull(folder, PrjIsDiskFullError(errno));
      if (ZvFs::GetPathKind(folder.ToUtf8()) == ZvFs::PathKind::kNone)
        return zqStrW_C();
    }
    copyName.Format(u"%s%d", name, number);
  }
  return zqStrW_C();
}

void PrjMgr_C::i_DiscardWorkingCopy(const zqStrW_C& folder)
{
  if (IsPathInside(folder.GetText(), m_activeRoot.GetText()))
    FsDeleteFolder(folder.GetText(), true);
  m_lock.Release();
}

PrjFile_C* PrjMgr_C::OpenProject(const char16_t* name, int32_t& code)
{
  code = kPrjOk;
  m_diskFullPath.Empty();
  const zqStrW_C projectName(name);
  const zqStrW_C saved = i_ProjectFolder(name);
  if (saved.IsEmpty()) {
    code = IsValidItemName(projectName) ? kPrjErrOpenProject : kPrjErrBadName;
    return nullptr;
  }
  CloseActiveProject();
  UpgradeImageFolder(name);
  m_savedFolder = saved;
  const zqStrW_C copy = i_SettleSavedDatabase(saved) ? i_MakeWorkingCopy(projectName) : zqStrW_C();
  if (copy.IsEmpty()) {
    code = kPrjErrOpenProject;
    return nullptr;
  }
  const bool copied = i_FillWorkingCopy(copy, saved);
  if (copied)
    i_WatchDatabases(copy);
  // A damaged database still opens as far as it can be read; the document tells the user.
  // A version found sound before (or saved by this program from a sound one) is not
  // read through again.
  const bool known = PrjIsKnownSound(i_SoundListPath(), m_savedDbStamp);
  m_bDamaged = copied && !known && !PrjDatabaseQuickCheck(JoinPath(copy, kPrjDBFile));
  if (copied && !known && !m_bDamaged)
    PrjNoteSound(i_SoundListPath(), m_savedDbStamp, PrjFileStamp_S());
  if (!m_pPrjFile)
    m_pPrjFile = std::make_unique<PrjFile_C>();
  zqStrW_C copyWithSlash = copy;
  AdjustPathBackslash(copyWithSlash, false);
  PrjDB_C* db = copied ? m_pPrjFile->Open(copyWithSlash.GetText()) : nullptr;
  if (!db) {
    // The file object stays, without data, until the next close; the half-made working
    // copy is ours alone and goes at once.
    i_StopWatching(copy);
    i_DiscardWorkingCopy(copy);
    code = kPrjErrOpenProject;
    return nullptr;
  }
  m_pPrjDB = db;
  m_projectName = projectName;
  ApplyProjectFolders(copy.GetText());
  SaveAttachments();
  return m_pPrjFile.get();
}

// A save that a crash cut short left the saved file torn with its journal beside it:
// SQLite rolls it back to the last save before the file is stamped or copied alone.
// False when that cannot be done.
bool PrjMgr_C::i_SettleSavedDatabase(const zqStrW_C& saved)
{
  if (!PrjSettleDatabase(JoinPath(saved, kPrjDBFile)))
    return false;
  // Noted before the copy: a file changed in between is copied again at the save.
  m_savedDbStamp = PrjStampOf(JoinPath(saved, kPrjDBFile));
  return true;
}

// ---- Save ----------------------------------------------------------------------------

int32_t PrjMgr_C::SaveProject()
{
  m_diskFullPath.Empty();
  if (!m_pPrjFile)
    return kPrjOk;
  if (m_pActiveDoc && !m_pActiveDoc->IsModified())
    return kPrjOk;
  if (!m_pPrjFile->Flush() || !m_pPrjDB || m_workFolder.IsEmpty()) {
    i_NoteDiskFull(m_workFolder, IsWorkingCopyFull());
    return kPrjErrSaveProject;
  }
  if (!IsDirExist(m_savedFolder.GetText()) && !CreateProjectSubFolders(m_savedFolder.GetText())) {
    i_NoteDiskFull(m_savedFolder, PrjIsDiskFullError(errno));
    return kPrjErrCreateFolder;
  }
  if (const int32_t code = i_SaveDatabase(); code != kPrjOk)
    return code;
  if (!ImageGridList_Save(m_imageGridList) || !GetProjectIconMgr()->Commit()) {
    i_NoteDiskFull(m_savedFolder, PrjIsDiskFullError(errno));
    return kPrjErrCopyFile;
  }
  SaveAttachments();
  if (m_pActiveDoc)
    m_pActiveDoc->SetModifiedFlag(false);
  return kPrjOk;
}

// The database part of a save: the working copy's changes go into the saved file.
int32_t PrjMgr_C::i_SaveDatabase()
{
  // A saved file another program left torn, with its journal beside it, is rolled back
  // first: a file written over it would meet that journal at the next open, and SQLite
  // would roll the new file back with the old pages.
  if (!PrjSettleDatabase(JoinPath(m_savedFolder, kPrjDBFile)))
    return kPrjErrSaveProject;
  // The changes since the last save cost what they hold; the whole file is copied only
  // when the saved one is no longer the one the working copy came from.
  if (!i_SaveDatabaseByLog()) {
    if (!CopyProjectDataFiles(m_savedFolder.GetText(), m_workFolder.GetText())) {
      i_NoteDiskFull(m_savedFolder, PrjIsDiskFullError(errno));
      i_StopWatching(m_workFolder);
      return kPrjErrCopyFile;
    }
    i_WatchDatabases(m_workFolder);
  }
  if (qorvSqlConn_C* work = i_WorkConn())
    work->TakeWriteLog(); // the saved file holds it now
  const PrjFileStamp_S before = m_savedDbStamp;
  m_savedDbStamp = PrjStampOf(JoinPath(m_savedFolder, kPrjDBFile));
  if (!m_bDamaged)
    PrjNoteSound(i_SoundListPath(), m_savedDbStamp, before);
  return kPrjOk;
}

PrjFile_C* PrjMgr_C::SaveProjectAs(const char16_t* newName, int32_t& code)
{
  code = kPrjOk;
  m_diskFullPath.Empty();
  const zqStrW_C target = i_ProjectFolder(newName);
  if (target.IsEmpty()) {
    code = kPrjErrBadName;
    return nullptr;
  }
  if (IsProjectExist(newName)) {
    code = kPrjErrProjectExists;
    return nullptr;
  }
  // Also after a failed open: there is no working copy to copy from.
  if (!m_pPrjDB) {
    code = kPrjErrNoProject;
    return nullptr;
  }
  m_pPrjFile->Flush();
  code = CopyWorkingProjectTo(target.GetText());
  if (code != kPrjOk) {
    i_NoteDiskFull(target, PrjIsDiskFullError(errno));
    if (code != kPrjErrCreateFolder)
      FsDeleteFolder(target.GetText(), true);
    return nullptr;
  }
  code = CloseActiveProject();
  if (code != kPrjOk)
    return nullptr;
  return OpenProject(newName, code);
}

// ---- Close and delete ----------------------------------------------------------------

int32_t PrjMgr_C::CloseActiveProject()
{
  if (!m_pPrjFile) {
    m_bKeepUnsaved = false;
    return kPrjOk;
  }
  m_projectName.Empty();
  const bool damaged = m_bDamaged;
  m_bDamaged = false;
  const PrjFileStamp_S savedStamp = m_savedDbStamp;
  m_savedDbStamp = PrjFileStamp_S();
  const bool keepUnsaved = std::exchange(m_bKeepUnsaved, false) && i_HoldsUnsavedNote(m_workFolder);
  if (keepUnsaved)
    CommitWorkingCopy();
  m_pPrjFile->Close();
  // A working database still equal to the saved one is kept for the next open.
  if (!damaged && !m_workFolder.IsEmpty() && i_WorkEqualsSaved(savedStamp))
    PrjKeepClosedCopy(i_ClosedCopyFolder(), JoinPath(m_workFolder, kPrjDBFile), JoinPath(m_savedFolder, kPrjDBFile),
                      savedStamp);
  if (!m_workFolder.IsEmpty())
    i_StopWatching(m_workFolder);
  m_pPrjFile.reset();
  m_pPrjDB = nullptr;
  int32_t code = kPrjOk;
  if (!m_workFolder.IsEmpty() && !keepUnsaved) {
    zqStrW_C folder = m_workFolder;
    AdjustPathBackslash(folder, true);
    if (!IsPathInside(folder.GetText(), m_activeRoot.GetText()) || !FsDeleteFolder(folder.GetText(), true))
      code = kPrjErrDeleteFile;
  }
  m_lock.Release();
  m_workFolder.Empty();
  return code;
}

int32_t PrjMgr_C::DeleteProject(const char16_t* name)
{
  const zqStrW_C folder = i_ProjectFolder(name);
  if (folder.IsEmpty())
    return IsValidItemName(zqStrW_C(name)) ? kPrjErrNoSuchProject : kPrjErrBadName;
  if (m_pPrjFile && m_projectName == name)
    CloseActiveProject();
  PrjDropClosedCopy(i_ClosedCopyFolder());
  if (!IsProjectExist(name))
    return kPrjErrNoSuchProject;
  if (!IsPathInside(folder.GetText(), m_workspaceFolder.GetText()) || !FsDeleteFolder(folder.GetText(), true))
    return kPrjErrDeleteProject;
  return kPrjOk;
}
