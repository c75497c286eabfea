// FileOps.cpp: folder listing, Windows wildcard matching, copies, moves and deletions
// over POSIX calls and std::filesystem. Platform layer; see FileOps.h.
// Copies go through a side file and a rename so that a target is never left half
// written; tree walks never follow symbolic links below the folder they were given.
#include "platform/FileOps.h"

#include "platform/SideFiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <system_error>
#include <unistd.h>

#include <dirent.h>
#include <unicode/uchar.h>

namespace ZvFs
{

namespace
{

namespace fs = std::filesystem;

// Sets errno from a std::error_code and gives false, for one-line failure returns.
bool i_Fail(const std::error_code& ec)
{
  // An empty error_code still reports a failure, as EIO, so errno is never left at 0 after a false
  // result.
  errno = ec ? ec.value() : EIO;
  return false;
}

bool i_Fail(int err)
{
  errno = err;
  return false;
}

// "a/b//" -> "a/b"; the root stays "/".
std::string i_StripTrailingSlashes(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string i_LastComponent(const std::string& path)
{
  const std::string p = i_StripTrailingSlashes(path);
  const auto pos = p.rfind('/');
  // With no '/', the whole stripped path is the name: "a/b/" gives "b", "x" gives "x", and "/"
  // gives an empty name.
  return pos == std::string::npos ? p : p.substr(pos + 1);
}

std::string i_FolderOf(const std::string& path)
{
  // Trailing slashes are not stripped here: "x" gives ".", "/x" gives "/", "a/b" gives "a", "a/b/"
  // gives "a/b".
  const auto pos = path.rfind('/');
  if (pos == std::string::npos)
    return ".";
  return pos == 0 ? "/" : path.substr(0, pos);
}

std::string i_Join(const std::string& folder, const std::string& name)
{
  // Avoids a doubled slash: i_Join("/", "x") is "/x", i_Join("a", "x") is "a/x".
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

void i_FillEntry(EntryInfo_S& e, const struct stat& lst, const struct stat* st)
{
  // st is the followed stat, or null for a dangling link; a link to a folder gets isLink and isDir
  // both set, a dangling link size 0, a link to a file its target's size.
  e.isLink = S_ISLNK(lst.st_mode);
  const struct stat& s = st ? *st : lst;
  e.isDir = st && S_ISDIR(st->st_mode);
  e.size = (e.isDir || (e.isLink && !st)) ? 0 : static_cast<uint64_t>(s.st_size);
  e.attributes = WinAttributes(e.isDir, s.st_mode, e.name);
}

// UTF-8 to folded code points; a byte that does not start a valid sequence becomes a
// value above U+10FFFF so that it only ever equals the same byte.
std::u32string i_Fold(std::string_view text)
{
  std::u32string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The sequence length comes from the lead byte: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx
    // 4; a continuation byte or 0xF8 and above gives 0, which fails ok below.
    int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      ok = (c & 0xC0) == 0x80;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // kMin refuses overlong forms: C0 80 decodes to 0, below 0x80, so each of its bytes then
    // stands alone; surrogates and values above U+10FFFF are refused too.
    ok = ok && cp >= kMin[len] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    if (!ok) {
      out.push_back(0x110000 + b);
      ++i;
      continue;
    }
    // u_foldCase maps one code point to one, so "A" and "a" compare equal and the pattern and name
    // keep their lengths.
    out.push_back(static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT)));
    i += static_cast<std::size_t>(len);
  }
  return out;
}

// '*' and '?' matching with the usual single back-track point.
bool i_Match(std::u32string_view p, std::u32string_view s)
{
  // starP and starS remember the last '*' and the text position it was tried at; on a mismatch the
  // star takes one more character. Trace "*.txt" against "a.txt": '.' fails against 'a', the star
  // takes 'a', then ".txt" matches.
  std::size_t pi = 0, si = 0, starP = std::u32string_view::npos, starS = 0;
  while (si < s.size()) {
    if (pi < p.size() && (p[pi] == U'?' || p[pi] == s[si])) {
      ++pi;
      ++si;
    } else if (pi < p.size() && p[pi] == U'*') {
      starP = pi++;
      starS = si;
    } else if (starP != std::u32string_view::npos) {
      pi = starP + 1;
      si = ++starS;
    } else {
      return false;
    }
  }
  // Trailing stars match an empty rest, so "abc*" matches "abc".
  while (pi < p.size() && p[pi] == U'*')
    ++pi;
  return pi == p.size();
}

bool i_CopyLink(const std::string& source, const std::string& target)
{
  std::error_code ec;
  const fs::path link = fs::read_symlink(source, ec);
  if (ec)
    return i_Fail(ec);
  // symlink() never overwrites, so an existing file or link at target is removed first; a real
  // folder there fails in RemoveFile with EISDIR.
  if (GetPathKind(target) != PathKind::kNone && !RemoveFile(target))
    return false;
  // The link text is written as read, so a relative link keeps pointing relative to its new place.
  return symlink(link.c_str(), target.c_str()) == 0;
}

bool i_CopyTreeInto(const std::string& source, const std::string& target)
{
  std::vector<EntryInfo_S> entries;
  if (!ListFolder(source, entries))
    return false;
  for (const EntryInfo_S& e : entries) {
    const std::string from = i_Join(source, e.name);
    const std::string to = i_Join(target, e.name);
    bool ok;
    // Links are tested before isDir because a link to a folder has both set; copying it as a link
    // keeps the walk from following it.
    if (e.isLink) {
      ok = i_CopyLink(from, to);
    } else if (e.isDir) {
      // An existing folder is merged into; an existing file there fails the step with ENOTDIR.
      const PathKind kind = GetPathKind(to);
      ok = kind == PathKind::kFolder || (kind == PathKind::kNone && MakeDir(to));
      if (kind == PathKind::kFile)
        errno = ENOTDIR;
      ok = ok && i_CopyTreeInto(from, to);
    } else {
      ok = CopyFileReplacing(from, to);
    }
    if (!ok)
      return false;
  }
  return true;
}

bool i_IsInside(const std::string& path, const std::string& folder)
{
  // The prefix must end on a component boundary: "/a/bc" is not inside "/a/b", "/a/b/c" is;
  // everything is inside "/".
  if (folder == "/")
    return true;
  return path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                            path[folder.size()] == '/');
}

// Copies whatever source is to a target that does not exist, for moves across file
// systems.
bool i_CopyAny(const std::string& source, const std::string& target)
{
  struct stat lst;
  if (lstat(source.c_str(), &lst) != 0)
    return false;
  if (S_ISLNK(lst.st_mode))
    return i_CopyLink(source, target);
  if (S_ISDIR(lst.st_mode))
    return CopyTree(source, target);
  return CopyFileReplacing(source, target);
}

} // namespace

// stat follows links; when it fails but lstat works the path is a dangling link, which counts as
// kFile so an existing name is never kNone.
PathKind GetPathKind(const std::string& path)
{
  struct stat st;
  if (stat(path.c_str(), &st) == 0)
    return S_ISDIR(st.st_mode) ? PathKind::kFolder : PathKind::kFile;
  if (lstat(path.c_str(), &st) == 0)
    return PathKind::kFile;
  return PathKind::kNone;
}

bool GetEntryInfo(const std::string& path, EntryInfo_S& out)
{
  struct stat lst, st;
  if (path.empty())
    return i_Fail(ENOENT);
  if (lstat(path.c_str(), &lst) != 0)
    return false;
  out = EntryInfo_S{};
  out.name = i_LastComponent(path);
  // A failed stat here means a dangling link; the entry is still returned, with size 0.
  const bool followed = stat(path.c_str(), &st) == 0;
  i_FillEntry(out, lst, followed ? &st : nullptr);
  return true;
}

uint32_t WinAttributes(bool isDir, uint32_t mode, std::string_view name)
{
  // No owner write bit gives read-only; a leading dot, other than "." and "..", gives hidden.
  uint32_t attrs = isDir ? kAttrDirectory : kAttrArchive;
  if (!(mode & S_IWUSR))
    attrs |= kAttrReadOnly;
  if (!name.empty() && name.front() == '.' && name != "." && name != "..")
    attrs |= kAttrHidden;
  return attrs;
}

bool ListFolder(const std::string& folder, std::vector<EntryInfo_S>& out)
{
  out.clear();
  // The folder is opened as a descriptor so that fstatat below resolves each name in this same
  // folder.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    const int err = errno;
    close(fd);
    return i_Fail(err);
  }
  // readdir returns null both at the end and on error, so errno is cleared before each call to
  // tell the two apart.
  errno = 0;
  while (const dirent* d = readdir(dir)) {
    const std::string name = d->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat lst, st;
    if (fstatat(fd, d->d_name, &lst, AT_SYMLINK_NOFOLLOW) != 0)
      continue; // gone since readdir
    EntryInfo_S e;
    e.name = name;
    i_FillEntry(e, lst, fstatat(fd, d->d_name, &st, 0) == 0 ? &st : nullptr);
    out.push_back(std::move(e));
    errno = 0;
  }
  const int err = errno;
  closedir(dir);
  // Sorted by the names' bytes so repeated listings come out in the same order.
  std::sort(out.begin(), out.end(),
            [](const EntryInfo_S& a, const EntryInfo_S& b) { return a.name < b.name; });
  return err == 0 || i_Fail(err);
}

bool HasWildcards(std::string_view text)
{
  return text.find_first_of("*?") != std::string_view::npos;
}

bool WildcardMatch(std::string_view pattern, std::string_view name)
{
  const std::u32string p = i_Fold(pattern);
  const std::u32string s = i_Fold(name);
  if (i_Match(p, s))
    return true;
  // "x.*" also matches "x": Windows treats a final ".*" as an optional extension.
  const std::size_t n = p.size();
  return n >= 2 && p[n - 2] == U'.' && p[n - 1] == U'*' &&
         i_Match(std::u32string_view(p).substr(0, n - 2), s);
}

std::vector<std::string> ExpandPattern(const std::string& pathOrPattern)
{
  struct stat lst;
  if (pathOrPattern.empty())
    return {};
  // An existing name is returned as it is, wildcards or not, so a file literally named "a*" is
  // found rather than expanded.
  if (lstat(pathOrPattern.c_str(), &lst) == 0)
    return {pathOrPattern};
  const auto pos = pathOrPattern.rfind('/');
  const std::string mask = pos == std::string::npos ? pathOrPattern : pathOrPattern.substr(pos + 1);
  // Wildcards count only in the last component; a wildcard in a folder part of a missing path
  // gives an empty result.
  if (!HasWildcards(mask))
    return {};
  std::vector<EntryInfo_S> entries;
  if (!ListFolder(i_FolderOf(pathOrPattern), entries))
    return {};
  const std::string prefix = pos == std::string::npos ? std::string() : pathOrPattern.substr(0, pos + 1);
  std::vector<std::string> found;
  for (const EntryInfo_S& e : entries) {
    if (WildcardMatch(mask, e.name))
      found.push_back(prefix + e.name);
  }
  return found;
}

bool MakeDir(const std::string& path)
{
  return !path.empty() && mkdir(path.c_str(), 0777) == 0;
}

bool MakeDirs(const std::string& path)
{
  std::error_code ec;
  if (path.empty())
    return i_Fail(ENOENT);
  // Success is judged by what exists afterwards: an existing folder succeeds, a file in the way
  // fails with ENOTDIR.
  fs::create_directories(path, ec);
  if (GetPathKind(path) == PathKind::kFolder)
    return true;
  return i_Fail(ec ? ec.value() : ENOTDIR);
}

bool RemoveFile(const std::string& path)
{
  struct stat lst;
  if (path.empty() || lstat(path.c_str(), &lst) != 0)
    return i_Fail(ENOENT);
  if (S_ISDIR(lst.st_mode))
    return i_Fail(EISDIR);
  // Since lstat was used, a link to a folder is removed as a link here.
  return unlink(path.c_str()) == 0;
}

bool RemoveTree(const std::string& path)
{
  std::error_code ec;
  if (path.empty())
    return i_Fail(EINVAL);
  // Without the trailing slash a link to a folder is removed as a link, never walked.
  const std::string p = i_StripTrailingSlashes(path);
  // Normalising makes "/", "//" and "/a/.." all the root, whose relative_path() is empty.
  const fs::path abs = fs::absolute(p, ec).lexically_normal();
  if (ec)
    return i_Fail(ec);
  if (abs.relative_path().empty())
    return i_Fail(EINVAL); // never the root folder
  struct stat lst;
  // Checked first so that a missing path fails with errno from lstat, as remove_all reports no
  // error when nothing is there.
  if (lstat(p.c_str(), &lst) != 0)
    return false;
  fs::remove_all(p, ec);
  return !ec || i_Fail(ec);
}

bool FreeBytes(const std::string& path, uint64_t& bytes)
{
  struct statvfs st;
  if (statvfs(path.c_str(), &st) != 0)
    return false;
  // f_bavail counts blocks free to unprivileged users, in units of f_frsize.
  bytes = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  return true;
}

// The bytes of in from its start into out, both at their start: in the kernel where the
// file systems can (no copy through this process), else read and written in blocks.
static bool i_CopyBytes(int in, int out)
{
  for (;;) {
    // Up to 1 GiB per call, repeated until 0 marks the end of the source.
    const ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
    if (n == 0)
      return true;
    if (n > 0 || errno == EINTR)
      continue;
    // These errors mean the kernel cannot copy between these files, so the block copy below is
    // tried; any other error fails the copy.
    if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
      return false;
    break;
  }
  // Both files restart from their start, as a partial kernel copy may already have moved the
  // offsets and written bytes.
  if (lseek(in, 0, SEEK_SET) != 0 || ftruncate(out, 0) != 0 || lseek(out, 0, SEEK_SET) != 0)
    return false;
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return n == 0;
    // Short writes are resumed until the whole block is written.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = write(out, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0)
        return false;
      done += w;
    }
  }
}

bool CopyFileReplacing(const std::string& source, const std::string& target)
{
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  struct stat ss, ts;
  bool ok = fstat(in, &ss) == 0;
  // Only regular files are copied: a folder gives EISDIR, a device or pipe EINVAL.
  if (ok && !S_ISREG(ss.st_mode))
    ok = i_Fail(S_ISDIR(ss.st_mode) ? EISDIR : EINVAL);
  const bool replacing = ok && stat(target.c_str(), &ts) == 0;
  if (replacing && S_ISDIR(ts.st_mode))
    ok = i_Fail(EISDIR);
  // The same device and inode means target already is source, as a hard link or another path to
  // it, so nothing is written.
  if (ok && replacing && ts.st_dev == ss.st_dev && ts.st_ino == ss.st_ino) {
    close(in);
    return true; // the same file: nothing to copy
  }
  // The side file sits in the target's folder so the final rename stays on one file system.
  std::string side = i_Join(i_FolderOf(target), std::string(kSideFilePrefix) + "XXXXXX");
  const int out = ok ? mkostemp(side.data(), O_CLOEXEC) : -1;
  // Locked while it is written, so start-up cleanup in another program passes it by.
  ok = out >= 0 && flock(out, LOCK_EX | LOCK_NB) == 0;
  ok = ok && i_CopyBytes(in, out);
  const int err = errno;
  close(in);
  if (out >= 0) {
    // The copy takes the source's permission bits, setuid, setgid and sticky included.
    ok = ok && fchmod(out, ss.st_mode & 07777) == 0;
    // When replacing, the rename drops the old contents, so the new ones are flushed to disk
    // first.
    ok = ok && (!replacing || fsync(out) == 0);
    // Renamed before the close lets go of the lock.
    ok = ok && rename(side.c_str(), target.c_str()) == 0;
    if (!ok) {
      const int e2 = errno;
      unlink(side.c_str());
      errno = e2;
    }
    // A failing close also makes the call false.
    ok = (close(out) == 0) && ok;
    return ok;
  }
  // Reached only when no side file was made; errno is the one saved before close(in).
  errno = err;
  return false;
}

bool CopyTree(const std::string& source, const std::string& target)
{
  std::error_code ec;
  if (GetPathKind(source) != PathKind::kFolder)
    return i_Fail(ENOTDIR);
  // source is fully resolved and target resolved as far as it exists, so copying "a" into "a/b",
  // also through a link, is refused.
  const std::string src = fs::canonical(source, ec).string();
  if (ec)
    return i_Fail(ec);
  const std::string dst = fs::weakly_canonical(target, ec).string();
  if (ec)
    return i_Fail(ec);
  if (i_IsInside(i_StripTrailingSlashes(dst), src))
    return i_Fail(EINVAL); // a copy into itself would never end
  // MakeDirs accepts an existing target folder, so the copy merges into it.
  return MakeDirs(target) && i_CopyTreeInto(source, target);
}

bool MovePath(const std::string& source, const std::string& target)
{
  struct stat lst;
  if (source.empty() || target.empty())
    return i_Fail(ENOENT);
  // RENAME_NOREPLACE refuses an existing target in the same step as the rename.
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno == EINVAL || errno == ENOSYS) {
    // The file system cannot refuse the overwrite itself.
    if (lstat(target.c_str(), &lst) == 0)
      return i_Fail(EEXIST);
    return rename(source.c_str(), target.c_str()) == 0;
  }
  if (errno != EXDEV)
    return false;
  if (lstat(target.c_str(), &lst) == 0)
    return i_Fail(EEXIST);
  // Across file systems the source is removed only after the whole copy has succeeded.
  return i_CopyAny(source, target) && RemoveTree(source);
}

std::string GetCurrentFolder()
{
  std::string buf(PATH_MAX, '\0');
  // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles until the path
  // fits.
  while (!getcwd(buf.data(), buf.size())) {
    if (errno != ERANGE)
      return {};
    buf.resize(buf.size() * 2);
  }
  // Trimmed to the text before the terminating NUL.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

bool SetCurrentFolder(const std::string& path)
{
  return !path.empty() && chdir(path.c_str()) == 0;
}

bool LeaveFolder(const std::string& folder)
{
  std::error_code ec;
  if (folder.empty())
    return i_Fail(EINVAL);
  // Resolved as far as it exists, to compare against getcwd's resolved path.
  const std::string f = i_StripTrailingSlashes(fs::weakly_canonical(folder, ec).string());
  if (ec)
    return i_Fail(ec);
  std::string cur = GetCurrentFolder();
  // Steps up one folder at a time until the current folder is outside f: in /a/b/c, leaving /a/b
  // ends in /a.
  while (!cur.empty() && i_IsInside(cur, f)) {
    const auto pos = cur.rfind('/');
    const std::string up = pos == 0 || pos == std::string::npos ? "/" : cur.substr(0, pos);
    if (up == cur)
      return i_Fail(EBUSY); // at the root: nowhere left to go
    if (!SetCurrentFolder(up))
      return false;
    cur = GetCurrentFolder();
    // A current folder that is not the one just entered ends with EIO rather than looping.
    if (cur != up)
      return i_Fail(EIO);
  }
  return !cur.empty();
}

} // namespace ZvFs
