// FsOps.h: the file operations the program runs on whole files and trees: make and
// delete one folder or file, copy, rename and delete files named by a path or a
// pattern, copy, move and delete folders, and test what a path or pattern names.
// Base library over platform/FileOps; used by the project manager, project import and
// export, icon sets, photo copies and the exporters. Paths are UTF-16 and become UTF-8
// at the platform boundary; '/' separates folders.
// Only the calls that take a pattern (FsCopyFiles, FsDeleteFiles, FsRenameFiles,
// FsTestPath) expand wildcards, with the Windows rules, and only in the last component,
// and a path that names an existing entry is always taken literally. No path is ever
// shortened: one the system cannot take is an error.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

// FsGetLastError after FsCopyFiles, FsDeleteFiles or FsRenameFiles refused a source that
// names only folders.
inline constexpr uint32_t kFsErrOnlyFolders = 0x10000000;

// Creates one folder (no intermediate ones); true on success.
bool SysMakeDir(const char16_t* path);
bool SysCreateDirectory(const char16_t* path);
// Deletes one file (not a folder); true on success.
bool SysDeleteFile(const char16_t* path);

// Copies the files a path or pattern names (folders that a pattern matches are skipped)
// to target. When target is an existing folder, or the source was a pattern, each file
// lands in target under its own name (the folder is created when missing); otherwise
// the one file is copied to the path target. Existing files are replaced, each whole or
// not at all. A source that names only folders is refused (kFsErrOnlyFolders).
// There is no confirmation or progress display on this system, so silent changes
// nothing; the flag stays for callers written for both forms.
bool FsCopyFiles(const char16_t* source, const char16_t* target, bool silent);
// Deletes the files a path or pattern names (never a folder). A source that names only
// folders is refused (kFsErrOnlyFolders). Nothing goes to a wastebasket.
bool FsDeleteFiles(const char16_t* source, bool silent);
// Renames (moves) the one file a path or pattern names to target. Fails when a pattern
// matches more than one file, and when target already exists (nothing is overwritten).
bool FsRenameFiles(const char16_t* source, const char16_t* target, bool silent);

// Copies a folder with everything in it. An existing target folder receives a copy
// named like the source inside it; otherwise the copy is made as target (parents
// created). Files already there are replaced, others kept. A copy into the source itself
// is refused.
bool FsCopyFolder(const char16_t* source, const char16_t* target, bool silent);
// Deletes a folder with everything in it (or a single file), after moving the current
// folder up out of it when it lies inside. Refuses "" and the root folder.
bool FsDeleteFolder(const char16_t* folder, bool silent);
// Moves a folder: into an existing target folder under its own name, else to the path
// target; when a folder of that name is already there the two are merged.
bool FsMoveFolder(const char16_t* source, const char16_t* target, bool silent);

// 0 when nothing matches, 1 when only folders match, 2 when at least one non-folder
// matches. "." and ".." never match.
int FsTestPath(const char16_t* pathOrPattern);

// Why the last failing call of this file on this thread failed: kFsErrOnlyFolders, or
// the system's error number; 0 after a success.
uint32_t FsGetLastError();

// The process's current folder (with no trailing '/') and changing it; the project
// packer works relative to it.
zqStrW_C FsGetCurrentFolder();
bool FsSetCurrentFolder(const char16_t* path);
