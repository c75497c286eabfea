// ZvToolRobust_test.cpp: the headless program against an unlucky user: a full disk
// (a file-size limit of 0 stands in for it), a kill in the middle of a save, odd dump
// inputs, folders left open to others, an import without a project name, and runs
// after a program that died with unsaved changes.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{

class ZvToolRobust : public testing::Test
{
protected:
  fs::path Home() const { return m_dir.Path() / "home"; }
  fs::path Workspace() const { return Home() / "ZelvoranV4_Workspace"; }
  std::string Zvtool() const { return zvtest::BuildPath("tools/zvtool").string(); }

  zvtest::RunResult_S Tool(std::vector<std::string> args) const
  {
    args.insert(args.begin(), Zvtool());
    // A stuck tool ends after 60 s instead of holding up the suite.
    args.insert(args.begin(), {"timeout", "60"});
    return zvtest::RunCaptured(args, {"ZELVORAN_HOME=" + Home().string()});
  }
  // The same, unable to write a single byte to any file (as on a full disk).
  // Its outputs come through a pipe (the limit would stop them reaching a file too),
  // both in err, its exit code on a last line of its own.
  zvtest::RunResult_S ToolOnFullDisk(std::vector<std::string> args) const
  {
    const char* script = "trap '' XFSZ; ( (ulimit -f 0; exec \"$0\" \"$@\"); echo \"exit=$?\" ) 2>&1 | cat";
    args.insert(args.begin(), {"sh", "-c", script, Zvtool()});
    zvtest::RunResult_S r = zvtest::RunCaptured(args, {"ZELVORAN_HOME=" + Home().string()});
    const std::size_t at = r.out.rfind("exit=");
    r.exitCode = at == std::string::npos ? -1 : std::stoi(r.out.substr(at + 5));
    r.err = r.out.substr(0, at == std::string::npos ? r.out.size() : at);
    return r;
  }
  // An empty journal: "play" of it is the program's start and exit and nothing else.
  fs::path EmptyJournal() const
  {
    const fs::path p = m_dir.Path() / "empty.cmd";
    zvtest::WriteFileBytes(p, "\xFF\xFE");
    return p;
  }

  zvtest::TempDir m_dir;
};

// Every entry below root whose name starts with ".zv" (our side files and staging
// folders).
std::vector<std::string> Leftovers(const fs::path& root)
{
  std::vector<std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); ++it) {
    if (it->path().filename().string().rfind(".zv", 0) == 0)
      out.push_back(it->path().string());
  }
  return out;
}

uint32_t Mode(const fs::path& p)
{
  struct stat st {
  };
  return stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

} // namespace

TEST_F(ZvToolRobust, AFullDiskIsReportedAndTheOldFilesAreKept)
{
  ASSERT_EQ(Tool({"options", "set", "AgpsUrl", "https://old.example/"}).exitCode, 0);
  auto r = ToolOnFullDisk({"options", "set", "AgpsUrl", "https://new.example/"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("could not be stored"), std::string::npos) << r.err << r.out;
  EXPECT_EQ(Tool({"options", "get", "AgpsUrl"}).out, "https://old.example/\n");

  // The journal and dump file of the last run stay when the new ones cannot be written.
  ASSERT_EQ(Tool({"play", EmptyJournal().string()}).exitCode, 0);
  const std::string journal("\xFF\xFE"
                            "s\0a\0v\0e\0(\0)\0;\0\r\0\r\0\n\0",
                            20);
  zvtest::WriteFileBytes(Workspace() / "cmdLog.cmd", journal);
  const std::string dumpLog("\xFF\xFE"
                            "x\0",
                            4);
  zvtest::WriteFileBytes(Workspace() / "dump.log", dumpLog);
  r = ToolOnFullDisk({"play", EmptyJournal().string()});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_NE(r.err.find("cannot write the journal"), std::string::npos) << r.err;
  EXPECT_EQ(zvtest::ReadFileBytes(Workspace() / "cmdLog.cmd"), journal);
  EXPECT_EQ(zvtest::ReadFileBytes(Workspace() / "dump.log"), dumpLog);
  EXPECT_TRUE(Leftovers(Workspace()).empty());
}

TEST_F(ZvToolRobust, AKillDuringASaveLeavesNothingTheNextStartDoesNotRemove)
{
  const std::string dump = zvtest::FixturePath("logger/mtk_logger.bin").string();
  ASSERT_EQ(Tool({"import", dump, "--project", "Trip"}).exitCode, 0);
  // 30 MB more in the database, so that the copies of an open and a save take a while.
  const fs::path db = Workspace() / "Trip" / "qjuser.poi";
  ASSERT_EQ(zvtest::RunCaptured({"sqlite3", db.string(),
                                 "CREATE TABLE Pad(b); INSERT INTO Pad VALUES (randomblob(30000000));"})
                .exitCode,
            0);
  const std::string home = "ZELVORAN_HOME=" + Home().string();
  const std::string exe = Zvtool();
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    if (std::string(*e).rfind("ZELVORAN_HOME=", 0) != 0)
      envp.push_back(*e);
  }
  envp.push_back(const_cast<char*>(home.c_str()));
  envp.push_back(nullptr);
  auto start = [&]() {
    std::vector<char*> argv{const_cast<char*>(exe.c_str()),  const_cast<char*>("import"),
                            const_cast<char*>(dump.c_str()), const_cast<char*>("--project"),
                            const_cast<char*>("Trip"),       nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  };
  std::mt19937 random(20261213);
  int sawLeftover = 0;
  for (int attempt = 0; attempt < 10; ++attempt) {
    const pid_t pid = start();
    ASSERT_GT(pid, 0);
    // The kill lands while the save copies the database into the project folder: as soon
    // as its side file shows, and up to 1 ms later.
    int status = 0;
    bool ended = false;
    while (!ended && Leftovers(Workspace() / "Trip").empty())
      ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) {
      std::this_thread::sleep_for(std::chrono::microseconds(random() % 1000));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    sawLeftover += Leftovers(Home()).empty() ? 0 : 1;
    const auto r = Tool({"play", EmptyJournal().string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Leftovers(Home()), std::vector<std::string>{}) << "attempt " << attempt;
    EXPECT_EQ(zvtest::RunCaptured({"sqlite3", db.string(), "SELECT COUNT(*) FROM Pad;"}).out, "1\n")
        << "the saved project is whole: attempt " << attempt;
  }
  std::printf("kills that left a side file or staging folder: %d of 10\n", sawLeftover);
}

TEST_F(ZvToolRobust, DumpsThatAreNoRegularFileOrTooLargeReturnAtOnceWithAMessage)
{
  fs::create_directories(m_dir.Path() / "folder.bin");
  const fs::path fifo = m_dir.Path() / "fifo.bin";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // 8 GiB of zeros, sparse: it costs no disk.
  const fs::path huge = m_dir.Path() / "huge.bin";
  zvtest::WriteFileBytes(huge, "");
  fs::resize_file(huge, 8ull << 30);
  struct Case_S {
    fs::path dump;
    const char* message;
  };
  const Case_S cases[] = {
      {m_dir.Path() / "folder.bin", "is a folder"},   {fifo, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},         {huge, "is larger than a logger's memory (4 MiB)"},
      {m_dir.Path() / "missing.bin", "No such file"},
  };
  for (const char* command : {"decode", "import"}) {
    for (const Case_S& c : cases) {
      std::vector<std::string> args = {command, c.dump.string()};
      if (std::string(command) == "import")
        args.insert(args.end(), {"--project", "Trip"});
      const auto r = Tool(args);
      EXPECT_EQ(r.exitCode, 1) << command << " " << c.dump;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << command << " " << c.dump << ": " << r.err;
    }
  }
  EXPECT_FALSE(fs::exists(Workspace() / "Trip")) << "no project for a dump that was refused";
  // A dump of a whole logger memory is still taken.
  const fs::path full = m_dir.Path() / "full.bin";
  std::string bytes = zvtest::ReadFileBytes(zvtest::FixturePath("logger/mtk_logger.bin"));
  bytes.resize(4u << 20, '\xff');
  zvtest::WriteFileBytes(full, bytes);
  const auto r = Tool({"decode", full.string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_FALSE(r.out.empty());
}

TEST_F(ZvToolRobust, ImportWithoutAProjectNameTakesTheDumpsTitle)
{
  const fs::path dump = m_dir.Path() / "Bike ride.bin";
  fs::copy_file(zvtest::FixturePath("logger/mtk_logger.bin"), dump);
  ASSERT_EQ(Tool({"play", EmptyJournal().string()}).exitCode, 0);
  ASSERT_TRUE(fs::is_directory(Workspace() / "New Project"));
  const std::string scratchBefore = zvtest::ReadFileBytes(Workspace() / "New Project" / "qjuser.poi");
  const auto r = Tool({"import", dump.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto count = zvtest::RunCaptured(
      {"sqlite3", (Workspace() / "Bike ride" / "qjuser.poi").string(), "SELECT COUNT(*) FROM WP;"});
  EXPECT_EQ(count.out, "803\n");
  EXPECT_TRUE(zvtest::ReadFileBytes(Workspace() / "New Project" / "qjuser.poi") == scratchBefore);
  // A title that cannot name a project asks for a name.
  const fs::path dotted = m_dir.Path() / "..bin";
  fs::copy_file(dump, dotted);
  const auto bad = Tool({"import", dotted.string()});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--project"), std::string::npos) << bad.err;
}

TEST_F(ZvToolRobust, OwnFoldersOpenToOthersAreClosedAgainAtStart)
{
  for (const char* sub : {"config", "state", "data"}) {
    fs::create_directories(Home() / sub);
    ASSERT_EQ(chmod((Home() / sub).c_str(), 0777), 0);
  }
  fs::create_directories(Workspace());
  ASSERT_EQ(chmod(Workspace().c_str(), 0755), 0);
  const auto r = Tool({"play", EmptyJournal().string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  for (const char* sub : {"config", "state", "data"})
    EXPECT_EQ(Mode(Home() / sub), 0700u) << sub;
  EXPECT_EQ(Mode(Workspace()), 0755u) << "the workspace is the user's to share";
}

TEST_F(ZvToolRobust, ADatabaseThatCannotBeReplacedFailsTheSaveWithItsCode)
{
  const std::string dump = zvtest::FixturePath("logger/mtk_logger.bin").string();
  ASSERT_EQ(Tool({"import", dump, "--project", "Trip"}).exitCode, 0);
  const fs::path db = Workspace() / "Trip" / "qjuser.poi";
  const std::string before = zvtest::ReadFileBytes(db);
  // Immutable, so that even a privileged run cannot replace it.
  if (zvtest::RunCaptured({"chattr", "+i", db.string()}).exitCode != 0)
    GTEST_SKIP() << "chattr +i is not available here";
  const auto r = Tool({"import", dump, "--project", "Trip"});
  zvtest::RunCaptured({"chattr", "-i", db.string()});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("cannot save project 'Trip' (project error 1)"), std::string::npos) << r.err;
  EXPECT_TRUE(zvtest::ReadFileBytes(db) == before);
  EXPECT_TRUE(Leftovers(Workspace()).empty());
}

// The program that dies with unsaved changes: in a child process on the test's home, it
// opens "Trip", adds a type, notes and commits the working copy as the window program
// does while the user works, and ends as a kill leaves things. Returns that copy.
fs::path RunThatDiesWithUnsavedChanges(const fs::path& home)
{
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("ZELVORAN_HOME", home.c_str(), 1);
    ReloadOptions();
    PrjMgr_C mgr;
    int32_t code = 0;
    bool ok = mgr.InitPrjMgr(nullptr) == kPrjOk && mgr.OpenProject(u"Trip", code) != nullptr;
    ok = ok && PrjDB_C::AddType(mgr.GetPrjDB(), u"Crash Kept", u"", nullptr, nullptr, 9, true);
    mgr.SetWorkingCopyUnsaved(true, u"/somewhere/Trip.qjm");
    ok = ok && mgr.CommitWorkingCopy();
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return {};
  for (const auto& e : fs::directory_iterator(home / "data" / "ActiveProject"))
    if (fs::exists(e.path() / "qjuser.unsaved"))
      return e.path();
  return {};
}

// Neither a replay nor an import takes or deletes the dead run's unsaved work, not even an
// import into the same project: the copy stays as it was, with its note, for the window
// program's next start, and each run says so.
TEST_F(ZvToolRobust, RunsAfterADeadProgramLeaveItsUnsavedChangesAndSaySo)
{
  const std::string dump = zvtest::FixturePath("logger/mtk_logger.bin").string();
  ASSERT_EQ(Tool({"import", dump, "--project", "Trip"}).exitCode, 0);
  const fs::path copy = RunThatDiesWithUnsavedChanges(Home());
  ASSERT_FALSE(copy.empty());
  const std::string before = zvtest::ReadFileBytes(copy / "qjuser.poi");
  const std::string told =
    "zvtool: project 'Trip' has unsaved changes from an earlier run; they are left for the next start of zelvoran\n";
  const std::vector<std::vector<std::string>> runs{{"play", EmptyJournal().string()},
                                                   {"import", dump, "--project", "Trip"}};
  for (const auto& run : runs) {
    const zvtest::RunResult_S r = Tool(run);
    EXPECT_EQ(r.exitCode, 0) << run[0] << ": " << r.err;
    EXPECT_EQ(r.err, told) << run[0];
    EXPECT_TRUE(fs::exists(copy / "qjuser.unsaved")) << run[0];
    EXPECT_TRUE(zvtest::ReadFileBytes(copy / "qjuser.poi") == before) << run[0];
  }
  EXPECT_EQ(zvtest::RunCaptured({"sqlite3", (copy / "qjuser.poi").string(),
                                 "SELECT count(*) FROM TypeD WHERE fName = 'Crash Kept';"})
                .out,
            "1\n");
}
