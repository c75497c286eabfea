// TrackGridModel_test.cpp: the track grid's rows on real project files: drift states
// detected when a row is first shown (never by the fill) and once until the track's
// points change, a correction that removes the drift
// points (sqlite3) and reads "Drift Corrected" until the project changes or the track
// goes, a new track on a reused id starting afresh, and widths outside 1-8.
#include "app/tracks/TrackGridModel_C.h"

#include <gtest/gtest.h>

#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvObject_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/tracks/TrackTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/support/ZvTest.h"

using objtest::Project;

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

// A straight walk at 5 km/h, 1 s apart; with a spike, one fix 2 km off in the middle.
qorvLine_C* Walk(Project& p, const char16_t* name, bool spike)
{
  std::vector<GeoPoint_S> pts;
  for (int i = 0; i < 120; ++i)
    pts.emplace_back(8.5 + i * 0.00002, 47.0, 400);
  if (spike)
    pts[60] = GeoPoint_S(8.53, 47.01, 400);
  return tracktest::LoggedTrack(p.Prj(), p.LineType(), name, pts, zqTime_S(kT0));
}

int PointRows(Project& p, qorvLine_C* line)
{
  p.Commit();
  const zvtest::RunResult_S r = zvtest::RunCaptured(
    {"sqlite3", p.File().string(), "SELECT count(*) FROM WP WHERE fZero=0 AND fParentID=" + std::to_string(line->GetId())});
  return r.exitCode == 0 ? std::stoi(r.out) : -1;
}

} // namespace

TEST(TrackGridModel, DriftStatesAreDetectedOnceAndCorrectedInTheGrid)
{
  Project p;
  tracktest::Recorder_C rec;
  tracktest::ResetUndo();
  qorvLine_C* clean = Walk(p, u"Clean", false);
  qorvLine_C* drifted = Walk(p, u"Drifted", true);
  TrackGridModel_C grid;
  grid.Fill(p.Prj());
  ASSERT_EQ(grid.Rows().size(), 2u);
  // The fill runs no filter; each row's state is detected when the row is shown, once.
  EXPECT_EQ(grid.DetectionRuns(), 0);
  EXPECT_EQ(grid.Rows()[0].m_drift, TrackGridModel_C::kUnknown);
  EXPECT_EQ(grid.RowDrift(size_t(grid.RowOf(clean))), TrackGridModel_C::kNoDrift);
  EXPECT_EQ(grid.DetectionRuns(), 1);
  EXPECT_EQ(grid.RowDrift(size_t(grid.RowOf(drifted))), TrackGridModel_C::kDrift);
  EXPECT_EQ(grid.RowDrift(size_t(grid.RowOf(drifted))), TrackGridModel_C::kDrift);
  EXPECT_EQ(grid.DetectionRuns(), 2);

  // A refill after a rename runs no filter.
  trackCmdObj_C::GetInstance()->RenameTrack(clean, u"Renamed", -1);
  grid.Fill(p.Prj());
  EXPECT_EQ(grid.Rows()[size_t(grid.RowOf(drifted))].m_drift, TrackGridModel_C::kDrift);
  EXPECT_EQ(grid.RowDrift(size_t(grid.RowOf(clean))), TrackGridModel_C::kNoDrift);
  EXPECT_EQ(grid.DetectionRuns(), 2);
  EXPECT_EQ(grid.Rows()[size_t(grid.RowOf(clean))].m_name, u"Renamed");

  const int before = PointRows(p, drifted);
  const int32_t corrected = grid.CorrectDrift(drifted);
  EXPECT_GT(corrected, 0);
  EXPECT_EQ(PointRows(p, drifted), before - corrected);
  // The correction announced 11 {5}; the grid forgets the detection, but reads corrected.
  ObjChangedMsg_S changed{5, drifted, 0};
  grid.OnNotify(11, &changed);
  grid.Fill(p.Prj());
  EXPECT_EQ(grid.Rows()[size_t(grid.RowOf(drifted))].m_drift, TrackGridModel_C::kCorrected);
  EXPECT_EQ(grid.RowDrift(size_t(grid.RowOf(drifted))), TrackGridModel_C::kCorrected);
  EXPECT_STREQ(reinterpret_cast<const char*>(TrackGridModel_C::DriftText(2)),
               reinterpret_cast<const char*>(u"Drift Corrected"));

  // Event 0 (project opened) forgets both: the state is detected again.
  grid.OnNotify(0, nullptr);
  const int runs = grid.DetectionRuns();
  grid.Fill(p.Prj());
  EXPECT_NE(grid.RowDrift(size_t(grid.RowOf(drifted))), TrackGridModel_C::kCorrected);
  EXPECT_NE(grid.RowDrift(size_t(grid.RowOf(clean))), TrackGridModel_C::kCorrected);
  EXPECT_EQ(grid.DetectionRuns(), runs + 2);
}

TEST(TrackGridModel, DeletedTrackForgetsItsCorrection)
{
  Project p;
  tracktest::Recorder_C rec;
  tracktest::ResetUndo();
  qorvLine_C* drifted = Walk(p, u"Drifted", true);
  TrackGridModel_C grid;
  grid.Fill(p.Prj());
  grid.CorrectDrift(drifted);
  const uint32_t id = drifted->GetId();
  zqPtrList_C list;
  list.AddTail(drifted);
  trackCmdObj_C::GetInstance()->DeleteTracks(list, -1);
  ObjChangedMsg_S gone{2, nullptr, int32_t(id)};
  grid.OnNotify(11, &gone);
  qorvLine_C* next = Walk(p, u"Next", true);
  grid.Fill(p.Prj());
  ASSERT_EQ(grid.Rows().size(), 1u);
  EXPECT_EQ(grid.Rows()[0].m_line, next);
  EXPECT_EQ(grid.RowDrift(0), TrackGridModel_C::kDrift);
}

TEST(TrackGridModel, WidthsOutsideOneToEightSelectNoItem)
{
  Project p;
  qorvLine_C* line = Walk(p, u"W", false);
  TrackGridModel_C grid;
  for (int width : {1, 8, 0, 9}) {
    trackCmdObj_C::GetInstance()->SetTrackWidth(line, width, -1);
    grid.Fill(p.Prj());
    EXPECT_EQ(grid.Rows()[0].m_widthIndex, width >= 1 && width <= 8 ? width - 1 : -1) << width;
  }
}
