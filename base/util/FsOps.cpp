// FsOps.cpp: the file operations of FsOps.h over platform/FileOps. Base library.
// Decides what the Windows shell's file operation decided (which sources a pattern
// names, whether a target is a folder to copy into) and leaves the work to the
// platform layer, which copies through side files and never follows links in trees.
#include "base/util/FsOps.h"

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "base/zqSys/zqUtf.h"
#include "platform/FileOps.h"

namespace
{

// The value is thread_local, so each thread sees only the outcome of its own calls.
thread_local uint32_t t_lastError = 0;

// Records 0 on success. On failure it records errno, or EIO when errno is 0, so a failure never
// reads back as 0.
bool i_Done(bool ok)
{
  t_lastError = ok ? 0 : static_cast<uint32_t>(errno ? errno : EIO);
  return ok;
}

bool i_Fail(uint32_t code)
{
  t_lastError = code;
  return false;
}

std::string i_Utf8(const char16_t* path)
{
  return SysUtf16ToUtf8(path);
}

// Trailing '/' characters are stripped first: "a/b/" gives "b". The path "/" stays as it is and
// gives "".
std::string i_LastName(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  const auto pos = path.rfind('/');
  return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string i_Join(const std::string& folder, const std::string& name)
{
  return (!folder.empty() && folder.back() == '/') ? folder + name : folder + "/" + name;
}

// The path is made absolute and normalized, so "/a/.." counts as the root. Its relative part is
// empty only for a root.
bool i_IsRootOrEmpty(const std::string& path)
{
  if (path.empty())
    return true;
  std::error_code ec;
  const std::filesystem::path abs = std::filesystem::absolute(path, ec).lexically_normal();
  return !ec && abs.relative_path().empty();
}

// What a source path or pattern of the file-only operations names.
struct Sources_S {
  std::vector<std::string> files; // the matches that are not folders
  bool anyFolder = false;
  bool pattern = false; // the source was expanded, not taken literally
};

Sources_S i_ResolveFiles(const std::string& source)
{
  Sources_S s;
  const std::vector<std::string> found = ZvFs::ExpandPattern(source);
  s.pattern = !(found.size() == 1 && found[0] == source);
  for (const std::string& p : found) {
    if (ZvFs::GetPathKind(p) == ZvFs::PathKind::kFolder)
      s.anyFolder = true;
    else
      s.files.push_back(p);
  }
  return s;
}

// Common start of the file-only operations: false (with the error set) when the source
// names nothing or only folders.
bool i_HaveFiles(const Sources_S& s)
{
  if (!s.files.empty())
    return true;
  if (s.anyFolder)
    return i_Fail(kFsErrOnlyFolders);
  // Nothing matched, so the error is ENOENT.
  errno = ENOENT;
  return i_Done(false);
}

} // namespace

bool SysMakeDir(const char16_t* path)
{
  return i_Done(ZvFs::MakeDir(i_Utf8(path)));
}

bool SysCreateDirectory(const char16_t* path)
{
  return SysMakeDir(path);
}

bool SysDeleteFile(const char16_t* path)
{
  return i_Done(ZvFs::RemoveFile(i_Utf8(path)));
}

bool FsCopyFiles(const char16_t* source, const char16_t* target, bool silent)
{
  const Sources_S src = i_ResolveFiles(i_Utf8(source));
  if (!i_HaveFiles(src))
    return false;
  const std::string dst = i_Utf8(target);
  const ZvFs::PathKind dstKind = ZvFs::GetPathKind(dst);
  // A pattern always copies into a folder, even when it matched a single file. A target that is an
  // existing file cannot receive that, so ENOTDIR is returned.
  const bool intoFolder = dstKind == ZvFs::PathKind::kFolder || src.pattern;
  if (intoFolder && dstKind == ZvFs::PathKind::kFile) {
    errno = ENOTDIR;
    return i_Done(false);
  }
  if (intoFolder && dstKind == ZvFs::PathKind::kNone && !ZvFs::MakeDirs(dst))
    return i_Done(false);
  // The first failed copy stops the loop. Files copied before it stay.
  for (const std::string& from : src.files) {
    if (!ZvFs::CopyFileReplacing(from, intoFolder ? i_Join(dst, i_LastName(from)) : dst))
      return i_Done(false);
  }
  return i_Done(true);
}

bool FsDeleteFiles(const char16_t* source, bool silent)
{
  const Sources_S src = i_ResolveFiles(i_Utf8(source));
  if (!i_HaveFiles(src))
    return false;
  bool ok = true;
  int err = 0;
  // Deletion goes on past a failure. The error number of the last failing file is the one
  // reported.
  for (const std::string& p : src.files) {
    if (!ZvFs::RemoveFile(p)) {
      ok = false;
      err = errno;
    }
  }
  errno = err;
  return i_Done(ok);
}

bool FsRenameFiles(const char16_t* source, const char16_t* target, bool silent)
{
  const Sources_S src = i_ResolveFiles(i_Utf8(source));
  if (!i_HaveFiles(src))
    return false;
  // Only the file list is counted, so a pattern matching one file and some folders still renames
  // that file.
  if (src.files.size() > 1) {
    errno = EINVAL; // one rename, one file
    return i_Done(false);
  }
  return i_Done(ZvFs::MovePath(src.files.front(), i_Utf8(target)));
}

bool FsCopyFolder(const char16_t* source, const char16_t* target, bool silent)
{
  const std::string src = i_Utf8(source);
  std::string dst = i_Utf8(target);
  const ZvFs::PathKind srcKind = ZvFs::GetPathKind(src);
  if (srcKind == ZvFs::PathKind::kNone || dst.empty()) {
    errno = ENOENT;
    return i_Done(false);
  }
  // When target is an existing folder, the copy goes inside it under the source's last name. For
  // example, "p/x" into existing "q" becomes "q/x".
  if (ZvFs::GetPathKind(dst) == ZvFs::PathKind::kFolder)
    dst = i_Join(dst, i_LastName(src));
  if (srcKind == ZvFs::PathKind::kFile)
    return i_Done(ZvFs::CopyFileReplacing(src, dst));
  return i_Done(ZvFs::CopyTree(src, dst));
}

bool FsDeleteFolder(const char16_t* folder, bool silent)
{
  const std::string path = i_Utf8(folder);
  // Refuses before anything is touched, including a path such as "/a/.." that normalizes to the
  // root.
  if (i_IsRootOrEmpty(path)) {
    errno = EINVAL;
    return i_Done(false);
  }
  if (ZvFs::GetPathKind(path) == ZvFs::PathKind::kFolder)
    ZvFs::LeaveFolder(path); // when this fails the removal below still goes ahead
  return i_Done(ZvFs::RemoveTree(path));
}

bool FsMoveFolder(const char16_t* source, const char16_t* target, bool silent)
{
  const std::string src = i_Utf8(source);
  std::string dst = i_Utf8(target);
  const ZvFs::PathKind srcKind = ZvFs::GetPathKind(src);
  // A missing source gives ENOENT. An empty target or a root source gives EINVAL.
  if (srcKind == ZvFs::PathKind::kNone || dst.empty() || i_IsRootOrEmpty(src)) {
    errno = srcKind == ZvFs::PathKind::kNone ? ENOENT : EINVAL;
    return i_Done(false);
  }
  if (ZvFs::GetPathKind(dst) == ZvFs::PathKind::kFolder)
    dst = i_Join(dst, i_LastName(src));
  // The current folder is moved out of the source before it is moved or removed.
  if (srcKind == ZvFs::PathKind::kFolder)
    ZvFs::LeaveFolder(src);
  // dst has already been joined, so the merge happens when a folder named like the source exists
  // there. The source is removed only when the whole copy succeeded.
  if (srcKind == ZvFs::PathKind::kFolder && ZvFs::GetPathKind(dst) == ZvFs::PathKind::kFolder)
    return i_Done(ZvFs::CopyTree(src, dst) && ZvFs::RemoveTree(src)); // merge
  return i_Done(ZvFs::MovePath(src, dst));
}

int FsTestPath(const char16_t* pathOrPattern)
{
  const Sources_S src = i_ResolveFiles(i_Utf8(pathOrPattern));
  // Any non-folder match gives 2, whatever folders also match.
  if (!src.files.empty())
    return 2;
  return src.anyFolder ? 1 : 0;
}

uint32_t FsGetLastError()
{
  return t_lastError;
}

zqStrW_C FsGetCurrentFolder()
{
  return zqStrW_C::FromUtf8(ZvFs::GetCurrentFolder());
}

bool FsSetCurrentFolder(const char16_t* path)
{
  return i_Done(ZvFs::SetCurrentFolder(i_Utf8(path)));
}
