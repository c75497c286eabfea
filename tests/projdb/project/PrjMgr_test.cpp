// PrjMgr_test.cpp: the project manager's lifecycle on real folders: the layout on disk
// after create, open, save, save-as, close and delete; working copies locked against
// other processes (the flock tool as the other process); start-up cleanup; the codes of
// each failure, names that could leave the workspace among them.
#include "projdb/project/PrjMgr_C.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

#include <gtest/gtest.h>

#include "base/util/Registry.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/project/WorkCopyLock_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvValue_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

// This is the process environment handed to `posix_spawnp`, so the flock child sees the same PATH
// and variables.
extern char** environ;

using namespace prjtest;

namespace
{

// These are the entries `Tree` reports for a saved project, with folders marked by a trailing
// slash.
const std::set<std::string> kSavedLayout = {"attachfile/", "icon/", "imagegrid/", "qjuser.poi", "qjuser.qjx"};

// Lists the types the top-level listing returns as "name:target" strings, in listing order, so the
// tests can compare both the order and the targets.
std::vector<std::string> TopTypeNames(PrjDB_C* prj)
{
  std::vector<std::string> names;
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    names.push_back(U8(zqStrW_C(type->GetName())) + ":" + std::to_string(type->GetTargetType()));
  }
  return names;
}

// Another process that holds the lock file of folder until killed.
class LockHolder
{
public:
  // Spawns `flock -o lock sleep 300`: flock takes the lock and keeps it while sleep runs, acting
  // as a second process that holds the working copy.
  explicit LockHolder(const fs::path& folder)
  {
    const std::string lock = (folder / "qjuser.lock").string();
    const char* args[] = {"flock", "-o", lock.c_str(), "sleep", "300", nullptr};
    // A process group of its own, so that the sleeping child goes with it.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group id 0 makes the child the leader of a new group, so `kill(-pid)` in the destructor
    // reaches flock and its sleep together.
    posix_spawnattr_setpgroup(&attr, 0);
    EXPECT_EQ(posix_spawnp(&m_pid, "flock", nullptr, &attr, const_cast<char**>(args), environ), 0);
    posix_spawnattr_destroy(&attr);
    // Waits up to 500 × 10 ms = 5 s for the lock to be visible. It does not fail on timeout;
    // callers assert on `IsInUse` themselves where it matters.
    for (int i = 0; i < 500 && !WorkCopyLock_C::IsInUse(W(folder).GetText()); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~LockHolder()
  {
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
  }

private:
  pid_t m_pid = 0;
};

// Steps are recorded through the global `PrjMgrTraceHook`, so each test that sets the hook must
// clear it again.
std::vector<std::string> g_trace;
void RecordTrace(const char16_t* step)
{
  g_trace.push_back(U8(zqStrW_C(step)));
}

} // namespace

TEST(PrjMgr, CreateMakesTheSavedFolderAndALockedWorkingCopy)
{
  ProjectEnv env;
  g_trace.clear();
  // The hook is set only around `Create`, so the trace holds exactly the steps of creating one
  // project.
  PrjMgrTraceHook = RecordTrace;
  env.Create("Trip");
  PrjMgrTraceHook = nullptr;
  // The steps show that `Create` builds, saves and closes the project, and then opens it, before
  // the default types are made. So the saved folder gets a project without those types.
  EXPECT_EQ(g_trace, (std::vector<std::string>{"IsProjectExist", "CloseActiveProject", "NewProj", "SaveProj",
                                               "CloseProj", "OpenProject", "qorvType_C::Create POI Type",
                                               "qorvType_C::Create Line Type", "return"}));
  PrjMgr_C& mgr = env.Mgr();
  EXPECT_EQ(U8(mgr.GetActiveProjectName()), "Trip");
  EXPECT_EQ(U8(mgr.GetActiveProjectFolder()), (env.ActiveRoot() / "Trip").string() + "/");
  EXPECT_EQ(U8(mgr.GetSavedProjectFolder()), env.Saved("Trip").string());
  EXPECT_EQ(Tree(env.Saved("Trip")), kSavedLayout);
  std::set<std::string> work = kSavedLayout;
  work.insert("qjuser.lock");
  std::set<std::string> found = Tree(env.WorkCopy());
  found.erase("qjuser.poi-journal"); // the open transaction of the default types
  EXPECT_EQ(found, work);
  // The default types are in the working copy's database, with target types 9 and 11.
  EXPECT_EQ(TopTypeNames(mgr.GetPrjDB()), (std::vector<std::string>{"Place Mark:9", "Route:11"}));
  // The description file is copied unchanged from the saved folder into the working copy.
  EXPECT_EQ(zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.qjx"),
            zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.qjx"));
}

// A new project's database is what the project file object writes on its own, noted
// sound (without the open reading it through), and equal to its working copy.
TEST(PrjMgr, ANewProjectsDatabaseIsTheProjectFilesOwnAndIsKnownSound)
{
  ProjectEnv env;
  env.Create("Trip");
  const fs::path saved = env.Saved("Trip");
  const fs::path alone = env.Root() / "alone";
  fs::create_directories(alone);
  {
    // The scope closes and destroys the file object before its files are compared with the saved
    // project's.
    PrjFile_C file;
    // A bare project file object is created in an empty folder, given with a trailing slash. It
    // supplies the bytes a new project's database must match.
    ASSERT_NE(file.Create(W(alone.string() + "/").GetText(), 0), nullptr);
    ASSERT_TRUE(file.Flush());
    file.Close();
  }
  for (const char* name : {"qjuser.poi", "qjuser.qjx"}) {
    const std::string bytes = zvtest::ReadFileBytes(saved / name);
    EXPECT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(alone / name)) << name;
    EXPECT_EQ(bytes, zvtest::ReadFileBytes(env.WorkCopy() / name)) << name << ": the default types are not committed yet";
  }
  // The quick check reads the saved database directly, apart from the manager's own bookkeeping.
  EXPECT_TRUE(PrjDatabaseQuickCheck(W(saved / "qjuser.poi")));
  EXPECT_FALSE(env.Mgr().IsOpenProjectDamaged());
  // A stamp identifies one version of the file; the sound list is checked against that stamp and
  // not the path.
  const PrjFileStamp_S stamp = PrjStampOf(W(saved / "qjuser.poi"));
  const zqStrW_C list = W(env.Data() / "sound-databases");
  EXPECT_TRUE(PrjIsKnownSound(list, stamp));
  const std::string lines = zvtest::ReadFileBytes(env.Data() / "sound-databases");
  // Creating one project adds exactly one line, for the single version written.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;

  // Opened again, it is the same empty project, still sound, and the list is unchanged.
  int32_t code = -1;
  // The project is closed first so that the open starts from the saved folder.
  ASSERT_EQ(env.Mgr().CloseActiveProject(), 0);
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(env.Mgr().IsOpenProjectDamaged());
  // The reopened project has no types, because the default types were never saved.
  EXPECT_TRUE(TopTypeNames(env.Mgr().GetPrjDB()).empty());
  // Opening an already listed version must not append to the list.
  EXPECT_EQ(zvtest::ReadFileBytes(env.Data() / "sound-databases"), lines);
  EXPECT_EQ(zvtest::ReadFileBytes(saved / "qjuser.poi"), zvtest::ReadFileBytes(alone / "qjuser.poi"));
}

TEST(PrjMgr, ASecondProcessSeesTheWorkingCopyInUseUntilClose)
{
  ProjectEnv env;
  env.Create("Trip");
  const fs::path copy = env.WorkCopy();
  const std::string lock = (copy / "qjuser.lock").string();
  // `flock -n` exits with 1 when it cannot take the lock without waiting, which proves the open
  // working copy is locked.
  EXPECT_EQ(RunTool({"flock", "-n", lock, "true"}), 1) << "the open copy is locked";
  EXPECT_EQ(env.Mgr().CloseActiveProject(), 0);
  // Closing removes the working copy folder, and the lock file with it.
  EXPECT_FALSE(fs::exists(copy));
  EXPECT_EQ(env.Mgr().GetPrjFile(), nullptr);
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr);
  EXPECT_TRUE(env.Mgr().GetActiveProjectName().IsEmpty());
  EXPECT_TRUE(env.Mgr().GetActiveProjectFolder().IsEmpty());
  EXPECT_EQ(Tree(env.Saved("Trip")), kSavedLayout) << "closing keeps the saved project";
}

// Stale has a lock file nobody holds, NoDb has no database and Held is locked by another process.
// `loose.bin` is a file and not a folder, so only it is expected to survive the second cleanup.
TEST(PrjMgr, StartUpCleanupRemovesOnlyCopiesNoProgramHolds)
{
  ProjectEnv env;
  const fs::path root = env.ActiveRoot();
  fs::create_directories(root / "Stale/icon");
  zvtest::WriteFileBytes(root / "Stale/qjuser.poi", "db");
  zvtest::WriteFileBytes(root / "Stale/qjuser.lock", "");
  fs::create_directories(root / "NoDb/imagegrid");
  fs::create_directories(root / "Held");
  zvtest::WriteFileBytes(root / "Held/qjuser.poi", "db");
  zvtest::WriteFileBytes(root / "loose.bin", "file in the root");
  {
    // The holder's scope ends before the second restart, which releases the lock on Held.
    LockHolder holder(root / "Held");
    ASSERT_TRUE(WorkCopyLock_C::IsInUse(W(root / "Held").GetText()));
    env.Restart();
    // Only the held copy survives, along with the lock file its holder opened.
    EXPECT_EQ(Tree(root),
              (std::set<std::string>{"Held/", "Held/qjuser.lock", "Held/qjuser.poi", "loose.bin"}));
  }
  env.Restart();
  EXPECT_EQ(Tree(root), (std::set<std::string>{"loose.bin"}));
}

// An existing folder is not free even if unlocked: Trip exists empty and Trip2 is held, so the
// copy becomes Trip3. Once Trip through Trip1001 all exist, the open gives up.
TEST(PrjMgr, OpenPicksTheFirstFreeWorkingCopyName)
{
  ProjectEnv env;
  env.Create("Trip");
  env.Mgr().CloseActiveProject();
  fs::create_directories(env.ActiveRoot() / "Trip");
  fs::create_directories(env.ActiveRoot() / "Trip2");
  LockHolder holder(env.ActiveRoot() / "Trip2");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(env.WorkCopy(), env.ActiveRoot() / "Trip3");
  EXPECT_EQ(env.Mgr().CloseActiveProject(), 0);
  for (int n = 3; n <= 1001; ++n)
    fs::create_directories(env.ActiveRoot() / ("Trip" + std::to_string(n)));
  EXPECT_EQ(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(code, kPrjErrOpenProject);
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr);
}

TEST(PrjMgr, OpeningAMissingOrBrokenProjectFailsWith15AndLeavesNoCopy)
{
  ProjectEnv env;
  env.Create("Trip");
  int32_t code = -1;
  // An unknown name fails before any working copy folder is made.
  EXPECT_EQ(env.Mgr().OpenProject(u"Nowhere", code), nullptr);
  EXPECT_EQ(code, kPrjErrOpenProject);
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr);
  EXPECT_TRUE(Tree(env.ActiveRoot()).empty());

  // A description that does not parse makes an existing project fail to open in the same way.
  zvtest::WriteFileBytes(env.Saved("Trip") / "qjuser.qjx", "not a description");
  EXPECT_EQ(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(code, kPrjErrOpenProject);
  EXPECT_NE(env.Mgr().GetPrjFile(), nullptr) << "the failed file object stays until the next close";
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr);
  EXPECT_TRUE(env.Mgr().GetActiveProjectName().IsEmpty());
  EXPECT_TRUE(Tree(env.ActiveRoot()).empty());
  // After a failed open there is nothing to copy: never the workspace root.
  EXPECT_EQ(env.Mgr().SaveProjectAs(u"Copy", code), nullptr);
  EXPECT_EQ(code, kPrjErrNoProject);
  // An empty name means the open project, and there is none after the failed open.
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"", W(env.Root() / "x.qjm").GetText()), kPrjErrNoProject);
  EXPECT_FALSE(fs::exists(env.Root() / "x.qjm"));
  EXPECT_FALSE(fs::exists(env.Saved("Copy")));
  // Closing also drops the failed file object that the open left behind.
  EXPECT_EQ(env.Mgr().CloseActiveProject(), 0);
  EXPECT_EQ(env.Mgr().GetPrjFile(), nullptr);
}

// `Create` saves before the default types are made (see the trace above). The first open therefore
// shows no types. After `Create` again and a save with the document marked modified, the types are
// in the saved folder.
TEST(PrjMgr, DefaultTypesReachTheSavedFolderOnlyWithASave)
{
  ProjectEnv env;
  FakeDoc doc;
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_TRUE(TopTypeNames(env.Mgr().GetPrjDB()).empty());

  env.Create("Trip");
  doc.m_modified = true;
  EXPECT_EQ(env.Mgr().SaveProject(), 0);
  // Saving clears the document's modified flag.
  EXPECT_FALSE(doc.m_modified);
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(TopTypeNames(env.Mgr().GetPrjDB()), (std::vector<std::string>{"Place Mark:9", "Route:11"}));
  env.Mgr().SetActiveDoc(nullptr);
}

TEST(PrjMgr, SaveWritesNothingWhileTheDocumentIsUnmodified)
{
  ProjectEnv env;
  FakeDoc doc;
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  const std::string before = zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi");
  // With the document unmodified, save returns 0 and leaves the saved database byte for byte as it
  // was.
  EXPECT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_EQ(zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi"), before);

  doc.m_modified = true;
  // A `.bin` dump in the working copy is a raw log; the save must leave it out of the saved
  // folder.
  zvtest::WriteFileBytes(env.WorkCopy() / "log1.bin", "raw dump");
  EXPECT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_EQ(zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi"),
            zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi"));
  EXPECT_NE(zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi"), before);
  EXPECT_EQ(Tree(env.Saved("Trip")), kSavedLayout) << "raw dumps stay in the working copy";
  env.Mgr().SetActiveDoc(nullptr);
}

// Saves of a project changed in several flushes (a group rolled back among them) write
// the changes into the saved file itself (its inode stays) and leave it equal to the
// working copy byte for byte; the next open reads what was saved.
TEST(PrjMgr, SaveWritesTheChangesIntoTheSavedFileWhichEqualsTheWorkingCopy)
{
  ProjectEnv env;
  FakeDoc doc;
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  const fs::path saved = env.Saved("Trip") / "qjuser.poi";
  // The inode is read with `stat`, or an empty string if the file is missing, so an unchanged
  // inode shows the file was written in place.
  const auto inode = [&] { return fs::exists(saved) ? zvtest::RunCapture("stat -c %i '" + saved.string() + "'") : ""; };
  const std::string before = inode();
  PrjDB_C* prj = env.Mgr().GetPrjDB();
  qorvDBStore_C* store = prj->GetDB()->GetStore();
  // Each round commits one new type with a flush. It then creates a table inside a savepoint and
  // rolls it back, so the save must carry the committed change but not the rolled-back one.
  for (int round = 0; round < 3; ++round) {
    PrjDB_C::AddType(prj, W("Kept " + std::to_string(round)).GetText(), u"Place Mark", nullptr, nullptr, 9, true);
    ASSERT_TRUE(env.Mgr().GetPrjFile()->Flush());
    ASSERT_TRUE(store->BeginSavepoint());
    ASSERT_TRUE(store->GetConn()->Exec(u"CREATE TABLE Dropped (x INT);"));
    store->EndSavepoint(false);
    doc.m_modified = true;
    ASSERT_EQ(env.Mgr().SaveProject(), 0) << round;
    EXPECT_EQ(inode(), before) << round << ": the saved file was replaced, not written";
    EXPECT_EQ(zvtest::ReadFileBytes(saved), zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi")) << round;
  }
  // The file written in place must pass SQLite's own integrity check, and the rolled-back table
  // must not be in it.
  EXPECT_EQ(zvtest::RunCapture("sqlite3 -batch '" + saved.string() + "' 'PRAGMA integrity_check;'"), "ok\n");
  EXPECT_EQ(zvtest::RunCapture("sqlite3 -batch '" + saved.string() + "' \"SELECT count(*) FROM sqlite_master WHERE name = 'Dropped';\""),
            "0\n");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  const std::vector<std::string> names = TopTypeNames(env.Mgr().GetPrjDB());
  for (const char* kept : {"Kept 0:9", "Kept 1:9", "Kept 2:9"})
    EXPECT_EQ(std::count(names.begin(), names.end(), kept), 1) << kept;
  env.Mgr().SetActiveDoc(nullptr);
}

// A saved file changed by someone else since the open is replaced by a copy of the
// working copy, as a save always did.
TEST(PrjMgr, SaveCopiesTheWorkingCopyOverASavedFileChangedMeanwhile)
{
  ProjectEnv env;
  FakeDoc doc;
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  const fs::path saved = env.Saved("Trip") / "qjuser.poi";
  // The external sqlite3 call changes the saved database behind the manager's back, so save must
  // copy rather than write the changes into it.
  ASSERT_EQ(RunTool({"sqlite3", saved.string(), "CREATE TABLE Stranger (x INT);"}), 0);
  PrjDB_C::AddType(env.Mgr().GetPrjDB(), u"Mine", u"Place Mark", nullptr, nullptr, 9, true);
  doc.m_modified = true;
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  EXPECT_EQ(zvtest::ReadFileBytes(saved), zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi"));
  EXPECT_EQ(zvtest::RunCapture("sqlite3 -batch '" + saved.string() + "' \"SELECT count(*) FROM sqlite_master WHERE name = 'Stranger';\""),
            "0\n");
  env.Mgr().SetActiveDoc(nullptr);
}

// A saved database is read through by the integrity check once: a version that passed
// it, or that a save wrote from a sound working copy, is listed and opens unchecked; any
// other write to the file (here a damaged header) makes it a version to check again.
TEST(PrjMgr, OnlyVersionsOfTheSavedDatabaseNotKnownSoundAreChecked)
{
  ProjectEnv env;
  FakeDoc doc;
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  const fs::path saved = env.Saved("Trip") / "qjuser.poi";
  const zqStrW_C list = W(env.Data() / "sound-databases");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_FALSE(env.Mgr().IsOpenProjectDamaged());
  // Opening lists the opened version as sound.
  const PrjFileStamp_S opened = PrjStampOf(W(saved));
  EXPECT_TRUE(PrjIsKnownSound(list, opened));

  PrjDB_C::AddType(env.Mgr().GetPrjDB(), u"Mine", u"Place Mark", nullptr, nullptr, 9, true);
  doc.m_modified = true;
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  // The version the save wrote is listed because it came from a sound working copy.
  EXPECT_TRUE(PrjIsKnownSound(list, PrjStampOf(W(saved))));
  EXPECT_FALSE(PrjIsKnownSound(list, opened)) << "the version the save replaced stays listed";

  env.Mgr().CloseActiveProject();
  std::string bytes = zvtest::ReadFileBytes(saved);
  bytes.replace(36, 4, std::string("\0\0\0\7", 4)); // a wrong free-page count
  zvtest::WriteFileBytes(saved, bytes);
  // The damaged header still opens, but the project is flagged damaged and that version is not
  // listed.
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_TRUE(env.Mgr().IsOpenProjectDamaged());
  EXPECT_FALSE(PrjIsKnownSound(list, PrjStampOf(W(saved))));
  env.Mgr().SetActiveDoc(nullptr);
}

TEST(PrjMgr, SaveAsCopiesTheWorkingStateAndOpensTheNewProject)
{
  ProjectEnv env;
  env.Create("Trip");
  const std::string savedTrip = zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi");
  zvtest::WriteFileBytes(env.Saved("Trip") / "attachfile/notes.txt", "notes");
  // `SaveAttachments` runs after `notes.txt` is placed in the saved attachments, and the tile is
  // written only into the working copy. Save-as must carry both into the new saved folder.
  env.Mgr().SaveAttachments();
  const zqStrW_C grid = ImageGridList_Add(env.Mgr().GetImageGridList(), u"/maps/Coast.jpg");
  zvtest::WriteFileBytes(env.WorkCopy() / "imagegrid/Coast/0_0.jpg", "tile");

  int32_t code = -1;
  ASSERT_NE(env.Mgr().SaveProjectAs(u"Copy", code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(U8(env.Mgr().GetActiveProjectName()), "Copy");
  EXPECT_EQ(env.WorkCopy(), env.ActiveRoot() / "Copy");
  std::set<std::string> layout = kSavedLayout;
  layout.insert({"attachfile/notes.txt", "imagegrid/Coast/", "imagegrid/Coast/0_0.jpg"});
  EXPECT_EQ(Tree(env.Saved("Copy")), layout);
  EXPECT_EQ(TopTypeNames(env.Mgr().GetPrjDB()), (std::vector<std::string>{"Place Mark:9", "Route:11"}));
  EXPECT_EQ(zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi"), savedTrip)
      << "the old name keeps its last save";
  // The old working copy folder goes away when the new project opens.
  EXPECT_FALSE(fs::exists(env.ActiveRoot() / "Trip"));
  // The lookup ignores the case of the file name, and it resolves inside the new project's saved
  // folder.
  EXPECT_EQ(U8(env.Mgr().GetAttachmentPath(u"NOTES.TXT")),
            (env.Saved("Copy") / "attachfile/notes.txt").string());
}

TEST(PrjMgr, SaveAsToAnExistingNameChangesNothing)
{
  ProjectEnv env;
  env.Create("Other");
  env.Create("Trip");
  const fs::path copy = env.WorkCopy();
  int32_t code = -1;
  // The existing name is refused before anything changes; Trip stays open and still holds its
  // lock.
  EXPECT_EQ(env.Mgr().SaveProjectAs(u"Other", code), nullptr);
  EXPECT_EQ(code, kPrjErrProjectExists);
  EXPECT_EQ(U8(env.Mgr().GetActiveProjectName()), "Trip");
  EXPECT_TRUE(fs::exists(copy / "qjuser.lock"));
  env.Mgr().CloseActiveProject();
  // With no project open, save-as fails with the no-project code, not the name code.
  EXPECT_EQ(env.Mgr().SaveProjectAs(u"New", code), nullptr);
  EXPECT_EQ(code, kPrjErrNoProject);
}

TEST(PrjMgr, NamesThatCouldLeaveTheWorkspaceAreRefusedWithCode9)
{
  ProjectEnv env;
  env.Create("Trip");
  const std::set<std::string> rootBefore = Tree(env.Root());
  // The names cover climbing out, the current and parent folders, an empty name, either separator,
  // a control character and an absolute path.
  const char16_t* names[] = {u"../x", u"..", u".", u"", u"a/b", u"a\\b", u"ctl\x01", u"/abs"};
  for (const char16_t* name : names) {
    const std::string label = U8(zqStrW_C(name));
    int32_t code = -1;
    EXPECT_EQ(env.Mgr().SaveProjectAs(name, code), nullptr) << label;
    EXPECT_EQ(code, kPrjErrBadName) << label;
    // `CreateProject` takes the name by reference and may rewrite it, so it gets its own copy.
    zqStrW_C created(name);
    EXPECT_EQ(env.Mgr().CreateProject(created, code), nullptr) << label;
    EXPECT_EQ(code, kPrjErrBadName) << label;
    EXPECT_EQ(env.Mgr().OpenProject(name, code), nullptr) << label;
    EXPECT_EQ(code, kPrjErrBadName) << label;
    EXPECT_EQ(env.Mgr().DeleteProject(name), kPrjErrBadName) << label;
    // A refused name never counts as an existing project.
    EXPECT_FALSE(env.Mgr().IsProjectExist(name)) << label;
    EXPECT_EQ(U8(env.Mgr().GetActiveProjectName()), "Trip") << "a refused name leaves the project open";
  }
  // Nothing below the test root may change, and nothing may appear above the workspace.
  EXPECT_EQ(Tree(env.Root()), rootBefore);
  EXPECT_FALSE(fs::exists(env.Root() / "x"));
}

TEST(PrjMgr, DeletingTheOpenProjectClosesItFirst)
{
  ProjectEnv env;
  env.Create("Other");
  env.Create("Trip");
  // Deleting the open project closes it, removes its saved folder and leaves no working copy.
  EXPECT_EQ(env.Mgr().DeleteProject(u"Trip"), 0);
  EXPECT_FALSE(fs::exists(env.Saved("Trip")));
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr);
  EXPECT_TRUE(env.Mgr().GetActiveProjectName().IsEmpty());
  EXPECT_TRUE(Tree(env.ActiveRoot()).empty());
  EXPECT_TRUE(fs::exists(env.Saved("Other")));
  EXPECT_EQ(env.Mgr().DeleteProject(u"Trip"), kPrjErrNoSuchProject);
  // A plain file in the workspace is not a project, so deleting its name fails and the file stays.
  zvtest::WriteFileBytes(env.Workspace() / "File", "a file is no project");
  EXPECT_EQ(env.Mgr().DeleteProject(u"File"), kPrjErrNoSuchProject);
  EXPECT_TRUE(fs::exists(env.Workspace() / "File"));
}

TEST(PrjMgr, CreatingAnExistingProjectReplacesIt)
{
  ProjectEnv env;
  env.Create("New Project");
  // The extra file shows whether `Create` replaces the existing folder wholesale.
  zvtest::WriteFileBytes(env.Saved("New Project") / "attachfile/old.txt", "old");
  zqStrW_C name(u"New Project");
  int32_t code = -1;
  // The name is kept, and the saved folder holds only a fresh layout.
  ASSERT_NE(env.Mgr().CreateProject(name, code), nullptr);
  EXPECT_EQ(U8(name), "New Project");
  EXPECT_EQ(Tree(env.Saved("New Project")), kSavedLayout);
}

TEST(PrjMgr, ANewProjectWhoseOldFolderWillNotGoTakesTheNextFreeName)
{
  ProjectEnv env;
  env.Create("New Project");
  env.Mgr().CloseActiveProject();
  zvtest::WriteFileBytes(env.Saved("New Project") / "attachfile/held.txt", "held");
  // `chattr +i` makes the file impossible to delete, so the old folder cannot be removed.
  Undeletable held(env.Saved("New Project") / "attachfile/held.txt");
  if (!held.Active())
    GTEST_SKIP() << "chattr +i is not available here";
  // An existing New Project_1 with a stale file is replaced, not skipped, when the name moves to
  // it.
  fs::create_directories(env.Saved("New Project_1") / "attachfile");
  zvtest::WriteFileBytes(env.Saved("New Project_1") / "attachfile/stale.txt", "stale");
  zqStrW_C name(u"New Project");
  int32_t code = -1;
  ASSERT_NE(env.Mgr().CreateProject(name, code), nullptr);
  EXPECT_EQ(U8(name), "New Project_1");
  EXPECT_EQ(U8(env.Mgr().GetActiveProjectName()), "New Project_1");
  EXPECT_EQ(Tree(env.Saved("New Project_1")), kSavedLayout) << "the existing New Project_1 was replaced";
  // The undeletable file makes deletion fail with its own code and leaves the file in place.
  EXPECT_EQ(env.Mgr().DeleteProject(u"New Project"), kPrjErrDeleteProject);
  EXPECT_TRUE(fs::exists(env.Saved("New Project") / "attachfile/held.txt"));
}

TEST(PrjMgr, ProjectsAreSubfoldersNamedExactly)
{
  ProjectEnv env;
  fs::create_directories(env.Workspace() / "Trip");
  zvtest::WriteFileBytes(env.Workspace() / "Notes", "file");
  // A project is a subfolder whose name matches exactly, case included; a file of that name is not
  // one.
  EXPECT_TRUE(env.Mgr().IsProjectExist(u"Trip"));
  EXPECT_FALSE(env.Mgr().IsProjectExist(u"trip"));
  EXPECT_FALSE(env.Mgr().IsProjectExist(u"Notes"));
}

TEST(PrjMgr, WorkspaceMustBeAFolderOneLevelAwayAtMost)
{
  ProjectEnv env;
  const std::string before = U8(env.Mgr().GetWorkspaceFolder());
  EXPECT_EQ(before, env.Workspace().string() + "/");
  zvtest::WriteFileBytes(env.Root() / "afile", "x");
  // A path to a file is refused, and a path two missing levels deep is refused as not creatable.
  EXPECT_EQ(env.Mgr().SetWorkspaceFolder(W(env.Root() / "afile").GetText()), kPrjErrNotFolder);
  EXPECT_EQ(env.Mgr().SetWorkspaceFolder(W(env.Root() / "a/b/c").GetText()), kPrjErrCreateFolder);
  EXPECT_EQ(U8(env.Mgr().GetWorkspaceFolder()), before);
  // One missing level is created, and the stored workspace folder always ends in a slash.
  EXPECT_EQ(env.Mgr().SetWorkspaceFolder(W(env.Root().string() + "/new/").GetText()), 0);
  EXPECT_TRUE(fs::is_directory(env.Root() / "new"));
  EXPECT_EQ(U8(env.Mgr().GetWorkspaceFolder()), (env.Root() / "new").string() + "/");
}

TEST(PrjMgr, DefaultWorkspaceComesFromTheOptionElseTheDocumentsFolder)
{
  // ZELVORAN_HOME is this test process's own fresh folder.
  const fs::path home = std::getenv("ZELVORAN_HOME");
  // Without a Documents folder the default sits directly in the home folder; with one, it sits
  // inside it.
  EXPECT_EQ(U8(PrjMgr_C::GetDefaultWorkspaceFolder()), (home / "ZelvoranV4_Workspace").string());
  fs::create_directories(home / "Documents");
  EXPECT_EQ(U8(PrjMgr_C::GetDefaultWorkspaceFolder()), (home / "Documents/ZelvoranV4_Workspace").string());
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(u"Software\\Vornix Applications\\Zelvoran\\OptionsSetting", RegRoot::kCurrentUser,
                       kRegKeyQueryValue | kRegKeySetValue));
  // A workspace location in the options setting overrides both folder defaults.
  reg.GetEntry(u"Workspace_Location")->SetText(u"/srv/projects");
  EXPECT_EQ(U8(PrjMgr_C::GetDefaultWorkspaceFolder()), "/srv/projects");
  // The value and the Documents folder are removed so later tests see the plain defaults again.
  reg.GetEntry(u"Workspace_Location")->DeleteValue();
  fs::remove(home / "Documents");
}

TEST(PrjMgr, RawLogFileIsTheLastBinFileOfTheWorkingCopy)
{
  ProjectEnv env;
  // With no project open, and with a new project that has no `.bin` files, there is no raw log.
  EXPECT_TRUE(env.Mgr().GetRawLogFile().IsEmpty());
  env.Create("Trip");
  EXPECT_TRUE(env.Mgr().GetRawLogFile().IsEmpty());
  zvtest::WriteFileBytes(env.WorkCopy() / "a.bin", "1");
  zvtest::WriteFileBytes(env.WorkCopy() / "b.bin", "2");
  fs::create_directories(env.WorkCopy() / "c.bin");
  // Of a.bin and b.bin, b.bin is returned; the folder c.bin is not counted.
  EXPECT_EQ(U8(env.Mgr().GetRawLogFile()), (env.WorkCopy() / "b.bin").string());
}

TEST(PrjMgr, TypesAndAttributeDefinitionsAreFoundBeforeTheyAreMade)
{
  ProjectEnv env;
  // Without an open project no type is made.
  EXPECT_EQ(env.Mgr().GetOrCreateType(9, u"Photos"), nullptr) << "no project open";
  env.Create("Trip");
  qorvType_C* photos = env.Mgr().GetOrCreateType(9, u"Photos");
  ASSERT_NE(photos, nullptr);
  // A type is found by its target type and name together: the same pair returns the same object,
  // and another target makes a new one.
  EXPECT_EQ(env.Mgr().GetOrCreateType(9, u"Photos"), photos);
  EXPECT_NE(env.Mgr().GetOrCreateType(11, u"Photos"), photos);
  // A type made here takes its name as its icon.
  EXPECT_EQ(U8(zqStrW_C(photos->GetIcon())), "Photos");
  qorvValDef_C* def = env.Mgr().GetOrCreateValDef(photos, u"autobind", 1, true);
  ASSERT_NE(def, nullptr);
  // Attribute definitions are found by name and by the number passed with them: the same number
  // returns the same definition.
  EXPECT_EQ(env.Mgr().GetOrCreateValDef(photos, u"autobind", 1, true), def);
  EXPECT_NE(env.Mgr().GetOrCreateValDef(photos, u"autobind", 2, true), def);
  qorvType_C* route = GetRouteType(env.Mgr().GetPrjDB());
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(U8(zqStrW_C(route->GetName())), "Route");
}

TEST(PrjMgr, TheProgramsManagerFindsOrMakesThePlaceMarkType)
{
  zvtest::TempDir tmp;
  // The manager is a process-wide instance, so its folders are set here and its project is closed
  // at the end for later tests.
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  EXPECT_EQ(mgr, PrjMgr_C::GetInstance());
  mgr->InitFolders(W(tmp / "data").GetText());
  ASSERT_EQ(mgr->SetWorkspaceFolder(W(tmp / "ws").GetText()), 0);
  zqStrW_C name(u"Trip");
  int32_t code = -1;
  ASSERT_NE(mgr->CreateProject(name, code), nullptr);
  // `GetPlaceMarkType` works on the instance's open project and returns the same type each time.
  qorvType_C* place = GetPlaceMarkType();
  ASSERT_NE(place, nullptr);
  EXPECT_EQ(U8(zqStrW_C(place->GetName())), "Place Mark");
  EXPECT_EQ(GetPlaceMarkType(), place);
  EXPECT_EQ(mgr->CloseActiveProject(), 0);
}
