// PrjPack.cpp: project files (".qjm"): packing a project folder into a zip archive and
// unpacking a zip archive or an archive container into a workspace project.
// Project layer over base/util (ZipWriter, ZipExtract, FileTar). Archives are written
// beside their target and renamed over it only when complete; imports unpack into a
// private staging folder through the safe extractors and replace the old project only
// when everything unpacked.
#include "projdb/project/PrjMgr_C.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "base/util/FileTar.h"
#include "base/util/FsOps.h"
#include "base/util/ZipExtract.h"
#include "base/util/ZipWriter.h"
#include "base/zqSys/zqSys.h"
#include "platform/FileOps.h"
#include "platform/OsFile.h"
#include "platform/SideFiles.h"
#include "projdb/project/PrjArchiveCheck.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjPaths.h"

namespace
{

constexpr int kMaxTempNumber = 10000;
// Left free on the workspace's disk by an import, for the working copy and the journal.
constexpr uint64_t kFreeSpaceReserve = 64ull << 20;
constexpr int kMaxImportNumber = 1001;

struct Listed_S {
  zqStrW_C name;
  bool isDir;
  bool isLink;
};

// The folder's entries in path order (UTF-16 units, case-sensitive); false when the folder
// cannot be read.
bool i_ListSorted(const zqStrW_C& folder, std::vector<Listed_S>& out)
{
  std::vector<ZvFs::EntryInfo_S> entries;
  if (!ZvFs::ListFolder(folder.ToUtf8(), entries))
    return false;
  out.clear();
  for (const ZvFs::EntryInfo_S& e : entries)
    out.push_back(Listed_S{zqStrW_C::FromUtf8(e.name), e.isDir, e.isLink});
  std::sort(out.begin(), out.end(),
            [](const Listed_S& a, const Listed_S& b) { return a.name.Std() < b.name.Std(); });
  return true;
}

bool i_PathExists(const zqStrW_C& path)
{
  return ZvFs::GetPathKind(path.ToUtf8()) != ZvFs::PathKind::kNone;
}

} // namespace

int ZipAddFolderTree(ZipWriter_S* zip, const char16_t* folder, const char16_t* prefix, int level)
{
  zqStrW_C base(folder);
  AdjustPathBackslash(base, false);
  std::vector<Listed_S> entries;
  if (!i_ListSorted(base, entries))
    return kZipReadFailed;
  const zqStrW_C pre(prefix);
  for (const Listed_S& e : entries) {
    zqStrW_C name = pre;
    if (!name.IsEmpty())
      name.AppendChar(u'/');
    name.AppendStr(e.name);
    zqStrW_C path = base;
    path.AppendStr(e.name);
    int rc = kZipOk;
    ZvFs::FileStat_S stat;
    if (!e.isDir && !ZvFs::StatPath(path.ToUtf8(), stat)) {
      rc = kZipReadFailed; // a dangling link: the file it named is missing
    } else if (!e.isDir && !stat.isRegular) {
      continue; // a pipe, socket or device is no project data (and a pipe would block)
    } else if (ZvFs::IsSideFileName(e.name.ToUtf8()) || ZvFs::IsStageFolderName(e.name.ToUtf8())) {
      continue; // a copy or an import in progress, or left by a killed program
    } else if (!e.isDir) {
      rc = ZipAddFile(zip, name.GetText(), path.GetText());
    } else if (e.isLink) {
      continue; // a link to a folder could lead anywhere, also back up the tree
    } else if (level == 1 && SysWcsEqual(PathFileTitle(e.name.GetText()).GetText(), u"image", true)) {
      continue; // an older project's raster images; their grids are packed instead
    } else {
      rc = ZipAddFolder(zip, name.GetText());
      if (rc == kZipOk) {
        path.AppendChar(u'/');
        rc = ZipAddFolderTree(zip, path.GetText(), name.GetText(), level + 1);
      }
    }
    if (rc != kZipOk)
      return rc;
  }
  return kZipOk;
}

// ---- Export --------------------------------------------------------------------------

int32_t PrjMgr_C::i_PackFolder(const zqStrW_C& sourceFolder, const char16_t* filePath)
{
  // An archive written into the folder it packs would be packed into itself.
  if (IsPathInside(filePath, sourceFolder.GetText()))
    return kPrjErrCreateFile;
  // The database goes in whole: a journal a killed writer left beside it is rolled back
  // first, since the archive takes the file alone.
  if (!PrjSettleDatabase(JoinPath(sourceFolder, kPrjDBFile)))
    return kPrjErrCreateFile;
  errno = 0;
  ZipWriter_S* zip = nullptr;
  int rc = ZipCreateFile(filePath, &zip);
  int err = errno;
  if (rc == kZipOk) {
    rc = ZipAddFolderTree(zip, sourceFolder.GetText(), u"", 1);
    err = errno; // why it failed, before the abandon's own calls
    if (rc == kZipOk) {
      rc = ZipClose(zip);
      err = errno;
    } else {
      ZipAbandon(zip);
    }
  }
  if (rc == kZipOk)
    return kPrjOk;
  i_NoteDiskFull(zqStrW_C(filePath), PrjIsDiskFullError(err));
  return kPrjErrCreateFile;
}

// {name}__1, then {name}_2, {name}_3 ...: the first that neither the workspace nor the
// working root holds (the folder is removed again after packing).
zqStrW_C PrjMgr_C::i_ExportTempName(const zqStrW_C& name) const
{
  zqStrW_C candidate;
  candidate.Format(u"%s__1", name);
  for (int n = 2; n < kMaxTempNumber; ++n) {
    if (!IsProjectExist(candidate.GetText()) && !i_PathExists(JoinPath(m_activeRoot, candidate.GetText())))
      return candidate;
    candidate.Format(u"%s_%d", name, n);
  }
  return zqStrW_C();
}

int32_t PrjMgr_C::ExportProjectFile(const char16_t* name, const char16_t* filePath)
{
  m_diskFullPath.Empty();
  const zqStrW_C projectName(name);
  if (projectName.IsEmpty())
    return kPrjErrNoProject;
  if (!IsValidItemName(projectName))
    return kPrjErrBadName;
  if (!filePath || !*filePath)
    return kPrjErrCreateFile;
  if (!m_pPrjDB || projectName != m_projectName) {
    if (!IsProjectExist(name))
      return kPrjErrNoSuchProject;
    UpgradeImageFolder(name);
    return i_PackFolder(JoinPath(m_workspaceFolder, name, true), filePath);
  }
  m_pPrjFile->Flush();
  const zqStrW_C tempName = i_ExportTempName(projectName);
  if (tempName.IsEmpty())
    return kPrjErrCreateFolder;
  const zqStrW_C temp = JoinPath(m_activeRoot, tempName.GetText());
  int32_t code = CopyWorkingProjectTo(temp.GetText());
  if (code != kPrjOk)
    i_NoteDiskFull(temp, PrjIsDiskFullError(errno));
  if (code == kPrjOk)
    code = i_PackFolder(JoinPath(m_activeRoot, tempName.GetText(), true), filePath);
  const bool made = code != kPrjErrCreateFolder;
  if (made && !(IsPathInside(temp.GetText(), m_activeRoot.GetText()) && FsDeleteFolder(temp.GetText(), true)))
    code = code != kPrjOk ? code : kPrjErrDeleteFile;
  return code;
}

// ---- Import --------------------------------------------------------------------------

int32_t UnpackProjectFile(const char16_t* filePath, const char16_t* folder)
{
  if (!filePath || !*filePath || !folder || !*folder)
    return kPrjErrOpenProject;
  FileTarHeader_S header;
  int rc;
  if (FileTarReadHeader(filePath, &header) == kArchiveOk && header.GetMagic() == kFileTarMagic)
    rc = FileTarExtractAll(filePath, folder, nullptr);
  else
    rc = ZipExtractAll(filePath, folder, nullptr);
  return rc == kArchiveOk ? kPrjOk : kPrjErrOpenProject;
}

// {name}2 ... {name}1001: the first name nothing in the workspace has; "" when none.
zqStrW_C PrjMgr_C::i_FreeImportName(const zqStrW_C& name) const
{
  zqStrW_C candidate;
  for (int n = 2; n <= kMaxImportNumber; ++n) {
    candidate.Format(u"%s%d", name, n);
    if (!i_PathExists(JoinPath(m_workspaceFolder, candidate.GetText())))
      return candidate;
  }
  return zqStrW_C();
}

zqStrW_C PrjMgr_C::ImportProjectFile(const char16_t* filePath, const char16_t* givenName, int32_t& code)
{
  code = kPrjOk;
  m_importProblem.Empty();
  m_diskFullPath.Empty();
  zqStrW_C name = (givenName && *givenName) ? zqStrW_C(givenName) : PathFileTitle(filePath);
  if (!IsValidItemName(name)) {
    code = kPrjErrBadName;
    return zqStrW_C();
  }
  if (m_workspaceFolder.IsEmpty()) {
    code = kPrjErrCreateFolder;
    return zqStrW_C();
  }
  if (!IsFileExist(filePath)) {
    code = kPrjErrOpenProject;
    return zqStrW_C();
  }
  // Where the project would land: the place a full disk is reported for.
  const zqStrW_C target = JoinPath(m_workspaceFolder, name.GetText());
  bool noRoom = false;
  if (!CheckProjectArchive(filePath, PrjArchiveBounds_S{}, i_FreeWorkspaceBytes(), m_importProblem,
                           &noRoom)) {
    i_NoteDiskFull(target, noRoom);
    code = kPrjErrOpenProject;
    return zqStrW_C();
  }
  ZvFs::StageFolder_C stageFolder;
  if (!stageFolder.Make(i_WorkspaceUtf8())) {
    i_NoteDiskFull(target, PrjIsDiskFullError(errno));
    code = kPrjErrCreateFolder;
    return zqStrW_C();
  }
  const zqStrW_C stage = zqStrW_C::FromUtf8(stageFolder.Path());
  code = i_UnpackForImport(filePath, stage, target);
  if (code == kPrjOk && i_PathExists(JoinPath(m_workspaceFolder, name.GetText()))) {
    if (IsProjectExist(name.GetText()))
      DeleteProject(name.GetText());
    if (i_PathExists(JoinPath(m_workspaceFolder, name.GetText())))
      name = i_FreeImportName(name);
    if (name.IsEmpty())
      code = kPrjErrCreateFolder;
  }
  if (code == kPrjOk &&
      !ZvFs::MovePath(stageFolder.Path(), JoinPath(m_workspaceFolder, name.GetText()).ToUtf8()))
    code = kPrjErrCreateFolder;
  if (code != kPrjOk) {
    FsDeleteFolder(stage.GetText(), true);
    return zqStrW_C();
  }
  return name;
}

// Unpacks the project file into the staging folder, whose copy must then open: 0, or 15
// (the reason in m_importProblem, or a full disk noted for target).
int32_t PrjMgr_C::i_UnpackForImport(const char16_t* filePath, const zqStrW_C& stage, const zqStrW_C& target)
{
  errno = 0;
  if (UnpackProjectFile(filePath, stage.GetText()) != kPrjOk) {
    i_NoteDiskFull(target, PrjIsDiskFullError(errno));
    return kPrjErrOpenProject;
  }
  // The old project of the name goes only for a copy that is known to open.
  if (!PrjFolderOpens(stage)) {
    m_importProblem = u"it holds no project that can be opened";
    return kPrjErrOpenProject;
  }
  return kPrjOk;
}

uint64_t PrjMgr_C::i_FreeWorkspaceBytes() const
{
  uint64_t bytes = 0;
  if (!ZvFs::FreeBytes(m_workspaceFolder.ToUtf8(), bytes))
    return UINT64_MAX; // not known: the fixed cap alone bounds the import
  return bytes > kFreeSpaceReserve ? bytes - kFreeSpaceReserve : 0;
}

bool PrjFolderOpens(const zqStrW_C& folder)
{
  for (const char16_t* file : {kPrjDescFile, kPrjDBFile}) {
    ZvFs::EntryInfo_S info;
    if (!ZvFs::GetEntryInfo(JoinPath(folder, file).ToUtf8(), info) || info.isDir || info.isLink)
      return false; // a missing database would be created by the open
  }
  zqStrW_C withSlash = folder;
  AdjustPathBackslash(withSlash, false);
  PrjFile_C probe;
  const bool opens = probe.Open(withSlash.GetText()) != nullptr;
  probe.Close();
  return opens;
}
