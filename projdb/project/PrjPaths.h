// PrjPaths.h: path joining, existence tests, one-folder listings and the name check of
// everything that becomes a folder or file name (projects, icons, image grids).
// Project layer; used by the project manager, the project folders, the icon managers,
// the photo manager and the map views. Paths are UTF-16 with '/' between folders; "a
// trailing slash" is one '/' at the end. Listings never recurse and come in path order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/StrPairArray_S.h"

// A name that may become one folder or file name: not empty, not "." or "..", and no
// '/', '\', NUL or control character (C0, DEL, C1). Everything else is taken as it is.
bool IsValidItemName(std::u16string_view name);
inline bool IsValidItemName(const zqStrW_C& name)
{
  return IsValidItemName(name.View());
}

// folder + '/' (when missing) + name + '/', then that last '/' removed unless keepSlash:
// JoinPath("/w/", "P", false) and JoinPath("/w", "P", false) are both "/w/P".
void JoinPath(zqStrW_C& out, const char16_t* folder, const char16_t* name, bool keepSlash);
zqStrW_C JoinPath(const zqStrW_C& folder, const char16_t* name, bool keepSlash = false);
// Copy of path with one trailing slash added when missing (add) or removed (not add).
void PathWithBackslash(zqStrW_C& out, const char16_t* path, bool add);
// In place: removes one trailing slash (remove) or adds one when missing; "" stays "".
void AdjustPathBackslash(zqStrW_C& path, bool remove);
// Appends name and a '/'.
void AppendFolder(zqStrW_C& path, const char16_t* name);

// The path exists and is not a folder / is an existing folder (links followed).
bool IsFileExist(const char16_t* path);
bool IsDirExist(const char16_t* path);
// Creates the folder (one level) when it is not there; failures are left to the caller's
// next step to find.
void EnsureFolderExist(const char16_t* path);

// The last component of a path, its title (without extension: the part before the last
// dot, the whole name when it has none) and its extension with the dot ("" when none).
zqStrW_C PathFileName(const char16_t* path);
zqStrW_C PathFileTitle(const char16_t* path);
zqStrW_C PathFileExt(const char16_t* path);
// The path's folder (with its trailing slash), newTitle and the path's extension.
zqStrW_C ReplaceFileTitle(const char16_t* path, const char16_t* newTitle);

// Resets the array to the folder's subfolders / other entries, each as {name with
// extension, extension}; returns the count. A folder that cannot be read gives 0.
int32_t ListSubFolders(StrPairArray_S& array, const char16_t* folder);
int32_t ListFolderFiles(StrPairArray_S& array, const char16_t* folder);
// Some file / subfolder of the folder has exactly that name (case-sensitive).
bool FolderHasFile(const char16_t* folder, const char16_t* name);
bool FolderHasSubFolder(const char16_t* folder, const char16_t* name);
// The path of the last listed entry whose name, with or without its extension, equals
// name exactly; "" when none.
zqStrW_C FindFileInFolder(const char16_t* folder, const char16_t* name);
// FindFileInFolder of each name, from one listing of the folder (so that a whole icon
// set resolves in linear time).
std::vector<zqStrW_C> FindFilesInFolder(const char16_t* folder, const std::vector<zqStrW_C>& names);

// A span in 100 ns units as "%dhr %.2dmin %.2dsec" (1hr 02min 03sec).
zqStrW_C FormatDuration(uint64_t span);

// True when path lies strictly inside folder (after normalising both; no link is
// resolved). Guards every recursive delete of the project manager.
bool IsPathInside(const char16_t* path, const char16_t* folder);
