// MapPageFollow_test.cpp: the area map's zooms and pans reach the map page: a paint
// after the view changed sends the shared projection's centre and level to the page
// (wndZoomTo), a paint without a change sends nothing, and a hidden page only keeps the
// projection.
#include <gtest/gtest.h>

#include "app/map/GoogleMapView_C.h"
#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/shell/ShellApp_C.h"
#include "projdb/PrjDB_C.h"
#include "tests/app/map/MapViewTestUtil.h"

using namespace maptest;

namespace
{

class PageCalls_C final : public MapBrowser_V
{
public:
  void Navigate(const std::string&) override {}
  bool RunScript(const std::string& script) override
  {
    calls.push_back(script);
    return true;
  }
  bool IsMapTabActive() const override { return visible; }
  void GetClientSize(int& w, int& h) const override { w = 800, h = 600; }
  bool SetPositionText(const std::u16string&) override { return true; }
  void ShowTip(const std::u16string&) override {}
  void HideTip() override {}
  void SetBusy(bool) override {}
  std::vector<std::string> calls;
  bool visible = true;
};

// Page actions that do nothing and refuse every edit; GoogleMapView_C needs one, but this test
// only drives the area map.
class NoActions_C final : public MapPageActions_V
{
public:
  bool EditPlacemark(qorvPOI_C*) override { return false; }
  bool EditDestination(qorvPOI_C*, int32_t) override { return false; }
  qorvPOI_C* AddDestination(const std::u16string&, const std::u16string&, double, double) override { return nullptr; }
  void RemoveDestination(qorvPOI_C*) override {}
  void CentreAreaMap(double, double, int32_t) override {}
  void SetEarthMapType(bool) override {}
};

} // namespace

TEST(MapPageFollow, AreaMapZoomMovesThePageOnlyAfterAChange)
{
  ShellApp_C::Get().SetViewOptions(false, true, false);
  objtest::Project project;
  TestHost_C host;
  MainAreaMapView_C view(&host);
  view.SetProject(project.Prj());
  view.UpdateViewRect(nullptr);
  view.SetMapObject(project.Prj()->GetGlobalMap());
  // The shared projection starts at longitude 8.25, latitude 47.5, level 12, in an 800x600 view.
  // The page call below lists latitude first.
  ZoomProjection_C::GetInstance()->SetView(8.25, 47.5, 12, 800, 600);
  PageCalls_C page;
  NoActions_C actions;
  // Nothing else links page to view, so page only sees the area map's paints through this object;
  // the test calls nothing on it afterwards.
  GoogleMapView_C google(&page, &actions);
  RecordingMapCanvas_C canvas;

  // The first paint may send the starting view, so calls are cleared after it; the second paint
  // then shows that an unchanged view sends nothing.
  view.Paint(canvas);
  page.calls.clear();
  view.Paint(canvas);
  EXPECT_TRUE(page.calls.empty()) << "nothing changed";

  // Zooming in raises the level from 12 to 13 and keeps the centre, so the single call is
  // wndZoomTo with 47.5 and 8.25 at eight decimals, then 13.
  view.RunCommand(kCmdMapZoomIn);
  view.Paint(canvas);
  ASSERT_EQ(page.calls.size(), 1u);
  EXPECT_EQ(page.calls[0], MapPageCallText("wndZoomTo", {u"47.50000000", u"8.25000000", u"13"}));

  // With the tab hidden, the zoom out still moves the shared projection back from 13 to 12, but no
  // script reaches the page.
  page.visible = false;
  page.calls.clear();
  view.RunCommand(kCmdMapZoomOut);
  view.Paint(canvas);
  EXPECT_TRUE(page.calls.empty());
  EXPECT_EQ(ZoomProjection_C::GetInstance()->GetLevel(), 12);
}
