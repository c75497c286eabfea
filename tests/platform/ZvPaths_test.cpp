// ZvPaths_test.cpp: the per-user roots, the documents folder and the share folder.
// Each test sets the environment it needs and puts back what it changed.
#include "platform/ZvPaths.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

// Saves the variables a test touches and restores them afterwards.
class PathsEnv : public testing::Test
{
protected:
  // Records each variable before the test runs, so that TearDown can put it back however the test
  // changes it.
  void SetUp() override
  {
    for (const char* v : {"ZELVORAN_HOME", "HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME",
                          "XDG_DOCUMENTS_DIR"}) {
      const char* val = std::getenv(v);
      // An unset variable is stored as nullopt rather than as an empty string, because
      // XDG_DATA_HOME set to "" is a separate case that this suite tests.
      m_saved[v] = val ? std::optional<std::string>(val) : std::nullopt;
    }
  }
  void TearDown() override
  {
    // Restores every saved variable: those that had a value are overwritten with it, and those
    // that had none are unset, so a test's ZELVORAN_HOME or XDG values do not reach the next test.
    for (auto& [name, val] : m_saved) {
      if (val)
        setenv(name.c_str(), val->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  // Plain XDG mode: no ZELVORAN_HOME, the home in the temp folder, no XDG overrides.
  void UseXdgHome()
  {
    // ZELVORAN_HOME must go, because while it is set it decides every user root, whatever the XDG
    // variables say.
    unsetenv("ZELVORAN_HOME");
    for (const char* v : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
      unsetenv(v);
    // With HOME at the temp folder, each default resolves under it, e.g. HOME=/tmp/t gives a
    // config root of /tmp/t/.config/zelvoran.
    setenv("HOME", m_tmp.Path().c_str(), 1);
  }
  // Rewrites the whole file on each call, so the latest line replaces the previous one; it sits
  // under the home's default config folder, so it is meant for use after UseXdgHome.
  void WriteUserDirs(const std::string& line)
  {
    fs::create_directories(m_tmp / ".config");
    zvtest::WriteFileBytes(m_tmp / ".config/user-dirs.dirs", "# written by a test\n" + line + "\n");
  }

  zvtest::TempDir m_tmp;
  std::map<std::string, std::optional<std::string>> m_saved;
};

} // namespace

TEST_F(PathsEnv, ZelvoranHomeHoldsEveryUserRoot)
{
  setenv("ZELVORAN_HOME", m_tmp.Path().c_str(), 1);
  // An absolute XDG value is set on purpose, to show that ZELVORAN_HOME still wins over it.
  setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
  EXPECT_EQ(ZvPaths::ConfigDir(), m_tmp / "config");
  EXPECT_EQ(ZvPaths::StateDir(), m_tmp / "state");
  EXPECT_EQ(ZvPaths::DataDir(), m_tmp / "data");
  EXPECT_EQ(ZvPaths::HomeDir(), m_tmp.Path());
}

TEST_F(PathsEnv, XdgDefaultsAndOverrides)
{
  UseXdgHome();
  const fs::path home = m_tmp.Path();
  EXPECT_EQ(ZvPaths::ConfigDir(), home / ".config/zelvoran");
  EXPECT_EQ(ZvPaths::StateDir(), home / ".local/state/zelvoran");
  EXPECT_EQ(ZvPaths::DataDir(), home / ".local/share/zelvoran");

  setenv("XDG_CONFIG_HOME", "/x/conf", 1);
  setenv("XDG_STATE_HOME", "/x/state", 1);
  setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(ZvPaths::ConfigDir(), fs::path("/x/conf/zelvoran"));
  EXPECT_EQ(ZvPaths::StateDir(), fs::path("/x/state/zelvoran"));
  EXPECT_EQ(ZvPaths::DataDir(), fs::path("/x/data/zelvoran"));

  // Relative or empty XDG values are ignored, as the XDG rules require.
  setenv("XDG_CONFIG_HOME", "relative/conf", 1);
  // The variable is set to an empty value, not unset, so the empty case is what gets checked.
  setenv("XDG_DATA_HOME", "", 1);
  EXPECT_EQ(ZvPaths::ConfigDir(), home / ".config/zelvoran");
  EXPECT_EQ(ZvPaths::DataDir(), home / ".local/share/zelvoran");
}

TEST_F(PathsEnv, DocumentsUnderZelvoranHomeOnlyWhenPresent)
{
  setenv("ZELVORAN_HOME", m_tmp.Path().c_str(), 1);
  // Without a Documents folder under ZELVORAN_HOME the result is an empty path, with no fallback
  // elsewhere.
  EXPECT_TRUE(ZvPaths::DocumentsDir().empty());
  fs::create_directory(m_tmp / "Documents");
  EXPECT_EQ(ZvPaths::DocumentsDir(), m_tmp / "Documents");
}

TEST_F(PathsEnv, DocumentsFollowUserDirsFile)
{
  UseXdgHome();
  fs::create_directories(m_tmp / "Mes Documents");
  // A plain Documents folder exists too, so the match below shows that the user-dirs entry wins
  // over it.
  fs::create_directories(m_tmp / "Documents");
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Mes Documents\"");
  EXPECT_EQ(ZvPaths::DocumentsDir(), m_tmp / "Mes Documents");

  const fs::path abs = m_tmp / "abs docs";
  fs::create_directories(abs);
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"" + abs.string() + "\"");
  EXPECT_EQ(ZvPaths::DocumentsDir(), abs);

  // xdg-user-dirs disables a folder by pointing it at the home: then there is none.
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/\"");
  EXPECT_TRUE(ZvPaths::DocumentsDir().empty());

  // A configured folder that does not exist gives none.
  WriteUserDirs("XDG_DOCUMENTS_DIR=\"$HOME/Gone\"");
  EXPECT_TRUE(ZvPaths::DocumentsDir().empty());
}

TEST_F(PathsEnv, DocumentsFromEnvironmentThenPlainDocumentsFolder)
{
  UseXdgHome();
  EXPECT_TRUE(ZvPaths::DocumentsDir().empty()); // nothing configured, no ~/Documents
  fs::create_directories(m_tmp / "Documents");
  EXPECT_EQ(ZvPaths::DocumentsDir(), m_tmp / "Documents");
  fs::create_directories(m_tmp / "EnvDocs");
  // The environment variable wins over the ~/Documents found just above.
  setenv("XDG_DOCUMENTS_DIR", (m_tmp / "EnvDocs").c_str(), 1);
  EXPECT_EQ(ZvPaths::DocumentsDir(), m_tmp / "EnvDocs");
}

TEST_F(PathsEnv, HomeFallsBackToPasswordEntryWhenHomeIsUnset)
{
  unsetenv("ZELVORAN_HOME");
  unsetenv("HOME");
  const fs::path home = ZvPaths::HomeDir();
  // The account's real home is not known here, so only an absolute result is required.
  EXPECT_TRUE(home.is_absolute());
}

TEST(ZvPaths, ShareDirFromBuildTreeHoldsMachineFacts)
{
  const fs::path share = ZvPaths::ShareDir();
  ASSERT_FALSE(share.empty());
  EXPECT_TRUE(fs::is_regular_file(share / "data/registry/machine.reg"));
}

TEST(ZvPaths, EnsurePrivateDirCreatesNestedFoldersWithMode0700)
{
  zvtest::TempDir tmp;
  const fs::path deep = tmp / "a/b/c";
  std::error_code ec;
  ASSERT_TRUE(ZvPaths::EnsurePrivateDir(deep, ec)) << ec.message();
  // Every level that was created gets 0700, not only the deepest one.
  for (const fs::path& p : {tmp / "a", tmp / "a/b", deep}) {
    struct stat st {
    };
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits from st_mode before the comparison.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
  }
  // An existing folder keeps its mode.
  fs::permissions(deep, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  // The folder was set to 0750 just before, and the call must leave that mode as it is.
  ASSERT_TRUE(ZvPaths::EnsurePrivateDir(deep, ec));
  struct stat st {
  };
  ASSERT_EQ(::stat(deep.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0750u);
}

TEST(ZvPaths, EnsurePrivateDirFailsWhenAFileIsInTheWay)
{
  zvtest::TempDir tmp;
  zvtest::WriteFileBytes(tmp / "file", "x");
  std::error_code ec;
  // A path under a regular file cannot be created, so the call fails and sets ec.
  EXPECT_FALSE(ZvPaths::EnsurePrivateDir(tmp / "file/sub", ec));
  EXPECT_TRUE(ec);
  // The file itself is not a folder, and an empty path is refused as well.
  EXPECT_FALSE(ZvPaths::EnsurePrivateDir(tmp / "file", ec));
  EXPECT_FALSE(ZvPaths::EnsurePrivateDir(fs::path(), ec));
}
