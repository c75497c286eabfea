// prjCmdObj_test.cpp: the project commands on real projects in a private workspace:
// each journals itself and reports "true"/"false", the document follows the project
// (title, modified flag, bus event 0), errors show the project error messages, and
// exporting to a file renames the open project after the file.
#include "app/shell/prjCmdObj_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/UndoObj_V.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/app/shell/ShellTestUtil.h"

namespace fs = std::filesystem;
using shelltest::ReadUtf16File;

namespace
{

// Counts the project-changed broadcasts heard since SetUp zeroed it; it is a global because the
// listener is a plain function registered with null user data, so it has nowhere else to keep a
// count.
int g_projectEvents = 0;

// Hub listener that counts only kNotifyProjectChanged and returns 0 for every code, ignoring the
// sender id and both data pointers.
int32_t CountProjectEvents(int32_t, int32_t code, void*, void*)
{
  if (code == kNotifyProjectChanged)
    ++g_projectEvents;
  return 0;
}

// Undo record whose Undo and Redo do nothing; tests push one so that CanUndo() is true beforehand,
// and a later false shows that the command emptied the undo stacks.
class NopUndo_C : public UndoObj_V
{
public:
  void Undo() override {}
  void Redo() override {}
};

class PrjCmd : public shelltest::StartedShellTest
{
protected:
  // The shell is started first, then the listener is added, and the counter is zeroed last, so
  // nothing left from start-up or from an earlier test in the same process is counted.
  void SetUp() override
  {
    StartedShellTest::SetUp();
    m_listener = NotifyHub_C::GetInstance()->AddListener(CountProjectEvents, nullptr);
    g_projectEvents = 0;
  }
  // Undoes SetUp in reverse order: the listener goes before the shell is stopped.
  void TearDown() override
  {
    NotifyHub_C::GetInstance()->RemoveListener(m_listener);
    StartedShellTest::TearDown();
  }

  static prjCmdObj_C* Cmd() { return prjCmdObj_C::GetInstance(); }
  static PrjMgr_C* Mgr() { return PrjMgr_C::GetInstance(); }
  // Reads the whole command journal of the workspace as UTF-16; each command appends one line
  // ending in "\r\r\n", and start-up alone writes nothing.
  std::u16string Journal() const { return ReadUtf16File(Workspace() / "cmdLog.cmd"); }
  // Collects the text of every headless UI record in order; tests clear the records before the
  // step they check, so front() is that step's first message.
  std::vector<std::string> Messages() const
  {
    std::vector<std::string> out;
    for (const UiRecord_S& r : GetHeadlessUi()->GetRecords())
      out.push_back(r.text.ToUtf8());
    return out;
  }

  // Id returned by AddListener, kept only so that TearDown can remove the same listener.
  int32_t m_listener = 0;
};

} // namespace

TEST_F(PrjCmd, StartUpMakesNewProjectWithoutAJournalLine)
{
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "New Project");
  EXPECT_TRUE(fs::exists(Workspace() / "New Project" / "qjuser.qjx"));
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "New Project");
  EXPECT_EQ(Journal(), u"");
}

TEST_F(PrjCmd, NewSaveAsAndSaveAreJournalledAndFollowedByTheDocument)
{
  // Pushed before NewProject so the CanUndo check below has something to lose.
  PushUndoObj(new NopUndo_C);
  CmdResult_S* r = Cmd()->NewProject(u"Trip");
  EXPECT_TRUE(r->IsTrue());
  EXPECT_FALSE(CanUndo()); // a new project empties the undo stacks
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "Trip");
  // One project event for the new project; the save-as below raises it to two, so each command
  // sends exactly one.
  EXPECT_EQ(g_projectEvents, 1);

  r = Cmd()->SaveProjectAs(u"Trip 2");
  EXPECT_EQ(r->status, kCmdOk);
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "Trip 2");
  EXPECT_TRUE(fs::is_directory(Workspace() / "Trip 2"));
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "Trip 2");
  EXPECT_EQ(g_projectEvents, 2);

  // Sender -1 is not the document's own notify id, so the document treats the change as foreign,
  // marks itself modified and adds "*" to its title.
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, nullptr);
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "Trip 2*");
  EXPECT_TRUE(Cmd()->SaveProject()->IsTrue());
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "Trip 2");

  EXPECT_EQ(Journal(), u"newProject( { \"projectName\" : \"Trip\" } );\r\r\n"
                       u"saveProjectAs( { \"projectName\" : \"Trip 2\" } );\r\r\n"
                       u"saveProject();\r\r\n");
}

TEST_F(PrjCmd, ExportPacksTheProjectAndRenamesItAfterTheFile)
{
  // The project being exported is the open one, so the export also renames it after the file stem,
  // "Holiday".
  Cmd()->NewProject(u"Trip");
  const fs::path file = m_home.Path() / "Holiday.qjm";
  CmdResult_S* r = Cmd()->ExportProject(zqStrW_C::FromUtf8(file.string()).GetText(), u"Trip");
  ASSERT_TRUE(r->IsTrue()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "Holiday");
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetProjectFilePath().ToUtf8(), file.string());
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "Holiday");

  // Save Project now writes the same file again without asking.
  GetHeadlessUi()->ClearRecords();
  // The file is deleted first so that its reappearance proves DoFileSave wrote it, and empty
  // records prove no file dialog or message came up.
  fs::remove(file);
  EXPECT_TRUE(PrjDoc_C::GetInstance()->DoFileSave());
  EXPECT_TRUE(fs::is_regular_file(file));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(PrjCmd, OpenImportsTheProjectFileAndOpensIt)
{
  Cmd()->NewProject(u"Trip");
  const fs::path file = m_home.Path() / "Exported.qjm";
  ASSERT_TRUE(Cmd()->ExportProject(zqStrW_C::FromUtf8(file.string()).GetText(), u"Trip")->IsTrue());
  Cmd()->NewProject(u"Other");
  // Removing the workspace copy makes OpenProject rebuild "Exported" from the packed file rather
  // than find it already in the workspace.
  fs::remove_all(Workspace() / "Exported");

  CmdResult_S* r = Cmd()->OpenProject(zqStrW_C::FromUtf8(file.string()).GetText());
  ASSERT_TRUE(r->IsTrue()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "Exported");
  EXPECT_TRUE(fs::exists(Workspace() / "Exported" / "qjuser.poi"));
  EXPECT_NE(Journal().find(u"openProject( { \"projectFileName\" : \""), std::u16string::npos);
}

TEST_F(PrjCmd, FailuresShowTheProjectErrorMessageAndReportFalse)
{
  // run is a pointer to a function, which works because every lambda below captures nothing and
  // reaches the command object through the static Cmd().
  struct Case_S {
    const char* what;
    CmdResult_S* (*run)();
    const char* message;
  };
  // The two track-export cases differ in one thing each: "GPX" in capitals is an unknown format,
  // while "gpx" is known but the id list is empty; both give the same message.
  const Case_S cases[] = {
    {"save-as to a bad name", [] { return Cmd()->SaveProjectAs(u"../escape"); },
     "Name exists or is invalid. Please give another new name."},
    {"save-as to an existing project", [] { return Cmd()->SaveProjectAs(u"New Project"); },
     "Project exists!"},
    {"open a missing file", [] { return Cmd()->OpenProject(u"/nonexistent/Nothing.qjm"); },
     "Failed to open project - /nonexistent/Nothing.qjm."},
    {"track export with an unknown format", [] { return Cmd()->ExportTrack(u"GPX", u"/tmp/x.gpx", {}, false); },
     "Failed to export track(s)!"},
    {"track export of no tracks", [] { return Cmd()->ExportTrack(u"gpx", u"/tmp/x.gpx", {}, false); },
     "Failed to export track(s)!"},
  };
  for (const Case_S& c : cases) {
    GetHeadlessUi()->ClearRecords();
    CmdResult_S* r = c.run();
    EXPECT_EQ(r->status, kCmdFailed) << c.what;
    EXPECT_FALSE(r->IsTrue()) << c.what;
    ASSERT_FALSE(Messages().empty()) << c.what;
    EXPECT_EQ(Messages().front(), c.message) << c.what;
  }
  // The relative name "../escape" must not have made a folder beside the workspace, and no failing
  // case may have changed the open project.
  EXPECT_FALSE(fs::exists(m_home.Path() / "escape"));
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "New Project");
}

TEST_F(PrjCmd, ReplayedTrackExportDropsIdsThatAreNotLines)
{
  // One replayed exportTrack line whose id list mixes an id that is not a line in the new project,
  // a large id, a negative number and a text.
  const PlayReport_S r = cmdMgr_C::GetInstance()->PlayText(
    u"exportTrack( { \"exportFileName\" : \"/tmp/none.gpx\" , \"exportTrackIdList\" : [ 1 , 99 , -3 , \"x\" ] , \"ext\" : \"gpx\" } );\r\r\n");
  EXPECT_EQ(r.dispatched, 1);
  EXPECT_EQ(r.notTrue, 1); // no line 1 in a new project: nothing to export
  // None of the ids survive, so the journalled command carries an empty list, written with two
  // spaces on each side of the opening bracket.
  EXPECT_NE(Journal().find(u"\"exportTrackIdList\" :  [  ]  ,"), std::u16string::npos) << shelltest::Utf16ToUtf8(Journal());
}

TEST_F(PrjCmd, ModifiedProjectAsksToSaveBeforeANewOne)
{
  // A foreign object change makes the project modified, so starting a new one must ask first.
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, nullptr);
  ASSERT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  GetHeadlessUi()->ClearRecords();
  PrjDoc_C::GetInstance()->OnFileNew();
  // Yes is the default answer; a project without a file then asks for one, which
  // headless runs cancel: nothing was saved, so the project stays with its changes.
  const auto& rec = GetHeadlessUi()->GetRecords();
  // At least the save question and then the file dialog, which the headless UI cancels.
  ASSERT_GE(rec.size(), 2u);
  EXPECT_EQ(rec[0].text.ToUtf8(), "Save changes to New Project?");
  EXPECT_EQ(rec[1].kind, UiRecord_S::kFileDialog);
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "New Project");
  EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified());
}

TEST_F(PrjCmd, DocumentIgnoresItsOwnEventsAndOthersMarkItModified)
{
  PrjDoc_C* doc = PrjDoc_C::GetInstance();
  // Named locals, so the rows below can pass the address of a 0 or a 1 as the event data.
  int32_t zero = 0, one = 1;
  struct { int32_t code; void* data; bool modifies; } rows[] = {
    {kNotifyContentImported, &zero, true},
    {kNotifyContentImported, &one, false},
    {kNotifyPhotoListChanged, &one, true},
    {kNotifyPlacemarkSelected, nullptr, true},
    {kNotifyObjectChanged, nullptr, true},
    {kNotifyTrackSelected, nullptr, false},
    {kNotifyDistanceUnit, &one, false},
  };
  for (auto& row : rows) {
    // The flag is cleared before each row, so each row is judged on its own broadcast alone.
    doc->SetModifiedFlag(false);
    NotifyHub_C::GetInstance()->Broadcast(-1, row.code, row.data);
    EXPECT_EQ(doc->IsModified(), row.modifies) << row.code;
  }
  doc->SetModifiedFlag(false);
  // The same event sent with the document's own notify id is taken as its own and leaves the flag
  // clear.
  NotifyHub_C::GetInstance()->Broadcast(doc->GetNotifyId(), kNotifyObjectChanged, nullptr);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(PrjCmd, FailedOpenLeavesNoUndoRecordBehind)
{
  // The manager closes the open project before it finds that the new one cannot be
  // opened, and no project event follows: the records must go all the same.
  PushUndoObj(new NopUndo_C);
  // Opened by project name, not by file; the failure message below quotes the name as given.
  EXPECT_FALSE(PrjDoc_C::GetInstance()->OpenProject(u"No Such Project"));
  EXPECT_FALSE(CanUndo());
  EXPECT_EQ(GetHeadlessUi()->GetRecords().back().text.ToUtf8(), "Failed to open project - No Such Project.");
}

namespace
{

// Builds the saved workspace project name from a fixture dump (803 points) with zvtool.
void ImportFixture(const fs::path& home, const std::string& name)
{
  // Runs the built zvtool to import the logger fixture, with ZELVORAN_HOME pointing at the test
  // home so that the project lands in this test's workspace.
  const auto r =
      zvtest::RunCaptured({zvtest::BuildPath("tools/zvtool").string(), "import",
                           zvtest::FixturePath("logger/mtk_logger.bin").string(), "--project", name},
                          {"ZELVORAN_HOME=" + home.string()});
  // A fatal assertion in a void helper returns only from the helper, so the calling test goes on
  // and fails at its own checks.
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Gives sqlite3's output, or the error text prefixed so that a failed comparison with "803\n"
// shows why.
std::string Sqlite(const fs::path& db, const std::string& sql)
{
  const auto r = zvtest::RunCaptured({"sqlite3", db.string(), sql});
  return r.exitCode == 0 ? r.out : "sqlite3 failed: " + r.err;
}

} // namespace

TEST_F(PrjCmd, ExportOfAnotherWorkspaceProjectOnlyPacksIt)
{
  ImportFixture(m_home.Path(), "Trip");
  const fs::path tripDb = Workspace() / "Trip" / "qjuser.poi";
  // The count of 803 rows in WP comes from the fixture dump and is the baseline checked again
  // after the export.
  ASSERT_EQ(Sqlite(tripDb, "SELECT COUNT(*) FROM WP;"), "803\n");
  // Raw bytes kept so that any write to the database during the export, even one leaving the count
  // at 803, is caught.
  const std::string tripBytes = zvtest::ReadFileBytes(tripDb);
  GetHeadlessUi()->ClearRecords();

  const fs::path file = m_home.Path() / "Trip.qjm";
  CmdResult_S* r = Cmd()->ExportProject(zqStrW_C::FromUtf8(file.string()).GetText(), u"Trip");
  ASSERT_TRUE(r->IsTrue()) << (Messages().empty() ? "" : Messages().back());
  EXPECT_TRUE(Messages().empty());
  // The workspace project is as it was, the open one stays open under its own name.
  EXPECT_TRUE(zvtest::ReadFileBytes(tripDb) == tripBytes);
  EXPECT_EQ(Sqlite(tripDb, "SELECT COUNT(*) FROM WP;"), "803\n");
  EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), "New Project");
  EXPECT_EQ(PrjDoc_C::GetInstance()->GetTitle().ToUtf8(), "New Project");
  EXPECT_TRUE(PrjDoc_C::GetInstance()->GetProjectFilePath().IsEmpty()) << "the open project has no file yet";
  // The file holds Trip's points.
  const fs::path unpacked = m_home.Path() / "unpacked";
  // The project file is a zip archive, and its qjuser.poi must hold the same 803 rows.
  ASSERT_EQ(zvtest::RunCaptured({"unzip", "-q", file.string(), "-d", unpacked.string()}).exitCode, 0);
  EXPECT_EQ(Sqlite(unpacked / "qjuser.poi", "SELECT COUNT(*) FROM WP;"), "803\n");
}

TEST_F(PrjCmd, SaveWithNoProjectOpenReportsFalse)
{
  // With no active project, SaveProject has nothing to save and shows exactly one message.
  Mgr()->CloseActiveProject();
  GetHeadlessUi()->ClearRecords();
  CmdResult_S* r = Cmd()->SaveProject();
  EXPECT_EQ(r->status, kCmdFailed);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "There is no active project!");
}

TEST_F(PrjCmd, DamagedDatabaseOpensWithAWarningAndItsExportWarnsToo)
{
  ImportFixture(m_home.Path(), "Trip");
  ImportFixture(m_home.Path(), "Sound");
  // A wrong free-page count in the header: every table still reads, the check fails.
  const fs::path db = Workspace() / "Trip" / "qjuser.poi";
  std::string bytes = zvtest::ReadFileBytes(db);
  // The header must reach past offset 40 before four bytes at offset 36 are overwritten.
  ASSERT_GT(bytes.size(), 40u);
  // Writes the big-endian value 7 into those four bytes, so the count no longer matches the file
  // while the tables stay readable.
  bytes.replace(36, 4, std::string("\0\0\0\7", 4));
  zvtest::WriteFileBytes(db, bytes);
  ASSERT_NE(Sqlite(db, "PRAGMA quick_check;"), "ok\n");

  struct Case_S {
    const char16_t* project;
    bool damaged;
  };
  // The sound project goes first as the control, showing that a healthy project opens and exports
  // without any warning.
  for (const Case_S& c : {Case_S{u"Sound", false}, Case_S{u"Trip", true}}) {
    const std::string name = zqStrW_C(c.project).ToUtf8();
    GetHeadlessUi()->ClearRecords();
    ASSERT_TRUE(PrjDoc_C::GetInstance()->OpenProject(c.project)) << name;
    EXPECT_EQ(Mgr()->GetActiveProjectName().ToUtf8(), name);
    // Exactly one warning for the damaged project, none for the healthy one.
    EXPECT_EQ(Messages().size(), c.damaged ? 1u : 0u) << name;
    if (c.damaged) {
      EXPECT_NE(Messages()[0].find("'Trip' is damaged"), std::string::npos) << Messages()[0];
    }
    // What could be read is there.
    EXPECT_TRUE(Mgr()->GetPrjDB() != nullptr);

    // Packing it into a project file warns the same way, open or not.
    for (const char* other : {"", "Other"}) {
      // On the second pass "Other" is opened first, so the export packs a project that is not
      // open; the file names differ, for example "Trip.qjm" and "TripOther.qjm".
      if (*other)
        Cmd()->NewProject(u"Other");
      GetHeadlessUi()->ClearRecords();
      const fs::path file = m_home.Path() / (name + other + ".qjm");
      EXPECT_TRUE(Cmd()->ExportProject(zqStrW_C::FromUtf8(file.string()).GetText(), c.project)->IsTrue());
      EXPECT_EQ(Messages().size(), c.damaged ? 1u : 0u) << name << " from " << other;
      if (c.damaged && !Messages().empty())
        EXPECT_NE(Messages()[0].find("'Trip' is damaged"), std::string::npos) << Messages()[0];
    }
  }
}
