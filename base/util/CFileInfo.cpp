// CFileInfo.cpp: file records, their path parts, and the ordered list filled by the
// folder walk. Base library; see CFileInfo.h.
#include "base/util/CFileInfo.h"

#include <algorithm>
#include <string>

#include "base/zqSys/zqUtf.h"

namespace
{

// Index of the first unit of the last component (after the last '/').
std::size_t i_NameStart(std::u16string_view path)
{
  // For "/x/y.jpg" the last '/' is at 2, so the name starts at 3; a path without '/' is all name.
  const auto pos = path.rfind(u'/');
  return pos == std::u16string_view::npos ? 0 : pos + 1;
}

// Index of the extension's dot, or the path's length when there is none.
std::size_t i_ExtStart(std::u16string_view path)
{
  const std::size_t name = i_NameStart(path);
  const auto dot = path.rfind(u'.');
  // A dot before the name start belongs to a folder, so "/a.b/c" has no extension; for "/x/y.jpg"
  // the dot is at 4, and for "/x/.rc" the name part is empty and the extension is ".rc".
  return (dot == std::u16string_view::npos || dot < name) ? path.size() : dot;
}

// True when record a goes after the new record b, i.e. the scan of the sort type would
// pass over a.
bool i_PassOver(const CFileInfo& a, const CFileInfo& b, int sortType)
{
  switch (sortType) {
  case CFileInfoArray::kSortSizeUp:
    return a.GetSize() < b.GetSize();
  case CFileInfoArray::kSortSizeDown:
    return a.GetSize() > b.GetSize();
  case CFileInfoArray::kSortPathUp:
    return a.GetPath().View() < b.GetPath().View();
  case CFileInfoArray::kSortPathDown:
    return a.GetPath().View() > b.GetPath().View();
  // Any other type passes every record, which means the end.
  default:
    return true;
  }
}

bool i_IsSorting(int sortType)
{
  return sortType >= CFileInfoArray::kSortSizeUp && sortType <= CFileInfoArray::kSortPathDown;
}

} // namespace

void CFileInfo::Create(const ZvFs::EntryInfo_S& found, const zqStrW_C& folder, uint32_t userValue)
{
  m_path = folder;
  // The found name is appended directly, so folder must already end with '/'; AddFolder and
  // CreateFromPath both make sure of that.
  m_path.AppendStr(zqStrW_C::FromUtf8(found.name));
  m_attributes = found.attributes;
  m_size = found.size;
  m_userValue = userValue;
}

void CFileInfo::CreateFromPath(const char16_t* path, uint32_t userValue)
{
  std::u16string p = path ? std::u16string(path) : std::u16string();
  // Trailing slashes are dropped so "/a/b/" looks up b in "/a/"; a lone "/" is kept as the root.
  while (p.size() > 1 && p.back() == u'/')
    p.pop_back();
  ZvFs::EntryInfo_S found;
  // An empty path or a failed lookup returns before Create, so the record is left unchanged.
  if (p.empty() || !ZvFs::GetEntryInfo(SysUtf16ToUtf8(p), found))
    return;
  if (p == u"/") {
    // For "/" the name start is 1, so the folder part is "/"; clearing the name keeps the path "/"
    // instead of "/" plus a name.
    found.name.clear(); // the root is its own folder part
  }
  Create(found, zqStrW_C(std::u16string_view(p).substr(0, i_NameStart(p))), userValue);
}

zqStrW_C CFileInfo::GetDrivePart() const
{
  return zqStrW_C();
}

zqStrW_C CFileInfo::GetFolderPart() const
{
  return zqStrW_C(m_path.View().substr(0, i_NameStart(m_path.View())));
}

zqStrW_C CFileInfo::GetNamePart() const
{
  const std::u16string_view p = m_path.View();
  const std::size_t start = i_NameStart(p);
  // For "/x/y.jpg" start 3 and extension start 4 give "y"; without an extension the extension
  // start is the length, so the whole last component is taken.
  return zqStrW_C(p.substr(start, i_ExtStart(p) - start));
}

zqStrW_C CFileInfo::GetExtPart() const
{
  return zqStrW_C(m_path.View().substr(i_ExtStart(m_path.View())));
}

zqStrW_C CFileInfo::GetFileName() const
{
  return zqStrW_C(m_path.View().substr(i_NameStart(m_path.View())));
}

int CFileInfoArray::i_Position(const CFileInfo& info, int sortType) const
{
  if (!i_IsSorting(sortType))
    return GetSize();
  const auto pass = [&](const CFileInfo& a) { return i_PassOver(a, info, sortType); };
  // While every record went in with this type, the records passed over form a prefix, so
  // partition_point bisects; otherwise a linear scan finds the first record not passed.
  if (m_order == sortType)
    return static_cast<int>(std::partition_point(m_items.begin(), m_items.end(), pass) - m_items.begin());
  return static_cast<int>(std::find_if_not(m_items.begin(), m_items.end(), pass) - m_items.begin());
}

int CFileInfoArray::AddFileInfo(const CFileInfo& info, int sortType)
{
  const int index = i_Position(info, sortType);
  m_items.insert(m_items.begin() + index, info);
  const int kind = i_IsSorting(sortType) ? sortType : kSortNone;
  // An empty array (-1) takes the new type; a type different from the recorded one marks it mixed
  // until the array empties again.
  m_order = (m_order == -1 || m_order == kind) ? kind : kSortNone;
  return index;
}

void CFileInfoArray::RemoveAt(int index)
{
  // An index out of range is ignored.
  if (index >= 0 && index < GetSize())
    m_items.erase(m_items.begin() + index);
  // Removing keeps the order, so only an empty array forgets its type and lets the next insertion
  // set it.
  if (m_items.empty())
    m_order = -1;
}

void CFileInfoArray::RemoveAll()
{
  m_items.clear();
  m_order = -1;
}

struct CFileInfoArray::Walk_S {
  std::string mask;
  bool recurse;
  int sortType;
  bool includeFolders;
  const std::atomic<bool>* abort;
  std::atomic<uint32_t>* counter;

  bool Aborted() const { return abort && abort->load(); }
};

int CFileInfoArray::AddFolder(const char16_t* folder, const char16_t* mask, bool recurse, int sortType,
                              bool includeFolders, const std::atomic<bool>* abort,
                              std::atomic<uint32_t>* counter)
{
  zqStrW_C base(folder);
  // An empty folder becomes "/".
  if (base.IsEmpty() || base.View().back() != u'/')
    base.AppendChar(u'/');
  const Walk_S walk{SysUtf16ToUtf8(mask), recurse, sortType, includeFolders, abort, counter};
  return i_Walk(base.ToUtf8(), base, walk);
}

int CFileInfoArray::i_Walk(const std::string& folderUtf8, const zqStrW_C& folder, const Walk_S& walk)
{
  std::vector<ZvFs::EntryInfo_S> entries;
  // A folder that cannot be listed adds nothing and stops this branch only.
  if (!ZvFs::ListFolder(folderUtf8, entries))
    return 0;
  int count = 0;
  const auto add = [&](const ZvFs::EntryInfo_S& e) {
    CFileInfo info;
    info.Create(e, folder, 0);
    AddFileInfo(info, walk.sortType);
    ++count;
    if (walk.counter)
      walk.counter->fetch_add(1);
  };
  for (const ZvFs::EntryInfo_S& e : entries) {
    // Records added before the abort stay in the array and are counted.
    if (walk.Aborted())
      return count;
    // Folders go first, so in unsorted order a folder and its walked contents come before the
    // files of this folder.
    if (!e.isDir)
      continue;
    if (walk.includeFolders)
      add(e);
    // Links are added as records but never walked.
    if (walk.recurse && !e.isLink) {
      zqStrW_C sub = folder;
      sub.AppendStr(zqStrW_C::FromUtf8(e.name));
      sub.AppendChar(u'/');
      // The UTF-8 path is extended with the raw name bytes, so no conversion back is needed; the
      // subtree's count is added to this one.
      count += i_Walk(folderUtf8 + e.name + "/", sub, walk);
    }
  }
  for (const ZvFs::EntryInfo_S& e : entries) {
    if (walk.Aborted())
      break;
    // The mask applies only to non-folders; folders are never filtered by it.
    if (!e.isDir && ZvFs::WildcardMatch(walk.mask, e.name))
      add(e);
  }
  return count;
}
