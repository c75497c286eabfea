// PageAddedPlacemarkIcon_test.cpp: a placemark the map page adds ("UserAddPOI") takes
// the pool's user_create icon into the project's icon set (also in a second project
// of the same run), and the area map window
// draws that icon's image at the placemark (pixels of the icon's blue); a placemark
// whose icon the project lacks keeps the drawn pin.
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/map/MapPageHook.h"
#include "app/map/GoogleMapView_C.h"
#include "app/map/MainAreaMapView_C.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CMainAreaMapWnd.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "tests/app/dest/DestTestUtil.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using desttest::DestTest;

// A browser that takes every call; the page is never shown.
class QuietBrowser_C final : public MapBrowser_V
{
public:
  void Navigate(const std::string&) override {}
  bool RunScript(const std::string&) override { return true; }
  bool IsMapTabActive() const override { return true; }
  void GetClientSize(int& w, int& h) const override { w = 640, h = 480; }
  bool SetPositionText(const std::u16string&) override { return true; }
  void ShowTip(const std::u16string&) override {}
  void HideTip() override {}
  void SetBusy(bool) override {}
};

// The placemark dialog answers OK; nothing else is asked.
class OkActions_C final : public MapPageActions_V
{
public:
  bool EditPlacemark(qorvPOI_C*) override { return true; }
  bool EditDestination(qorvPOI_C*, int32_t) override { return false; }
  qorvPOI_C* AddDestination(const std::u16string&, const std::u16string&, double, double) override { return nullptr; }
  void RemoveDestination(qorvPOI_C*) override {}
  void CentreAreaMap(double, double, int32_t) override {}
  void SetEarthMapType(bool) override {}
};

// The icon's blue: pixels of the area map within a square around p that are near it.
int IconBluePixels(const wxBitmap& back, const MapPoint_S& p)
{
  const wxImage image = back.ConvertToImage();
  int count = 0;
  for (int y = p.y - 12; y <= p.y + 12; ++y)
    for (int x = p.x - 12; x <= p.x + 12; ++x) {
      if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
        continue;
      const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
      if (std::abs(r - 0x1f) < 24 && std::abs(g - 0x6f) < 24 && std::abs(b - 0xd1) < 24)
        ++count;
    }
  return count;
}

class PageAddedPlacemarkIcon : public DestTest
{
protected:
  void SetUp() override
  {
    zvtest::EnsureUiApp();
    DestTest::SetUp();
    InstallMapPageDataHook();
    CreateProject("icons");
  }
};

} // namespace

TEST_F(PageAddedPlacemarkIcon, TheAreaMapDrawsTheUserCreateIcon)
{
  PrjDB_C* prj = Mgr()->GetPrjDB();
  QuietBrowser_C browser;
  OkActions_C actions;
  ZoomProjection_C::GetInstance()->SetView(8.25, 47.5, 14, 640, 480);
  {
    GoogleMapView_C page(&browser, &actions);
    page.SetStatusText(u"cmd:UserAddPOI:47.5:8.25");
    ASSERT_TRUE(page.DispatchPageCommand(u"cmd:UserAddPOI"));
  }
  ProjectIconMgr* icons = GetProjectIconMgr();
  ASSERT_NE(icons, nullptr);
  EXPECT_TRUE(icons->HasIcon(u"user_create"));
  zqPtrList_C pois;
  prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
  ASSERT_EQ(pois.GetCount(), 1);
  auto* added = static_cast<qorvPOI_C*>(pois.GetHead()->m_pData);
  ASSERT_NE(added->GetVStyle(), nullptr);
  EXPECT_EQ(std::u16string(added->GetVStyle()->GetIconName()), u"user_create.png");
  // A second placemark with an icon the project does not hold.
  qorvPOI_C* bare = CreatePOIObject(prj, u"Bare", GetPlaceMarkType(), IntPoint_S(), GeoPoint_S(8.26, 47.5, 0),
                                    prj->GetGlobalMap(), false);
  ASSERT_NE(bare, nullptr);
  qorvVStyle_C* style = CreateObjectVStyle(prj, bare);
  ASSERT_NE(style, nullptr);
  style->SetIconName(u"lost_icon.png");
  prj->InvalidateExtent();

  auto* frame = new wxFrame(nullptr, wxID_ANY, "Area map", wxPoint(0, 0), wxSize(900, 700));
  auto* wnd = new CMainAreaMapWnd(frame);
  frame->Show();
  zvtest::PumpFor(200);
  wnd->GetView().SetProject(prj);
  wnd->ShowMap(prj->GetGlobalMap(), u"");
  const wxSize client = wnd->GetClientSize();
  ZoomProjection_C::GetInstance()->SetView(8.255, 47.5, 14, client.x, client.y);
  wnd->Invalidate(false);
  wnd->PaintNow();
  zvtest::PumpFor(200);
  const MapPoint_S at = wnd->GetView().GeoPointToPixel(added->GetGeoPoint());
  const MapPoint_S bareAt = wnd->GetView().GeoPointToPixel(bare->GetGeoPoint());
  EXPECT_GE(IconBluePixels(wnd->GetBackBuffer(), at), 40);
  EXPECT_EQ(IconBluePixels(wnd->GetBackBuffer(), bareAt), 0);
  zvtest::ScreenshotAs("area_map_user_create_icon", frame);
  frame->Destroy();
  zvtest::PumpFor(100);

  // The next project of the run gets the icon into its own set.
  Mgr()->CloseActiveProject();
  CreateProject("second");
  {
    GoogleMapView_C page(&browser, &actions);
    page.SetStatusText(u"cmd:UserAddPOI:47.6:8.3");
    ASSERT_TRUE(page.DispatchPageCommand(u"cmd:UserAddPOI"));
  }
  ASSERT_NE(GetProjectIconMgr(), nullptr);
  EXPECT_TRUE(GetProjectIconMgr()->HasIcon(u"user_create"));
  EXPECT_FALSE(GetProjectIconMgr()->GetIconFilePath(u"user_create").IsEmpty());
}
