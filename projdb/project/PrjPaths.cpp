// PrjPaths.cpp: path joining, existence tests, folder listings and the name check of the
// project folders. Project layer over base/util (CFileInfo, FsOps) and platform/FileOps.
#include "projdb/project/PrjPaths.h"

#include <filesystem>
#include <string>
#include <unordered_map>

#include "base/util/CFileInfo.h"
#include "base/util/FsOps.h"
#include "platform/FileOps.h"

namespace
{

// Counts the C0 controls below 0x20 and DEL through the C1 range up to 0x9F as control characters.
bool i_IsControl(char16_t c)
{
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::size_t i_NameStart(std::u16string_view p)
{
  // Only '/' counts as a separator here, so a backslash stays part of a name. Example: "a/b.txt"
  // gives 2 and "b.txt" gives 0.
  const auto pos = p.rfind(u'/');
  return pos == std::u16string_view::npos ? 0 : pos + 1;
}

// The start of the extension of the last component (its size when there is none).
std::size_t i_ExtStart(std::u16string_view p)
{
  const std::size_t start = i_NameStart(p);
  const auto dot = p.rfind(u'.');
  // A dot before the last component belongs to a folder. Example: "a.d/b" has its dot at 1 and its
  // name at 4, so the result is 5, the size, meaning no extension. ".hidden" yields an empty title
  // and the extension ".hidden".
  return (dot == std::u16string_view::npos || dot < start) ? p.size() : dot;
}

// Lists the folder in path order; entries are folders (wantFolders) or the others.
int32_t i_List(StrPairArray_S& array, const char16_t* folder, bool wantFolders)
{
  zqStrW_C path(folder);
  AdjustPathBackslash(path, false);
  CFileInfoArray list;
  // Sorting by path up gives the callers their path order.
  list.AddFolder(path.GetText(), u"*.*", false, CFileInfoArray::kSortPathUp, true, nullptr, nullptr);
  // Sized for every entry, though only those of the wanted kind are added. The count returned is
  // the added ones.
  array.Reset(list.GetSize());
  for (int i = 0; i < list.GetSize(); ++i) {
    const CFileInfo& info = list[i];
    if (info.IsDirectory() == wantFolders)
      array.Add(info.GetFileName().GetText(), info.GetExtPart().GetText());
  }
  return array.GetCount();
}

// The path normalised, without a trailing '/' (except the root's own).
std::filesystem::path i_NormalPath(const char16_t* path)
{
  std::filesystem::path p = std::filesystem::path(zqStrW_C(path).ToUtf8()).lexically_normal();
  // lexically_normal keeps a trailing separator as an empty filename, so "a/b/" is cut back to
  // "a/b". The root "/" has no relative path and stays as it is.
  if (!p.has_filename() && p.has_relative_path())
    p = p.parent_path();
  return p;
}

} // namespace

bool IsValidItemName(std::u16string_view name)
{
  // "." and ".." would join to the folder itself or to its parent rather than to an item inside
  // it.
  if (name.empty() || name == u"." || name == u"..")
    return false;
  for (const char16_t c : name) {
    // Both slash kinds are refused so that the name stays a single path component.
    if (c == u'/' || c == u'\\' || i_IsControl(c))
      return false;
  }
  return true;
}

void JoinPath(zqStrW_C& out, const char16_t* folder, const char16_t* name, bool keepSlash)
{
  zqStrW_C result(folder);
  AdjustPathBackslash(result, false);
  // An empty folder joins from the root. Example: folder "" with name "p" becomes "/p/", and then
  // "/p" without keepSlash.
  if (result.IsEmpty())
    result = u"/";
  AppendFolder(result, name);
  if (!keepSlash)
    AdjustPathBackslash(result, true);
  out = std::move(result);
}

zqStrW_C JoinPath(const zqStrW_C& folder, const char16_t* name, bool keepSlash)
{
  zqStrW_C out;
  JoinPath(out, folder.GetText(), name, keepSlash);
  return out;
}

void PathWithBackslash(zqStrW_C& out, const char16_t* path, bool add)
{
  out = path;
  AdjustPathBackslash(out, !add);
}

void AdjustPathBackslash(zqStrW_C& path, bool remove)
{
  if (path.IsEmpty())
    return;
  // Only one trailing '/' is removed or added, so "a//" becomes "a/".
  const bool has = path.View().back() == u'/';
  if (remove && has)
    path = zqStrW_C(path.View().substr(0, path.View().size() - 1));
  else if (!remove && !has)
    path.AppendChar(u'/');
}

void AppendFolder(zqStrW_C& path, const char16_t* name)
{
  path.AppendText(name);
  path.AppendChar(u'/');
}

bool IsFileExist(const char16_t* path)
{
  return path && *path && ZvFs::GetPathKind(zqStrW_C(path).ToUtf8()) == ZvFs::PathKind::kFile;
}

bool IsDirExist(const char16_t* path)
{
  return path && *path && ZvFs::GetPathKind(zqStrW_C(path).ToUtf8()) == ZvFs::PathKind::kFolder;
}

void EnsureFolderExist(const char16_t* path)
{
  zqStrW_C bare(path);
  AdjustPathBackslash(bare, true);
  if (bare.IsEmpty() || IsDirExist(bare.GetText()))
    return;
  // Tries the path as given first, then tries it without its trailing slash.
  if (!SysMakeDir(path))
    SysMakeDir(bare.GetText());
}

zqStrW_C PathFileName(const char16_t* path)
{
  const std::u16string_view p = path ? std::u16string_view(path) : std::u16string_view();
  return zqStrW_C(p.substr(i_NameStart(p)));
}

zqStrW_C PathFileTitle(const char16_t* path)
{
  const std::u16string_view p = path ? std::u16string_view(path) : std::u16string_view();
  const std::size_t start = i_NameStart(p);
  return zqStrW_C(p.substr(start, i_ExtStart(p) - start));
}

zqStrW_C PathFileExt(const char16_t* path)
{
  const std::u16string_view p = path ? std::u16string_view(path) : std::u16string_view();
  return zqStrW_C(p.substr(i_ExtStart(p)));
}

zqStrW_C ReplaceFileTitle(const char16_t* path, const char16_t* newTitle)
{
  const std::u16string_view p = path ? std::u16string_view(path) : std::u16string_view();
  zqStrW_C out(p.substr(0, i_NameStart(p)));
  out.AppendText(newTitle);
  out.AppendView(p.substr(i_ExtStart(p)));
  return out;
}

int32_t ListSubFolders(StrPairArray_S& array, const char16_t* folder)
{
  return i_List(array, folder, true);
}

int32_t ListFolderFiles(StrPairArray_S& array, const char16_t* folder)
{
  return i_List(array, folder, false);
}

bool FolderHasFile(const char16_t* folder, const char16_t* name)
{
  StrPairArray_S files;
  ListFolderFiles(files, folder);
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    if (files.GetFirst(i) == name)
      return true;
  }
  return false;
}

bool FolderHasSubFolder(const char16_t* folder, const char16_t* name)
{
  StrPairArray_S folders;
  ListSubFolders(folders, folder);
  for (int32_t i = 0; i < folders.GetCount(); ++i) {
    if (folders.GetFirst(i) == name)
      return true;
  }
  return false;
}

zqStrW_C FindFileInFolder(const char16_t* folder, const char16_t* name)
{
  if (!name || !*name)
    return zqStrW_C();
  // One name goes in, so the result always has a front element.
  return FindFilesInFolder(folder, {zqStrW_C(name)}).front();
}

std::vector<zqStrW_C> FindFilesInFolder(const char16_t* folder, const std::vector<zqStrW_C>& names)
{
  StrPairArray_S files;
  ListFolderFiles(files, folder);
  // Each file answers to its name and to its title; a later file overrides an earlier.
  std::unordered_map<std::u16string, int32_t> last;
  for (int32_t i = 0; i < files.GetCount(); ++i) {
    const zqStrW_C file = files.GetFirst(i);
    last[file.Std()] = i;
    // Example: with "x.dat" and "x.txt" listed in path order, "x" maps to "x.txt", which is the
    // later one. "x.dat" is still found by its full name.
    last[PathFileTitle(file.GetText()).Std()] = i;
  }
  std::vector<zqStrW_C> paths;
  paths.reserve(names.size());
  for (const zqStrW_C& name : names) {
    // An empty name is never looked up. It would otherwise match a file whose title is empty, such
    // as ".hidden".
    const auto it = name.IsEmpty() ? last.end() : last.find(name.Std());
    paths.push_back(it == last.end() ? zqStrW_C()
                                     : JoinPath(zqStrW_C(folder), files.GetFirst(it->second).GetText()));
  }
  return paths;
}

zqStrW_C FormatDuration(uint64_t span)
{
  // The divisors count 10,000,000 units per second. Example: 37,230,000,000 gives 1 hour, then 2
  // minutes from the remaining 1,230,000,000, then 3 seconds from the remaining 30,000,000. The
  // text is "1hr 02min 03sec".
  const uint64_t hours = span / 36000000000ULL;
  uint64_t rest = span % 36000000000ULL;
  const uint64_t minutes = rest / 600000000ULL;
  rest %= 600000000ULL;
  const uint64_t seconds = rest / 10000000ULL;
  zqStrW_C out;
  out.Format(u"%dhr %.2dmin %.2dsec", static_cast<int32_t>(hours), static_cast<int32_t>(minutes),
             static_cast<int32_t>(seconds));
  return out;
}

bool IsPathInside(const char16_t* path, const char16_t* folder)
{
  if (!path || !*path || !folder || !*folder)
    return false;
  const std::filesystem::path p = i_NormalPath(path);
  const std::filesystem::path f = i_NormalPath(folder);
  const std::filesystem::path rel = p.lexically_relative(f);
  // A path equal to the folder is not inside it.
  if (rel.empty() || rel == ".")
    return false;
  // The check is purely lexical, with no links resolved. Example: "/w/px" against "/w/p" gives
  // "../px", which is false, so sharing a name prefix is not enough. "/w/p/x" gives "x", which is
  // true.
  const std::string first = rel.begin()->string();
  return first != ".." && first != "." && !rel.is_absolute();
}
