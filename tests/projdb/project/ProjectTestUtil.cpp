// ProjectTestUtil.cpp: helpers of the project manager tests.
#include "tests/projdb/project/ProjectTestUtil.h"

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvSqlConn_C.h"
#include "tests/support/ZvTest.h"

namespace prjtest
{

zqStrW_C W(const fs::path& p)
{
  return zqStrW_C::FromUtf8(p.string());
}
zqStrW_C W(const std::string& utf8)
{
  return zqStrW_C::FromUtf8(utf8);
}
std::string U8(const zqStrW_C& s)
{
  return s.ToUtf8();
}

std::set<std::string> Tree(const fs::path& root)
{
  std::set<std::string> out;
  std::error_code ec;
  // Missing or unreadable folders end the walk without error, so the result holds only what was
  // read before, and is empty for a missing root; directory symlinks are listed without the
  // trailing '/' and are not descended into.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), root).string();
    if (it->is_directory() && !it->is_symlink())
      rel += "/";
    out.insert(rel);
  }
  return out;
}

std::vector<std::pair<std::string, std::string>> TreeBytes(const fs::path& root)
{
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& rel : Tree(root)) {
    // Folders are the entries ending in '/'; the rest come out sorted by relative path, as the set
    // orders them.
    if (rel.back() != '/')
      out.emplace_back(rel, zvtest::ReadFileBytes(root / rel));
  }
  return out;
}

int RunTool(const std::vector<std::string>& argv, std::string* outText)
{
  zvtest::RunResult_S r = zvtest::RunCaptured(argv, {}, true);
  if (outText)
    *outText = std::move(r.out);
  // Statuses above 127, such as 128 plus the signal number of a killed process, are reported as
  // -1, like a tool that did not run.
  return r.exitCode > 127 ? -1 : r.exitCode;
}

ProjectEnv::ProjectEnv() : m_mgr(std::make_unique<PrjMgr_C>())
{
  m_mgr->InitFolders(W(Data()).GetText());
  EXPECT_EQ(m_mgr->SetWorkspaceFolder(W(Workspace()).GetText()), 0);
}

ProjectEnv::~ProjectEnv()
{
  // The manager goes first, before m_tmp removes the folders it works in.
  m_mgr.reset();
}

fs::path ProjectEnv::WorkCopy() const
{
  std::string folder = U8(m_mgr->GetActiveProjectFolder());
  // A trailing slash is dropped so that WorkCopy() / "qjuser.poi" forms a plain path; with no
  // folder the result is an empty path.
  if (!folder.empty() && folder.back() == '/')
    folder.pop_back();
  return folder;
}

void ProjectEnv::Create(const std::string& name)
{
  zqStrW_C n = W(name);
  int32_t code = -1;
  ASSERT_NE(m_mgr->CreateProject(n, code), nullptr) << name;
  ASSERT_EQ(code, 0);
  ASSERT_NE(m_mgr->GetPrjDB(), nullptr);
}

void ProjectEnv::Restart()
{
  // The old manager is destroyed before the new one is built, so the two never exist together.
  m_mgr.reset();
  m_mgr = std::make_unique<PrjMgr_C>();
  m_mgr->InitFolders(W(Data()).GetText());
  m_mgr->SetWorkspaceFolder(W(Workspace()).GetText());
}

} // namespace prjtest

namespace prjtest
{

Undeletable::Undeletable(const fs::path& file) : m_file(file)
{
  // Active only when chattr exited with 0; a missing tool or a refusal leaves the file writable.
  m_active = RunTool({"chattr", "+i", file.string()}) == 0;
}

Undeletable::~Undeletable()
{
  // Clears only a flag this object set, so the temporary folder can be removed afterwards.
  if (m_active)
    RunTool({"chattr", "-i", m_file.string()});
}

} // namespace prjtest

namespace prjtest
{

void SaveFixture::SetUp()
{
  // doc is destroyed before env, so TearDown detaches it from the manager first.
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  saved = env.Saved("Trip") / "qjuser.poi";
  ASSERT_TRUE(Exec(u"CREATE TABLE Fixes (id INTEGER PRIMARY KEY, run INT, v BLOB);"));
  Download(1, 40);
  Save();
}

void SaveFixture::TearDown()
{
  env.Mgr().SetActiveDoc(nullptr);
}

bool SaveFixture::Exec(const char16_t* sql)
{
  return env.Mgr().GetPrjDB()->GetDB()->GetStore()->GetConn()->Exec(sql);
}

void SaveFixture::Download(int run, int rows)
{
  // A recursive count from 1 to rows feeds one INSERT: Download(2, 5) adds 5 rows of run 2, each
  // with a 3000-byte zero blob, in a single statement.
  const std::u16string sql = u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                             std::u16string(W(std::to_string(rows)).GetText()) +
                             u") INSERT INTO Fixes (run, v) SELECT " +
                             std::u16string(W(std::to_string(run)).GetText()) + u", zeroblob(3000) FROM n;";
  ASSERT_TRUE(Exec(sql.c_str()));
  doc.m_modified = true;
}

void SaveFixture::Save()
{
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
  // A failed assertion here returns only from Save, not from the calling test.
  ASSERT_TRUE(zvtest::ReadFileBytes(saved) == zvtest::ReadFileBytes(env.WorkCopy() / "qjuser.poi"))
      << "the saved file is the working copy byte for byte";
}

} // namespace prjtest
