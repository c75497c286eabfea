// GraphLatePage_test.cpp: the "Speed/Altitude View" page made late, under Xvfb, over a
// project opened through the project manager: a page made after a project change, a
// selection, a removal of the shown track, a pick in another page's choice or a unit
// change shows what a page made before them shows (the track, the choice's entries and
// selection, the units, the axis, the zoom and scroll controls, the picture), and both
// follow the next selection alike. The track pages register the page to be made when
// first shown.
#include <cstring>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/scrolbar.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ui/CPane_V.h"
#include "app/tracks/GraphTrackChoice_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "app/tracks/ui/CGraphWnd.h"
#include "app/tracks/ui/CSpeedAltitudeViewDlg.h"
#include "app/tracks/ui/CTrackListDlg.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;

namespace {

constexpr uint64_t kT0 = 0x01D9'0000'0000'0000ULL;

// A drive of that many points with a speed and height that vary.
qorvLine_C* Drive(const char16_t* name, int points)
{
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvLine_C* line = CreateLineObject(prj, name, GetRouteType(prj), nullptr, nullptr);
  qorvWayPoint_C* pred = nullptr;
  for (int i = 0; i < points; ++i)
    pred = CreateWayPointInLineWithLog(prj, line, IntPoint_S(), GeoPoint_S(8.5 + i * 2e-4, 47.0, 300 + i % 50), nullptr,
                                       pred, zqTime_S(kT0 + uint64_t(i) * 10000000), 20 + i % 30);
  line->SetStartTime(zqTime_S(kT0));
  line->ComputeWayPointLevels();
  return line;
}

void Select(qorvLine_C* line)
{
  TrackSelectedMsg_S msg{line, 1};
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyTrackSelected, &msg);
}

// Deletes the track t[i] as the track list does (event 11 after it).
void DeleteTrack(std::vector<qorvLine_C*>& t, size_t i)
{
  zqPtrList_C list;
  list.AddTail(t[i]);
  trackCmdObj_C::GetInstance()->DeleteTracks(list, -1);
  t.erase(t.begin() + std::ptrdiff_t(i));
}

// What a page shows.
struct Seen_S {
  qorvLine_C* line = nullptr;
  std::vector<wxString> entries;
  int selection = wxNOT_FOUND;
  int units = -1;
  bool byTime = false;
  bool zoomIn = false, zoomOut = false, scroll = false;
  int scrollPos = 0, scrollRange = 0;
  wxImage image;
};

Seen_S SeenOn(CSpeedAltitudeViewDlg* page)
{
  Seen_S s;
  CQuillaneGraphWnd* g = page->Graph();
  s.line = g->Model().GetLine();
  auto* tracks = static_cast<wxChoice*>(page->FindWindow(CSpeedAltitudeViewDlg::kIdTracks));
  for (unsigned i = 0; i < tracks->GetCount(); ++i)
    s.entries.push_back(tracks->GetString(i));
  s.selection = tracks->GetSelection();
  s.units = g->Model().GetUnitSystem();
  s.byTime = g->Model().IsXByTime();
  s.zoomIn = page->FindWindow(CSpeedAltitudeViewDlg::kIdZoomIn)->IsEnabled();
  s.zoomOut = page->FindWindow(CSpeedAltitudeViewDlg::kIdZoomOut)->IsEnabled();
  auto* scroll = static_cast<wxScrollBar*>(page->FindWindow(CSpeedAltitudeViewDlg::kIdScroll));
  s.scroll = scroll->IsEnabled();
  s.scrollPos = scroll->GetThumbPosition();
  s.scrollRange = scroll->GetRange();
  s.image = g->RenderToBitmap().ConvertToImage();
  return s;
}

void ExpectSame(const Seen_S& late, const Seen_S& early, const char* what)
{
  EXPECT_EQ(late.line, early.line) << what;
  EXPECT_EQ(late.entries, early.entries) << what;
  EXPECT_EQ(late.selection, early.selection) << what;
  EXPECT_EQ(late.units, early.units) << what;
  EXPECT_EQ(late.byTime, early.byTime) << what;
  EXPECT_EQ(late.zoomIn, early.zoomIn) << what;
  EXPECT_EQ(late.zoomOut, early.zoomOut) << what;
  EXPECT_EQ(late.scroll, early.scroll) << what;
  EXPECT_EQ(late.scrollPos, early.scrollPos) << what;
  EXPECT_EQ(late.scrollRange, early.scrollRange) << what;
  ASSERT_EQ(late.image.GetSize(), early.image.GetSize()) << what;
  const size_t bytes = size_t(late.image.GetWidth()) * size_t(late.image.GetHeight()) * 3;
  EXPECT_EQ(std::memcmp(late.image.GetData(), early.image.GetData(), bytes), 0) << what << ": the pictures differ";
}

class GraphLatePage : public testing::Test, public uitest::LoggerUiFixture
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    SetUpHome();
    ASSERT_TRUE(OpenProject());
  }
  void TearDown() override
  {
    DestroyFrames();
    UnitConv_C::GetInstance().SetUnitSystem(UnitConv_C::kMetric);
    TearDownHome();
  }
  // A page in a frame of its own, laid out at the same size as every other.
  CSpeedAltitudeViewDlg* MakePage(GraphTrackChoice_C& choice)
  {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Graph", wxDefaultPosition, wxSize(700, 520));
    m_frames.push_back(frame);
    auto* page = static_cast<CSpeedAltitudeViewDlg*>(CreateSpeedAltitudePane(frame, &choice));
    frame->Show();
    EXPECT_TRUE(PumpUntil([page] { return page->Graph()->GetClientSize().y > 200; }, 5000));
    return page;
  }

  // The frames go before the choice their pages follow.
  void DestroyFrames()
  {
    for (wxFrame* f : m_frames)
      f->Destroy();
    auto gone = [this] {
      for (wxFrame* f : m_frames)
        if (wxTopLevelWindows.Find(f))
          return false;
      return true;
    };
    EXPECT_TRUE(PumpUntil(gone, 5000));
    m_frames.clear();
  }

  std::vector<wxFrame*> m_frames;
};

} // namespace

TEST_F(GraphLatePage, PageMadeLateShowsWhatAnEarlyPageShows)
{
  struct Case_S {
    const char* what;
    std::function<void(std::vector<qorvLine_C*>&, CSpeedAltitudeViewDlg* early)> steps;
  } cases[] = {
    {"after a project change", [](auto&, auto*) { NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyProjectChanged, nullptr); }},
    {"after a selection", [](auto& t, auto*) { Select(t[1]); }},
    {"after the shown track was removed",
     [](auto& t, auto*) {
       Select(t[1]);
       DeleteTrack(t, 1);
     }},
    {"after another track was removed",
     [](auto& t, auto*) {
       Select(t[0]);
       DeleteTrack(t, 2);
     }},
    {"after a pick in the early page's choice",
     [](auto& t, CSpeedAltitudeViewDlg* early) {
       Select(t[0]);
       auto* tracks = static_cast<wxChoice*>(early->FindWindow(CSpeedAltitudeViewDlg::kIdTracks));
       tracks->SetSelection(2);
       early->Graph()->OnTrackComboSelect();
     }},
    {"after a unit change",
     [](auto& t, auto*) {
       Select(t[2]);
       int units = UnitConv_C::kImperial;
       NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyDistanceUnit, &units);
     }},
  };
  for (const Case_S& c : cases) {
    GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
    CSpeedAltitudeViewDlg* early = MakePage(choice);
    std::vector<qorvLine_C*> t{Drive(u"One", 300), Drive(u"Two", 500), Drive(u"Three", 200), Drive(u"Four", 400)};
    c.steps(t, early);
    CSpeedAltitudeViewDlg* late = MakePage(choice);
    const Seen_S seenEarly = SeenOn(early);
    ASSERT_NE(seenEarly.line, nullptr) << c.what;
    ExpectSame(SeenOn(late), seenEarly, c.what);
    // Both follow what comes next alike.
    Select(t.back());
    const Seen_S next = SeenOn(early);
    EXPECT_EQ(next.line, t.back()) << c.what;
    ExpectSame(SeenOn(late), next, c.what);
    DestroyFrames();
    zqPtrList_C all;
    PrjMgr_C::GetInstance()->GetPrjDB()->ListLines(all, nullptr, true);
    trackCmdObj_C::GetInstance()->DeleteTracks(all, -1);
    int metric = UnitConv_C::kMetric;
    NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyDistanceUnit, &metric);
  }
}

// The track pages register the graph page to be made when first shown, following the
// choice they were given.
TEST_F(GraphLatePage, TrackPanesRegisterTheGraphPageForItsFirstShow)
{
  GraphTrackChoice_C choice(NotifyHub_C::GetInstance());
  RegisterTrackPanes(nullptr, choice);
  EXPECT_TRUE(IsPaneBuiltOnFirstShow(kPaneSpeedAltitude));
  EXPECT_FALSE(IsPaneBuiltOnFirstShow(kPaneTrackList));
  qorvLine_C* two = nullptr;
  Drive(u"One", 100);
  two = Drive(u"Two", 100);
  Select(two);
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Graph", wxDefaultPosition, wxSize(700, 520));
  m_frames.push_back(frame);
  auto* page = dynamic_cast<CSpeedAltitudeViewDlg*>(CreatePane(kPaneSpeedAltitude, frame));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Graph()->Model().GetLine(), two);
  EXPECT_EQ(&page->Graph()->Choice(), &choice);
  ClearPaneFactories();
  DestroyFrames();
}
