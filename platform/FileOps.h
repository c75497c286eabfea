// FileOps.h: the file-system operations that stand in for the Windows shell's file
// operation and directory search: listing a folder, matching names against a pattern
// with the Windows wildcard rules, copying, moving and deleting files and trees, and
// stepping the current folder out of a folder that is about to go.
// Platform layer (std + Linux + ICU only); used by the file operations and file lists
// of base/util. Paths are UTF-8. Every function that fails leaves errno saying why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ZvFs
{

// The Windows attribute bits the rest of the program tests and stores in archives.
enum : uint32_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// One entry of a folder or one path looked up.
struct EntryInfo_S {
  std::string name;        // the last component
  bool isDir = false;      // a folder, symbolic links followed
  bool isLink = false;     // the entry itself is a symbolic link
  uint64_t size = 0;       // bytes; 0 for folders and dangling links
  uint32_t attributes = 0; // kAttr* bits (see WinAttributes)
};

// What a path names: nothing, a folder (links followed) or anything else (a dangling
// link counts as a file: it exists and is not a folder).
enum class PathKind { kNone, kFile, kFolder };
PathKind GetPathKind(const std::string& path);

// The entry a path names; false (errno set) when there is none.
bool GetEntryInfo(const std::string& path, EntryInfo_S& out);

// Windows-style attributes of an entry: folder 0x10; other entries archive 0x20;
// read-only 0x01 when the owner may not write; hidden 0x02 for names starting with '.'.
uint32_t WinAttributes(bool isDir, uint32_t mode, std::string_view name);

// Every entry of the folder except "." and "..", in byte order of their names; false
// (errno set) when the folder cannot be read.
bool ListFolder(const std::string& folder, std::vector<EntryInfo_S>& out);

// True when the text holds '*' or '?'.
bool HasWildcards(std::string_view text);

// Windows wildcard rules: '*' matches any run of characters, '?' exactly one, letters
// compare without regard to case (Unicode simple case folding), and a pattern ending
// in ".*" also matches the names its part before ".*" matches, so "*.*" matches every
// name and "read.*" matches "read". Bytes that are not UTF-8 compare as themselves.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Resolves a path that may end in a pattern. A path that names an existing entry is
// taken as it stands and never globbed (Linux names may contain '*' and '?'); otherwise,
// when its last component holds wildcards, every entry of its folder that matches is
// returned (folder + '/' + name, in name order). Nothing found gives an empty list.
std::vector<std::string> ExpandPattern(const std::string& pathOrPattern);

// The bytes an unprivileged user may still write on the file system of path; false when
// it cannot be asked.
bool FreeBytes(const std::string& path, uint64_t& bytes);

// Creates one folder (no intermediate ones).
bool MakeDir(const std::string& path);
// Creates the folder and any missing parents; true when it exists afterwards.
bool MakeDirs(const std::string& path);
// Removes one entry that is not a folder (a link is removed, not its target).
bool RemoveFile(const std::string& path);
// Removes a file, a link or a folder with everything in it; links inside are removed,
// never followed. Refuses "" and the root folder (EINVAL).
bool RemoveTree(const std::string& path);

// Copies a regular file's bytes and permission bits to target. The copy is written to
// a side file in the target's folder and renamed over the target, so an existing target
// is either replaced whole or left as it was; when a target is replaced, the side file
// is synced to disk before the rename. A target that is a folder fails (EISDIR).
bool CopyFileReplacing(const std::string& source, const std::string& target);

// Copies a folder tree into target, creating target (and its parents) when missing and
// merging with what is already there: files are replaced, links are copied as links.
// Refuses a target inside the source (EINVAL).
bool CopyTree(const std::string& source, const std::string& target);

// Renames source to target, which must not exist (EEXIST). Across file systems the
// source is copied (file or tree) and then removed.
bool MovePath(const std::string& source, const std::string& target);

// The process's current folder ("" when it cannot be read) and changing it.
std::string GetCurrentFolder();
bool SetCurrentFolder(const std::string& path);

// Moves the current folder up, one level at a time, while it is the folder or lies
// inside it, so that the folder can be removed or moved. A current folder elsewhere is
// left alone. False when a step fails; the current folder then stays where it got to.
bool LeaveFolder(const std::string& folder);

} // namespace ZvFs
