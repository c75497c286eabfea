// ExportedPageInChromium_test.cpp: a map page written by the export wizard, opened by
// headless Chromium from its file address (tests/web/exported_page.js driving it), with
// tiles from the loopback tile server of tests/web and once from a closed port. Track and
// placemark names hold quotes, '<', "</script>", line separators, emoji and "<b id=x>":
// the page must draw a path per track and a marker per placemark, throw nothing, inject
// nothing and hold the names exactly. Skips without node, its modules or chromium.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/export/ExportWizardModel_C.h"
#include "app/shell/Options.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/export/ExportTestUtil.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

const std::vector<std::u16string> kNames = {
  u"Tom's \"trip\"", u"a < b </script><script>alert(1)</script>", u"line\u2028sep\u2029end",
  u"emoji \U0001F6B2 ok", u"<b id=x>bold</b>",
};

// A JSON array of the names (python writes it, so no escape is ours).
std::string NamesJson()
{
  std::vector<std::string> argv = {"python3", "-c",
                                   "import json,sys; print(json.dumps(sys.argv[1:], ensure_ascii=False), end='')"};
  for (const std::u16string& n : kNames)
    argv.push_back(exptest::U8(n));
  return zvtest::RunCaptured(argv).out;
}

class ExportedPageInChromium : public shelltest::StartedShell
{
protected:
  void TearDown() override
  {
    if (m_tiles > 0)
      zvtest::StopChild(m_tiles);
    StartedShell::TearDown();
  }

  // One track of eight points and one placemark per name, in time order.
  std::vector<qorvLine_C*> MakeProject()
  {
    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    qorvType_C* mark = PrjDB_C::AddType(prj, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, false);
    std::vector<qorvLine_C*> lines;
    for (std::size_t n = 0; n < kNames.size(); ++n)
    {
      qorvLine_C* line = AddTrack(kNames[n].c_str());
      std::vector<TrackPointIn_S> pts(8);
      for (int i = 0; i < 8; ++i)
      {
        pts[i].m_coord = GeoPoint_S(8.5 + 0.003 * i + 0.01 * n, 47.3 + 0.002 * i, 400.0);
        pts[i].m_time = exptest::Utc(2009, 6, 1, 8 + static_cast<int>(n), i, 0);
      }
      std::vector<qorvWayPoint_C*> made(pts.size());
      AppendWayPointsWithLog(prj, line, pts.data(), pts.size(), nullptr, made.data());
      line->SetStartTime(pts[0].m_time);
      lines.push_back(line);
      qorvPOI_C* poi = CreatePOIObject(prj, kNames[n].c_str(), mark, IntPoint_S(), pts[3].m_coord,
                                       prj->GetGlobalMap(), false);
      poi->SetTime(pts[3].m_time);
    }
    prj->Commit();
    return lines;
  }

  // Runs the browser check on a page; its exit code, its report in report.
  // Output goes to a file: a browser child left behind cannot hold a pipe of ours open.
  int OpenInChromium(const fs::path& page, const fs::path& shot, std::string& report)
  {
    const fs::path expected = m_out.Path() / "expected.json";
    const std::string names = NamesJson();
    zvtest::WriteFileBytes(expected, "{\"tracks\": " + names + ", \"markers\": " + names + "}");
    const fs::path out = page.parent_path() / "chromium.txt";
    const std::string script = zvtest::TestDataPath("web/exported_page.js").string();
    const zvtest::RunResult_S r = zvtest::RunCaptured(
      {"timeout", "-k", "5", "120", "sh", "-c",
       "command -v node >/dev/null 2>&1 || exit 77; exec node \"$0\" \"$@\" >\"$OUT\" 2>&1 </dev/null", script,
       page.string(), expected.string(), shot.string()},
      {"OUT=" + out.string()});
    report = zvtest::ReadFileBytes(out);
    return r.exitCode;
  }

  zvtest::TempDir m_out;
  pid_t m_tiles = -1;
};

TEST_F(ExportedPageInChromium, TracksAndMarkersDrawnNamesInjectNothingAndReadBackExactly)
{
  const std::vector<qorvLine_C*> lines = MakeProject();
  const fs::path tileLog = m_out.Path() / "tiles.log";
  std::string port;
  m_tiles = zvtest::SpawnReadingFirstLine(
    {"/usr/bin/python3", zvtest::TestDataPath("web/tile_server.py").string(), tileLog.string()}, port, true);
  ASSERT_GT(m_tiles, 0);

  struct Case_S {
    const char* what;
    std::string tileUrl;
  };
  const Case_S cases[] = {
    {"open", "http://127.0.0.1:" + port + "/{z}/{x}/{y}.png"},
    {"closed", "http://127.0.0.1:9/{z}/{x}/{y}.png"},
  };
  const char* shots = std::getenv("ZV_SCREENSHOTS");
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.what);
    SaveOptionText(u"MapTileURL", zqStrW_C::FromUtf8(c.tileUrl).GetText());
    const fs::path dir = m_out.Path() / c.what;
    fs::create_directories(dir);
    ExportWizardModel_C model(lines, false);
    model.SetType(0);
    m_ui.m_files = {(dir / "trip.htm").string()};
    ExportChoices_S choices;
    choices.tracks = lines;
    ASSERT_EQ(model.RunExport(choices), ExportWizardModel_C::RunResult::kExported);
    ASSERT_TRUE(fs::is_regular_file(dir / "trip.htm"));

    const fs::path shot = shots ? fs::path(shots) / (std::string("exported_page_") + c.what + ".png") : dir / "shot.png";
    if (shots)
      fs::create_directories(shots);
    std::string report;
    const int code = OpenInChromium(dir / "trip.htm", shot, report);
    if (code == 77)
      GTEST_SKIP() << report;
    EXPECT_EQ(code, 0) << report;
    EXPECT_TRUE(fs::is_regular_file(shot)) << report;
  }
  // Only the open case reached the stand-in, and it asked for tiles.
  const std::string asked = zvtest::ReadFileBytes(tileLog);
  EXPECT_NE(asked.find(".png"), std::string::npos) << asked;
}

} // namespace
