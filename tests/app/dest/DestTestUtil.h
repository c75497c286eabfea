// DestTestUtil.h: helpers of the destination tests: a private home, data root, workspace
// and temporary folder around the program's project manager; the sqlite3 shell as the
// oracle of the open project's database; and package projects built with the object
// model and packed with the project's own packer or with `zip -r`. Test-only.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "tests/support/ZvTest.h"

class PrjDB_C;
class PrjMgr_C;
class qorvPOI_C;
class qorvType_C;

namespace desttest
{

namespace fs = std::filesystem;

zqStrW_C W(const std::string& utf8);
std::string U8(const zqStrW_C& s);
// The texts as UTF-8, for readable comparisons.
std::vector<std::string> U8List(const std::vector<zqStrW_C>& list);

// The output of `sqlite3 -batch db` reading sql from standard input, without its last
// line end.
std::string Sqlite(const fs::path& db, const std::string& sql);

// Each test gets its own ZELVORAN_HOME (options start empty), a data root "data", a
// workspace "ws" and TMPDIR "tmp" under one temporary folder; the program's project
// manager is pointed at them and closes its project at the end.
class DestTest : public testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;

  static PrjMgr_C* Mgr();
  fs::path Root() const { return m_root.Path(); }
  fs::path Data() const { return Root() / "data"; }
  fs::path Workspace() const { return Root() / "ws"; }
  fs::path Tmp() const { return Root() / "tmp"; }
  // Creates and opens a project (fails the test when it does not open).
  void CreateProject(const std::string& name);
  // Saves the open project (no document is registered, so it always copies back).
  void SaveProject();
  // Commits the open project and gives its working database file.
  fs::path FlushedDb();
  // sqlite3 on FlushedDb().
  std::string Query(const std::string& sql) { return Sqlite(FlushedDb(), sql); }
  // The entries of TMPDIR (every temporary folder should be gone again).
  std::vector<std::string> TmpEntries() const;

  // A project folder ws/<name> made with PrjFile_C and filled by fill (the open project
  // is not touched); the folder's path.
  fs::path MakePackageProject(const std::string& name, const std::function<void(PrjDB_C*)>& fill);
  // Packs a workspace project with the project manager's export (the program's packer).
  fs::path PackWithExport(const std::string& name, const fs::path& file);
  // Packs a folder's content with `zip -r` run inside it.
  static fs::path PackWithZip(const fs::path& folder, const fs::path& file);

private:
  zvtest::TempDir m_root;
  std::string m_oldHome;
  std::string m_oldTmp;
  bool m_hadHome = false;
  bool m_hadTmp = false;
};

// Object-model shortcuts for package contents.
qorvType_C* AddTopType(PrjDB_C* prj, const char16_t* name, uint8_t target = 9, qorvType_C* parent = nullptr);
qorvPOI_C* AddPlacemark(PrjDB_C* prj, qorvType_C* type, const char16_t* name, double lon, double lat,
                        double alt);
// Adds a value under the type's attribute of that name and value type (made when missing).
void AddAttr(PrjDB_C* prj, qorvType_C* type, qorvPOI_C* poi, const char16_t* name, uint8_t valueType,
             const char16_t* text);

} // namespace desttest
