// DestTestUtil.cpp: helpers of the destination tests (DestTestUtil.h).
#include "tests/app/dest/DestTestUtil.h"

#include <cstdlib>

#include "app/shell/Options.h"
#include "base/util/GeoPoint_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqSys.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjFile_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"

namespace desttest
{

// Converts UTF-8 into the program's wide text; U8 converts back, so a round trip through both
// gives the same UTF-8.
zqStrW_C W(const std::string& utf8)
{
  return zqStrW_C::FromUtf8(utf8);
}

std::string U8(const zqStrW_C& s)
{
  return s.ToUtf8();
}

// Keeps the input order with one entry per text, so an empty list gives an empty vector and gtest
// can print both sides of a failed comparison.
std::vector<std::string> U8List(const std::vector<zqStrW_C>& list)
{
  std::vector<std::string> out;
  for (const zqStrW_C& s : list)
    out.push_back(s.ToUtf8());
  return out;
}

std::string Sqlite(const fs::path& db, const std::string& sql)
{
  // The statement goes through a here-document, so quotes in it need no escaping.
  std::string out =
      zvtest::RunCapture("sqlite3 -batch '" + db.string() + "' <<'ZV_SQL_END'\n" + sql + "\nZV_SQL_END\n");
  // Strips every trailing line end, not just the last, so an output of "3\n\n" comes back as "3".
  while (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

// ---- Fixture -------------------------------------------------------------------------

namespace
{

// The old value is recorded only when the variable exists; otherwise had keeps its starting value,
// which is why the fixture's flags start false. The new value always overwrites.
void i_SetEnv(const char* name, const fs::path& value, std::string& old, bool& had)
{
  if (const char* v = std::getenv(name)) {
    old = v;
    had = true;
  }
  setenv(name, value.c_str(), 1);
}

// A variable that was absent before SetUp is removed again rather than left set to the temporary
// path, so the environment ends as the test found it.
void i_RestoreEnv(const char* name, const std::string& old, bool had)
{
  if (had)
    setenv(name, old.c_str(), 1);
  else
    unsetenv(name);
}

} // namespace

void DestTest::SetUp()
{
  fs::create_directories(Data());
  fs::create_directories(Workspace());
  fs::create_directories(Tmp());
  fs::create_directories(Root() / "home");
  // Both variables must be set before ReloadOptions so the options are read from the private,
  // empty home.
  i_SetEnv("ZELVORAN_HOME", Root() / "home", m_oldHome, m_hadHome);
  i_SetEnv("TMPDIR", Tmp(), m_oldTmp, m_hadTmp);
  ReloadOptions();
  Mgr()->SetActiveDoc(nullptr);
  Mgr()->InitFolders(W(Data().string()).GetText());
  // A failed ASSERT returns from SetUp, and gtest then skips the test body.
  ASSERT_EQ(Mgr()->SetWorkspaceFolder(W(Workspace().string()).GetText()), 0);
}

void DestTest::TearDown()
{
  // The project is closed while the variables still point at the temporary folders; the variables
  // are restored in the reverse order of SetUp; options are then reloaded from the restored home.
  Mgr()->CloseActiveProject();
  i_RestoreEnv("TMPDIR", m_oldTmp, m_hadTmp);
  i_RestoreEnv("ZELVORAN_HOME", m_oldHome, m_hadHome);
  ReloadOptions();
}

PrjMgr_C* DestTest::Mgr()
{
  return PrjMgr_C::GetInstance();
}

void DestTest::CreateProject(const std::string& name)
{
  zqStrW_C finalName = W(name);
  int32_t code = 0;
  // On failure the manager's code is printed with the message.
  ASSERT_NE(Mgr()->CreateProject(finalName, code), nullptr) << code;
  ASSERT_NE(Mgr()->GetPrjDB(), nullptr);
}

void DestTest::SaveProject()
{
  ASSERT_EQ(Mgr()->SaveProject(), 0);
}

fs::path DestTest::FlushedDb()
{
  // Only EXPECT is used, so the path is still returned after a failed flush and the test goes on
  // with the failure recorded.
  EXPECT_TRUE(Mgr()->GetPrjFile() && Mgr()->GetPrjFile()->Flush());
  return fs::path(U8(Mgr()->GetActiveProjectFolder())) / "qjuser.poi";
}

std::vector<std::string> DestTest::TmpEntries() const
{
  std::vector<std::string> names;
  // directory_iterator gives no "." or ".." entries and promises no order, so callers should not
  // depend on the order of the names.
  for (const auto& e : fs::directory_iterator(Tmp()))
    names.push_back(e.path().filename().string());
  return names;
}

fs::path DestTest::MakePackageProject(const std::string& name, const std::function<void(PrjDB_C*)>& fill)
{
  const fs::path folder = Workspace() / name;
  fs::create_directories(folder);
  PrjFile_C file;
  // A PrjFile_C of its own is used, so the manager's open project is not touched.
  PrjDB_C* prj = file.Create(W(folder.string()).GetText(), 0);
  EXPECT_NE(prj, nullptr);
  // When Create fails the fill callback is skipped, but the flush and close still run and the
  // folder is still returned.
  if (prj)
    fill(prj);
  EXPECT_TRUE(file.Flush());
  file.Close();
  return folder;
}

fs::path DestTest::PackWithExport(const std::string& name, const fs::path& file)
{
  EXPECT_EQ(Mgr()->ExportProjectFile(W(name).GetText(), W(file.string()).GetText()), 0);
  return file;
}

fs::path DestTest::PackWithZip(const fs::path& folder, const fs::path& file)
{
  // The archive is built from inside the folder, so its entries are relative to that folder and do
  // not carry the folder's own name; "echo ok" runs only when both cd and zip succeed, so the
  // output is exactly "ok\n" only on success.
  const std::string out =
      zvtest::RunCapture("cd '" + folder.string() + "' && zip -q -r '" + file.string() + "' . && echo ok");
  EXPECT_EQ(out, "ok\n");
  return file;
}

// ---- Object-model shortcuts ----------------------------------------------------------

qorvType_C* AddTopType(PrjDB_C* prj, const char16_t* name, uint8_t target, qorvType_C* parent)
{
  // The same text is passed for both name arguments, and the type is made with no icon or style.
  qorvType_C* type = PrjDB_C::AddType(prj, name, name, parent, nullptr, target, true);
  EXPECT_NE(type, nullptr);
  return type;
}

qorvPOI_C* AddPlacemark(PrjDB_C* prj, qorvType_C* type, const char16_t* name, double lon, double lat,
                        double alt)
{
  // The screen point is always (10, 20), and no map is given.
  qorvPOI_C* poi =
      CreatePOIObject(prj, name, type, IntPoint_S(10, 20), GeoPoint_S(lon, lat, alt), nullptr, false);
  EXPECT_NE(poi, nullptr);
  return poi;
}

void AddAttr(PrjDB_C* prj, qorvType_C* type, qorvPOI_C* poi, const char16_t* name, uint8_t valueType,
             const char16_t* text)
{
  qorvValDef_C* def = nullptr;
  zqPtrList_C defs;
  type->ListValDefs(defs, false);
  // Scans all of the type's value definitions; when several match, the last one wins.
  for (void* data : defs) {
    auto* d = static_cast<qorvObject_C*>(data)->As<qorvValDef_C>();
    if (d && d->GetValueType() == valueType && SysWcsEqual(d->GetName(), name, false))
      def = d;
  }
  if (!def)
    def = PrjDB_C::AddValDef(prj, name, type, valueType, false);
  ASSERT_NE(def, nullptr);
  // Both ASSERTs return from this void helper on failure, so no value is added after a missing
  // definition.
  ASSERT_NE(PrjDB_C::AddValue(prj, text, poi, def), nullptr);
}

} // namespace desttest
