// ShellApp_test.cpp: the window-free start-up and exit: workspace and journal files,
// the crash marker held with flock (second instance, crash recovery), the option
// steps, the trace lines, a play file that is also the journal, and the headless
// answers to messages.
#include "app/shell/ShellApp_C.h"

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/InstanceChannel_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/prjCmdObj_C.h"
#include "base/util/Registry.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvType_C.h"
#include "tests/app/shell/CmdTestUtil.h"
#include "tests/app/shell/ShellTestUtil.h"

namespace fs = std::filesystem;
using shelltest::ReadUtf16File;
using shelltest::Utf16LeBytes;

namespace
{

// Registry path of the program's profile key; kRecent names the recent-file-list key below it.
constexpr const char16_t* kProfile = u"Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4";
constexpr const char16_t* kRecent =
  u"Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4\\Vornix GPS Zelvoran RA Vurazuz O5\\Recent File List";

// Creates the key under the current user if missing and stores File1 there, so KeyExists finds it;
// the ASSERT returns from this helper only, so callers continue.
void PutKeyValue(const char16_t* path)
{
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(path, RegRoot::kCurrentUser, kRegKeyQueryValue | kRegKeySetValue));
  reg.GetEntry(u"File1")->SetText(u"x");
}

// Only checks that the key can be opened; values are not looked at.
bool KeyExists(const char16_t* path)
{
  return CRegistry::CanOpenKey(path, RegRoot::kCurrentUser);
}

// Fixture on a fresh home: SetUp resets the app singleton, the echo log and the headless records
// so every test starts as a first run, and TearDown closes journal, dump and trace so the next
// test's files are not held open.
class ShellApp : public shelltest::HomeTest
{
protected:
  void SetUp() override
  {
    shelltest::RegisterTestCommands();
    shelltest::EchoLog().clear();
    ShellApp_C::Get().ResetForTest();
    GetHeadlessUi()->ClearRecords();
  }
  void TearDown() override
  {
    // One test sets the shared project manager unattended; this turns it off again for the tests
    // after it.
    PrjMgr_C::GetInstance()->SetUnattended(false);
    ShellApp_C::Get().ResetForTest();
    cmdMgr_C::GetInstance()->CloseFiles();
    CloseDebugLog();
  }

  // Builds a parser from the strings as if they came from the command line.
  static CCmdLineParser Args(const std::vector<std::string>& args)
  {
    CCmdLineParser p;
    p.ParseArgs(args);
    return p;
  }

  // The default workspace when the home has no Documents folder.
  fs::path Workspace() const { return m_home.Path() / "ZelvoranV4_Workspace"; }
};

} // namespace

TEST_F(ShellApp, WorkspaceDefaultsToTheDocumentsFolderElseHomeAndIsStored)
{
  // With no Documents folder, both the computed and the stored location are the home's workspace
  // folder, so the default is stored as well as returned.
  EXPECT_EQ(GetWorkspaceFolder().ToUtf8(), Workspace().string());
  EXPECT_EQ(LoadWorkspaceLocationFromReg().ToUtf8(), Workspace().string());

  // A second fresh home with a Documents folder moves the default under Documents.
  shelltest::FreshHome other;
  fs::create_directories(other.Path() / "Documents");
  EXPECT_EQ(GetWorkspaceFolder().ToUtf8(), (other.Path() / "Documents" / "ZelvoranV4_Workspace").string());
  // A stored location takes precedence over both defaults.
  SaveWorkspaceLocationToReg(u"/somewhere/else");
  EXPECT_EQ(GetWorkspaceFolder().ToUtf8(), "/somewhere/else");
}

TEST_F(ShellApp, FirstRunMakesTheWorkspaceWithJournalAndDumpFiles)
{
  ASSERT_FALSE(fs::exists(Workspace()));
  // With no arguments the workspace is created, with the journal and dump.log in it.
  ShellApp_C::Get().ProcessRegressCmdArgs(Args({}));
  shelltest::EchoBody(u"x");
  // Closing flushes the journal before its bytes are read.
  cmdMgr_C::GetInstance()->CloseFiles();
  EXPECT_EQ(ShellApp_C::Get().GetJournalPath().ToUtf8(), (Workspace() / "cmdLog.cmd").string());
  // The journal is UTF-16 text, each command ending in "\r\r\n".
  EXPECT_EQ(ReadUtf16File(Workspace() / "cmdLog.cmd"), u"tEcho( { \"text\" : \"x\" } );\r\r\n");
  // A new dump.log holds only the UTF-16 little-endian byte-order mark.
  EXPECT_EQ(zvtest::ReadFileBytes(Workspace() / "dump.log"), "\xFF\xFE");
}

TEST_F(ShellApp, LogSwitchWithoutValueTurnsTheJournalOff)
{
  // "-log:" with an empty value opens no journal, while "-dump:" puts the dump where it names.
  ShellApp_C::Get().ProcessRegressCmdArgs(Args({"-log:", "-dump:" + (m_home.Path() / "d.log").string()}));
  EXPECT_FALSE(cmdMgr_C::GetInstance()->IsJournalOpen());
  EXPECT_TRUE(fs::exists(m_home.Path() / "d.log"));
}

TEST_F(ShellApp, CrashMarkerIsHeldWhileRunningAndRemovedAtExit)
{
  PutKeyValue(kRecent);
  PutKeyValue(kProfile);
  ShellApp_C& app = ShellApp_C::Get();
  // CheckPreRunningFile creates the marker in the state folder and holds an exclusive flock on it.
  app.CheckPreRunningFile();
  const fs::path marker = ShellApp_C::RunMarkerPath();
  EXPECT_EQ(marker.parent_path(), ZvPaths::StateDir());
  EXPECT_TRUE(app.HoldsRunMarker());
  EXPECT_FALSE(app.PreviousRunCrashed());
  // The recent-file-list key is deleted on every start; the profile key is deleted only after a
  // crash.
  EXPECT_FALSE(KeyExists(kRecent)); // deleted at every start
  EXPECT_TRUE(KeyExists(kProfile)); // the profile survives a normal start

  // Another instance cannot take the lock.
  const int fd = ::open(marker.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  // A second descriptor cannot take the exclusive lock while the app holds it, which is how a
  // second instance is detected.
  EXPECT_NE(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);

  // Exit work deletes the marker and releases the lock.
  app.DoExitInstance();
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(app.HoldsRunMarker());
}

TEST_F(ShellApp, MarkerLeftByACrashDeletesTheWindowProfile)
{
  PutKeyValue(kProfile);
  std::error_code ec;
  ZvPaths::EnsurePrivateDir(ZvPaths::StateDir(), ec);
  // A marker file that nobody holds a lock on is taken as a previous run that ended without exit
  // work.
  zvtest::WriteFileBytes(ShellApp_C::RunMarkerPath(), "1234\n");
  // After a crash, CheckPreRunningFile deletes the profile key and then takes the marker for this
  // run.
  ShellApp_C::Get().CheckPreRunningFile();
  EXPECT_TRUE(ShellApp_C::Get().PreviousRunCrashed());
  EXPECT_FALSE(KeyExists(kProfile));
  EXPECT_TRUE(ShellApp_C::Get().HoldsRunMarker());
}

TEST_F(ShellApp, SecondInstanceLeavesTheFirstInstancesMarkerAndProfileAlone)
{
  std::error_code ec;
  ZvPaths::EnsurePrivateDir(ZvPaths::StateDir(), ec);
  const fs::path marker = ShellApp_C::RunMarkerPath();
  // This descriptor plays the running first instance holding the lock.
  const int first = ::open(marker.c_str(), O_RDWR | O_CREAT, 0600); // the running first instance
  ASSERT_GE(first, 0);
  ASSERT_EQ(::flock(first, LOCK_EX | LOCK_NB), 0);
  PutKeyValue(kProfile);
  PutKeyValue(kRecent);

  ShellApp_C& app = ShellApp_C::Get();
  // Failing to lock, the app neither takes the marker nor reports a crash and keeps the profile,
  // but still deletes the recent list.
  app.CheckPreRunningFile();
  EXPECT_FALSE(app.HoldsRunMarker());
  EXPECT_FALSE(app.PreviousRunCrashed());
  EXPECT_TRUE(KeyExists(kProfile));
  EXPECT_FALSE(KeyExists(kRecent));
  // Exit leaves alone a marker this instance never held.
  app.DoExitInstance();
  EXPECT_TRUE(fs::exists(marker));
  ::close(first);
}

// ---- One program per home ----

namespace
{

// The program already running on the home: it holds the marker and listens.
struct RunningProgram {
  // Creates the state folder and marker as a program would and takes the lock; the channel listens
  // only if a test calls Listen.
  RunningProgram()
  {
    std::error_code ec;
    ZvPaths::EnsurePrivateDir(ZvPaths::StateDir(), ec);
    fd = ::open(ShellApp_C::RunMarkerPath().c_str(), O_RDWR | O_CREAT, 0600);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the descriptor also releases its flock.
  ~RunningProgram() { ::close(fd); }
  int fd = -1;
  InstanceChannel_C channel;
};

} // namespace

TEST_F(ShellApp, SecondStartTouchesNothingAndHandsItsProjectFileOver)
{
  RunningProgram first;
  // The first program listens on the per-user socket, as a running program does.
  ASSERT_TRUE(first.channel.Listen(InstanceChannel_C::SocketPath()));
  fs::create_directories(Workspace());
  zvtest::WriteFileBytes(Workspace() / "cmdLog.cmd", "first run's journal");
  zvtest::WriteFileBytes(GetDebugLogPath(), "first run's trace");
  // Snapshot of the stored options, compared after the second start exits.
  const std::string options = zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "user.reg");

  ShellApp_C& app = ShellApp_C::Get();
  // Start-up returns false when another program holds the marker; the relative file is made
  // absolute against the current folder and sent to it, and no message is shown.
  EXPECT_FALSE(app.RunHeadlessStartUp(Args({"trips/trip.qjm"})));
  EXPECT_TRUE(app.IsAnotherProgramRunning());
  EXPECT_FALSE(app.HoldsRunMarker());
  EXPECT_EQ(first.channel.TakeRequest(), (fs::current_path() / "trips/trip.qjm").string());
  EXPECT_TRUE(GetHeadlessUi()->GetRecords().empty()); // the running program shows the file
  // A start without a file asks the running program to come forward and says why it ends.
  app.ResetForTest();
  // A start with only "-log:" sends an empty request and shows one message instead.
  EXPECT_FALSE(app.RunHeadlessStartUp(Args({"-log:" + (m_home.Path() / "other.cmd").string()})));
  EXPECT_EQ(first.channel.TakeRequest(), "");
  ASSERT_EQ(GetHeadlessUi()->GetRecords().size(), 1u);
  EXPECT_EQ(GetHeadlessUi()->GetRecords()[0].text.ToUtf8(),
            "Zelvoran is already running for this user. Please use its open window.");
  // The empty request has been taken, so no further request is waiting.
  EXPECT_FALSE(first.channel.TakeRequest());

  // Exiting the second start changes nothing: no journal, trace, dump or options written, and the
  // marker stays.
  app.ExitInstance();
  CloseDebugLog();
  EXPECT_EQ(zvtest::ReadFileBytes(Workspace() / "cmdLog.cmd"), "first run's journal");
  EXPECT_EQ(zvtest::ReadFileBytes(GetDebugLogPath()), "first run's trace");
  EXPECT_FALSE(fs::exists(m_home.Path() / "other.cmd"));
  EXPECT_FALSE(fs::exists(Workspace() / "dump.log"));
  EXPECT_TRUE(fs::exists(ShellApp_C::RunMarkerPath()));
  EXPECT_EQ(zvtest::ReadFileBytes(ZvPaths::ConfigDir() / "user.reg"), options);
}

TEST_F(ShellApp, SecondStartWhoseFileFindsNoListenerSaysTheProgramRuns)
{
  RunningProgram first; // an older program without the channel
  // The send finds no listener, so start-up falls back to one message.
  EXPECT_FALSE(ShellApp_C::Get().RunHeadlessStartUp(Args({"/tmp/trip.qjm"})));
  ASSERT_EQ(GetHeadlessUi()->GetRecords().size(), 1u);
  EXPECT_EQ(GetHeadlessUi()->GetRecords()[0].kind, UiRecord_S::kMessage);
}

TEST_F(ShellApp, TheRunningProgramListensUntilItsExit)
{
  ShellApp_C& app = ShellApp_C::Get();
  // A successful start listens on the socket; nothing is waiting yet.
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  EXPECT_FALSE(app.TakeSecondStartRequest());
  // A path with a space arrives whole.
  ASSERT_TRUE(InstanceChannel_C::Send(InstanceChannel_C::SocketPath(), "/w/a b.qjm"));
  EXPECT_EQ(app.TakeSecondStartRequest(), "/w/a b.qjm");
  // Exit removes the socket, so later sends fail.
  app.ExitInstance();
  EXPECT_FALSE(fs::exists(InstanceChannel_C::SocketPath()));
  EXPECT_FALSE(InstanceChannel_C::Send(InstanceChannel_C::SocketPath(), "/w/a b.qjm"));
}

// ---- After an abnormal end ----

namespace
{

// The run that dies: the headless start-up, one journalled command, an unsaved change
// (a new type), marked and committed as the window program does while it waits, then
// an end without any exit work (as a kill leaves things).
void RunThatDies(const std::vector<std::string>& args)
{
  // The child does the start-up, journals one command and commits an unsaved type, then ends with
  // _exit, which runs no exit work or destructors; the marker stays unlocked and the journal and
  // committed copy stay on disk.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CCmdLineParser p;
    p.ParseArgs(args);
    bool ok = ShellApp_C::Get().RunHeadlessStartUp(p);
    shelltest::EchoBody(u"before the crash");
    ok = ok && PrjDB_C::AddType(PrjMgr_C::GetInstance()->GetPrjDB(), u"Unsaved Type", u"", nullptr, nullptr, 9, true);
    PrjDoc_C::GetInstance()->SetModifiedFlag(true);
    // Committing writes the unsaved change as a working copy that the next start finds.
    ok = ok && PrjMgr_C::GetInstance()->CommitWorkingCopy();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The child exits with 0 only if start-up, AddType and the commit all succeeded.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Lists the active project's types and compares names; entries for which As yields null are
// skipped.
bool HasType(const char16_t* name)
{
  zqPtrList_C types;
  PrjMgr_C::GetInstance()->GetPrjDB()->ListTypes(types, nullptr);
  for (void* data : types)
    if (auto* t = static_cast<qorvObject_C*>(data)->As<qorvType_C>(); t && zqStrW_C(t->GetName()) == name)
      return true;
  return false;
}

// Answers the recovery question with Discard.
class DiscardingUi : public HeadlessUi_C
{
public:
  // The base call records the question; returning 1 picks Discard instead of the default.
  int32_t AskChoice(const char16_t* q, const std::vector<zqStrW_C>& c, int32_t def) override
  {
    HeadlessUi_C::AskChoice(q, c, def);
    return 1;
  }
};

} // namespace

TEST_F(ShellApp, UnsavedChangesOfACrashedRunAreOfferedAndRecovered)
{
  RunThatDies({});
  ShellApp_C& app = ShellApp_C::Get();
  // Start-up succeeds although this file does not exist, since the recovered project is opened in
  // its place.
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({"/tmp/not opened.qjm"})));
  EXPECT_TRUE(app.PreviousRunCrashed());
  ASSERT_EQ(GetHeadlessUi()->GetRecords().size(), 1u);
  EXPECT_EQ(GetHeadlessUi()->GetRecords()[0].kind, UiRecord_S::kQuestion);
  EXPECT_EQ(GetHeadlessUi()->GetRecords()[0].text.ToUtf8(),
            "The program did not end normally last time, and the project 'New Project' has changes that were "
            "not saved. Recover them, or discard them?");
  // Recover (the default): the copy is the project again, with the change, still unsaved.
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "New Project");
  EXPECT_TRUE(HasType(u"Unsaved Type"));
  EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  // The trailing "*" marks the recovered project as unsaved.
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "New Project*");

  // The crashed run's journal stayed beside the new one.
  const fs::path kept = app.GetKeptJournalPath().ToUtf8();
  EXPECT_EQ(kept.parent_path(), Workspace());
  EXPECT_EQ(kept.filename().string().substr(0, 7), "cmdLog-");
  EXPECT_EQ(kept.extension(), ".cmd");
  EXPECT_EQ(ReadUtf16File(kept), u"tEcho( { \"text\" : \"before the crash\" } );\r\r\n");
  shelltest::EchoBody(u"after");
  app.ExitInstance();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  cmdMgr_C::GetInstance()->CloseFiles();
  // Exit appends exitProg to the new journal, which holds only this run's commands.
  EXPECT_EQ(ReadUtf16File(Workspace() / "cmdLog.cmd"), u"tEcho( { \"text\" : \"after\" } );\r\r\nexitProg();\r\r\n");
}

TEST_F(ShellApp, DiscardedChangesAreGoneAndTheStartGoesOn)
{
  RunThatDies({});
  DiscardingUi ui;
  // The discarding UI is installed only for the start-up, then the default comes back.
  SetShellUi(&ui);
  ShellApp_C& app = ShellApp_C::Get();
  const bool started = app.RunHeadlessStartUp(Args({}));
  SetShellUi(nullptr);
  ASSERT_TRUE(started);
  EXPECT_EQ(ui.GetRecords().size(), 1u);
  EXPECT_FALSE(HasType(u"Unsaved Type"));
  EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified());
  // Discarding also removes the copy from disk.
  EXPECT_TRUE(PrjMgr_C::GetInstance()->FindUnsavedCopies().empty());
  app.ExitInstance();
  PrjMgr_C::GetInstance()->CloseActiveProject();

  // A run that ends normally leaves nothing to offer.
  app.ResetForTest();
  GetHeadlessUi()->ClearRecords();
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  EXPECT_FALSE(app.PreviousRunCrashed());
  EXPECT_TRUE(GetHeadlessUi()->GetRecords().empty());
  EXPECT_TRUE(app.GetKeptJournalPath().IsEmpty());
}

// A start nobody watches (zvtool) asks nothing and leaves the dead run's copy, with its
// note, to the window program's next start, which still offers it.
TEST_F(ShellApp, AnUnattendedStartLeavesUnsavedChangesForTheNextStart)
{
  RunThatDies({});
  ShellApp_C& app = ShellApp_C::Get();
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  // Unattended, start-up asks nothing and applies nothing, and the copy is still there after exit.
  mgr->SetUnattended(true);
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  EXPECT_TRUE(GetHeadlessUi()->GetRecords().empty());
  EXPECT_FALSE(HasType(u"Unsaved Type"));
  EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified());
  app.ExitInstance();
  mgr->CloseActiveProject();
  ASSERT_EQ(mgr->FindUnsavedCopies().size(), 1u);

  mgr->SetUnattended(false);
  app.ResetForTest();
  // The next attended start offers the copy and recovers it.
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  ASSERT_EQ(GetHeadlessUi()->GetRecords().size(), 1u);
  EXPECT_EQ(GetHeadlessUi()->GetRecords()[0].kind, UiRecord_S::kQuestion);
  EXPECT_TRUE(HasType(u"Unsaved Type"));
  EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  app.ExitInstance();
  mgr->CloseActiveProject();
}

// Discarded changes leave the project as last saved: its project file opened as File >
// Open opens it, else its workspace folder (the file still the one a save writes), else,
// with neither left, a message and a new project.
TEST_F(ShellApp, DiscardedChangesLeaveTheProjectAsLastSaved)
{
  ShellApp_C& app = ShellApp_C::Get();
  const fs::path file = m_home.Path() / "trip.qjm";
  const std::u16string filePath = zqStrW_C::FromUtf8(file.string()).Std();
  // Exports the project as trip.qjm, ends normally and keeps a spare copy of the file to restore
  // before each case.
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  ASSERT_TRUE(prjCmdObj_C::GetInstance()->ExportProject(filePath.c_str(), u"New Project")->IsTrue());
  app.ExitInstance();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  app.ResetForTest();
  fs::copy_file(file, m_home.Path() / "kept.qjm");

  const struct {
    const char* what;
    bool keepFile, keepFolder;
    const char* project;
    const char* message;
  } cases[] = {
    {"file and folder", true, true, "trip", nullptr},
    {"folder only", false, true, "trip", nullptr},
    {"neither", false, false, "New Project",
     "The unsaved changes to the project 'trip' were discarded, but its saved state cannot be found: neither its "
     "project file nor its folder in the workspace is there any more. A new project is opened instead."},
  };
  // Each case restores the file, has a run die with it open, removes the file or folder as the
  // case says, then starts again with Discard.
  for (const auto& c : cases) {
    fs::copy_file(m_home.Path() / "kept.qjm", file, fs::copy_options::overwrite_existing);
    RunThatDies({file.string()});
    if (!c.keepFile)
      fs::remove(file);
    if (!c.keepFolder)
      fs::remove_all(Workspace() / "trip");
    DiscardingUi ui;
    SetShellUi(&ui);
    const bool started = app.RunHeadlessStartUp(Args({}));
    SetShellUi(nullptr);
    ASSERT_TRUE(started) << c.what;
    EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), c.project) << c.what;
    EXPECT_FALSE(HasType(u"Unsaved Type")) << c.what;
    EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified()) << c.what;
    EXPECT_TRUE(PrjMgr_C::GetInstance()->FindUnsavedCopies().empty()) << c.what;
    // Only when neither file nor folder is left is a second message shown after the question.
    ASSERT_EQ(ui.GetRecords().size(), c.message ? 2u : 1u) << c.what;
    if (c.message)
      EXPECT_EQ(ui.GetRecords()[1].text.ToUtf8(), c.message);
    // The project file path is kept when the saved state was found; the new project has none.
    EXPECT_EQ(PrjDoc_C::GetInstance()->GetProjectFilePath().Std(), c.message ? u"" : filePath) << c.what;
    app.ExitInstance();
    PrjMgr_C::GetInstance()->CloseActiveProject();
    app.ResetForTest();
  }
}

TEST_F(ShellApp, TimeOptionsBecomeBiases)
{
  SavePresetPhotoTimeZoneToReg(u"Tokyo Standard Time");
  SavePresetDispTimeZoneToReg(u"Pacific Standard Time");
  SaveDaylightSavingToReg(1);
  SaveMaxDiffPhotoTimeToReg(30);
  ShellApp_C::Get().LoadTimeOptionFromReg();
  const TimeOptions_S& t = ShellApp_C::Get().GetTimeOptions();
  // Biases are minutes added to local time to get UTC: Tokyo at UTC+9 gives -540, and Pacific at
  // UTC-8 gives 480, or 420 with daylight saving on.
  EXPECT_EQ(t.photoBias, -540);
  EXPECT_EQ(t.dispBias, 420);
  EXPECT_EQ(t.maxDiffPhotoTime, 30);
  // The group distance was not stored, so this is its default.
  EXPECT_EQ(t.groupPhotoDistance, 50);

  SavePresetPhotoTimeZoneToReg(u"No Such Zone");
  SaveDaylightSavingToReg(0);
  ShellApp_C::Get().LoadTimeOptionFromReg();
  // An unknown zone name gives bias 0; with daylight saving off, Pacific is back to 480.
  EXPECT_EQ(ShellApp_C::Get().GetTimeOptions().photoBias, 0);
  EXPECT_EQ(ShellApp_C::Get().GetTimeOptions().dispBias, 480);
}

TEST_F(ShellApp, ViewAndUnitOptionsAreLoadedAtStartAndSavedAtExit)
{
  // One option is stored as a number and the other as text; both are read back as booleans.
  SaveOptionNumber(u"AppViewOptions_ShowCalibPoint", 1);
  SaveOptionText(u"AppViewOptions_ShowExternalPOI", u"0");
  SaveLatLongUnitToReg(1);
  // Units are cleared, so the 1 checked below must come from the stored option.
  SetAppUnits(0, 0);
  ShellApp_C& app = ShellApp_C::Get();
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  EXPECT_TRUE(app.GetShowCalibPoint());
  EXPECT_FALSE(app.GetShowExternalPOI());
  // An option never stored reads as false.
  EXPECT_FALSE(app.GetShowPOIInfoTip());
  EXPECT_EQ(GetAppLatLongUnit(), 1);

  app.SetViewOptions(false, true, true);
  app.ExitInstance();
  // Exit stores the options, readable back both as a number and as text.
  EXPECT_EQ(LoadOptionNumber(u"AppViewOptions_ShowPOIInfoTip", -1), 1);
  EXPECT_EQ(LoadOptionText(u"AppViewOptions_ShowCalibPoint", u"").ToUtf8(), "0");
  EXPECT_EQ(LoadOptionText(u"LatLongUnit", u"").ToUtf8(), "1");
}

TEST_F(ShellApp, StartUpAndExitWriteTheirStepsToTheTrace)
{
  ShellApp_C& app = ShellApp_C::Get();
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({})));
  app.ExitInstance();
  CloseDebugLog();
  // Start-up and exit trace each step in this order, the project layer's steps nested in between.
  EXPECT_EQ(ReadUtf16File(GetDebugLogPath()),
            u">> Start debug dumping\n"
            u">>After ProcessRegressCmdArgs\n"
            u">>InitPrjMgr\n"
            u">>LoadViewOptionFromReg\n"
            u">>LoadUnitOptionFromReg\n"
            u">>LoadTimeOptionFromReg\n"
            u">>RegisterCmdTable\n"
            u">>create a new project\n"
            // The project layer's steps of creating a project.
            u">>IsProjectExist\n"
            u">>CloseActiveProject\n"
            u">>NewProj\n"
            u">>SaveProj\n"
            u">>CloseProj\n"
            u">>OpenProject\n"
            u">>qorvType_C::Create POI Type\n"
            u">>qorvType_C::Create Line Type\n"
            u">>return\n"
            u">>return CRovinaApp::InitInstance\n"
            u">>SaveViewOptionToReg\n"
            u">>SaveUnitOptionToReg\n"
            u">> End of debug dumping\n");
  // Nothing was dispatched, so the journal gets only the exitProg written at exit.
  EXPECT_EQ(ReadUtf16File(Workspace() / "cmdLog.cmd"), u"exitProg();\r\r\n");
}

TEST_F(ShellApp, PlayFileThatIsAlsoTheJournalIsReadBeforeItIsEmptied)
{
  const fs::path journal = m_home.Path() / "same.cmd";
  // The same file serves as play file and journal: byte-order mark, two echoes, then exitProg.
  zvtest::WriteFileBytes(journal, "\xFF\xFE" + Utf16LeBytes(u"tEcho( { \"text\" : \"a\" } );\r\r\n"
                                                           u"tEcho( { \"text\" : \"b\" } );\r\r\n"
                                                           u"exitProg();\r\r\n"));
  const std::string before = zvtest::ReadFileBytes(journal);
  PlayReport_S report;
  ShellApp_C& app = ShellApp_C::Get();
  // The commands are replayed from this file although it is also the journal.
  ASSERT_TRUE(app.RunHeadlessStartUp(Args({"-log:" + journal.string(), "-play:" + journal.string()}), &report));
  EXPECT_EQ(shelltest::EchoLog(), (std::vector<std::string>{"a", "b"}));
  // All three commands count as dispatched, exitProg included, and each returned true.
  EXPECT_EQ(report.dispatched, 3);
  EXPECT_EQ(report.notTrue, 0);
  // The replayed exitProg did not run the exit work in the middle of the replay.
  EXPECT_TRUE(cmdMgr_C::GetInstance()->IsExitRequested());
  EXPECT_TRUE(app.HoldsRunMarker());
  app.ExitInstance();
  cmdMgr_C::GetInstance()->CloseFiles();
  // After exit the file is byte for byte as it started.
  EXPECT_EQ(zvtest::ReadFileBytes(journal), before);
}

TEST_F(ShellApp, ProjectThatCannotBeOpenedEndsStartUpWithItsMessage)
{
  ShellApp_C& app = ShellApp_C::Get();
  EXPECT_FALSE(app.RunHeadlessStartUp(Args({"/tmp/missing project.qjm"})));
  // The import reports the file it cannot read, then start-up the project it cannot open.
  const auto& rec = GetHeadlessUi()->GetRecords();
  // Two identical messages: one from the import, one from start-up.
  ASSERT_EQ(rec.size(), 2u);
  for (const UiRecord_S& r : rec) {
    EXPECT_EQ(r.kind, UiRecord_S::kMessage);
    EXPECT_EQ(r.text.ToUtf8(), "Failed to open project - /tmp/missing project.qjm.");
  }
  // Options were loaded, so the exit may save them; the marker goes.
  app.ExitInstance();
  EXPECT_FALSE(app.HoldsRunMarker());
}

TEST(HeadlessUi, AnswersWithTheDefaultButtonAndRecordsEachRequest)
{
  // Each style is answered with its default button, the first unless a DefButton flag picks
  // another: YesNoCancel with DefButton3 gives Cancel, AbortRetryIgnore with DefButton2 gives
  // Retry.
  struct { uint32_t style; int32_t answer; } rows[] = {
    {kMbOk, kIdOk},
    {kMbOkCancel, kIdOk},
    {kMbOkCancel | kMbDefButton2, kIdCancel},
    {kMbYesNo | kMbIconQuestion, kIdYes},
    {kMbYesNo | kMbDefButton2, kIdNo},
    {kMbYesNoCancel | kMbDefButton3, kIdCancel},
    {kMbAbortRetryIgnore | kMbDefButton2, kIdRetry},
    {kMbRetryCancel, kIdRetry},
  };
  HeadlessUi_C ui;
  std::vector<std::string> sunk;
  // The sink receives the text of every record as it is made.
  ui.SetSink([&](const UiRecord_S& r) { sunk.push_back(r.text.ToUtf8()); });
  for (auto& r : rows)
    EXPECT_EQ(ui.MessageBox(u"Save changes to P?", nullptr, r.style), r.answer) << r.style;

  std::vector<zqStrW_C> paths{zqStrW_C(u"stale")};
  FileDialog_S dlg;
  dlg.title = u"Open Project";
  // AskFile answers false and clears paths left from before.
  EXPECT_FALSE(ui.AskFile(dlg, paths));
  EXPECT_TRUE(paths.empty());
  zqStrW_C folder;
  EXPECT_FALSE(ui.AskFolder(u"Pick", u"/tmp", folder));
  // AskChoice answers with the default index and AskText keeps the given text.
  EXPECT_EQ(ui.AskChoice(u"Which?", {zqStrW_C(u"a"), zqStrW_C(u"b")}, 1), 1);
  zqStrW_C text(u"keep");
  EXPECT_TRUE(ui.AskText(u"Name", text));
  EXPECT_EQ(text.ToUtf8(), "keep");
  auto progress = ui.BeginProgress(u"Generating KMZ file...", u"Cancel");
  progress->SetPos(50);
  EXPECT_FALSE(progress->IsCancelled());
  // One record per message box plus one each for AskFile, AskFolder, AskChoice, AskText and
  // BeginProgress; SetPos and IsCancelled add none, and the progress record's text is its title.
  EXPECT_EQ(ui.GetRecords().size(), std::size(rows) + 5);
  EXPECT_EQ(sunk.back(), "Generating KMZ file...");

  // With nothing installed, the shell UI is the headless instance; passing nullptr restores it.
  EXPECT_EQ(GetShellUi(), GetHeadlessUi());
  SetShellUi(&ui);
  // ShellMessageBox goes through the installed UI, which records it.
  EXPECT_EQ(ShellMessageBox(u"via installed", kMbYesNo | kMbDefButton2), kIdNo);
  EXPECT_EQ(ui.GetRecords().back().text.ToUtf8(), "via installed");
  SetShellUi(nullptr);
  EXPECT_EQ(GetShellUi(), GetHeadlessUi());
}
