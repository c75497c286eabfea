// PlacemarkProp_test.cpp: what the placemark properties dialog shows, on a model project:
// the first track-point link's time and position over the placemark's own, "-" for a
// missing time and an unset altitude, the two position forms, the altitude unit, the
// description of the own type only; the thumbnail fit; and the area map's properties
// command reaching the installed opener with its selected placemark.
#include <gtest/gtest.h>

#include "app/map/MainAreaMapView_C.h"
#include "app/map/PlacemarkProp.h"
#include "base/util/GeoPoint_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/map/MapViewTestUtil.h"
#include "tests/projdb/ObjModelTestUtil.h"

namespace
{

zqTime_S Utc(int y, int mo, int d, int h, int mi, int s)
{
  zqTime_S t;
  EXPECT_TRUE(zqTime_S::FromUtcFields(y, mo, d, h, mi, s, t));
  return t;
}

class PlacemarkPropTest : public ::testing::Test
{
protected:
  qorvPOI_C* Placemark(const char16_t* name, const GeoPoint_S& at)
  {
    return CreatePOIObject(m_project.Prj(), name, m_project.PoiType(), IntPoint_S(0, 0), at, nullptr, false);
  }
  // A track of two logged points; the placemark links to the second.
  qorvWayPoint_C* LoggedPoint(const GeoPoint_S& at, zqTime_S time)
  {
    PrjDB_C* prj = m_project.Prj();
    qorvLine_C* line = CreateLineObject(prj, u"Trip", m_project.LineType(), nullptr, nullptr);
    qorvWayPoint_C* first = CreateWayPointInLineWithLog(prj, line, IntPoint_S(), GeoPoint_S(11.0, 57.0, 3.0), nullptr,
                                                        nullptr, Utc(2024, 5, 6, 7, 0, 0), 4.0);
    return CreateWayPointInLineWithLog(prj, line, IntPoint_S(), at, nullptr, first, time, 4.0);
  }
  void Describe(qorvPOI_C* poi, qorvType_C* owner, const char16_t* name, const char16_t* text)
  {
    qorvValDef_C* def = PrjDB_C::AddValDef(m_project.Prj(), name, owner, qorvValDef_C::kDescription, false);
    ASSERT_NE(def, nullptr);
    ASSERT_NE(PrjDB_C::AddValue(m_project.Prj(), text, poi, def), nullptr);
  }

  objtest::Project m_project;
};

} // namespace

TEST_F(PlacemarkPropTest, LinkedPlacemarkShowsItsTrackPointsTimeAndPosition)
{
  qorvWayPoint_C* point = LoggedPoint(GeoPoint_S(11.5, 57.25, 123.9), Utc(2024, 5, 6, 7, 8, 9));
  qorvPOI_C* poi = Placemark(u"Camp", GeoPoint_S(-3.0, -40.0, 10.0));
  poi->SetTime(Utc(2020, 1, 2, 3, 4, 5));
  ASSERT_NE(PrjDB_C::AddVPAtWayPoint(m_project.Prj(), u"", nullptr, point->GetLine(), poi, point), nullptr);

  // Display zone UTC+2 (bias -120 minutes), decimal degrees, metres.
  const PlacemarkPropTexts_S t = ReadPlacemarkProp(poi, {-120, 1, 0});
  EXPECT_EQ(t.name, u"Camp");
  EXPECT_EQ(t.dateTime, u"05/06/24 09:08:09");
  EXPECT_EQ(t.latitude, u"57.250000\u00B0");
  EXPECT_EQ(t.longitude, u"11.500000\u00B0");
  EXPECT_EQ(t.altitude, u"123 m");
}

TEST_F(PlacemarkPropTest, UnlinkedPlacemarkUsesItsOwnDataAndDashesWhatIsMissing)
{
  qorvPOI_C* bare = Placemark(u"Nowhere", GeoPoint_S(-3.5, -40.25, kGeoUnset));
  PlacemarkPropTexts_S t = ReadPlacemarkProp(bare, {0, 0, 0});
  EXPECT_EQ(t.dateTime, u"-");
  EXPECT_EQ(t.altitude, u"-");
  EXPECT_EQ(t.latitude, u"40\u00B015'0\"S");
  EXPECT_EQ(t.longitude, u"3\u00B030'0\"W");

  qorvPOI_C* timed = Placemark(u"Timed", GeoPoint_S(-3.5, -40.25, 100.0));
  timed->SetTime(Utc(2023, 12, 31, 23, 30, 0));
  t = ReadPlacemarkProp(timed, {60, 0, 1}); // UTC-1, feet
  EXPECT_EQ(t.dateTime, u"12/31/23 22:30:00");
  EXPECT_EQ(t.altitude, u"328 ft");
  // Just above the unset mark is a real altitude.
  qorvPOI_C* deep = Placemark(u"Deep", GeoPoint_S(1.0, 1.0, -4999.0));
  EXPECT_EQ(ReadPlacemarkProp(deep, {0, 0, 0}).altitude, u"-4999 m");
}

TEST_F(PlacemarkPropTest, DescriptionComesFromTheOwnTypesDefinitionNamedExactly)
{
  qorvPOI_C* poi = Placemark(u"Cafe", GeoPoint_S(11.0, 57.0, 0.0));
  EXPECT_EQ(ReadPlacemarkProp(poi, {}).description, u"");
  Describe(poi, m_project.PoiType(), u"description", u"lower-case name: not it");
  EXPECT_EQ(GetPlacemarkOwnDescription(poi), u"");
  Describe(poi, m_project.PoiType(), u"Description", u"open late");
  EXPECT_EQ(ReadPlacemarkProp(poi, {}).description, u"open late");

  qorvVStyle_C* style = CreateObjectVStyle(m_project.Prj(), poi);
  EXPECT_EQ(GetPlacemarkStyleIconName(poi), u"");
  style->SetIconName(u"cup.png");
  EXPECT_EQ(GetPlacemarkStyleIconName(poi), u"cup.png");
}

TEST_F(PlacemarkPropTest, NoPlacemarkGivesEmptyTexts)
{
  const PlacemarkPropTexts_S t = ReadPlacemarkProp(nullptr, {});
  for (const std::u16string* s : {&t.name, &t.dateTime, &t.latitude, &t.longitude, &t.altitude, &t.description})
    EXPECT_EQ(*s, u"");
  EXPECT_EQ(GetPlacemarkStyleIconName(nullptr), u"");
}

TEST(FitThumbnail, ScalesIntoTheCellAndCentres)
{
  struct Case_S {
    int w, h;
    ThumbFit_S want; // scale checked separately
  } cases[] = {
    {4000, 500, {0, 120, 15, 0, 37}},  // wide: full width, centred vertically
    {500, 4000, {0, 11, 90, 54, 0}},   // tall: full height, centred horizontally
    {120, 90, {0, 120, 90, 0, 0}},
    {60, 45, {0, 120, 90, 0, 0}},      // small photos are enlarged
    {1, 100000, {0, 1, 90, 59, 0}},    // a drawn side never collapses to nothing
    {0, 90, {0, 0, 0, 0, 0}},
    {-5, 90, {0, 0, 0, 0, 0}},
  };
  for (const Case_S& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const ThumbFit_S fit = FitThumbnail(c.w, c.h);
    EXPECT_EQ(fit.width, c.want.width);
    EXPECT_EQ(fit.height, c.want.height);
    EXPECT_EQ(fit.x, c.want.x);
    EXPECT_EQ(fit.y, c.want.y);
  }
  EXPECT_DOUBLE_EQ(FitThumbnail(4000, 500).scale, 0.03);
  EXPECT_DOUBLE_EQ(FitThumbnail(500, 4000).scale, 0.0225);
}

TEST_F(PlacemarkPropTest, AreaMapPropertiesCommandOpensTheSelectedPlacemark)
{
  qorvPOI_C* poi = Placemark(u"Camp", GeoPoint_S(11.0, 57.0, 0.0));
  std::vector<qorvPOI_C*> opened;
  SetPlacemarkPropOpener([&](qorvPOI_C* p) { opened.push_back(p); });
  maptest::TestHost_C host;
  MainAreaMapView_C view(&host);
  view.SetProject(m_project.Prj());
  view.UpdateViewRect(nullptr);
  view.SetMapObject(m_project.Prj()->GetGlobalMap());
  view.RunCommand(kCmdMapProperties); // nothing selected
  ASSERT_TRUE(view.SelectObject(poi, false, false, false));
  view.RunCommand(kCmdMapProperties);
  view.RunCommand(kCmdShowProperties);
  SetPlacemarkPropOpener(nullptr);
  EXPECT_EQ(opened, (std::vector<qorvPOI_C*>{poi, poi}));
}
