// NumericLocale_test.cpp: under a German locale (decimal comma, compiled with localedef
// into the build tree) the journal and the track exports still write '.' decimals: a
// journalled double and its replay, and GPX, KML, NMEA and CSV exports of tracks built
// from a real logger dump, byte for byte the same as under the "C" locale.  The window
// toolkit sets the user's locale for the whole process, so this is what users run.
#include <clocale>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/logger/DecodeDump.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "app/logger/LogToTracks.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/cmdObj_V.h"
#include "app/shell/prjCmdObj_C.h"
#include "base/util/JsonValue_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/shell/ShellTestUtil.h"
#include "tests/base/zqSys/CommaLocale.h"

namespace fs = std::filesystem;

namespace
{

std::vector<double> g_replayed;

CmdResult_S* NumberEntry(JsonValue_C* args)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C* v = args ? args->Member(u"value") : nullptr;
  g_replayed.push_back(v ? v->GetDouble(-1.0) : -1.0);
  return CmdEnd(s_result, true);
}

const CmdEntry_S kNumberTable[] = {{u"tNumber", NumberEntry}};

// The whole process in the German locale for the life of the object (LC_ALL, as the
// toolkit sets it), "C" again afterwards.
class GermanLocale
{
public:
  GermanLocale() { m_ok = m_comma.Ok() && std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
  ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
  bool Ok() const { return m_ok && std::localeconv()->decimal_point[0] == ','; }

private:
  CommaLocale m_comma;
  bool m_ok = false;
};

class NumericLocale : public shelltest::StartedShellTest
{
protected:
  // The tracks of a real dump in the open project.
  std::vector<qorvLine_C*> ImportDump(const char* dump)
  {
    LogPointList_C points;
    std::FILE* f = std::fopen(zvtest::FixturePath(dump).c_str(), "rb");
    EXPECT_NE(f, nullptr) << dump;
    if (!f)
      return {};
    DecodeDump(f, points, 0);
    std::fclose(f);
    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    zqPtrList_C lines;
    LogProgress_S progress;
    EXPECT_EQ(BuildTracks(prj, GetRouteType(prj), points, "", lines, 60, progress), kTracksOk);
    std::vector<qorvLine_C*> out;
    for (void* data : lines)
      out.push_back(static_cast<qorvLine_C*>(data));
    return out;
  }

  // The four track exports into folder; their bytes by extension.
  std::vector<std::string> ExportAll(const std::vector<qorvLine_C*>& lines, const fs::path& folder)
  {
    fs::create_directories(folder);
    std::vector<std::string> out;
    for (const char* ext : {"gpx", "kml", "nmea", "csv"}) {
      const fs::path file = folder / (std::string("t.") + ext);
      const zqStrW_C path = zqStrW_C::FromUtf8(file.string());
      const zqStrW_C wideExt = zqStrW_C::FromUtf8(ext);
      EXPECT_TRUE(prjCmdObj_C::GetInstance()->ExportTrack(wideExt.GetText(), path.GetText(), lines, false)->IsTrue())
        << ext;
      out.push_back(zvtest::ReadFileBytes(file));
    }
    return out;
  }
};

} // namespace

TEST_F(NumericLocale, JournalWritesAndReplaysPointDecimals)
{
  cmdMgr_C::GetInstance()->AddCmdTable(1, kNumberTable);
  GermanLocale german;
  if (!german.Ok())
    GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (locales package missing)";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.2f", 47.25);
  ASSERT_EQ(std::string(probe), "47,25"); // the locale really is in force

  JsonValue_C args;
  args.SetObject();
  args.AddMember(u"value", std::make_unique<JsonValue_C>(47.25));
  cmdMgr_C::GetInstance()->RecordCmd(u"tNumber", args);
  const std::u16string journal = shelltest::ReadUtf16File(Workspace() / "cmdLog.cmd");
  EXPECT_NE(journal.find(u"47.25"), std::u16string::npos) << shelltest::Utf16ToUtf8(journal);
  EXPECT_EQ(journal.find(u"47,25"), std::u16string::npos);

  g_replayed.clear();
  cmdMgr_C::GetInstance()->PlayText(journal);
  cmdMgr_C::GetInstance()->PlayText(u"tNumber( { \"value\" : -8.5E-005 } );\r\r\n");
  EXPECT_EQ(g_replayed, (std::vector<double>{47.25, -8.5e-5}));
}

TEST_F(NumericLocale, TrackExportsAreTheSameUnderADecimalCommaLocale)
{
  const std::vector<qorvLine_C*> lines = ImportDump("logger/mtk_logger.bin");
  ASSERT_FALSE(lines.empty());
  const std::vector<std::string> inC = ExportAll(lines, m_home.Path() / "c");
  std::vector<std::string> inGerman;
  {
    GermanLocale german;
    if (!german.Ok())
      GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (locales package missing)";
    inGerman = ExportAll(lines, m_home.Path() / "de");
  }
  const char* names[] = {"gpx", "kml", "nmea", "csv"};
  // Every format writes its coordinates with '.' decimals (lat="24.8", 2448.1234,N);
  // under the comma locale not one byte differs.
  const std::regex pointDecimal("[0-9]\\.[0-9]");
  for (std::size_t i = 0; i < inC.size(); ++i) {
    EXPECT_TRUE(std::regex_search(inC[i], pointDecimal)) << names[i];
    EXPECT_EQ(zvtest::FirstDifference(inGerman[i], inC[i]), "") << names[i];
  }
}
