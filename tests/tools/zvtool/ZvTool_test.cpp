// ZvTool_test.cpp: zvtool end to end, run as a separate program in a private home:
// a replayed journal writes an identical journal, unknown commands are skipped, a
// line that is not a command stops the replay, long lines and every line end replay,
// recorded messages reach standard error, options are read and set by name, and no
// secret reaches the options file or debug.log.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "platform/RegStore_C.h"
#include "platform/SecretStore.h"
#include "tests/support/ZvTest.h"

// Declared so that Tool can hand the child this process's current environment, which SetUp and
// Tool change with setenv so that the child sees ZELVORAN_HOME.
extern char** environ;

namespace fs = std::filesystem;

namespace
{

// Outcome of one zvtool run. rc stays -1 when the spawn itself fails, so a failed start never
// reads as success.
struct Run_S {
  int rc = -1;
  std::string out;
  std::string err;
};

std::string Le(std::u16string_view s)
{
  std::string out;
  for (char16_t u : s) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Journal(std::u16string_view lines)
{
  // FF FE is the UTF-16LE byte order mark that zvtool's journals start with. An empty text gives
  // only these two bytes, which is what an empty dump.log is expected to hold.
  return "\xFF\xFE" + Le(lines);
}

// The text of a UTF-16LE file (mark skipped), narrowed to ASCII for searching.
std::string Narrow(const std::string& bytes)
{
  std::string out;
  // Starts at 2 to skip the mark and keeps the low byte of every unit whose high byte is zero. For
  // example, FF FE 41 00 28 20 narrows to "A?". A trailing odd byte is dropped by the i + 1 < size
  // test.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
  return out;
}

// Gives each test its own temporary home. The same ZELVORAN_HOME is used by the zvtool children
// and by the option functions that run inside this process.
class ZvTool : public testing::Test
{
protected:
  void SetUp() override
  {
    m_home = m_dir / "home";
    fs::create_directories(m_home);
    // Read before setenv overwrites it. An unset variable comes back in TearDown as an empty
    // value, not as unset.
    m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
    setenv("ZELVORAN_HOME", m_home.c_str(), 1);
    // The in-process option calls in these tests are preceded by ReloadOptions, so that they read
    // the current home's files and not values loaded earlier.
    ReloadOptions();
  }
  void TearDown() override
  {
    setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
    ReloadOptions();
  }

  // Runs zvtool with args; ZELVORAN_HOME is this test's home unless home is given.
  Run_S Tool(const std::vector<std::string>& args, const fs::path& home = {})
  {
    if (!home.empty())
      setenv("ZELVORAN_HOME", home.c_str(), 1);
    const std::string exe = zvtest::BuildPath("tools/zvtool").string();
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const std::string& a : args)
      argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const fs::path out = m_dir / "stdout", err = m_dir / "stderr";
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The outputs go to files that are truncated on every run, so each Run_S holds only that run's
    // output, and no pipe has to be drained while the child runs.
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    Run_S r;
    pid_t pid = 0;
    // Passing environ rather than a copy made earlier lets the child see the setenv just done.
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ) == 0) {
      int status = 0;
      waitpid(pid, &status, 0);
      // Follows the shell convention: the exit code on a normal exit, otherwise 128 plus the
      // signal number.
      r.rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&fa);
    setenv("ZELVORAN_HOME", m_home.c_str(), 1);
    r.out = zvtest::ReadFileBytes(out);
    r.err = zvtest::ReadFileBytes(err);
    return r;
  }

  fs::path Write(const std::string& name, const std::string& bytes)
  {
    const fs::path p = m_dir / name;
    zvtest::WriteFileBytes(p, bytes);
    return p;
  }

  fs::path Workspace() const { return m_home / "ZelvoranV4_Workspace"; }

  zvtest::TempDir m_dir;
  fs::path m_home;
  std::string m_oldHome;
};

// The SQL text of a database as the sqlite3 shell dumps it.
std::string SqlDump(const fs::path& db)
{
  std::string out;
  const std::string cmd = "sqlite3 '" + db.string() + "' .dump";
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    // Reads until end of file. When popen fails, the result is an empty string, which the later
    // check for "CREATE TABLE" catches.
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

// Builds a quoted journal argument. Backslashes are doubled (C:\a becomes "C:\\a") and every other
// byte is widened unchanged.
std::u16string Quoted(const fs::path& p)
{
  std::u16string out = u"\"";
  for (char c : p.string()) // temp paths are ASCII
    out += c == '\\' ? std::u16string(u"\\\\") : std::u16string(1, char16_t(c));
  return out + u"\"";
}

} // namespace

TEST_F(ZvTool, ReplayedJournalIsWrittenAgainByteForByte)
{
  // First run: an empty journal; the program's own exit writes its line.
  const fs::path empty = Write("empty.cmd", Journal(u""));
  // The empty journal has no exitProg line, yet the written journal ends with one, because
  // zvtool's own exit is journalled.
  Run_S r = Tool({"play", empty.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  const fs::path first = Workspace() / "cmdLog.cmd";
  const std::string a = zvtest::ReadFileBytes(first);
  EXPECT_EQ(a, Journal(u"exitProg();\r\r\n"));
  EXPECT_EQ(zvtest::ReadFileBytes(Workspace() / "dump.log"), "\xFF\xFE");

  const fs::path copy = Write("a.cmd", a);
  const fs::path second = m_dir / "b.cmd";
  const fs::path dump = m_dir / "b.log";
  // -log: and -dump: send the second run's journal and dump elsewhere, so they can be compared
  // with the first run's files without overwriting them.
  r = Tool({"play", copy.string(), "-log:" + second.string(), "-dump:" + dump.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(zvtest::ReadFileBytes(second), a);
  EXPECT_EQ(zvtest::ReadFileBytes(dump), "\xFF\xFE");
}

TEST_F(ZvTool, UnknownCommandsAreSkippedAndNotJournalled)
{
  // An unknown command is reported on standard error and replay goes on. Only exitProg reaches the
  // output journal.
  const fs::path j = Write("j.cmd", Journal(u"fooBar( { \"x\" : 1 } );\r\r\nexitProg();\r\r\n"));
  const fs::path out = m_dir / "out.cmd";
  const Run_S r = Tool({"play", j.string(), "-log:" + out.string()});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_NE(r.err.find("skipped unknown command 'fooBar'"), std::string::npos) << r.err;
  EXPECT_EQ(zvtest::ReadFileBytes(out), Journal(u"exitProg();\r\r\n"));
}

TEST_F(ZvTool, LineThatIsNotACommandStopsTheReplayAndFails)
{
  const fs::path j = Write("j.cmd", Journal(u"fooBar();\r\r\nnot a command\r\r\nexitProg();\r\r\n"));
  const Run_S r = Tool({"play", j.string()});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("replay stopped at line 2"), std::string::npos) << r.err;
}

TEST_F(ZvTool, CommandThatDoesNotReportTrueFailsTheRun)
{
  // Nothing to undo: the undo command reports status 0, not "true".
  const fs::path j = Write("j.cmd", Journal(u"undo();\r\r\n"));
  const Run_S r = Tool({"play", j.string()});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("did not report true"), std::string::npos) << r.err;
}

TEST_F(ZvTool, HundredKilobyteLinesAndEveryLineEndReplay)
{
  // 100 * 1024 code units of padding. The other bodies cover LF, CR LF, CR CR LF and a last line
  // with no line end.
  const std::u16string pad(100 * 1024, u'z');
  const std::u16string bodies[] = {
    u"bigUnknown( { \"pad\" : \"" + pad + u"\" } );\r\r\nexitProg( { \"pad\" : \"" + pad + u"\" } );\r\r\n",
    u"fooBar();\nexitProg();\n",
    u"fooBar();\r\nexitProg();\r\n",
    u"fooBar();\r\r\nexitProg();",
  };
  // j.cmd and out.cmd are rewritten on each pass. The expected output is the same every time:
  // exitProg is journalled with CR CR LF and without the padded argument it was given.
  for (const std::u16string& body : bodies) {
    const fs::path j = Write("j.cmd", Journal(body));
    const fs::path out = m_dir / "out.cmd";
    const Run_S r = Tool({"play", j.string(), "-log:" + out.string()});
    EXPECT_EQ(r.rc, 0) << r.err;
    EXPECT_EQ(r.err.find("stopped"), std::string::npos) << r.err;
    EXPECT_EQ(zvtest::ReadFileBytes(out), Journal(u"exitProg();\r\r\n"));
  }
}

TEST_F(ZvTool, RecordedMessagesArePrintedOnePerLine)
{
  const fs::path j = Write("j.cmd", Journal(u""));
  // A project path that does not exist, given after the journal, makes the run fail with exit code
  // 1 and a single "message:" line.
  const Run_S r = Tool({"play", j.string(), "/no/such/project.qjm"});
  EXPECT_EQ(r.rc, 1);
  EXPECT_NE(r.err.find("message: Failed to open project - /no/such/project.qjm.\n"), std::string::npos) << r.err;
}

TEST_F(ZvTool, RunUsesTheFoldersOfItsHome)
{
  const fs::path j = Write("j.cmd", Journal(u""));
  ASSERT_EQ(Tool({"play", j.string()}).rc, 0);
  EXPECT_TRUE(fs::exists(Workspace() / "cmdLog.cmd"));
  // debug.log is UTF-16LE, so it is narrowed before searching. rfind with position 0 below tests
  // that the log starts with the text.
  const std::string log = Narrow(zvtest::ReadFileBytes(m_home / "state" / "debug.log"));
  EXPECT_EQ(log.rfind(">> Start debug dumping\n", 0), 0u) << log;
  EXPECT_NE(log.find(">>RegisterCmdTable\n"), std::string::npos);
  EXPECT_NE(log.find(">> End of debug dumping\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(m_home / "state" / "preRunningFile.tmp")); // a normal exit
  ReloadOptions();
  // Checks that the run stored its home's workspace folder as the workspace location in the
  // options.
  EXPECT_EQ(LoadWorkspaceLocationFromReg().ToUtf8(), Workspace().string());
}

TEST_F(ZvTool, OptionsAreReadAndSetByName)
{
  Run_S r = Tool({"options", "get", "MaxKMZPhotoSize"});
  EXPECT_EQ(r.rc, 0);
  EXPECT_EQ(r.out, "240\n");
  EXPECT_EQ(Tool({"options", "set", "MaxKMZPhotoSize", "800"}).rc, 0);
  // Option names are matched without regard to case.
  EXPECT_EQ(Tool({"options", "get", "maxkmzphotosize"}).out, "800\n");
  ReloadOptions();
  EXPECT_EQ(LoadMaxKMZPhotoSizeFromReg(), 800);

  EXPECT_EQ(Tool({"options", "set", "Workspace_Location", "/tmp/ws with space"}).rc, 0);
  EXPECT_EQ(Tool({"options", "get", "Workspace_Location"}).out, "/tmp/ws with space\n");
  EXPECT_EQ(Tool({"options", "get", "PresetDispTimeZone"}).out, "UTC\n");

  // Exit codes seen here: 2 for bad usage and for a non-number given to a numeric option; 1 for
  // getting an unknown name and for the password and token names; setting an unknown name succeeds
  // and stores it.
  r = Tool({"options", "set", "GPSComPort", "five"});
  EXPECT_EQ(r.rc, 2);
  EXPECT_NE(r.err.find("whole number"), std::string::npos);
  EXPECT_EQ(Tool({"options", "get", "NotAnOption"}).rc, 1);
  EXPECT_EQ(Tool({"options", "set", "NotAnOption", "v"}).rc, 0);
  EXPECT_EQ(Tool({"options", "get", "NotAnOption"}).out, "v\n");
  EXPECT_EQ(Tool({"options", "set", "LocrAccount_password", "pw"}).rc, 1);
  EXPECT_EQ(Tool({"options", "get", "FlickrAccount_token"}).rc, 1);
  EXPECT_EQ(Tool({"options", "frob"}).rc, 2);
  EXPECT_EQ(Tool({}).rc, 2);
  EXPECT_EQ(Tool({"play"}).rc, 2);
}

TEST_F(ZvTool, NoSecretReachesTheOptionsFileOrTheTrace)
{
  FlickrAccount_S f;
  f.username = u"flickruser";
  f.token = u"FLICKR-TOKEN-0123456789";
  f.nsid = u"1@N00";
  LocrAccount_S l;
  l.username = u"locruser";
  l.password = u"LOCR-PASSWORD-secret";
  // The accounts are saved in-process into this home. The zvtool runs that follow then write the
  // journal, the trace and the options file.
  SaveFlickrAccountsToReg({f}, u"flickruser");
  SaveLocrAccountsToReg({l}, u"locruser");

  const fs::path j = Write("j.cmd", Journal(u"exitProg();\r\r\n"));
  ASSERT_EQ(Tool({"play", j.string()}).rc, 0);
  ASSERT_EQ(Tool({"options", "set", "GPSComPort", "3"}).rc, 0);

  const fs::path options = RegStore_C::RootFile(RegRoot::kCurrentUser);
  const fs::path trace = m_home / "state" / "debug.log";
  for (const fs::path& p : {options, trace, Workspace() / "cmdLog.cmd"}) {
    const std::string bytes = zvtest::ReadFileBytes(p);
    ASSERT_FALSE(bytes.empty()) << p;
    // Both the raw bytes and the narrowed text are searched, so both single-byte and UTF-16LE
    // forms of the secrets are caught.
    for (const std::string& text : {bytes, Narrow(bytes)}) {
      EXPECT_EQ(text.find("FLICKR-TOKEN"), std::string::npos) << p;
      EXPECT_EQ(text.find("LOCR-PASSWORD"), std::string::npos) << p;
    }
  }
  // grep, as a user would check it.
  const std::string cmd = "grep -r -a -q -e FLICKR-TOKEN -e LOCR-PASSWORD " + options.string() + " " + trace.string();
  // grep -q exits with 0 only on a match, so a nonzero result means neither secret was found in
  // either file.
  EXPECT_NE(std::system(cmd.c_str()), 0);
  ReloadOptions();
  zqStrW_C active;
  ASSERT_EQ(LoadLocrAccountsFromReg(active)->size(), 1u);
  // The password still loads back intact, so it is kept outside the files checked above.
  EXPECT_EQ((*LoadLocrAccountsFromReg(active))[0].password.ToUtf8(), "LOCR-PASSWORD-secret");
}

TEST_F(ZvTool, ProjectCommandsReplayToTheSameProjectAndTheSameJournal)
{
  // The journal saves, exports, switches projects and reopens an exported .qjm. Replaying the
  // journal it writes, in a fresh home, must give the same journal and the same databases.
  const fs::path trip = m_dir / "Trip.qjm", copy = m_dir / "Copy.qjm";
  // As the program writes it: members in key order, CR CR LF.
  const std::u16string lines =
    u"newProject( { \"projectName\" : \"Trip\" } );\r\r\n"
    u"saveProjectAs( { \"projectName\" : \"Trip B\" } );\r\r\n"
    u"exportProject( { \"exportFileName\" : " + Quoted(trip) + u" , \"projectName\" : \"Trip B\" } );\r\r\n"
    u"newProject( { \"projectName\" : \"Other\" } );\r\r\n"
    u"openProject( { \"projectFileName\" : " + Quoted(trip) + u" } );\r\r\n"
    u"saveProject();\r\r\n"
    u"exportProject( { \"exportFileName\" : " + Quoted(copy) + u" , \"projectName\" : \"Trip\" } );\r\r\n"
    u"exitProg();\r\r\n";
  const fs::path j0 = Write("j0.cmd", Journal(lines));
  const fs::path j1 = m_dir / "j1.cmd", j2 = m_dir / "j2.cmd";
  Run_S r = Tool({"play", j0.string(), "-log:" + j1.string()});
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(zvtest::ReadFileBytes(j1), Journal(lines));
  EXPECT_TRUE(fs::is_regular_file(trip));
  EXPECT_TRUE(fs::is_regular_file(copy));
  for (const char* name : {"Trip", "Trip B", "Other", "Copy"})
    EXPECT_TRUE(fs::exists(Workspace() / name / "qjuser.poi")) << name;
  const std::string dump1 = SqlDump(Workspace() / "Copy" / "qjuser.poi");
  ASSERT_NE(dump1.find("CREATE TABLE"), std::string::npos) << dump1;

  const fs::path home2 = m_dir / "home2";
  fs::create_directories(home2);
  // The exported files are removed, so the second replay must export them again rather than find
  // the first run's copies.
  fs::remove(trip);
  fs::remove(copy);
  r = Tool({"play", j1.string(), "-log:" + j2.string()}, home2);
  ASSERT_EQ(r.rc, 0) << r.err;
  EXPECT_EQ(zvtest::ReadFileBytes(j2), zvtest::ReadFileBytes(j1));
  const fs::path ws2 = home2 / "ZelvoranV4_Workspace";
  EXPECT_EQ(SqlDump(ws2 / "Copy" / "qjuser.poi"), dump1);
  EXPECT_EQ(SqlDump(ws2 / "Trip" / "qjuser.poi"), SqlDump(Workspace() / "Trip" / "qjuser.poi"));
}

TEST_F(ZvTool, ProjectFileOnTheCommandLineIsOpened)
{
  const fs::path j = Write("j.cmd", Journal(u""));
  // Start.qjm is made by exporting "New Project". The workspace folder "Start" is then removed, so
  // the later open must rebuild it from the .qjm.
  const fs::path qjm = m_dir / "Start.qjm";
  ASSERT_EQ(Tool({"play", j.string(), "-log:" + (m_dir / "a.cmd").string()}).rc, 0);
  const fs::path mk = Write("mk.cmd", Journal(u"exportProject( { \"exportFileName\" : " + Quoted(qjm) +
                                               u" , \"projectName\" : \"New Project\" } );\r\r\n"));
  ASSERT_EQ(Tool({"play", mk.string()}).rc, 0);
  ASSERT_TRUE(fs::is_regular_file(qjm));
  fs::remove_all(Workspace() / "Start");

  const fs::path log = m_dir / "b.cmd";
  const Run_S r = Tool({"play", j.string(), "-log:" + log.string(), qjm.string()});
  EXPECT_EQ(r.rc, 0) << r.err;
  EXPECT_TRUE(fs::exists(Workspace() / "Start" / "qjuser.poi"));
  // Opening a project from the command line is journalled as an openProject line before exitProg.
  EXPECT_EQ(zvtest::ReadFileBytes(log),
            Journal(u"openProject( { \"projectFileName\" : " + Quoted(qjm) + u" } );\r\r\nexitProg();\r\r\n"));
}
