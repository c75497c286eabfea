// RegStore_test.cpp: the registry store on real files: values persist with their types,
// names follow the registry's case rules, key names never become paths, writes are
// atomic (a writer killed before its rename leaves the old store), files are private,
// and values pass between processes without being lost.
#include "platform/RegStore_C.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RegStoreText.h"
#include "platform/ZvPaths.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

// The key path used by most tests.
const char kOpts[] = "Software\\Vornix Applications\\Zelvoran\\OptionsSetting";

// Runs body in a child process and returns its wait status.
pid_t StartChild(const std::function<int()>& body)
{
  // The child runs the body and leaves through _exit, so the test framework's exit handlers and
  // buffered output are never run or flushed twice by the forked copy.
  const pid_t pid = fork();
  if (pid == 0)
    _exit(body());
  // The parent returns at once with the child's pid; WaitChild collects the status later, which
  // lets several children run at the same time.
  return pid;
}

int WaitChild(pid_t pid)
{
  int status = 0;
  // Blocks until that one child ends; callers decode the status with WIFEXITED or WIFSIGNALED.
  waitpid(pid, &status, 0);
  return status;
}

int RunChild(const std::function<int()>& body)
{
  return WaitChild(StartChild(body));
}

std::set<std::string> FolderNames(const fs::path& dir)
{
  // A set makes comparisons independent of listing order.
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir))
    names.insert(e.path().filename().string());
  return names;
}

mode_t FileMode(const fs::path& p)
{
  struct stat st {
  };
  // Permission bits only; a file that cannot be stat'ed reads as mode 0.
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

class RegStoreFile : public testing::Test
{
protected:
  // The cfg folder does not exist at the start, so the store must create it on its first write.
  fs::path File() const { return m_tmp / "cfg" / "user.reg"; }
  zvtest::TempDir m_tmp;
};

} // namespace

TEST_F(RegStoreFile, EveryTypePersistsAcrossInstances)
{
  {
    // false opens the store writable; the block ends it before a second instance reads the file.
    RegStore_C store(File(), false);
    ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
    EXPECT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Workspace_Location", "/w \xE2\x82\xAC")), RegStatus::kOk);
    EXPECT_EQ(store.SetValue(kOpts, RegValue_S::Dword("DistanceUnit", 1)), RegStatus::kOk);
    EXPECT_EQ(store.SetValue(kOpts, RegValue_S::Binary("Blob", {0, 1, 254, 255})), RegStatus::kOk);
    EXPECT_EQ(store.SetValue(kOpts, RegValue_S::MultiSz("FlickrAccountNameList", {"ann", "bob"})),
              RegStatus::kOk);
    EXPECT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Big", std::string(300000, 'z'))), RegStatus::kOk);
  }
  // Values come back in the order they were set.
  RegStore_C again(File(), false);
  std::vector<RegValue_S> values;
  ASSERT_EQ(again.ListValues(kOpts, values), RegStatus::kOk);
  ASSERT_EQ(values.size(), 5u);
  EXPECT_TRUE(values[0].SameAs(RegValue_S::Sz("Workspace_Location", "/w \xE2\x82\xAC")));
  EXPECT_TRUE(values[1].SameAs(RegValue_S::Dword("DistanceUnit", 1)));
  EXPECT_TRUE(values[2].SameAs(RegValue_S::Binary("Blob", {0, 1, 254, 255})));
  EXPECT_TRUE(values[3].SameAs(RegValue_S::MultiSz("FlickrAccountNameList", {"ann", "bob"})));
  EXPECT_EQ(values[4].text.size(), 300000u);
  EXPECT_FALSE(again.HadReadErrors());
}

TEST_F(RegStoreFile, NamesAreCaseInsensitiveAndKeepTheirFirstSpelling)
{
  RegStore_C store(File(), false);
  ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Workspace_Location", "a")), RegStatus::kOk);
  // Both the path and the value name differ only in case, so this replaces "a" with "b" in the
  // same key and value.
  ASSERT_EQ(store.SetValue("software\\VORNIX APPLICATIONS\\zelvoran\\optionssetting",
                           RegValue_S::Sz("WORKSPACE_LOCATION", "b")),
            RegStatus::kOk);
  // "SOFTWARE" finds the existing "Software"; the listing below keeps that first spelling.
  ASSERT_EQ(store.CreateKey("SOFTWARE\\New"), RegStatus::kOk);

  RegStore_C fresh(File(), false);
  RegValue_S v;
  ASSERT_EQ(fresh.GetValue(kOpts, "workspace_location", v), RegStatus::kOk);
  EXPECT_EQ(v.name, "Workspace_Location");
  EXPECT_EQ(v.text, "b");
  std::vector<std::string> keys;
  ASSERT_EQ(fresh.ListSubKeys("", keys), RegStatus::kOk);
  EXPECT_EQ(keys, std::vector<std::string>{"Software"});
  ASSERT_EQ(fresh.ListSubKeys("software", keys), RegStatus::kOk);
  // Subkeys are listed sorted without regard to case.
  EXPECT_EQ(keys, (std::vector<std::string>{"New", "Vornix Applications"}));
}

TEST_F(RegStoreFile, MissingKeysValuesAndBadNamesAreReported)
{
  RegStore_C store(File(), false);
  RegValue_S v;
  EXPECT_FALSE(store.KeyExists(kOpts));
  EXPECT_EQ(store.GetValue(kOpts, "x", v), RegStatus::kNotFound);
  // SetValue never creates a key; a missing key gives kNotFound, and the refused change writes no
  // file.
  EXPECT_EQ(store.SetValue(kOpts, RegValue_S::Sz("x", "1")), RegStatus::kNotFound);
  EXPECT_FALSE(fs::exists(File())) << "a refused change must not create the store";
  ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
  EXPECT_EQ(store.GetValue(kOpts, "x", v), RegStatus::kNotFound);
  EXPECT_EQ(store.DeleteValue(kOpts, "x"), RegStatus::kNotFound);
  // A tab is refused; "\\\\" splits into no names, and an empty path cannot be created or deleted
  // as a tree; a default-constructed value is refused too.
  EXPECT_EQ(store.CreateKey("Software\\tab\there"), RegStatus::kBadName);
  EXPECT_EQ(store.CreateKey("\\\\"), RegStatus::kBadName);
  EXPECT_EQ(store.DeleteKeyTree(""), RegStatus::kBadName);
  EXPECT_EQ(store.SetValue(kOpts, RegValue_S{}), RegStatus::kBadName);
  EXPECT_EQ(store.DeleteKeyTree("Software\\Nothing"), RegStatus::kNotFound);
}

TEST_F(RegStoreFile, DeleteKeyTreeRemovesNestedKeysAndDeleteValueOneValue)
{
  RegStore_C store(File(), false);
  const std::string list = std::string(kOpts) + "\\FlickrAccountList";
  // CreateKey makes every missing key along the path, so "bob\\nested\\deeper" makes three levels.
  for (const char* acct : {"ann", "bob\\nested\\deeper"})
    ASSERT_EQ(store.CreateKey(list + "\\" + acct), RegStatus::kOk);
  ASSERT_EQ(store.SetValue(list + "\\ann", RegValue_S::Sz("FlickrAccount_token", "t")), RegStatus::kOk);
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Keep", "1")), RegStatus::kOk);
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Drop", "1")), RegStatus::kOk);

  EXPECT_EQ(store.DeleteKeyTree(list), RegStatus::kOk);
  // DeleteValue matches the name without regard to case.
  EXPECT_EQ(store.DeleteValue(kOpts, "DROP"), RegStatus::kOk);

  RegStore_C fresh(File(), false);
  EXPECT_FALSE(fresh.KeyExists(list));
  EXPECT_FALSE(fresh.KeyExists(list + "\\bob\\nested"));
  std::vector<RegValue_S> values;
  ASSERT_EQ(fresh.ListValues(kOpts, values), RegStatus::kOk);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].name, "Keep");
}

TEST_F(RegStoreFile, KeyNamesNeverBecomePaths)
{
  RegStore_C store(File(), false);
  // Path-like names stay key names: after the loop only the cfg folder exists, holding just the
  // store and its lock file.
  for (const char* key : {"..\\..\\..\\escaped", "a/b/c", "/etc/passwd", ".", "*", "~"}) {
    ASSERT_EQ(store.CreateKey(std::string("Software\\") + key), RegStatus::kOk) << key;
    ASSERT_EQ(store.SetValue(std::string("Software\\") + key, RegValue_S::Sz("../v", "x")), RegStatus::kOk);
  }
  EXPECT_EQ(FolderNames(m_tmp.Path()), std::set<std::string>{"cfg"});
  EXPECT_EQ(FolderNames(m_tmp / "cfg"), (std::set<std::string>{"user.reg", "user.reg.lock"}));
  RegStore_C fresh(File(), false);
  EXPECT_TRUE(fresh.KeyExists("Software\\..\\..\\..\\escaped"));
  EXPECT_TRUE(fresh.KeyExists("Software\\a/b/c"));
}

TEST_F(RegStoreFile, StoreFileIsPrivateWhateverTheUmaskAndEarlierMode)
{
  // With umask 0 the private modes below must come from the store itself; the old umask is
  // restored at the end.
  const mode_t old = ::umask(0);
  {
    RegStore_C store(File(), false);
    ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
    EXPECT_EQ(FileMode(File()), 0600u);
    EXPECT_EQ(FileMode(m_tmp / "cfg"), 0700u);
    EXPECT_EQ(FileMode(m_tmp / "cfg" / "user.reg.lock"), 0600u);
    ::chmod(File().c_str(), 0644);
    ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("a", "b")), RegStatus::kOk);
    EXPECT_EQ(FileMode(File()), 0600u);
  }
  ::umask(old);
}

TEST_F(RegStoreFile, ValueWrittenByOneProcessIsReadByAnother)
{
  RegStore_C store(File(), false);
  ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
  RegValue_S v;
  // The store has already read the file; finding the child's value afterwards shows it picks up
  // changes written by another process.
  ASSERT_EQ(store.GetValue(kOpts, "GPSComPort", v), RegStatus::kNotFound); // loaded before the child

  const int status = RunChild([&] {
    RegStore_C child(File(), false);
    return child.SetValue(kOpts, RegValue_S::Sz("GPSComPort", "7")) == RegStatus::kOk ? 0 : 1;
  });
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_EQ(store.GetValue(kOpts, "gpscomport", v), RegStatus::kOk);
  EXPECT_EQ(v.text, "7");

  // And back: the parent's change reaches a new process.
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Dword("GPSBaudRate", 115200)), RegStatus::kOk);
  const int back = RunChild([&] {
    RegStore_C child(File(), false);
    RegValue_S cv;
    return child.GetValue(kOpts, "GPSBaudRate", cv) == RegStatus::kOk && cv.dword == 115200 ? 0 : 1;
  });
  EXPECT_TRUE(WIFEXITED(back) && WEXITSTATUS(back) == 0);
}

TEST_F(RegStoreFile, ConcurrentWritersLoseNoValue)
{
  RegStore_C store(File(), false);
  ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
  // 4 writers times 25 distinct names give 100 values; a writer saving from a stale copy would
  // drop the others' values, and the count would fall short.
  constexpr int kWriters = 4, kEach = 25;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w)
    pids.push_back(StartChild([&, w] {
      RegStore_C child(File(), false);
      for (int i = 0; i < kEach; ++i)
        if (child.SetValue(kOpts, RegValue_S::Dword("w" + std::to_string(w) + "_" + std::to_string(i),
                                                    static_cast<uint32_t>(i))) != RegStatus::kOk)
          return 1;
      return 0;
    }));
  for (pid_t pid : pids) {
    const int status = WaitChild(pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<RegValue_S> values;
  ASSERT_EQ(store.ListValues(kOpts, values), RegStatus::kOk);
  EXPECT_EQ(values.size(), static_cast<size_t>(kWriters * kEach));
}

TEST_F(RegStoreFile, WriterKilledBeforeRenameLeavesTheOldStoreIntact)
{
  RegStore_C store(File(), false);
  ASSERT_EQ(store.CreateKey(kOpts), RegStatus::kOk);
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Workspace_Location", "old")), RegStatus::kOk);
  const std::string before = zvtest::ReadFileBytes(File());

  const int status = RunChild([&] {
    // The hook kills the child at the first point it is called; the checks below require that
    // point to come before the store file is replaced.
    RegStore_C::SetTestHook([](const char*) { ::raise(SIGKILL); });
    RegStore_C child(File(), false);
    child.SetValue(kOpts, RegValue_S::Sz("Workspace_Location", "new"));
    return 0;
  });
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_EQ(zvtest::ReadFileBytes(File()), before);
  RegValue_S v;
  ASSERT_EQ(store.GetValue(kOpts, "Workspace_Location", v), RegStatus::kOk);
  EXPECT_EQ(v.text, "old");
  const std::set<std::string> names = FolderNames(m_tmp / "cfg");
  // Three names: the store, the lock file and the dead writer's temp file.
  ASSERT_EQ(names.size(), 3u) << "the dead writer's temp file is left behind";

  // The next write clears the dead writer's leftover and succeeds; the lock died with it.
  ASSERT_EQ(store.SetValue(kOpts, RegValue_S::Sz("Workspace_Location", "next")), RegStatus::kOk);
  EXPECT_EQ(FolderNames(m_tmp / "cfg"), (std::set<std::string>{"user.reg", "user.reg.lock"}));
}

TEST_F(RegStoreFile, WritersKilledAtRandomMomentsNeverLeaveAHalfWrittenStore)
{
  // Each round a writer rewrites the store again and again and is killed at a random
  // moment after its first write: inside the serialisation, the write, the fsync or
  // the rename.  The store must always read back whole, and the next writer must get
  // past the dead one's lock and temp file.
  constexpr size_t kPayload = 256 * 1024;
  // A fixed seed repeats the same kill delays on every run.
  std::mt19937 rng(12345);
  int torn = 0;
  for (int round = 0; round < 30; ++round) {
    // The child writes one byte only after its first payload and counter are saved, so the parent
    // kills it only once a full store exists; otherwise reading "payload" could give kNotFound.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = StartChild([&] {
      ::close(ready[0]);
      RegStore_C child(File(), false);
      child.CreateKey(kOpts);
      for (uint32_t i = 0;; ++i) {
        // The payload is tied to the counter's letter, so a torn store would show.
        const char letter = static_cast<char>('a' + i % 26);
        // The payload is one letter repeated, so mixed data from two rewrites would show in the
        // check at the end of the round.
        child.SetValue(kOpts, RegValue_S::Sz("payload", std::string(kPayload, letter)));
        child.SetValue(kOpts, RegValue_S::Dword("counter", i));
        if (i == 0 && ::write(ready[1], "r", 1) != 1)
          return 1;
      }
      return 0;
    });
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    // A random delay of 0 to 30000 microseconds before the kill.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
    ::kill(pid, SIGKILL);
    WaitChild(pid);
    // Counts the rounds that left a temp file (names containing ".tmp-"); the total is recorded,
    // not asserted.
    for (const std::string& n : FolderNames(m_tmp / "cfg"))
      torn += n.find(".tmp-") != std::string::npos;

    RegKey_S root;
    const RegParseResult_S res = RegReadText(zvtest::ReadFileBytes(File()), root);
    // The file must parse whole, with no bad line, whatever moment the kill came.
    ASSERT_TRUE(res.Clean()) << "round " << round << ", bad line " << res.firstBadLine;
    RegStore_C check(File(), false);
    RegValue_S payload;
    ASSERT_EQ(check.GetValue(kOpts, "payload", payload), RegStatus::kOk);
    ASSERT_EQ(payload.text.size(), kPayload);
    // Every character must equal the first.
    EXPECT_EQ(payload.text.find_first_not_of(payload.text[0]), std::string::npos);
  }
  RecordProperty("KilledWithTempFileLeft", torn);
}

TEST_F(RegStoreFile, DamagedFileServesWhatItCanAndIsKeptBeforeReplacing)
{
  fs::create_directories(m_tmp / "cfg");
  // The "torn" line lacks its closing quote and is the only bad line; the lines around it are
  // still read.
  const std::string damaged = std::string(kRegFileHeader) +
                              "\n[K]\n\"good\"=\"1\"\n\"torn\"=\"no end\n\"also good\"=dword:00000002\n";
  zvtest::WriteFileBytes(File(), damaged);
  RegStore_C store(File(), false);
  EXPECT_TRUE(store.HadReadErrors());
  RegValue_S v;
  EXPECT_EQ(store.GetValue("K", "good", v), RegStatus::kOk);
  EXPECT_EQ(store.GetValue("K", "also good", v), RegStatus::kOk);

  // The first write after a damaged read keeps the old bytes as user.reg.damaged and clears the
  // error flag; the new file holds good, also good and new.
  ASSERT_EQ(store.SetValue("K", RegValue_S::Sz("new", "x")), RegStatus::kOk);
  EXPECT_EQ(zvtest::ReadFileBytes(m_tmp / "cfg" / "user.reg.damaged"), damaged);
  EXPECT_FALSE(store.HadReadErrors());
  RegStore_C fresh(File(), false);
  std::vector<RegValue_S> values;
  ASSERT_EQ(fresh.ListValues("K", values), RegStatus::kOk);
  EXPECT_EQ(values.size(), 3u);
}

TEST_F(RegStoreFile, ForeignFileIsKeptAsideNotSilentlyLost)
{
  fs::create_directories(m_tmp / "cfg");
  // A file without the header counts as a read error and yields an empty store; the first change
  // sets its bytes aside as user.reg.damaged.
  zvtest::WriteFileBytes(File(), "not a store at all\n");
  RegStore_C store(File(), false);
  EXPECT_TRUE(store.HadReadErrors());
  EXPECT_FALSE(store.KeyExists("K"));
  ASSERT_EQ(store.CreateKey("K"), RegStatus::kOk);
  EXPECT_EQ(zvtest::ReadFileBytes(m_tmp / "cfg" / "user.reg.damaged"), "not a store at all\n");
}

TEST_F(RegStoreFile, ReadOnlyStoreRefusesEveryChange)
{
  fs::create_directories(m_tmp / "cfg");
  const std::string text = std::string(kRegFileHeader) + "\n[K]\n\"v\"=\"1\"\n";
  zvtest::WriteFileBytes(File(), text);
  // true opens the store read-only: every change gives kReadOnly, the file keeps its bytes, and no
  // lock file is created.
  RegStore_C store(File(), true);
  EXPECT_EQ(store.SetValue("K", RegValue_S::Sz("v", "2")), RegStatus::kReadOnly);
  EXPECT_EQ(store.CreateKey("K\\Sub"), RegStatus::kReadOnly);
  EXPECT_EQ(store.DeleteValue("K", "v"), RegStatus::kReadOnly);
  EXPECT_EQ(store.DeleteKeyTree("K"), RegStatus::kReadOnly);
  EXPECT_EQ(zvtest::ReadFileBytes(File()), text);
  EXPECT_EQ(FolderNames(m_tmp / "cfg"), std::set<std::string>{"user.reg"});
}

TEST(RegStoreRoots, CurrentUserLivesInConfigFolderAndFollowsZelvoranHome)
{
  // The test environment must set ZELVORAN_HOME; it is restored at the end.
  const std::string home = std::getenv("ZELVORAN_HOME");
  EXPECT_EQ(RegStore_C::ForRoot(RegRoot::kCurrentUser).FilePath(), ZvPaths::ConfigDir() / "user.reg");
  EXPECT_EQ(ZvPaths::ConfigDir(), fs::path(home) / "config");
  RegStore_C& first = RegStore_C::ForRoot(RegRoot::kCurrentUser);
  ASSERT_EQ(first.CreateKey(kOpts), RegStatus::kOk);
  ASSERT_EQ(first.SetValue(kOpts, RegValue_S::Sz("a", "1")), RegStatus::kOk);
  // ForRoot returns the same instance while ZELVORAN_HOME is unchanged.
  EXPECT_EQ(&RegStore_C::ForRoot(RegRoot::kCurrentUser), &first);

  zvtest::TempDir other;
  // A new ZELVORAN_HOME makes ForRoot open a store under the new folder, where the key is absent;
  // switching back finds the key, so the first store's change was saved to its file.
  setenv("ZELVORAN_HOME", other.Path().c_str(), 1);
  RegStore_C& second = RegStore_C::ForRoot(RegRoot::kCurrentUser);
  EXPECT_EQ(second.FilePath(), other / "config" / "user.reg");
  EXPECT_FALSE(second.KeyExists(kOpts));
  setenv("ZELVORAN_HOME", home.c_str(), 1);
  EXPECT_TRUE(RegStore_C::ForRoot(RegRoot::kCurrentUser).KeyExists(kOpts));
}

TEST(RegStoreRoots, LocalMachineIsTheShippedReadOnlyFacts)
{
  RegStore_C& machine = RegStore_C::ForRoot(RegRoot::kLocalMachine);
  EXPECT_TRUE(machine.IsReadOnly());
  // The machine store is the shipped file under the share folder.
  EXPECT_EQ(machine.FilePath(), ZvPaths::ShareDir() / "data/registry/machine.reg");
  const std::string bundle = "Software\\Vornix Applications\\Zelvoran\\Bundle";
  EXPECT_TRUE(machine.KeyExists(bundle));
  EXPECT_FALSE(machine.HadReadErrors());
  EXPECT_EQ(machine.SetValue(bundle, RegValue_S::Sz("CompanyName", "x")), RegStatus::kReadOnly);
  RegValue_S v;
  // kNotFound shows the refused SetValue changed nothing, in memory or on disk.
  EXPECT_EQ(machine.GetValue(bundle, "CompanyName", v), RegStatus::kNotFound);
}
