// SecretStoreFile.cpp: the file form of the secret store (SecretStore.h).
// Platform layer.  The file holds one line per secret, "kind TAB account TAB secret",
// each field with '%', control characters and TAB escaped as %XX.  A change runs
// under an exclusive flock of <file>.lock: read, change, write a temp file of mode
// 0600 beside it, fsync, rename over the file, fsync the folder.
#include "platform/SecretStore.h"

#include <cerrno>
#include <map>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileLock.h"
#include "platform/OsFile.h"
#include "platform/ZvPaths.h"

namespace fs = std::filesystem;

namespace
{

using i_Key = std::pair<std::string, std::string>;
using i_Map = std::map<i_Key, std::string>;

// Written as the first line; as a '#' line it is skipped when read back.
constexpr const char* kHeader = "# zelvoran secrets 1\n";
// Our own file stays tiny; anything past this is not ours to load.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

// Bytes below 0x20 (TAB and newline included), 0x7F and '%' become %XX in upper-case hex; other
// bytes, UTF-8 included, pass through. "a<TAB>b%" becomes "a%09b%25", so no field holds a
// delimiter.
std::string i_Escape(const std::string& s)
{
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c < 0x20 || c == '%' || c == 0x7F) {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

int i_Hex(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

std::string i_Unescape(const std::string& s)
{
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Only '%' followed by two hex digits, in either case, is decoded; any other '%' stays, e.g.
    // "%4" at the end is kept as is.
    if (s[i] == '%' && i + 2 < s.size() && i_Hex(s[i + 1]) >= 0 && i_Hex(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(i_Hex(s[i + 1]) * 16 + i_Hex(s[i + 2])));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

bool i_ReadFile(const fs::path& file, std::string& data)
{
  data.clear();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file is an empty store (true, data empty); any other open failure is false.
  if (fd < 0)
    return errno == ENOENT;
  struct stat st {};
  // A file over kMaxFileSize is refused without being read.
  bool ok = ::fstat(fd, &st) == 0 && st.st_size <= kMaxFileSize;
  char buf[4096];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      ok = false;
    if (n <= 0)
      break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return ok;
}

i_Map i_Parse(const std::string& data)
{
  i_Map map;
  std::size_t pos = 0;
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string::npos)
      end = data.size();
    const std::string line = data.substr(pos, end - pos);
    pos = end + 1;
    // Blank lines and '#' lines, the header included, are skipped.
    if (line.empty() || line[0] == '#')
      continue;
    const std::size_t t1 = line.find('\t');
    const std::size_t t2 = t1 == std::string::npos ? t1 : line.find('\t', t1 + 1);
    if (t2 == std::string::npos)
      continue; // not a line of ours: skipped
    // The secret is everything after the second TAB; a later line with the same kind and account
    // replaces an earlier one.
    map[{i_Unescape(line.substr(0, t1)), i_Unescape(line.substr(t1 + 1, t2 - t1 - 1))}] =
      i_Unescape(line.substr(t2 + 1));
  }
  return map;
}

bool i_WriteFile(const fs::path& file, const i_Map& map)
{
  // The map is ordered by kind, then account, so lines are written in that order.
  std::string data = kHeader;
  for (const auto& [key, secret] : map)
    data += i_Escape(key.first) + '\t' + i_Escape(key.second) + '\t' + i_Escape(secret) + '\n';
  const fs::path temp = file.string() + ".tmp";
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  // fchmod sets 0600 whatever the umask; the fsync comes before the rename.
  const bool ok = ::fchmod(fd, 0600) == 0 && ZvFs::WriteAllFd(fd, data.data(), data.size()) && ::fsync(fd) == 0;
  // close is evaluated first, so it always runs; any failure removes the temp and leaves the old
  // file in place.
  if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), file.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dirFd = ::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

// Holds the exclusive lock of <file>.lock while a change runs.
class i_Lock
{
public:
  explicit i_Lock(const fs::path& file)
  {
    std::error_code ec;
    // If the folder cannot be made, no lock is tried and Held is false.
    if (ZvPaths::EnsurePrivateDir(file.parent_path(), ec))
      m_lock = std::make_unique<FileLock_C>(file.string() + ".lock");
  }
  bool Held() const { return m_lock && m_lock->Held(); }

private:
  std::unique_ptr<FileLock_C> m_lock;
};

template <class F> bool i_Change(const fs::path& file, F&& change)
{
  i_Lock lock(file);
  std::string data;
  // Read under the lock, so the change starts from another process's last write; a read failure
  // stops before anything is written.
  if (!lock.Held() || !i_ReadFile(file, data))
    return false;
  i_Map map = i_Parse(data);
  // change returns whether the map changed; false is success with nothing written.
  if (!change(map))
    return true; // nothing to write
  return i_WriteFile(file, map);
}

} // namespace

FileSecretStore_C::FileSecretStore_C(fs::path file) : m_file(std::move(file)) {}

bool FileSecretStore_C::Store(const std::string& kind, const std::string& account,
                              const std::string& secret)
{
  return i_Change(m_file, [&](i_Map& map) {
    map[{kind, account}] = secret;
    return true;
  });
}

bool FileSecretStore_C::Lookup(const std::string& kind, const std::string& account,
                               std::string& secret)
{
  secret.clear();
  std::string data;
  // Read without the lock; writers replace the file by rename, so a reader sees one whole version.
  if (!i_ReadFile(m_file, data))
    return false;
  const i_Map map = i_Parse(data);
  auto it = map.find({kind, account});
  if (it == map.end())
    return false;
  secret = it->second;
  return true;
}

bool FileSecretStore_C::Remove(const std::string& kind, const std::string& account)
{
  std::error_code ec;
  // With no file there is nothing to remove, so no folder or lock file is made; an error from
  // exists counts as missing.
  if (!fs::exists(m_file, ec))
    return true;
  // An absent entry makes change return false, so Remove still returns true: none is left.
  return i_Change(m_file, [&](i_Map& map) { return map.erase({kind, account}) != 0; });
}

bool FileSecretStore_C::RemoveAll(const std::string& kind)
{
  std::error_code ec;
  if (!fs::exists(m_file, ec))
    return true;
  return i_Change(m_file, [&](i_Map& map) {
    bool changed = false;
    for (auto it = map.begin(); it != map.end();) {
      // Matches on kind alone; changed is true only when something was erased, so an unknown kind
      // writes nothing.
      if (it->first.first == kind) {
        it = map.erase(it);
        changed = true;
      } else {
        ++it;
      }
    }
    return changed;
  });
}
