// IconMgr.cpp: the system icon pool and the project icon set. Project layer over
// base/util/FsOps. The project set keeps its changes as entry states until Commit, so an
// icon deleted and not saved is still in the saved project.
#include "projdb/project/IconMgr.h"

#include "base/util/FsOps.h"
#include "projdb/project/PrjPaths.h"

// Looks up each name with the derived class's GetIconFilePath, so the result has one path per name
// in the same order, with an empty path wherever a name has no file.
std::vector<zqStrW_C> IconMgr::GetIconFilePaths(const std::vector<zqStrW_C>& names)
{
  std::vector<zqStrW_C> paths;
  paths.reserve(names.size());
  for (const zqStrW_C& name : names)
    paths.push_back(GetIconFilePath(name.GetText()));
  return paths;
}

// ---- System pool ---------------------------------------------------------------------

void SystemPoolIconMgr::SetFolder(const char16_t* programFolder)
{
  m_folder = JoinPath(zqStrW_C(programFolder), u"icon", true);
}

// Returns 5 both when no pool file matches the name and when the file is found but cannot be
// deleted, so callers cannot tell these apart.
int32_t SystemPoolIconMgr::DeleteIcon(const char16_t* name)
{
  const zqStrW_C path = FindFileInFolder(m_folder.GetText(), name);
  if (path.IsEmpty() || !SysDeleteFile(path.GetText()))
    return 5;
  return 0;
}

int32_t SystemPoolIconMgr::GetIconList(StrPairArray_S& list)
{
  return ListFolderFiles(list, m_folder.GetText());
}

zqStrW_C SystemPoolIconMgr::GetIconFilePath(const char16_t* name)
{
  return FindFileInFolder(m_folder.GetText(), name);
}

// Overrides the one-lookup-per-name default so that the pool folder is scanned once for the whole
// batch.
std::vector<zqStrW_C> SystemPoolIconMgr::GetIconFilePaths(const std::vector<zqStrW_C>& names)
{
  return FindFilesInFolder(m_folder.GetText(), names);
}

// ---- Project set ---------------------------------------------------------------------

void ProjectIconMgr::Bind(const char16_t* workingFolder, const char16_t* savedFolder)
{
  m_folder = JoinPath(zqStrW_C(workingFolder), u"icon", true);
  m_savedProjectFolder = savedFolder;
  m_savedIconFolder = JoinPath(zqStrW_C(savedFolder), u"icon", true);
  ListFolderFiles(m_entries, m_savedIconFolder.GetText());
  m_modified = false;
}

// Only entry states change here, so a saved file stays on disk until Commit. The call returns 0
// and sets m_modified even when no entry has that name.
int32_t ProjectIconMgr::DeleteIcon(const char16_t* name)
{
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetFirst(i) == name)
      m_entries.SetState(i, kDeleted);
  }
  m_modified = true;
  return 0;
}

int32_t ProjectIconMgr::GetIconList(StrPairArray_S& list)
{
  // Entries marked deleted are skipped, so the returned count can be smaller than the number of
  // entries.
  list.Reset(m_entries.GetCount());
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetState(i) != kDeleted)
      list.Add(m_entries.GetFirst(i).GetText(), m_entries.GetSecond(i).GetText());
  }
  return list.GetCount();
}

zqStrW_C ProjectIconMgr::i_EntryFile(int32_t i) const
{
  if (m_entries.GetState(i) == kSaved)
    return JoinPath(m_savedIconFolder, m_entries.GetFirst(i).GetText());
  // An added entry's file sits in the working folder under the name and extension joined with no
  // separator.
  zqStrW_C file = m_entries.GetFirst(i);
  file.AppendStr(m_entries.GetSecond(i));
  return JoinPath(m_folder, file.GetText());
}

zqStrW_C ProjectIconMgr::GetIconFilePath(const char16_t* name)
{
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetFirst(i) == name && m_entries.GetState(i) != kDeleted)
      return i_EntryFile(i);
  }
  return zqStrW_C();
}

bool ProjectIconMgr::HasIcon(const char16_t* name) const
{
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetFirst(i) == name && m_entries.GetState(i) != kDeleted)
      return true;
  }
  return false;
}

zqStrW_C ProjectIconMgr::AddPoolIcon(const char16_t* poolIconName)
{
  // The pool is searched under the requested name, but the copy is stored under the free name
  // chosen below.
  const zqStrW_C base(poolIconName);
  if (!IsValidItemName(base) || m_folder.IsEmpty())
    return zqStrW_C();
  zqStrW_C name = base;
  // Deleted entries do not count as taken. For example, with Flag and Flag1 present, the loop
  // tries Flag1 and then Flag2 and stops at Flag2.
  for (int32_t counter = 1; HasIcon(name.GetText()); ++counter)
    name.Format(u"%s%d", base, counter);
  const zqStrW_C poolFile = GetSystemPoolIconMgr()->GetIconFilePath(base.GetText());
  if (poolFile.IsEmpty())
    return zqStrW_C();
  const zqStrW_C ext = PathFileExt(poolFile.GetText());
  zqStrW_C target;
  // Relies on m_folder ending with a slash, since the three parts are joined with nothing between
  // them.
  target.Format(u"%s%s%s", m_folder, name, ext);
  if (!FsCopyFiles(poolFile.GetText(), target.GetText(), true))
    return zqStrW_C();
  // Only after a successful copy does the entry record the new name and extension.
  i_MarkAdded(name, ext);
  return name;
}

void ProjectIconMgr::i_MarkAdded(const zqStrW_C& name, const zqStrW_C& ext)
{
  // An existing entry of the same name is reused, even a deleted one. Deleting Flag and then
  // adding Flag from the pool therefore turns that single entry back to added, and Commit copies
  // the file instead of removing it.
  int32_t index = -1;
  for (int32_t i = 0; i < m_entries.GetCount() && index < 0; ++i) {
    if (m_entries.GetFirst(i) == name)
      index = i;
  }
  if (index < 0)
    index = m_entries.Add(name.GetText(), ext.GetText());
  else
    m_entries.Set(index, name.GetText(), ext.GetText());
  m_entries.SetState(index, kAdded);
  m_modified = true;
}

void ProjectIconMgr::TakeWorkingIcons()
{
  StrPairArray_S files;
  // Every file in the working folder becomes an added entry. A saved entry whose name equals a
  // file's title is turned into an added one rather than listed twice.
  ListFolderFiles(files, m_folder.GetText());
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const zqStrW_C file = files.GetFirst(i);
    i_MarkAdded(PathFileTitle(file.GetText()), PathFileExt(file.GetText()));
  }
}

bool ProjectIconMgr::Commit()
{
  if (!m_modified)
    return true;
  // The result is not checked. If the folder cannot be made, the copies below fail and Commit
  // returns false.
  EnsureFolderExist(m_savedIconFolder.GetText());
  bool ok = true;
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetState(i) == kAdded) {
      zqStrW_C file = m_entries.GetFirst(i);
      file.AppendStr(m_entries.GetSecond(i));
      // The call is placed before "&& ok" so that every remaining step still runs after an earlier
      // failure.
      ok = FsCopyFiles(JoinPath(m_folder, file.GetText()).GetText(),
                       JoinPath(m_savedIconFolder, file.GetText()).GetText(), true) &&
           ok;
    }
  }
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    if (m_entries.GetState(i) != kDeleted)
      continue;
    // The file is looked up on disk rather than built from the entry. An entry whose file is
    // already gone is skipped, and this does not count as a failure.
    const zqStrW_C path = FindFileInFolder(m_savedIconFolder.GetText(), m_entries.GetFirst(i).GetText());
    if (!path.IsEmpty())
      ok = SysDeleteFile(path.GetText()) && ok;
  }
  // Entry states are not reset on success. Once another change sets m_modified again, every added
  // entry is copied again.
  if (ok)
    m_modified = false;
  return ok;
}

bool ProjectIconMgr::CopyToFolder(const char16_t* targetFolder) const
{
  zqStrW_C target(targetFolder);
  AdjustPathBackslash(target, false);
  EnsureFolderExist(target.GetText());
  // Stops at the first entry that has no file or fails to copy and returns false. Files copied
  // before that point stay in the target.
  for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
    zqStrW_C source;
    if (m_entries.GetState(i) == kSaved)
      source = FindFileInFolder(m_savedIconFolder.GetText(), m_entries.GetFirst(i).GetText());
    else if (m_entries.GetState(i) == kAdded)
      source = i_EntryFile(i);
    else
      continue;
    if (source.IsEmpty() || !FsCopyFiles(source.GetText(), target.GetText(), true))
      return false;
  }
  return true;
}

// ---- Singletons and helpers ----------------------------------------------------------

SystemPoolIconMgr* GetSystemPoolIconMgr()
{
  // A function-local static is built on the first call, and C++ makes that first build happen only
  // once, even when threads race to call it.
  static SystemPoolIconMgr s_pool;
  return &s_pool;
}

ProjectIconMgr* GetProjectIconMgr()
{
  static ProjectIconMgr s_project;
  return &s_project;
}

bool SeedIconPool(const char16_t* poolFolder, const char16_t* shippedFolder)
{
  StrPairArray_S existing;
  // Seeding happens only when the pool folder is missing or empty. A pool holding even one file is
  // left untouched.
  if (IsDirExist(poolFolder) && ListFolderFiles(existing, poolFolder) > 0)
    return true;
  EnsureFolderExist(poolFolder);
  if (!IsDirExist(poolFolder))
    return false;
  StrPairArray_S shipped;
  ListFolderFiles(shipped, shippedFolder);
  // Individual copy failures are ignored. The result depends only on whether the pool folder
  // exists.
  for (int32_t i = 0; i < shipped.GetCount(); ++i) {
    const zqStrW_C file = shipped.GetFirst(i);
    FsCopyFiles(JoinPath(zqStrW_C(shippedFolder), file.GetText()).GetText(),
                JoinPath(zqStrW_C(poolFolder), file.GetText()).GetText(), true);
  }
  return true;
}

bool IconMgr_IsIconFileExist(IconMgr* mgr, const char16_t* filePath)
{
  // Only the file-name part of the path is compared, extension included. For example, a path
  // ending in Flag.png checks the manager's folder for Flag.png.
  const zqStrW_C name = PathFileName(filePath);
  return mgr && !name.IsEmpty() && FolderHasFile(mgr->GetFolder().GetText(), name.GetText());
}

zqStrW_C IconMgr_ImportIconFile(IconMgr* mgr, const char16_t* sourcePath)
{
  const zqStrW_C name = PathFileName(sourcePath);
  if (!mgr || !IsValidItemName(name) || !IsFileExist(sourcePath))
    return zqStrW_C();
  EnsureFolderExist(mgr->GetFolder().GetText());
  // The copy replaces the old file whole (written beside it, then renamed over it), so a
  // copy that fails, for a full disk say, leaves the old icon as it was.
  const zqStrW_C target = JoinPath(mgr->GetFolder(), name.GetText());
  if (!FsCopyFiles(sourcePath, target.GetText(), true))
    return zqStrW_C();
  // No entry is recorded for the project manager here. The file only sits in the working folder,
  // where TakeWorkingIcons can pick it up.
  return PathFileTitle(name.GetText());
}

int32_t IconMgr_RenameIcon(IconMgr* mgr, const char16_t* oldName, const char16_t* newName)
{
  if (!mgr || !IsValidItemName(zqStrW_C(newName)))
    return 9;
  const zqStrW_C source = FindFileInFolder(mgr->GetFolder().GetText(), oldName);
  if (source.IsEmpty())
    return 3;
  // Keeps the old extension and changes only the title. No entry state is updated, so
  // ProjectIconMgr entries keep the old name.
  const zqStrW_C target = ReplaceFileTitle(source.GetText(), newName);
  if (IsFileExist(target.GetText()) || IsDirExist(target.GetText()))
    return 9;
  return FsRenameFiles(source.GetText(), target.GetText(), true) ? 0 : 3;
}
