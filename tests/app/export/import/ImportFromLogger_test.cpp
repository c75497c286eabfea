// ImportFromLogger_test.cpp: the import wizard's steps with the real log reader against
// tools/loggersim on a pseudo-terminal holding a generated image of five trips six hours
// apart (a few records without a fix among them). The tracks read hold exactly the
// points gpsbabel reads from the same image, less the records without a fix; Finish
// with two tracks unchecked leaves three in the project database (sqlite3), Cancel none.
#include "app/export/ImportWizardModel_C.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/logger/LogDumpGen.h"
#include "tests/app/logger/PeerReading.h"
#include "tests/app/photos/PhotoTestUtil.h"

namespace fs = std::filesystem;
using namespace phototest;

namespace
{

constexpr int kPort = 7;
constexpr uint32_t kStdBasic = 0x0002003F;  // time, fix, latitude, longitude, height, speed
constexpr int kTrips = 5;
constexpr int kPerTrip = 40;

// Five trips of kPerTrip records, six hours apart; every 13th record has no fix.
std::vector<uint8_t> FiveTripImage()
{
  logtest::LogDumpGen gen(0, kStdBasic);
  const uint32_t start = 1243843200;  // 2009-06-01 08:00:00 UTC
  for (int t = 0; t < kTrips; ++t)
    for (int i = 0; i < kPerTrip; ++i)
    {
      logtest::GenRecord_S r;
      r.m_utc = start + static_cast<uint32_t>(t * 6 * 3600 + i * 5);
      r.m_lat = 47.3 + 0.01 * t + 0.0001234 * i;
      r.m_lon = 8.5 + 0.02 * t + 0.0002345 * i;
      r.m_height = 400.0f + static_cast<float>(i);
      r.m_speed = 12.5f;
      r.m_valid = (t * kPerTrip + i) % 13 == 6 ? 1 : 2;
      gen.Record(r);
    }
  return gen.Dump();
}

class ImportFromLogger : public PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    const std::vector<uint8_t> image = FiveTripImage();
    m_image = Dir() / "five.bin";
    zvtest::WriteFileBytes(m_image, std::string(image.begin(), image.end()));
    std::string pty;
    m_sim = zvtest::SpawnReadingFirstLine({zvtest::BuildPath("tools/loggersim").string(), "--memory", m_image.string(),
                                           "--speedup", "64", "--nmea-ms", "200"},
                                          pty, true);
    ASSERT_GT(m_sim, 0);
    setenv("ZELVORAN_PORTS", (std::to_string(kPort) + "=" + pty).c_str(), 1);
    SaveGPSAutoScanToReg(false);
    SaveGPSComPortToReg(kPort);
  }
  void TearDown() override
  {
    if (m_sim > 0)
      zvtest::StopChild(m_sim);
    unsetenv("ZELVORAN_PORTS");
    PhotoTest::TearDown();
  }

  // Tracks in the project's database file, as sqlite3 counts them.
  std::string StoredTracks() const
  {
    for (const auto& e : fs::recursive_directory_iterator(m_home.Path()))
      if (e.path().filename() == "qjuser.poi")
        return zvtest::RunCaptured({"sqlite3", "-batch", e.path().string(),
                                    "SELECT count(*) FROM Line WHERE fZero=0 AND fIsGroup=0;"})
          .out;
    return "no database";
  }

  fs::path m_image;
  pid_t m_sim = -1;
};

TEST_F(ImportFromLogger, TracksHoldThePeersFixedPointsAndFinishKeepsTheCheckedOnes)
{
  logtest::PeerReading_S peer;
  std::string err;
  ASSERT_TRUE(logtest::RunPeer("mtk-bin", m_image, peer, err)) << err;
  std::vector<logtest::PeerPoint_S> fixed;
  for (const logtest::PeerPoint_S& p : peer.m_track)
    if (p.m_fix != "none")
      fixed.push_back(p);
  ASSERT_LT(fixed.size(), peer.m_track.size()) << "the image has records without a fix";

  ImportWizardModel_C model;
  model.ReadLog();
  ASSERT_EQ(model.NewTracks().size(), static_cast<std::size_t>(kTrips));
  std::size_t at = 0;
  for (qorvLine_C* line : model.NewTracks())
  {
    zqPtrList_C points;
    line->CollectWayPoints(points, false, 1000);
    for (void* p : points)
    {
      const GeoPoint_S c = static_cast<qorvWayPoint_C*>(p)->GetCoord();
      ASSERT_LT(at, fixed.size());
      EXPECT_NEAR(c.m_lat, fixed[at].m_lat, 1e-6) << at;
      EXPECT_NEAR(c.m_lon, fixed[at].m_lon, 1e-6) << at;
      ++at;
    }
  }
  EXPECT_EQ(at, fixed.size());

  ImportChoices_S choices;
  choices.keep = {true, false, true, true, false};
  model.FinishImport(choices);
  EXPECT_EQ(StoredTracks(), "3\n");
}

TEST_F(ImportFromLogger, CancelLeavesNoTrack)
{
  ImportWizardModel_C model;
  model.ReadLog();
  ASSERT_EQ(model.NewTracks().size(), static_cast<std::size_t>(kTrips));
  Prj()->Commit();
  ASSERT_EQ(StoredTracks(), "5\n");  // the read stored them: the count below is no empty file's
  model.CancelImport();
  Prj()->Commit();
  EXPECT_EQ(StoredTracks(), "0\n");
}

} // namespace
