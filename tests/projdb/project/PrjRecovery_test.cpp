// PrjRecovery_test.cpp: unsaved changes kept in the working copy and found again after
// an abnormal end.  A forked child is the run that dies (it opens a project, changes it,
// marks and commits the copy and ends with _exit, as a kill leaves things); the test is
// the next start: it must find the copy, open it with the change, save it, and leave
// alone what it must not touch.
#include "projdb/project/PrjMgr_C.h"

#include <algorithm>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/ImageGridList_S.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjIntegrity.h"
#include "projdb/qorvType_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

bool HasType(PrjDB_C* prj, const std::string& name)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* data : types)
    if (auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>(); type && U8(zqStrW_C(type->GetName())) == name)
      return true;
  return false;
}

// The run that dies: opens "Trip" (created by the test), adds a type (and whatever
// `more` adds), and ends without closing anything.  markUnsaved and commit are what the
// document and the main frame do while the user works.
void RunThatDies(ProjectEnv& env, bool markUnsaved, bool commit, bool (*more)(ProjectEnv&) = nullptr)
{
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int32_t code = 0;
    bool ok = env.Mgr().OpenProject(u"Trip", code) != nullptr;
    ok = ok && PrjDB_C::AddType(env.Mgr().GetPrjDB(), u"Crash Kept", u"", nullptr, nullptr, 9, true);
    ok = ok && (!more || more(env));
    if (markUnsaved)
      env.Mgr().SetWorkingCopyUnsaved(true, u"/somewhere/trip.qjm");
    if (commit)
      ok = ok && env.Mgr().CommitWorkingCopy();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class PrjRecovery : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_env.Create("Trip");
    m_env.Mgr().SetActiveDoc(&m_doc);
    ASSERT_EQ(m_env.Mgr().CloseActiveProject(), 0);
  }
  ProjectEnv m_env;
  FakeDoc m_doc;
};

} // namespace

// A run that dies right after it created a project leaves the saved project whole: the
// next start removes the working copy (nothing unsaved) and the project opens sound.
TEST(PrjRecoveryAfterCreate, ARunThatDiesRightAfterCreatingLeavesTheSavedProjectWhole)
{
  ProjectEnv env;
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    zqStrW_C name(u"Trip");
    int32_t code = 0;
    ::_exit(env.Mgr().CreateProject(name, code) != nullptr && code == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_FALSE(fs::is_empty(env.ActiveRoot())) << "the dead run's working copy is left";

  env.Restart();
  EXPECT_TRUE(env.Mgr().FindUnsavedCopies().empty());
  EXPECT_TRUE(fs::is_empty(env.ActiveRoot()));
  int32_t code = -1;
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(env.Mgr().IsOpenProjectDamaged());
  EXPECT_FALSE(HasType(env.Mgr().GetPrjDB(), "Place Mark")) << "the default types were never saved";
  EXPECT_TRUE(PrjIsKnownSound(W(env.Data() / "sound-databases"), PrjStampOf(W(env.Saved("Trip") / "qjuser.poi"))));
}

TEST_F(PrjRecovery, CommittedChangesOfADeadRunAreFoundOpenedAndSaved)
{
  RunThatDies(m_env, true, true);
  m_env.Restart(); // the next start's clean-up keeps the copy
  const std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(U8(copies[0].name), "Trip");
  EXPECT_EQ(U8(copies[0].projectFile), "/somewhere/trip.qjm");
  EXPECT_TRUE(fs::path(U8(copies[0].folder)).parent_path() == m_env.ActiveRoot());

  int32_t code = -1;
  ASSERT_NE(m_env.Mgr().OpenUnsavedCopy(copies[0], code), nullptr);
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(HasType(m_env.Mgr().GetPrjDB(), "Crash Kept"));
  EXPECT_EQ(m_env.WorkCopy(), fs::path(U8(copies[0].folder))); // opened in place
  EXPECT_TRUE(m_env.Mgr().FindUnsavedCopies().empty());       // held now

  // Saving puts the change into the workspace project and takes the note away.
  FakeDoc doc;
  doc.m_modified = true;
  m_env.Mgr().SetActiveDoc(&doc);
  EXPECT_EQ(m_env.Mgr().SaveProject(), 0);
  m_env.Mgr().SetWorkingCopyUnsaved(false, u"");
  EXPECT_FALSE(fs::exists(m_env.WorkCopy() / "qjuser.unsaved"));
  m_env.Mgr().SetActiveDoc(nullptr);
  m_env.Restart();
  EXPECT_TRUE(m_env.Mgr().FindUnsavedCopies().empty());
  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_TRUE(HasType(m_env.Mgr().GetPrjDB(), "Crash Kept"));
}

TEST_F(PrjRecovery, CopiesWithoutANoteGoAtStartAndDiscardDeletes)
{
  RunThatDies(m_env, false, true); // saved work, or nothing changed: nothing to offer
  m_env.Restart();
  EXPECT_TRUE(m_env.Mgr().FindUnsavedCopies().empty());
  EXPECT_TRUE(fs::is_empty(m_env.ActiveRoot()));

  RunThatDies(m_env, true, true);
  m_env.Restart();
  const std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  m_env.Mgr().DiscardUnsavedCopy(copies[0]);
  EXPECT_TRUE(fs::is_empty(m_env.ActiveRoot()));
  int32_t code = -1;
  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_FALSE(HasType(m_env.Mgr().GetPrjDB(), "Crash Kept")); // the saved project never had it
}

TEST_F(PrjRecovery, ACopyAnotherProgramHoldsIsNeitherOfferedNorDiscarded)
{
  RunThatDies(m_env, true, true);
  m_env.Restart();
  const std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  const fs::path folder = U8(copies[0].folder);
  {
    PrjMgr_C other; // another program that opened the same copy first
    other.InitFolders(W(m_env.Data()).GetText());
    other.SetWorkspaceFolder(W(m_env.Workspace()).GetText());
    int32_t code = -1;
    ASSERT_NE(other.OpenUnsavedCopy(copies[0], code), nullptr);
    EXPECT_TRUE(m_env.Mgr().FindUnsavedCopies().empty());
    m_env.Mgr().DiscardUnsavedCopy(copies[0]);
    EXPECT_TRUE(fs::exists(folder / "qjuser.poi"));
    int32_t again = -1;
    EXPECT_EQ(m_env.Mgr().OpenUnsavedCopy(copies[0], again), nullptr);
    EXPECT_EQ(again, kPrjErrOpenProject);
  }
}

TEST_F(PrjRecovery, NotesThatNameNoProjectAreNotOffered)
{
  RunThatDies(m_env, true, true);
  m_env.Restart();
  const fs::path folder = U8(m_env.Mgr().FindUnsavedCopies().at(0).folder);
  struct { const char* text; } rows[] = {{""}, {"no line end"}, {"../escape\n/f.qjm\n"}, {"a/b\n\n"}};
  for (const auto& row : rows) {
    std::ofstream(folder / "qjuser.unsaved", std::ios::trunc) << row.text;
    EXPECT_TRUE(m_env.Mgr().FindUnsavedCopies().empty()) << row.text;
  }
}

// A close nobody was asked about (the session ends) keeps a copy with unsaved changes,
// its last change committed at the close, for the next start to offer; a copy with
// nothing unsaved still goes, and an ordinary close after it deletes as before.
TEST_F(PrjRecovery, ACloseThatKeepsUnsavedLeavesOnlyANotedCopy)
{
  int32_t code = -1;
  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  m_env.Mgr().KeepUnsavedAtClose();
  EXPECT_EQ(m_env.Mgr().CloseActiveProject(), 0); // nothing unsaved: the copy goes
  EXPECT_TRUE(fs::is_empty(m_env.ActiveRoot()));

  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  m_env.Mgr().SetWorkingCopyUnsaved(true, u"/somewhere/trip.qjm");
  ASSERT_TRUE(PrjDB_C::AddType(m_env.Mgr().GetPrjDB(), u"Kept At Close", u"", nullptr, nullptr, 9, true));
  m_env.Mgr().KeepUnsavedAtClose();
  EXPECT_EQ(m_env.Mgr().CloseActiveProject(), 0);
  m_env.Restart();
  const std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_NE(m_env.Mgr().OpenUnsavedCopy(copies[0], code), nullptr);
  EXPECT_TRUE(HasType(m_env.Mgr().GetPrjDB(), "Kept At Close"));

  EXPECT_EQ(m_env.Mgr().CloseActiveProject(), 0); // the ask was for one close only
  EXPECT_TRUE(fs::is_empty(m_env.ActiveRoot()));
}

// A run nobody watches (zvtool) sees the copy a dead run left, but can neither open nor
// delete it; its own open and close of the same project pass beside it, and the next
// attended start still finds the change.
TEST_F(PrjRecovery, AnUnattendedRunLeavesAnotherRunsUnsavedCopyAlone)
{
  RunThatDies(m_env, true, true);
  m_env.Restart();
  m_env.Mgr().SetUnattended(true);
  std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  int32_t code = -1;
  EXPECT_EQ(m_env.Mgr().OpenUnsavedCopy(copies[0], code), nullptr);
  EXPECT_EQ(code, kPrjErrOpenProject);
  m_env.Mgr().DiscardUnsavedCopy(copies[0]);
  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_FALSE(HasType(m_env.Mgr().GetPrjDB(), "Crash Kept")); // the saved state, in a copy of its own
  EXPECT_EQ(m_env.Mgr().CloseActiveProject(), 0);
  EXPECT_TRUE(fs::exists(fs::path(U8(copies[0].folder)) / "qjuser.unsaved"));

  m_env.Restart();
  copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  ASSERT_NE(m_env.Mgr().OpenUnsavedCopy(copies[0], code), nullptr);
  EXPECT_TRUE(HasType(m_env.Mgr().GetPrjDB(), "Crash Kept"));
}

// What the dead run added beside its database: a pool icon (placemarks of photos and of
// the map page take theirs so) and an inserted picture's image grid; and the side files
// of the copies it was killed inside (an icon's, a tile's), half-written.
bool AddIconAndGrid(ProjectEnv& env)
{
  const bool icon = GetProjectIconMgr()->AddPoolIcon(u"camera") == u"camera";
  const bool grid = ImageGridList_Add(env.Mgr().GetImageGridList(), u"/maps/Coast.jpg") == u"Coast";
  zvtest::WriteFileBytes(env.WorkCopy() / "imagegrid/Coast/0_0.jpg", "tile");
  zvtest::WriteFileBytes(env.WorkCopy() / "icon/.zvcopy-Ab12Cd", "half an icon");
  zvtest::WriteFileBytes(env.WorkCopy() / "imagegrid/Coast/.zvcopy-Ef34Gh", "half a tile");
  return icon && grid;
}

std::vector<std::string> IconNames()
{
  StrPairArray_S list;
  GetProjectIconMgr()->GetIconList(list);
  std::vector<std::string> names;
  for (int32_t i = 0; i < list.GetCount(); ++i)
    names.push_back(U8(list.GetFirst(i)) + "|" + U8(list.GetSecond(i)));
  return names;
}

// A recovered copy shows the icons and image grids the dead run added as that run had
// them (added, found in the copy), beside the saved ones; the next save writes them into
// the saved project, and they are there at the next open.
TEST_F(PrjRecovery, IconsAndImageGridsTheDeadRunAddedAreListedAndSaved)
{
  zvtest::WriteFileBytes(m_env.Saved("Trip") / "icon/old.png", "old");
  RunThatDies(m_env, true, true, AddIconAndGrid);
  m_env.Restart();
  const std::vector<UnsavedCopy_S> copies = m_env.Mgr().FindUnsavedCopies();
  ASSERT_EQ(copies.size(), 1u);
  int32_t code = -1;
  ASSERT_NE(m_env.Mgr().OpenUnsavedCopy(copies[0], code), nullptr);
  ProjectIconMgr* icons = GetProjectIconMgr();
  EXPECT_EQ(IconNames(), (std::vector<std::string>{"old.png|.png", "camera|.png"}));
  EXPECT_TRUE(icons->HasIcon(u"camera")) << "the name the dead run's placemarks use";
  EXPECT_EQ(U8(icons->GetIconFilePath(u"camera")), (m_env.WorkCopy() / "icon/camera.png").string());
  EXPECT_TRUE(icons->IsModified());
  EXPECT_EQ(U8(ImageGridList_GetPath(m_env.Mgr().GetImageGridList(), u"Coast")),
            (m_env.WorkCopy() / "imagegrid/Coast").string());
  EXPECT_EQ(Tree(m_env.WorkCopy() / "icon"), (std::set<std::string>{"camera.png"})) << "no half-written icon";
  EXPECT_EQ(Tree(m_env.WorkCopy() / "imagegrid/Coast"), (std::set<std::string>{"0_0.jpg"}))
      << "no half-written tile";

  FakeDoc doc;
  doc.m_modified = true;
  m_env.Mgr().SetActiveDoc(&doc);
  ASSERT_EQ(m_env.Mgr().SaveProject(), 0);
  EXPECT_EQ(Tree(m_env.Saved("Trip") / "icon"), (std::set<std::string>{"camera.png", "old.png"}));
  EXPECT_EQ(zvtest::ReadFileBytes(m_env.Saved("Trip") / "icon/camera.png"),
            zvtest::ReadFileBytes(m_env.Data() / "icon/camera.png"));
  EXPECT_EQ(zvtest::ReadFileBytes(m_env.Saved("Trip") / "imagegrid/Coast/0_0.jpg"), "tile");
  EXPECT_EQ(Tree(m_env.Saved("Trip") / "imagegrid/Coast"), (std::set<std::string>{"0_0.jpg"}));
  m_env.Mgr().SetWorkingCopyUnsaved(false, u"");
  m_env.Mgr().SetActiveDoc(nullptr);
  m_env.Restart();
  ASSERT_NE(m_env.Mgr().OpenProject(u"Trip", code), nullptr);
  EXPECT_EQ(IconNames(), (std::vector<std::string>{"camera.png|.png", "old.png|.png"}));
}
