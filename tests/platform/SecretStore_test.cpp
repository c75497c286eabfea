// SecretStore_test.cpp: the secret store's file form: secrets round-trip whatever
// bytes they hold, the file is mode 0600 in a 0700 folder, removal by account and by
// kind; and a run with ZELVORAN_HOME never uses the desktop's keyring.
#include "platform/SecretStore.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "platform/ZvPaths.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

uint32_t Mode(const fs::path& p)
{
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0xFFFF;
}

} // namespace

TEST(FileSecretStore, SecretsRoundTripInAPrivateFile)
{
  zvtest::TempDir dir;
  const fs::path file = dir / "cfg" / "secrets";
  FileSecretStore_C store(file);
  std::string out = "stale";
  EXPECT_FALSE(store.Lookup("flickr-token", "alice", out));
  EXPECT_EQ(out, "");
  EXPECT_FALSE(fs::exists(file)); // a lookup creates nothing

  const std::string odd = std::string("tab\tnew\nline%25 cr\r nul") + '\0' + "end \xC3\xA9";
  ASSERT_TRUE(store.Store("flickr-token", "alice", "t1"));
  ASSERT_TRUE(store.Store("flickr-token", "bob\tsmith", odd));
  ASSERT_TRUE(store.Store("locr-password", "alice", "p1"));
  ASSERT_TRUE(store.Store("flickr-token", "alice", "t2")); // replaces

  EXPECT_EQ(Mode(file), 0600u);
  EXPECT_EQ(Mode(file.parent_path()), 0700u);

  FileSecretStore_C again(file); // another process reading the same file
  EXPECT_TRUE(again.Lookup("flickr-token", "alice", out));
  EXPECT_EQ(out, "t2");
  EXPECT_TRUE(again.Lookup("flickr-token", "bob\tsmith", out));
  EXPECT_EQ(out, odd);
  EXPECT_TRUE(again.Lookup("locr-password", "alice", out));
  EXPECT_EQ(out, "p1");
  EXPECT_FALSE(again.Lookup("locr-password", "bob\tsmith", out));
}

TEST(FileSecretStore, RemoveByAccountAndByKind)
{
  zvtest::TempDir dir;
  FileSecretStore_C store(dir / "secrets");
  EXPECT_TRUE(store.Remove("k", "nobody")); // nothing stored yet: nothing left
  EXPECT_TRUE(store.RemoveAll("k"));
  store.Store("k", "a", "1");
  store.Store("k", "b", "2");
  store.Store("other", "a", "3");
  std::string out;
  EXPECT_TRUE(store.Remove("k", "a"));
  EXPECT_FALSE(store.Lookup("k", "a", out));
  EXPECT_TRUE(store.Lookup("k", "b", out));
  EXPECT_TRUE(store.RemoveAll("k"));
  EXPECT_FALSE(store.Lookup("k", "b", out));
  EXPECT_TRUE(store.Lookup("other", "a", out));
  EXPECT_EQ(out, "3");
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "secrets").find("\t1\n"), std::string::npos);
}

TEST(FileSecretStore, FolderThatCannotBeMadeFailsCleanly)
{
  zvtest::TempDir dir;
  zvtest::WriteFileBytes(dir / "blocker", "file, not a folder");
  FileSecretStore_C store(dir / "blocker" / "secrets");
  EXPECT_FALSE(store.Store("k", "a", "1"));
  std::string out;
  EXPECT_FALSE(store.Lookup("k", "a", out));
}

TEST(SecretStore, RunWithAPrivateHomeUsesTheFileUnderIt)
{
  // The test runner sets ZELVORAN_HOME, so no keyring is ever touched here.
  ASSERT_NE(std::getenv("ZELVORAN_HOME"), nullptr);
  SecretStore_V& store = SecretStore::Get();
  EXPECT_STREQ(store.BackendName(), "file");
  EXPECT_EQ(SecretStore::FallbackFile(), ZvPaths::ConfigDir() / "secrets");
  ASSERT_TRUE(store.Store("test-kind", "acct", "s3cret"));
  EXPECT_NE(zvtest::ReadFileBytes(SecretStore::FallbackFile()).find("s3cret"), std::string::npos);

  // A new home moves the file with it.
  zvtest::TempDir other;
  const std::string old = std::getenv("ZELVORAN_HOME");
  setenv("ZELVORAN_HOME", other.Path().c_str(), 1);
  std::string out;
  EXPECT_FALSE(SecretStore::Get().Lookup("test-kind", "acct", out));
  EXPECT_EQ(SecretStore::FallbackFile(), other.Path() / "config" / "secrets");
  setenv("ZELVORAN_HOME", old.c_str(), 1);
  EXPECT_TRUE(SecretStore::Get().Lookup("test-kind", "acct", out));
  EXPECT_EQ(out, "s3cret");
}
