// ZvToolTornSave_test.cpp: a saved project whose database a crash left half-written, with
// SQLite's journal (or log) beside it, met by the next "zvtool import" as a user meets it:
// the writer is a separate program killed inside its transaction, or zvtool's own save,
// stopped in the middle of its commit and killed there. The sqlite3 shell is the oracle.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{

const char* const kFirstTrack = "Track2008/01/27_14:14";

class ZvToolTornSave : public testing::Test
{
protected:
  // Each case gets a home of its own.
  fs::path Home(int n) const { return m_dir.Path() / ("home" + std::to_string(n)); }
  static fs::path Saved(const fs::path& home) { return home / "ZelvoranV4_Workspace" / "Trip"; }
  static std::string Dump() { return zvtest::FixturePath("logger/mtk_logger.bin").string(); }

  static zvtest::RunResult_S Import(const fs::path& home, const std::string& prefix)
  {
    std::vector<std::string> args = {
        "timeout", "120", zvtest::BuildPath("tools/zvtool").string(), "import", Dump(), "--project", "Trip"};
    if (!prefix.empty())
      args.insert(args.end(), {"--prefix", prefix});
    return zvtest::RunCaptured(args, {"ZELVORAN_HOME=" + home.string()});
  }

  static std::string Sql(const fs::path& db, const std::string& sql)
  {
    return zvtest::RunCaptured({"sqlite3", "-batch", db.string(), sql}).out;
  }

  // What the database file reads alone, without the side files beside it (a copy of it
  // elsewhere, so that SQLite cannot use them).
  std::string SqlOnFileAlone(const fs::path& db, const std::string& sql) const
  {
    const fs::path alone = m_dir.Path() / "alone.poi";
    fs::remove(alone);
    fs::copy_file(db, alone);
    return Sql(alone, sql);
  }

  // The saved project is whole and alone: it passes SQLite's check and no journal, log or
  // shared-memory file of SQLite's stands beside it.
  static void ExpectWholeAndAlone(const fs::path& saved)
  {
    EXPECT_EQ(Sql(saved / "qjuser.poi", "PRAGMA integrity_check; PRAGMA journal_mode;"), "ok\ndelete\n");
    for (const char* side : {"qjuser.poi-journal", "qjuser.poi-wal", "qjuser.poi-shm"})
      EXPECT_FALSE(fs::exists(saved / side)) << side;
  }

  zvtest::TempDir m_dir;
};

// Starts zvtool import with the environment given on top of ours, its outputs dropped.
pid_t SpawnImport(const std::vector<std::string>& extraEnv, const std::string& prefix)
{
  const std::string exe = zvtest::BuildPath("tools/zvtool").string();
  const std::string dump = zvtest::FixturePath("logger/mtk_logger.bin").string();
  std::vector<std::string> args = {exe, "import", dump, "--project", "Trip", "--prefix", prefix};
  std::vector<std::string> env = extraEnv;
  for (char** e = environ; *e; ++e)
    env.emplace_back(*e);
  std::vector<char*> argv, envp;
  for (std::string& a : args)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  // The first entry of a name wins for getenv: ours come first.
  for (std::string& e : env)
    envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data()) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits (with a deadline) until the child stops; false when it ended or the time ran out.
bool WaitUntilStopped(pid_t pid)
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(zvtest::ScaledMs(60000));
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t got = waitpid(pid, &status, WNOHANG | WUNTRACED);
    if (got == pid)
      return WIFSTOPPED(status);
    if (got < 0)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

} // namespace

// Another program killed inside its transaction leaves the saved file half-written with
// its hot journal beside it; one killed with commits still in its write-ahead log leaves
// them only there. The next import opens the project as SQLite sees it (the transaction
// rolled back, the log's commits kept), adds its track to that, and saves a database that
// is whole on its own.
TEST_F(ZvToolTornSave, AnotherWritersKillLeavesTheProjectAsSqliteSeesIt)
{
  const std::string writer = zvtest::TestDataPath("projdb/project/data/kill_mid_transaction.py").string();
  struct Case_S {
    const char* what;
    const char* mode;
    const char* sql;
    const char* sideFile;
    const char* aloneSql;   // what the file alone reads after the kill ...
    std::string aloneReads; // ... (the state the old open copied)
    std::string firstTrack; // the first track's name afterwards
  };
  const Case_S cases[] = {
      {"killed inside its transaction", "journal", "UPDATE WP SET fZero = 1; UPDATE GPSLog SET fZero = 1;",
       "qjuser.poi-journal", "SELECT count(*), sum(fZero) FROM WP;", "803|803\n", kFirstTrack},
      {"killed with a commit in its log", "wal", "UPDATE Line SET fName = 'Renamed' WHERE fID = 1;",
       "qjuser.poi-wal", "SELECT fName FROM Line;", std::string(kFirstTrack) + "\n", "Renamed"},
  };
  int n = 0;
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path home = Home(++n);
    const fs::path saved = Saved(home);
    const auto first = Import(home, "");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const auto killed =
        zvtest::RunCaptured({"python3", writer, (saved / "qjuser.poi").string(), c.mode, c.sql});
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.err;
    ASSERT_TRUE(fs::exists(saved / c.sideFile));
    EXPECT_EQ(SqlOnFileAlone(saved / "qjuser.poi", c.aloneSql), c.aloneReads);

    const auto r = Import(home, "B");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Sql(saved / "qjuser.poi", "SELECT count(*), sum(fZero) FROM WP;"), "1606|0\n");
    EXPECT_EQ(Sql(saved / "qjuser.poi", "SELECT fName FROM Line WHERE fZero = 0 ORDER BY fID;"),
              c.firstTrack + "\nB2008/01/27_14:14\n");
    ExpectWholeAndAlone(saved);
  }
}

// zvtool's own save stopped before its n-th write into the saved database, inside the
// transaction that writes the new track into it, and killed there. The next import
// finds the project as it was before that save (the killed import's track is not in it),
// with every point live, and adds its own.
TEST_F(ZvToolTornSave, ASaveKilledInsideItsCommitOpensAsBeforeThatSave)
{
  // The first write, one into the commit's page writes, and one near its end.
  int n = 0;
  for (const int stopAt : {1, 2, 40}) {
    SCOPED_TRACE("stopped before write " + std::to_string(stopAt));
    const fs::path home = Home(++n);
    const fs::path saved = Saved(home);
    const auto first = Import(home, "");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string before = zvtest::ReadFileBytes(saved / "qjuser.poi");
    const fs::path db = fs::canonical(saved / "qjuser.poi");
    const pid_t pid = SpawnImport({"ZELVORAN_HOME=" + home.string(),
                                   "ZVTOOL_STOP_AT_DB_WRITE=" + std::to_string(stopAt) + ":" + db.string()},
                                  "B");
    ASSERT_GT(pid, 0);
    const bool stopped = WaitUntilStopped(pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_TRUE(stopped) << "the save never reached that write";
    ASSERT_TRUE(fs::exists(saved / "qjuser.poi-journal")) << "the kill lands inside the transaction";
    if (stopAt > 1)
      EXPECT_FALSE(zvtest::ReadFileBytes(saved / "qjuser.poi") == before) << "the file alone is torn";

    const auto r = Import(home, "C");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Sql(saved / "qjuser.poi", "SELECT count(*), sum(fZero) FROM WP;"), "1606|0\n");
    EXPECT_EQ(Sql(saved / "qjuser.poi", "SELECT fName FROM Line WHERE fZero = 0 ORDER BY fID;"),
              std::string(kFirstTrack) + "\nC2008/01/27_14:14\n");
    ExpectWholeAndAlone(saved);
  }
}
