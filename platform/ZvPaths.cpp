// ZvPaths.cpp: the per-user and program data folders of ZvPaths.h.
// Platform layer.  Everything is recomputed from the environment on each call, so a
// test that sets ZELVORAN_HOME sees the new roots at once.
#include "platform/ZvPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{

// The variable's value when set and not empty.
std::string i_Env(const char* name)
{
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The ZELVORAN_HOME root, or an empty path when it is not set.
fs::path i_ZvHome()
{
  return fs::path(i_Env("ZELVORAN_HOME"));
}

// An XDG base folder: the variable when it holds an absolute path, else home/fallback.
fs::path i_XdgBase(const char* var, const char* fallback)
{
  fs::path p(i_Env(var));
  if (p.is_absolute())
    return p;
  return ZvPaths::HomeDir() / fallback;
}

fs::path i_UserRoot(const char* sub, const char* xdgVar, const char* xdgFallback)
{
  const fs::path home = i_ZvHome();
  if (!home.empty())
    return home / sub;
  return i_XdgBase(xdgVar, xdgFallback) / "zelvoran";
}

bool i_IsDir(const fs::path& p)
{
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

// The XDG_DOCUMENTS_DIR line of user-dirs.dirs: XDG_DOCUMENTS_DIR="$HOME/Documents".
// The value is "$HOME/..." or an absolute path, in double quotes with '\' escapes.
fs::path i_UserDirsDocuments()
{
  std::ifstream in(i_XdgBase("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs");
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) != 0)
      continue;
    std::string raw = line.substr(key.size());
    if (raw.size() < 2 || raw.front() != '"')
      return {};
    std::string value;
    for (size_t i = 1; i < raw.size() && raw[i] != '"'; ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size())
        ++i;
      value += raw[i];
    }
    if (value.compare(0, 5, "$HOME") == 0) {
      std::string rest = value.substr(5);
      while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
      return rest.empty() ? ZvPaths::HomeDir() : ZvPaths::HomeDir() / rest;
    }
    fs::path p(value);
    return p.is_absolute() ? p : fs::path();
  }
  return {};
}

bool i_SameFolder(const fs::path& a, const fs::path& b)
{
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

} // namespace

namespace ZvPaths
{

namespace
{

// One of the per-user roots (config, state, data) that a wider mode left open to others
// is closed to 0700; a link or a folder of another owner is left alone.
void i_TightenOwnRoot(const fs::path& dir)
{
  const fs::path norm = dir.lexically_normal();
  bool ours = false;
  for (const fs::path& root : {ConfigDir(), StateDir(), DataDir()})
    ours = ours || root.lexically_normal() == norm;
  struct stat st;
  if (!ours || ::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
    return;
  if ((st.st_mode & 077) != 0)
    ::chmod(dir.c_str(), 0700);
}

} // namespace

fs::path ConfigDir()
{
  return i_UserRoot("config", "XDG_CONFIG_HOME", ".config");
}
fs::path StateDir()
{
  return i_UserRoot("state", "XDG_STATE_HOME", ".local/state");
}
fs::path DataDir()
{
  return i_UserRoot("data", "XDG_DATA_HOME", ".local/share");
}

fs::path HomeDir()
{
  const fs::path zvHome = i_ZvHome();
  if (!zvHome.empty())
    return zvHome;
  fs::path home(i_Env("HOME"));
  if (home.is_absolute())
    return home;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return fs::path(found->pw_dir);
  return fs::path("/");
}

fs::path DocumentsDir()
{
  const fs::path zvHome = i_ZvHome();
  if (!zvHome.empty()) {
    fs::path docs = zvHome / "Documents";
    return i_IsDir(docs) ? docs : fs::path();
  }
  fs::path docs(i_Env("XDG_DOCUMENTS_DIR"));
  if (!docs.is_absolute())
    docs = i_UserDirsDocuments();
  if (docs.empty())
    docs = HomeDir() / "Documents";
  // xdg-user-dirs marks a disabled folder by pointing it at the home itself.
  if (!i_IsDir(docs) || i_SameFolder(docs, HomeDir()))
    return {};
  return docs;
}

fs::path ShareDir()
{
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "zelvoran";
    if (i_IsDir(installed))
      return installed;
  }
#ifdef ZV_SOURCE_DIR
  fs::path source(ZV_SOURCE_DIR);
  if (i_IsDir(source))
    return source;
#endif
  return {};
}

bool EnsurePrivateDir(const fs::path& dir, std::error_code& ec)
{
  ec.clear();
  if (dir.empty()) {
    ec = std::make_error_code(std::errc::invalid_argument);
    return false;
  }
  if (i_IsDir(dir)) {
    i_TightenOwnRoot(dir);
    return true;
  }
  const fs::path parent = dir.parent_path();
  if (!parent.empty() && parent != dir && !EnsurePrivateDir(parent, ec))
    return false;
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    ec = std::error_code(errno, std::generic_category());
    return false;
  }
  if (!i_IsDir(dir)) {
    ec = std::make_error_code(std::errc::not_a_directory);
    return false;
  }
  return true;
}

} // namespace ZvPaths
