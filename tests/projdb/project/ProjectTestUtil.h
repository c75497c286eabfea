// ProjectTestUtil.h: helpers of the project manager tests: a private data root and
// workspace with a manager of their own, folder trees as sets of relative paths, UTF-16
// conversions, and running the command-line oracles (unzip, zip, xmllint, flock, python3).
#pragma once

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"

namespace prjtest
{

namespace fs = std::filesystem;

zqStrW_C W(const fs::path& p);
zqStrW_C W(const std::string& utf8);
std::string U8(const zqStrW_C& s);

// Every entry below root as a relative path, folders with a trailing '/'.
std::set<std::string> Tree(const fs::path& root);
// Every file below root with its bytes, by relative path.
std::vector<std::pair<std::string, std::string>> TreeBytes(const fs::path& root);

// Runs argv (no shell) and returns its exit status (-1 when it did not run); the
// output goes to outText when given.
int RunTool(const std::vector<std::string>& argv, std::string* outText = nullptr);

// A data root "data" and a workspace "ws" in a fresh temporary folder, and a project
// manager over them (InitFolders + SetWorkspaceFolder).
class ProjectEnv
{
public:
  ProjectEnv();
  ~ProjectEnv();

  fs::path Root() const { return m_tmp.Path(); }
  fs::path Data() const { return m_tmp.Path() / "data"; }
  fs::path Workspace() const { return m_tmp.Path() / "ws"; }
  fs::path ActiveRoot() const { return Data() / "ActiveProject"; }
  fs::path Saved(const std::string& name) const { return Workspace() / name; }
  PrjMgr_C& Mgr() { return *m_mgr; }
  // The open project's working copy (without the trailing slash).
  fs::path WorkCopy() const;
  // Creates and opens a project; fails the test when it does not open.
  void Create(const std::string& name);
  // A fresh manager over the same folders (as the next start of the program).
  void Restart();

private:
  zvtest::TempDir m_tmp;
  std::unique_ptr<PrjMgr_C> m_mgr;
};

// A document whose modified flag the tests set.
class FakeDoc : public PrjMgrDoc_V
{
public:
  bool IsModified() const override { return m_modified; }
  void SetModifiedFlag(bool modified) override { m_modified = modified; }
  bool m_modified = false;
};

} // namespace prjtest

namespace prjtest
{

// Makes a file undeletable (chattr +i) for the object's lifetime, so that deleting its
// folder fails as it did on Windows while a file was held open. Works only where the
// file system and the user allow it: Active() tells.
class Undeletable
{
public:
  explicit Undeletable(const fs::path& file);
  ~Undeletable();
  bool Active() const { return m_active; }

private:
  fs::path m_file;
  bool m_active = false;
};

} // namespace prjtest

namespace prjtest
{

// An open project "Trip" with a table of fixes, a page per row (40 rows of run 1 in one
// download), saved once; the document is clean after each Save.
struct SaveFixture : ::testing::Test {
  ProjectEnv env;
  FakeDoc doc;
  fs::path saved; // the saved database

  void SetUp() override;
  void TearDown() override;
  // Runs a statement on the open project's working connection.
  bool Exec(const char16_t* sql);
  // A download's worth of rows, as an import adds them: in one transaction.
  void Download(int run, int rows);
  // Saves, and checks that the saved file is the working copy byte for byte.
  void Save();
};

} // namespace prjtest
