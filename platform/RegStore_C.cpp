// RegStore_C.cpp: the registry store of RegStore_C.h: loading, change detection and
// the atomic, locked write.  Platform layer.
// A change runs as: lock <file>.lock (flock), take in the file if another process
// replaced it, apply the change to a copy of the tree, write the copy to a temp file
// in the same folder (mode 0600), fsync, rename it over the file, fsync the folder,
// and only then let the copy become the served tree.
#include "platform/RegStore_C.h"

#include <atomic>
#include <cerrno>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/OsFile.h"
#include "platform/RegStoreText.h"
#include "platform/ZvPaths.h"

namespace fs = std::filesystem;

namespace
{

// Our own store file is small; anything past this is not ours to load.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

// Loaded on each write without the mutex, so a hook can be set or cleared while writers run; null
// means no hook is called.
std::atomic<RegStore_C::TestHook> g_testHook{nullptr};

// Reads up to size bytes, retrying reads cut short by a signal; a shrunken file is cut to what was
// read, bytes past size in a grown one stay unread. False only on a read error.
bool i_ReadAll(int fd, off_t size, std::string& out)
{
  out.resize(static_cast<size_t>(size));
  size_t done = 0;
  while (done < out.size()) {
    const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    if (n == 0)
      break; // shrank under us: read what is there
    done += static_cast<size_t>(n);
  }
  out.resize(done);
  return true;
}

// Makes a finished rename durable by fsyncing the folder; failing to open or sync it is ignored,
// as the rename has already happened.
void i_SyncFolder(const fs::path& dir)
{
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Appends to the whole file name rather than replacing its extension: "user.reg" with ".lock"
// gives "user.reg.lock".
fs::path i_WithSuffix(const fs::path& file, const char* suffix)
{
  fs::path p = file;
  p += suffix;
  return p;
}

// Walks to the key of path in tree; null with status set when it is missing.
RegKey_S* i_Walk(RegKey_S& tree, std::string_view path, RegStatus& status)
{
  std::vector<std::string_view> names;
  if (!RegSplitPath(path, names)) {
    status = RegStatus::kBadName;
    return nullptr;
  }
  // Starts at the root, so an empty path, or one of separators only, yields the tree itself with
  // kOk.
  RegKey_S* key = &tree;
  for (std::string_view n : names)
    if (!(key = key->FindSubKey(n))) {
      status = RegStatus::kNotFound;
      return nullptr;
    }
  status = RegStatus::kOk;
  return key;
}

} // namespace

RegStore_C::RegStore_C(fs::path file, bool readOnly) : m_file(std::move(file)), m_readOnly(readOnly) {}

fs::path RegStore_C::RootFile(RegRoot root)
{
  if (root == RegRoot::kCurrentUser)
    return ZvPaths::ConfigDir() / "user.reg";
  const fs::path share = ZvPaths::ShareDir();
  // Without a share folder the path is empty; such a store loads as an empty, undamaged tree.
  return share.empty() ? fs::path() : share / "data" / "registry" / "machine.reg";
}

RegStore_C& RegStore_C::ForRoot(RegRoot root)
{
  // Stores replaced after a change of ZELVORAN_HOME stay alive: callers may still
  // hold references to them.
  static std::mutex mutex;
  static std::map<RegRoot, std::vector<std::unique_ptr<RegStore_C>>> stores;
  const fs::path file = RootFile(root);
  std::lock_guard lock(mutex);
  auto& list = stores[root];
  // Compares with the newest store only, so going back to an earlier path makes yet another store.
  if (list.empty() || list.back()->FilePath() != file)
    list.push_back(std::make_unique<RegStore_C>(file, root == RegRoot::kLocalMachine));
  return *list.back();
}

void RegStore_C::SetTestHook(TestHook hook)
{
  g_testHook.store(hook);
}

// ---- Reading ----------------------------------------------------------------------

RegStore_C::i_Stamp_S RegStore_C::i_StampOf(const struct stat& st)
{
  i_Stamp_S s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  // Times become nanoseconds, e.g. 2 s and 5 ns gives 2000000005; a change of device, inode, size,
  // mtime or ctime makes the stamp differ and forces a reload.
  s.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctimeNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

RegStore_C::i_Stamp_S RegStore_C::i_StatFile() const
{
  struct stat st {
  };
  // Any stat failure, not only a missing file, gives the default stamp of a missing file.
  if (m_file.empty() || ::stat(m_file.c_str(), &st) != 0)
    return {};
  return i_StampOf(st);
}

void RegStore_C::i_Refresh()
{
  // m_loadedOnce makes the first call load even when the file's stamp equals the default one of a
  // missing file.
  if (m_loadedOnce && i_StatFile() == m_stamp)
    return;
  i_Load();
}

void RegStore_C::i_Load()
{
  // All state is reset first, so each early return below leaves an empty tree, not stale contents.
  m_loadedOnce = true;
  m_root = RegKey_S{};
  m_stamp = {};
  m_damaged = false;
  const int fd = m_file.empty() ? -1 : ::open(m_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // Missing is an empty store; present but unreadable must not be overwritten blind.
    m_damaged = !m_file.empty() && errno != ENOENT;
    // The stamp is still taken, so an unreadable file is retried only after it changes, not on
    // every call.
    m_stamp = i_StatFile();
    return;
  }
  struct stat st {
  };
  std::string text;
  // Only a regular file of at most kMaxFileSize is read; a folder, device or larger file counts as
  // damaged.
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxFileSize &&
                  i_ReadAll(fd, st.st_size, text);
  ::close(fd);
  if (!ok) {
    m_damaged = true;
    m_stamp = i_StatFile();
    return;
  }
  m_stamp = i_StampOf(st);
  // Lines the parser skipped leave what it read in place but mark the store damaged, so the next
  // write copies the file aside first.
  m_damaged = !RegReadText(text, m_root).Clean();
}

const RegKey_S* RegStore_C::i_Find(std::string_view path, RegStatus& status)
{
  // The path is checked before refreshing, so a bad name returns kBadName without touching the
  // disk.
  std::vector<std::string_view> names;
  if (!RegSplitPath(path, names)) {
    status = RegStatus::kBadName;
    return nullptr;
  }
  i_Refresh();
  const RegKey_S* key = &m_root;
  for (std::string_view n : names) {
    key = key->FindSubKey(n);
    if (!key) {
      status = RegStatus::kNotFound;
      return nullptr;
    }
  }
  status = RegStatus::kOk;
  return key;
}

bool RegStore_C::KeyExists(std::string_view path)
{
  std::lock_guard lock(m_mutex);
  RegStatus st;
  return i_Find(path, st) != nullptr;
}

RegStatus RegStore_C::ListSubKeys(std::string_view path, std::vector<std::string>& names)
{
  // Cleared first, so on any failing status the caller gets an empty list.
  names.clear();
  std::lock_guard lock(m_mutex);
  RegStatus st;
  if (const RegKey_S* key = i_Find(path, st))
    for (const RegKey_S& sub : key->subKeys)
      names.push_back(sub.name);
  return st;
}

RegStatus RegStore_C::ListValues(std::string_view path, std::vector<RegValue_S>& values)
{
  values.clear();
  std::lock_guard lock(m_mutex);
  RegStatus st;
  if (const RegKey_S* key = i_Find(path, st))
    values = key->values;
  return st;
}

RegStatus RegStore_C::GetValue(std::string_view path, std::string_view name, RegValue_S& value)
{
  value = RegValue_S{};
  std::lock_guard lock(m_mutex);
  RegStatus st;
  const RegKey_S* key = i_Find(path, st);
  if (!key)
    return st;
  const RegValue_S* v = key->FindValue(name);
  // A missing value gives the same kNotFound as a missing key.
  if (!v)
    return RegStatus::kNotFound;
  value = *v;
  return RegStatus::kOk;
}

bool RegStore_C::HadReadErrors()
{
  std::lock_guard lock(m_mutex);
  i_Refresh();
  return m_damaged;
}

// ---- Changing ---------------------------------------------------------------------

// change(tree, changed) edits a copy of the tree; nothing is written when it fails or
// sets changed to false.
template <class F> RegStatus RegStore_C::i_Change(F&& change)
{
  // Checked before the mutex, folder or lock file, so a read-only store never touches the disk on
  // a change.
  if (m_readOnly)
    return RegStatus::kReadOnly;
  std::lock_guard lock(m_mutex);
  std::error_code ec;
  if (m_file.empty() || !ZvPaths::EnsurePrivateDir(m_file.parent_path(), ec))
    return RegStatus::kIoError;
  FileLock_C fileLock(i_WithSuffix(m_file, ".lock"));
  if (!fileLock.Held())
    return RegStatus::kIoError;
  // Refreshing under the file lock takes in another process's last write, so this change lands on
  // top of it.
  i_Refresh();
  // The change edits a copy; m_root stays served until the write succeeds, so a failed write
  // leaves memory matching the disk.
  RegKey_S tree = m_root;
  bool changed = true;
  const RegStatus st = change(tree, changed);
  if (st != RegStatus::kOk || !changed)
    return st;
  const RegStatus wst = i_Write(tree);
  if (wst == RegStatus::kOk) {
    m_root = std::move(tree);
    // Taking our own file's stamp keeps the next refresh from rereading what was just written.
    m_stamp = i_StatFile();
    // The file now holds exactly the tree, so later writes keep no .damaged copy.
    m_damaged = false;
  }
  return wst;
}

void RegStore_C::i_RemoveStaleTemps() const
{
  // Under the lock no other writer runs, so any temp file left is from a crash.
  const std::string prefix = m_file.filename().string() + ".tmp-";
  std::error_code ec;
  for (fs::directory_iterator it(m_file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code rec;
      fs::remove(it->path(), rec);
    }
  }
}

RegStatus RegStore_C::i_Write(const RegKey_S& tree)
{
  i_RemoveStaleTemps();
  if (m_damaged && i_StatFile().exists) {
    std::error_code ec;
    fs::copy_file(m_file, i_WithSuffix(m_file, ".damaged"), fs::copy_options::overwrite_existing, ec);
    if (ec)
      return RegStatus::kIoError;
  }
  const std::string text = RegWriteText(tree);
  std::string tmpl = i_WithSuffix(m_file, ".tmp-XXXXXX").string();
  // mkostemp fills in the XXXXXX in place; the temp sits in the store's folder, so the rename
  // stays within one file system.
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0)
    return RegStatus::kIoError;
  // fchmod sets 0600 whatever the umask; the fsync comes before the rename, so a crash cannot
  // leave a partly written store file.
  bool ok = ::fchmod(fd, 0600) == 0 && ZvFs::WriteAllFd(fd, text.data(), text.size()) && ::fsync(fd) == 0;
  // close always runs, and its failure also fails the write.
  ok = (::close(fd) == 0) && ok;
  if (ok) {
    if (TestHook hook = g_testHook.load())
      hook("before-rename");
    ok = ::rename(tmpl.c_str(), m_file.c_str()) == 0;
  }
  // On any failure the temp file is removed and the store file stays as it was.
  if (!ok) {
    ::unlink(tmpl.c_str());
    return RegStatus::kIoError;
  }
  i_SyncFolder(m_file.parent_path());
  return RegStatus::kOk;
}

RegStatus RegStore_C::CreateKey(std::string_view path)
{
  std::vector<std::string_view> names;
  if (!RegSplitPath(path, names) || names.empty())
    return RegStatus::kBadName;
  // A key that already exists needs no file lock; the change below checks again, as another
  // process may create it meanwhile.
  if (KeyExists(path))
    return RegStatus::kOk;
  return i_Change([&](RegKey_S& tree, bool& changed) {
    RegKey_S* key = &tree;
    changed = false;
    for (std::string_view n : names) {
      // changed turns true at the first missing name and stays so: for "A\B" with A present and B
      // missing it is false after A, true after B.
      changed = changed || key->FindSubKey(n) == nullptr;
      key = &key->AddSubKey(n);
    }
    return RegStatus::kOk;
  });
}

RegStatus RegStore_C::SetValue(std::string_view path, const RegValue_S& value)
{
  if (value.type == RegType::kNone)
    return RegStatus::kBadName;
  return i_Change([&](RegKey_S& tree, bool& changed) {
    RegStatus st;
    RegKey_S* key = i_Walk(tree, path, st);
    if (!key)
      return st;
    const RegValue_S* old = key->FindValue(value.name);
    // SameAs ignores the name's case, so "Foo" over a stored "foo" with equal data writes nothing.
    changed = !old || !old->SameAs(value);
    key->PutValue(value);
    return RegStatus::kOk;
  });
}

RegStatus RegStore_C::DeleteValue(std::string_view path, std::string_view name)
{
  // changed stays true; a missing value returns kNotFound, which also skips the write.
  return i_Change([&](RegKey_S& tree, bool&) {
    RegStatus st;
    RegKey_S* key = i_Walk(tree, path, st);
    if (!key)
      return st;
    return key->RemoveValue(name) ? RegStatus::kOk : RegStatus::kNotFound;
  });
}

RegStatus RegStore_C::DeleteKeyTree(std::string_view path)
{
  std::vector<std::string_view> names;
  if (!RegSplitPath(path, names) || names.empty())
    return RegStatus::kBadName;
  // "A\B\C" gives "A\B\" (RegSplitPath drops the trailing separator); a single name gives "", the
  // root.
  const std::string parentPath = [&] {
    std::string p;
    for (size_t i = 0; i + 1 < names.size(); ++i)
      p.append(names[i]).append("\\");
    return p;
  }();
  return i_Change([&](RegKey_S& tree, bool&) {
    RegStatus st;
    RegKey_S* parent = i_Walk(tree, parentPath, st);
    if (!parent)
      return st;
    return parent->RemoveSubKey(names.back()) ? RegStatus::kOk : RegStatus::kNotFound;
  });
}
