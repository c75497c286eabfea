// PhotoTrackLink_test.cpp: the photo collection behind the track edits and the options
// command: a placemark removed with its photos and brought back by undo gets them back,
// attached by binding; a placemark move, its undo and redo carry the linked photo's
// position into what the geotag writes; toolOptions replayed reaches the collection.
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoTrackLink.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/UndoObj_V.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/toolCmdObj_C.h"
#include "app/tracks/TrackIdMap.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/util/GeoBounds_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class PhotoTrackLink : public PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    ClearUndoStacks();
    IdMapClear();
    // Two points ten minutes apart, far enough apart not to share a placemark.
    MakeTrack(u"t",
              {{47.0, 8.0, 400, Utc(2009, 6, 1, 10, 0, 0)}, {47.01, 8.02, 450, Utc(2009, 6, 1, 10, 10, 0)}});
  }
  void TearDown() override
  {
    ClearUndoStacks();
    IdMapClear();
    PhotoTest::TearDown();
  }
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  zqStrW_C Photo(const std::string& name, const std::string& dto)
  {
    const zqStrW_C path = zqStrW_C::FromUtf8(MakePhoto(Dir() / name, dto).string());
    EXPECT_NE(Mgr()->AddPhoto(path), nullptr) << name;
    return path;
  }
  static qorvWayPoint_C* LinkedPoint(qorvPOI_C* poi)
  {
    zqPtrList_C vps;
    poi->ListVPs(vps);
    return vps.GetCount() ? static_cast<qorvVP_C*>(vps.GetHeadData())->GetWayPoint() : nullptr;
  }
  static GeoPoint_S PositionOf(const CPhoto* p)
  {
    double lat = 0, lon = 0, alt = 0;
    EXPECT_TRUE(p->GetPosition(lat, lon, alt));
    return GeoPoint_S(lon, lat, alt);
  }
  static void ExpectAt(const GeoPoint_S& got, const GeoPoint_S& want, const std::string& what)
  {
    EXPECT_DOUBLE_EQ(got.GetLat(), want.GetLat()) << what;
    EXPECT_DOUBLE_EQ(got.GetLon(), want.GetLon()) << what;
    EXPECT_DOUBLE_EQ(got.GetAlt(), want.GetAlt()) << what;
  }
};

TEST_F(PhotoTrackLink, RegisteringInstallsTheCollectionsLinkAndHooks)
{
  EXPECT_EQ(GetTrackPhotoLink(), PhotoTrackLink_C::Get());
  const ToolHooks_S& h = toolCmdObj_C::GetInstance()->Hooks();
  EXPECT_TRUE(h.setPhotoTimeZone && h.rebindPhotos && h.setMaxDiffPhotoTime && h.setGroupPhotoDistance);
}

// The placemark of the first photo, removed through removeObject, then undone (and redone).
TEST_F(PhotoTrackLink, RemovedPlacemarkComesBackWithItsPhotos)
{
  struct Case {
    const char* name;
    std::vector<std::string> times; // camera times (UTC camera), all on the first point
  } cases[] = {
      {"one photo", {"2009:06:01 10:00:20"}},
      {"two photos grouped", {"2009:06:01 10:00:10", "2009:06:01 10:00:40"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<zqStrW_C> paths;
    for (size_t i = 0; i < c.times.size(); ++i)
      paths.push_back(Photo(std::string(c.name) + std::to_string(i) + ".jpg", c.times[i]));
    // Taken at the second point's very time: it keeps a placemark of its own.
    const zqStrW_C other = Photo(std::string(c.name) + "-other.jpg", "2009:06:01 10:10:00");
    Mgr()->BindPhotosToTracks();
    CPhoto* first = Mgr()->FindPhotoByPath(paths[0]);
    ASSERT_NE(first, nullptr);
    qorvPOI_C* poi = first->GetPlacemark();
    ASSERT_NE(poi, nullptr);
    const std::u16string name = poi->GetName();
    qorvWayPoint_C* point = LinkedPoint(poi);
    ASSERT_NE(point, nullptr);
    const GeoPoint_S before = PositionOf(first);
    const int32_t count = Mgr()->GetPhotoCount();

    zqPtrList_C list;
    list.AddTail(poi);
    ASSERT_TRUE(trackCmdObj_C::GetInstance()->RemoveObject(list, 17)->IsTrue());
    EXPECT_TRUE(poi->IsDeleted());
    EXPECT_EQ(Mgr()->GetPhotoCount(), count - static_cast<int32_t>(paths.size()));
    for (const zqStrW_C& p : paths)
      EXPECT_EQ(Mgr()->FindPhotoByPath(p), nullptr);
    ASSERT_NE(Mgr()->FindPhotoByPath(other), nullptr);
    EXPECT_NE(Mgr()->FindPhotoByPath(other)->GetPlacemark(), nullptr);

    ASSERT_TRUE(DoUndo()->IsTrue());
    EXPECT_EQ(Mgr()->GetPhotoCount(), count);
    CPhoto* back = Mgr()->FindPhotoByPath(paths[0]);
    ASSERT_NE(back, nullptr);
    qorvPOI_C* again = back->GetPlacemark();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->IsDeleted());
    EXPECT_EQ(std::u16string(again->GetName()), name);
    EXPECT_EQ(GetPlacemarkPhotoLink(again), Mgr()->FindPhotoByPath(paths[0]));
    ExpectAt(PositionOf(back), before, "position after undo");
    for (const zqStrW_C& p : paths) {
      CPhoto* photo = Mgr()->FindPhotoByPath(p);
      ASSERT_NE(photo, nullptr);
      EXPECT_EQ(photo->GetPlacemark(), again);
      EXPECT_FALSE(photo->IsAttachedByHand());
      EXPECT_EQ(photo->GetBoundWayPoint(), point);
    }
    EXPECT_EQ(LinkedPoint(again), point);

    ASSERT_TRUE(DoRedo()->IsTrue());
    EXPECT_TRUE(again->IsDeleted());
    for (const zqStrW_C& p : paths)
      EXPECT_EQ(Mgr()->FindPhotoByPath(p), nullptr);
    ASSERT_TRUE(DoUndo()->IsTrue());
    for (const zqStrW_C& p : paths)
      ASSERT_NE(Mgr()->FindPhotoByPath(p), nullptr);

    // A rebind keeps the photos on a placemark of the same point.
    Mgr()->BindPhotosToTracks();
    CPhoto* rebound = Mgr()->FindPhotoByPath(paths[0]);
    ASSERT_NE(rebound->GetPlacemark(), nullptr);
    EXPECT_EQ(LinkedPoint(rebound->GetPlacemark()), point);

    Mgr()->ClearPhotos();
    for (qorvPOI_C* p : ListPlacemarks())
      DeletePOIWithLinks(p);
    ClearUndoStacks();
    IdMapClear();
  }
}

// The placemark of a photo moved through moveObject, then undone or redone; the geotag
// writes where the photo is left.
TEST_F(PhotoTrackLink, MovedPlacemarkCarriesThePhotoPosition)
{
  const GeoPoint_S start(8.0, 47.0, 400);
  const GeoPoint_S moved(9.5, 46.25, 1200);
  struct Case {
    const char* name;
    int undos, redos;
    GeoPoint_S want;
  } cases[] = {
      {"moved", 0, 0, moved},
      {"undone", 1, 0, start},
      {"redone", 1, 1, moved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const zqStrW_C path = Photo(std::string(c.name) + ".jpg", "2009:06:01 10:00:20");
    Mgr()->BindPhotosToTracks();
    CPhoto* photo = Mgr()->FindPhotoByPath(path);
    ASSERT_NE(photo, nullptr);
    qorvPOI_C* poi = photo->GetPlacemark();
    ASSERT_NE(poi, nullptr);
    ExpectAt(PositionOf(photo), start, "bound");

    ASSERT_TRUE(trackCmdObj_C::GetInstance()->MoveObject(poi, moved, 17)->IsTrue());
    ExpectAt(PositionOf(photo), moved, "after the move");
    for (int i = 0; i < c.undos; ++i)
      ASSERT_TRUE(DoUndo()->IsTrue());
    for (int i = 0; i < c.redos; ++i)
      ASSERT_TRUE(DoRedo()->IsTrue());
    ExpectAt(PositionOf(photo), c.want, "kept");
    EXPECT_DOUBLE_EQ(poi->GetGeoPoint().GetLat(), c.want.GetLat());

    ASSERT_TRUE(photoCmdObj_C::GetInstance()->PhotoGeoTag()->IsTrue());
    const fs::path file = Dir() / (std::string(c.name) + ".jpg");
    EXPECT_NEAR(std::stod(ExifValue(file, "Composite:GPSLatitude")), c.want.GetLat(), 1e-6);
    EXPECT_NEAR(std::stod(ExifValue(file, "Composite:GPSLongitude")), c.want.GetLon(), 1e-6);
    EXPECT_NEAR(std::stod(ExifValue(file, "Composite:GPSAltitude")), c.want.GetAlt(), 1e-3);

    Mgr()->ClearPhotos();
    for (qorvPOI_C* p : ListPlacemarks())
      DeletePOIWithLinks(p);
    ClearUndoStacks();
    IdMapClear();
  }
}

// toolOptions replayed from its journal line reaches the collection: the camera zone (and
// a rebind with it when it changed), the maximum difference and the grouping distance.
TEST_F(PhotoTrackLink, ReplayedToolOptionsReachTheCollection)
{
  // Taken at 19:00:20 on a camera set to Tokyo time: the first point, in Tokyo's zone only.
  const zqStrW_C path = Photo("tokyo.jpg", "2009:06:01 19:00:20");
  Mgr()->BindPhotosToTracks();
  ASSERT_EQ(Mgr()->FindPhotoByPath(path)->GetBoundWayPoint(), nullptr);
  struct Case {
    const char16_t* zone;
    int32_t maxDiff, group;
    int32_t wantBias;
    bool bound;
  } cases[] = {
      {u"Tokyo Standard Time", 30, 75, -540, true},
      {u"UTC", 45, 20, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zqStrW_C(c.zone).ToUtf8());
    ToolOptions_S o;
    o.photoTimeZone = c.zone;
    o.maxPhotoDiffMinutes = c.maxDiff;
    o.groupPhotoMetres = c.group;
    o.displayLanguage = 1033;
    JsonValue_C args = toolCmdObj_C::ToArgs(o);
    const std::u16string line = u"toolOptions(" + args.ToText(u"", true).Std() + u");\r\r\n";
    cmdMgr_C::GetInstance()->PlayText(line);
    EXPECT_EQ(Mgr()->GetPhotoTimeZone(), c.wantBias);
    EXPECT_EQ(Mgr()->GetMaxPhotoDiffTime(), c.maxDiff);
    EXPECT_EQ(Mgr()->GetGroupPhotoDistance(), c.group);
    CPhoto* photo = Mgr()->FindPhotoByPath(path);
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetBoundWayPoint() != nullptr, c.bound);
    EXPECT_EQ(photo->GetPlacemark() != nullptr, c.bound);
  }
}

// The preview and the KMZ export are registered by the photo command object alone: a
// replayed line by either name runs the photo body.
TEST_F(PhotoTrackLink, PreviewAndKmzLinesRunThePhotoBodies)
{
  const zqStrW_C path = Photo("kmz.jpg", "2009:06:01 10:00:20");
  Mgr()->BindPhotosToTracks();
  const fs::path kmz = Dir() / "out.kmz";
  struct Case {
    const char16_t* name;
    bool (*done)(const fs::path& kmz);
  } cases[] = {
      {u"exportKMZ", [](const fs::path& k) { return fs::is_regular_file(k) && fs::file_size(k) > 0; }},
      {u"viewInGoogleEarth",
       [](const fs::path&) {
         CPhotoManager::GetInstance()->JoinPreviewThreads();
         for (const UiRecord_S& r : GetHeadlessUi()->GetRecords()) {
           if (r.kind == UiRecord_S::kOpenWithDesktop && r.text.ToUtf8().ends_with("/track.kml"))
             return true;
         }
         return false;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(zqStrW_C(c.name).ToUtf8());
    EXPECT_TRUE(cmdMgr_C::GetInstance()->IsRegistered(c.name));
    GetHeadlessUi()->ClearRecords();
    JsonValue_C args;
    args.SetObject();
    CmdArgAddText(args, u"kmzFile", zqStrW_C::FromUtf8(kmz.string()).GetText());
    CmdArgAddTextArray(args, u"exportPhotoList", {path});
    CmdArgAddInt(args, u"photoSize", 0);
    const std::u16string line = std::u16string(c.name) + u"(" + args.ToText(u"", true).Std() + u");\r\r\n";
    cmdMgr_C::GetInstance()->PlayText(line);
    EXPECT_EQ(cmdMgr_C::GetInstance()->GetLastResult().status, kCmdOk);
    EXPECT_TRUE(c.done(kmz));
  }
}

} // namespace
