// ImageGridList_S.cpp: the deferred image-grid list. Project layer over platform/FileOps.
// Grid folders are copied with the tree copy, which merges into an existing folder, so a
// grid saved twice is never nested inside itself.
#include "projdb/project/ImageGridList_S.h"

#include "base/zqSys/zqSys.h"
#include "platform/FileOps.h"
#include "projdb/project/PrjPaths.h"

namespace
{

bool i_Taken(const ImageGridList_S& list, const zqStrW_C& title)
{
  // Both title and name are compared with letter case ignored, so flag is taken when an entry is
  // titled Flag.
  for (const ImageGridNode_S& node : list.nodes) {
    if (SysWcsEqual(node.title.GetText(), title.GetText(), true) ||
        SysWcsEqual(node.name.GetText(), title.GetText(), true))
      return true;
  }
  return false;
}

zqStrW_C i_GridSource(const ImageGridList_S& list, const ImageGridNode_S& node)
{
  // State 0 resolves under the saved folder. Any other state resolves under the working folder.
  return node.state == 0 ? JoinPath(list.savedFolder, node.name.GetText())
                         : JoinPath(list.workingFolder, node.name.GetText());
}

bool i_CopyGrid(const zqStrW_C& source, const zqStrW_C& target)
{
  return ZvFs::CopyTree(source.ToUtf8(), target.ToUtf8());
}

} // namespace

void ImageGridList_Load(ImageGridList_S& list)
{
  list.nodes.clear();
  StrPairArray_S folders;
  ListSubFolders(folders, list.savedFolder.GetText());
  for (int32_t i = 0; i < folders.GetCount(); ++i) {
    const zqStrW_C name = folders.GetFirst(i);
    // Each subfolder is inserted at the head, so the last folder listed ends up first in the list.
    list.nodes.insert(list.nodes.begin(), ImageGridNode_S{name, PathFileTitle(name.GetText()), 0});
  }
}

zqStrW_C ImageGridList_Add(ImageGridList_S& list, const char16_t* imageFilePath)
{
  const zqStrW_C base = PathFileTitle(imageFilePath);
  if (!IsValidItemName(base))
    return zqStrW_C();
  zqStrW_C title = base;
  // For example, with Map and Map1 taken, the loop yields Map2. After 1000 suffixes have been
  // tried, it gives up and returns an empty name.
  for (int32_t counter = 1; i_Taken(list, title); ++counter) {
    if (counter > 1000)
      return zqStrW_C();
    title.Format(u"%s%d", base, counter);
  }
  // The title serves as both the name and the title, and the entry is inserted at the head with
  // state 1 (added in the working copy).
  list.nodes.insert(list.nodes.begin(), ImageGridNode_S{title, title, 1});
  // The result is not checked, so the title is returned even if the folder could not be created.
  EnsureFolderExist(JoinPath(list.workingFolder, title.GetText()).GetText());
  list.modified = true;
  return title;
}

zqStrW_C ImageGridList_GetPath(const ImageGridList_S& list, const char16_t* name)
{
  for (const ImageGridNode_S& node : list.nodes) {
    if (SysWcsEqual(node.title.GetText(), name, true) || SysWcsEqual(node.name.GetText(), name, true))
      return i_GridSource(list, node);
  }
  return zqStrW_C();
}

bool ImageGridList_Save(ImageGridList_S& list)
{
  if (!list.modified)
    return true;
  for (ImageGridNode_S& node : list.nodes) {
    if (node.state != 1)
      continue;
    // Stops at the first failed copy. Grids copied before it are already set to state 0, so a
    // later save copies only the rest.
    if (!i_CopyGrid(JoinPath(list.workingFolder, node.name.GetText()),
                    JoinPath(list.savedFolder, node.name.GetText())))
      return false;
    node.state = 0;
  }
  list.modified = false;
  return true;
}

bool ImageGridList_CopyTo(const ImageGridList_S& list, const char16_t* targetFolder)
{
  for (const ImageGridNode_S& node : list.nodes) {
    // Each grid is copied from wherever its state places it. A failure stops the loop, and grids
    // copied before it stay in the target.
    if (!i_CopyGrid(i_GridSource(list, node), JoinPath(zqStrW_C(targetFolder), node.name.GetText())))
      return false;
  }
  return true;
}
