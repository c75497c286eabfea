// PrjRecovery.cpp: unsaved changes kept in the working copy, and the copies a run that
// ended abnormally left behind. Project layer. While the document is modified, its
// working copy carries the note kPrjUnsavedNote and the database's changes are
// committed into it as they happen; a normal close deletes the copy, a save removes
// the note, so a copy with a note that nobody holds is work the user has not seen
// saved or thrown away.
#include "projdb/project/PrjMgr_C.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/util/FsOps.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjPaths.h"

namespace fs = std::filesystem;

namespace
{

fs::path i_NotePath(const zqStrW_C& folder)
{
  return fs::path(JoinPath(folder, kPrjUnsavedNote).ToUtf8());
}

std::string i_NoteText(const zqStrW_C& name, const char16_t* projectFile)
{
  return name.ToUtf8() + "\n" + zqStrW_C(projectFile).ToUtf8() + "\n";
}

std::string i_ReadNote(const fs::path& note)
{
  std::ifstream in(note, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The note's name line and project file line; false when it names no valid project.
bool i_ParseNote(const std::string& text, UnsavedCopy_S& copy)
{
  const size_t end = text.find('\n');
  if (end == std::string::npos)
    return false;
  copy.name = zqStrW_C::FromUtf8(text.substr(0, end));
  std::string file = text.substr(end + 1);
  if (!file.empty() && file.back() == '\n')
    file.pop_back();
  copy.projectFile = zqStrW_C::FromUtf8(file);
  return IsValidItemName(copy.name);
}

// The image grids the run added after its last save lie in its working copy alone: they
// join the list as they stood in that run (added, to be saved), so its maps find their
// images and the next save writes them into the saved project.
void i_TakeUnsavedGrids(ImageGridList_S& list)
{
  StrPairArray_S folders;
  ListSubFolders(folders, list.workingFolder.GetText());
  for (int32_t i = 0; i < folders.GetCount(); ++i) {
    const zqStrW_C name = folders.GetFirst(i);
    if (!ImageGridList_GetPath(list, name.GetText()).IsEmpty())
      continue;
    list.nodes.insert(list.nodes.begin(), ImageGridNode_S{name, PathFileTitle(name.GetText()), 1});
    list.modified = true;
  }
}

} // namespace

void PrjMgr_C::SetWorkingCopyUnsaved(bool unsaved, const char16_t* projectFile)
{
  if (m_workFolder.IsEmpty() || !m_pPrjDB)
    return;
  const fs::path note = i_NotePath(m_workFolder);
  std::error_code ec;
  if (!unsaved) {
    fs::remove(note, ec);
    return;
  }
  const std::string text = i_NoteText(m_projectName, projectFile);
  if (fs::exists(note, ec) && i_ReadNote(note) == text)
    return;
  std::ofstream out(note, std::ios::binary | std::ios::trunc);
  out << text;
}

bool PrjMgr_C::CommitWorkingCopy()
{
  return !m_pPrjDB || m_pPrjDB->CommitChanges();
}

std::vector<UnsavedCopy_S> PrjMgr_C::FindUnsavedCopies() const
{
  std::vector<std::pair<fs::file_time_type, UnsavedCopy_S>> found;
  StrPairArray_S copies;
  ListSubFolders(copies, m_activeRoot.GetText());
  for (int32_t i = 0; i < copies.GetCount(); ++i) {
    UnsavedCopy_S copy;
    copy.folder = JoinPath(m_activeRoot, copies.GetFirst(i).GetText());
    // The open project's own copy is held by this program, so it is in use too.
    if (WorkCopyLock_C::IsInUse(copy.folder.GetText()))
      continue;
    const fs::path note = i_NotePath(copy.folder);
    std::error_code ec;
    const fs::file_time_type when = fs::last_write_time(note, ec);
    if (ec || !fs::is_regular_file(note, ec) || !i_ParseNote(i_ReadNote(note), copy))
      continue;
    found.emplace_back(when, std::move(copy));
  }
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<UnsavedCopy_S> result;
  for (auto& f : found)
    result.push_back(std::move(f.second));
  return result;
}

PrjFile_C* PrjMgr_C::OpenUnsavedCopy(const UnsavedCopy_S& copy, int32_t& code)
{
  code = kPrjOk;
  const zqStrW_C saved = i_ProjectFolder(copy.name.GetText());
  if (saved.IsEmpty()) {
    code = kPrjErrBadName;
    return nullptr;
  }
  if (m_bUnattended || !IsPathInside(copy.folder.GetText(), m_activeRoot.GetText()) ||
      !IsFileExist(JoinPath(copy.folder, kPrjDBFile).GetText())) {
    code = kPrjErrOpenProject;
    return nullptr;
  }
  CloseActiveProject();
  if (!m_lock.Acquire(copy.folder.GetText())) {
    code = kPrjErrOpenProject;
    return nullptr;
  }
  // The dead run may have been killed inside a copy into its working copy: what it left
  // half-written is no icon or tile of the project, and never reaches the saved one.
  i_RemoveProjectLeftovers(copy.folder.ToUtf8());
  m_savedFolder = saved;
  m_bDamaged = !PrjDatabaseQuickCheck(JoinPath(copy.folder, kPrjDBFile));
  if (!m_pPrjFile)
    m_pPrjFile = std::make_unique<PrjFile_C>();
  zqStrW_C withSlash = copy.folder;
  AdjustPathBackslash(withSlash, false);
  PrjDB_C* db = m_pPrjFile->Open(withSlash.GetText());
  if (!db) {
    m_pPrjFile.reset();
    m_lock.Release();
    code = kPrjErrOpenProject;
    return nullptr;
  }
  m_pPrjDB = db;
  m_projectName = copy.name;
  ApplyProjectFolders(copy.folder.GetText());
  i_TakeUnsavedGrids(m_imageGridList);
  GetProjectIconMgr()->TakeWorkingIcons();
  SaveAttachments();
  return m_pPrjFile.get();
}

void PrjMgr_C::DiscardUnsavedCopy(const UnsavedCopy_S& copy)
{
  if (m_bUnattended || !IsPathInside(copy.folder.GetText(), m_activeRoot.GetText()) ||
      WorkCopyLock_C::IsInUse(copy.folder.GetText()))
    return;
  FsDeleteFolder(copy.folder.GetText(), true);
}
