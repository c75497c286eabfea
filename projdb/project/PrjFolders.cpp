// PrjFolders.cpp: the folder mechanics under the project manager: making project folders,
// moving the data files between a saved project and its working copy, the old "image"
// folder upgrade, and the attachment list. Project layer over base/util/FsOps.
// Every step reports whether it worked; the callers decide what a failure costs.
#include "projdb/project/PrjMgr_C.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/util/FsOps.h"
#include "base/zqSys/zqSys.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjClosedCopy.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPageWatch_C.h"
#include "projdb/qorvSqlConn_C.h"

bool CreateProjectSubFolders(const char16_t* folder)
{
  if (!folder || !*folder || !SysMakeDir(folder))
    return false;
  const zqStrW_C base(folder);
  for (const char16_t* sub : {u"imagegrid", u"icon", u"attachfile"}) {
    if (!SysMakeDir(JoinPath(base, sub).GetText()))
      return false;
  }
  return true;
}

bool CopyProjectDataFiles(const char16_t* targetFolder, const char16_t* sourceFolder)
{
  const zqStrW_C target(targetFolder);
  const zqStrW_C source(sourceFolder);
  int firstError = 0;
  for (const char16_t* file : {kPrjDescFile, kPrjDBFile}) {
    if (!FsCopyFiles(JoinPath(source, file).GetText(), JoinPath(target, file).GetText(), true) &&
        firstError == 0)
      firstError = errno != 0 ? errno : EIO;
  }
  errno = firstError;
  return firstError == 0;
}

bool PrjMgr_C::CreateProjectFolder(const char16_t* workspace, const char16_t* name)
{
  if (!IsValidItemName(zqStrW_C(name)) || !workspace || !*workspace)
    return false;
  return CreateProjectSubFolders(JoinPath(zqStrW_C(workspace), name).GetText());
}

int32_t PrjMgr_C::CopyWorkingProjectTo(const char16_t* targetFolder)
{
  const zqStrW_C target(targetFolder);
  if (!CreateProjectSubFolders(target.GetText()))
    return kPrjErrCreateFolder;
  if (m_workFolder.IsEmpty() || !CopyProjectDataFiles(target.GetText(), m_workFolder.GetText()))
    return kPrjErrCopyFile;
  if (!ImageGridList_CopyTo(m_imageGridList, JoinPath(target, u"imagegrid").GetText()))
    return kPrjErrCopyFile;
  if (!GetProjectIconMgr()->CopyToFolder(JoinPath(target, u"icon").GetText()))
    return kPrjErrCopyFile;
  if (!CopyAttachmentsTo(JoinPath(target, u"attachfile").GetText()))
    return kPrjErrCopyFile;
  return kPrjOk;
}

void PrjMgr_C::UpgradeImageFolder(const char16_t* name)
{
  const zqStrW_C folder = i_ProjectFolder(name);
  if (folder.IsEmpty())
    return;
  const zqStrW_C image = JoinPath(folder, u"image");
  // The "image" folder goes only once every image in it became an image grid: without
  // the map views' converter it stays as it is.
  if (!IsDirExist(image.GetText()) || !PrjMgrImageGridHook)
    return;
  const zqStrW_C withSlash = JoinPath(m_workspaceFolder, name, true);
  if (PrjMgrImageGridHook(withSlash.GetText()))
    FsDeleteFolder(image.GetText(), true);
}

void PrjMgr_C::ApplyProjectFolders(const char16_t* workFolder)
{
  m_workFolder = workFolder;
  AdjustPathBackslash(m_workFolder, false);
  m_imageGridList.savedFolder = JoinPath(m_savedFolder, u"imagegrid", true);
  m_imageGridList.workingFolder = JoinPath(m_workFolder, u"imagegrid");
  m_imageGridList.modified = false;
  EnsureFolderExist(m_imageGridList.savedFolder.GetText());
  EnsureFolderExist(m_imageGridList.workingFolder.GetText());
  ImageGridList_Load(m_imageGridList);
  m_savedAttachFolder = JoinPath(m_savedFolder, u"attachfile", true);
  m_workAttachFolder = JoinPath(m_workFolder, u"attachfile", true);
  GetProjectIconMgr()->Bind(m_workFolder.GetText(), m_savedFolder.GetText());
  EnsureFolderExist(m_savedAttachFolder.GetText());
  EnsureFolderExist(m_workAttachFolder.GetText());
}

void PrjMgr_C::SaveAttachments()
{
  ListFolderFiles(m_attachList, m_savedAttachFolder.GetText());
}

bool PrjMgr_C::CopyAttachmentsTo(const char16_t* targetFolder) const
{
  const zqStrW_C target(targetFolder);
  EnsureFolderExist(target.GetText());
  for (int32_t i = 0; i < m_attachList.GetCount(); ++i) {
    const zqStrW_C file = m_attachList.GetFirst(i);
    if (!FsCopyFiles(JoinPath(m_savedAttachFolder, file.GetText()).GetText(),
                     JoinPath(target, file.GetText()).GetText(), true))
      return false;
  }
  return true;
}

zqStrW_C PrjMgr_C::GetAttachmentPath(const char16_t* name) const
{
  for (int32_t i = 0; i < m_attachList.GetCount(); ++i) {
    const zqStrW_C file = m_attachList.GetFirst(i);
    if (SysWcsEqual(file.GetText(), name, true))
      return JoinPath(m_savedAttachFolder, file.GetText());
  }
  return zqStrW_C();
}

void PrjMgr_C::i_NoteDiskFull(const zqStrW_C& path, bool full)
{
  // The first step that ran out of room names the disk; later steps only fail after it.
  if (!full || !m_diskFullPath.IsEmpty())
    return;
  m_diskFullPath = path;
  AdjustPathBackslash(m_diskFullPath, true);
}

// The list of database versions known sound, in the data root.
zqStrW_C PrjMgr_C::i_SoundListPath() const
{
  return m_programFolder.IsEmpty() ? zqStrW_C() : JoinPath(m_programFolder, u"sound-databases");
}

// Saves the database by running the working copy's changes since the open (or the last
// save) on the saved file, in one transaction: false, with the saved file as it was, when
// that file is not the one those changes start from or the changes cannot be replayed.
qorvSqlConn_C* PrjMgr_C::i_WorkConn() const
{
  qorvDB_C* db = m_pPrjDB ? m_pPrjDB->GetDB() : nullptr;
  return db && db->GetStore() ? db->GetStore()->GetConn() : nullptr;
}

bool PrjMgr_C::IsWorkingCopyFull() const
{
  const qorvSqlConn_C* work = i_WorkConn();
  return work && work->MetFullDisk();
}

void PrjMgr_C::ForgetWorkingCopyFull()
{
  if (qorvSqlConn_C* work = i_WorkConn())
    work->ForgetFullDisk();
}

bool PrjMgr_C::i_SaveDatabaseByLog()
{
  qorvSqlConn_C* work = i_WorkConn();
  const zqStrW_C savedDb = JoinPath(m_savedFolder, kPrjDBFile);
  if (!work || !work->HasCompleteWriteLog() || !m_savedDbStamp.IsKnown() || !(PrjStampOf(savedDb) == m_savedDbStamp))
    return false;
  if (!FsCopyFiles(JoinPath(m_workFolder, kPrjDescFile).GetText(), JoinPath(m_savedFolder, kPrjDescFile).GetText(),
                   true))
    return false;
  if (work->GetWriteLog().Empty())
    return true;
  qorvSqlConn_C saved;
  bool isNew = false;
  const bool ok = saved.Open(savedDb.GetText(), isNew) && !isNew && saved.ReplayWriteLog(work->GetWriteLog());
  saved.Close();
  if (!ok || !i_MatchChangeCounters(savedDb, JoinPath(m_workFolder, kPrjDBFile)))
    return false;
  i_WatchDatabases(m_workFolder); // equal again: the next check starts from here
  return true;
}

// After a replay the saved file holds the working copy's pages; only SQLite's count of
// the transactions that wrote it differs (the header's change counter and the copy of it
// that says the header's page count is valid). They are set to the working copy's, so the
// saved file is again the working copy byte for byte. False when the two files differ in
// size (the replay did not end where the working copy is: the caller copies the file).
bool PrjMgr_C::i_MatchChangeCounters(const zqStrW_C& savedDb, const zqStrW_C& workDb)
{
  constexpr off_t kCounterOffsets[] = {24, 92};
  const int from = open(workDb.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  const int to = open(savedDb.ToUtf8().c_str(), O_RDWR | O_CLOEXEC);
  struct stat fromSt {}, toSt {};
  bool ok = from >= 0 && to >= 0 && fstat(from, &fromSt) == 0 && fstat(to, &toSt) == 0 &&
            fromSt.st_size == toSt.st_size && fromSt.st_size >= 100;
  for (const off_t at : kCounterOffsets) {
    unsigned char counter[4];
    ok = ok && pread(from, counter, sizeof counter, at) == sizeof counter &&
         pwrite(to, counter, sizeof counter, at) == sizeof counter;
  }
  // A replay that left any page other than the working copy's is not trusted: the caller
  // then copies the whole file over it.
  ok = ok && i_SameBytes(from, to, fromSt.st_size, savedDb, workDb) && fsync(to) == 0;
  if (from >= 0)
    close(from);
  if (to >= 0)
    close(to);
  return ok;
}

namespace
{

// True when the two open files hold the same `bytes` bytes from `at`.
bool i_SameRange(int a, int b, off_t at, off_t bytes)
{
  // Small enough that both blocks stay in the processor's cache between read and compare.
  constexpr off_t kChunk = 128 << 10;
  std::vector<unsigned char> bufA(static_cast<size_t>(std::min(kChunk, bytes))), bufB(bufA.size());
  for (const off_t end = at + bytes; at < end;) {
    const size_t want = static_cast<size_t>(std::min(kChunk, end - at));
    if (pread(a, bufA.data(), want, at) != static_cast<ssize_t>(want) ||
        pread(b, bufB.data(), want, at) != static_cast<ssize_t>(want) ||
        std::memcmp(bufA.data(), bufB.data(), want) != 0)
      return false;
    at += static_cast<off_t>(want);
  }
  return true;
}

// True when the two open files hold the same bytes in every one of the ranges.
bool i_SameInRanges(int a, int b, const std::vector<qorvPageWatch_C::Range_S>& ranges)
{
  return std::all_of(ranges.begin(), ranges.end(), [&](const qorvPageWatch_C::Range_S& r) {
    return i_SameRange(a, b, static_cast<off_t>(r.at), static_cast<off_t>(r.bytes));
  });
}

} // namespace

// True when the two open files (both `size` bytes) hold the same bytes. Since both were
// last equal, only what SQLite wrote to either can differ: those ranges are compared when
// both files were watched from that moment, else the whole files.
bool PrjMgr_C::i_SameBytes(int a, int b, off_t size, const zqStrW_C& savedDb, const zqStrW_C& workDb)
{
  const auto ranges = qorvPageWatch_C::ChangedRanges(savedDb.ToUtf8(), workDb.ToUtf8(), static_cast<uint64_t>(size));
  return ranges ? i_SameInRanges(a, b, *ranges) : i_SameRange(a, b, 0, size);
}

// True when the working database is still the saved one byte for byte: the saved file is
// the version noted when the two were last made equal (so nothing wrote it since), and
// what SQLite wrote to the working one since then reads the same on both (nothing is read
// when nothing was written).
bool PrjMgr_C::i_WorkEqualsSaved(const PrjFileStamp_S& savedStamp) const
{
  const zqStrW_C savedDb = JoinPath(m_savedFolder, kPrjDBFile);
  const zqStrW_C workDb = JoinPath(m_workFolder, kPrjDBFile);
  const PrjFileStamp_S work = PrjStampOf(workDb);
  if (!savedStamp.IsKnown() || !(PrjStampOf(savedDb) == savedStamp) || !work.IsKnown() ||
      work.size != savedStamp.size)
    return false;
  const auto ranges = qorvPageWatch_C::WrittenRanges(workDb.ToUtf8(), work.size);
  if (!ranges)
    return false;
  const int a = open(savedDb.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  const int b = open(workDb.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC);
  const bool same = a >= 0 && b >= 0 && i_SameInRanges(a, b, *ranges);
  if (a >= 0)
    close(a);
  if (b >= 0)
    close(b);
  return same;
}

// The data files of a fresh working copy: its database is the one kept at the last close
// when that is still the saved version, else a copy of the saved file.
bool PrjMgr_C::i_FillWorkingCopy(const zqStrW_C& copy, const zqStrW_C& saved)
{
  const bool taken = PrjTakeClosedCopy(i_ClosedCopyFolder(), JoinPath(saved, kPrjDBFile), m_savedDbStamp,
                                       JoinPath(copy, kPrjDBFile));
  const bool filled =
      taken ? FsCopyFiles(JoinPath(saved, kPrjDescFile).GetText(), JoinPath(copy, kPrjDescFile).GetText(), true)
            : CopyProjectDataFiles(copy.GetText(), saved.GetText());
  if (!filled)
    i_NoteDiskFull(copy, PrjIsDiskFullError(errno));
  return filled;
}

// Where the working database of the project closed last is kept.
zqStrW_C PrjMgr_C::i_ClosedCopyFolder() const
{
  return m_programFolder.IsEmpty() ? zqStrW_C() : JoinPath(m_programFolder, u"closed-copy");
}

// Both database files are equal now (a copy or a checked save made them so): from here on
// SQLite's writes to either are noted, so the next save compares only those.
void PrjMgr_C::i_WatchDatabases(const zqStrW_C& workFolder) const
{
  qorvSqlConn_C::PrepareSqlite();
  qorvPageWatch_C::Start(JoinPath(m_savedFolder, kPrjDBFile).ToUtf8());
  qorvPageWatch_C::Start(JoinPath(workFolder, kPrjDBFile).ToUtf8());
}

// Nothing is known of how the two files stand: the next check reads them whole.
void PrjMgr_C::i_StopWatching(const zqStrW_C& workFolder) const
{
  qorvPageWatch_C::Stop(JoinPath(m_savedFolder, kPrjDBFile).ToUtf8());
  qorvPageWatch_C::Stop(JoinPath(workFolder, kPrjDBFile).ToUtf8());
}
