// PhotoBind_test.cpp: binding photos and media to track points by time and grouping them
// on automatic placemarks: the earlier candidate within the maximum difference, photos
// past the last point, no usable time, overlapping tracks, grouping distance, texts that
// travel to the next placemark, placemarks pinned by hand, media joining a user's
// placemark, and the placemarks as sqlite3 reads them from the saved project.
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoTime.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class PhotoBind : public PhotoTest
{
protected:
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  CPhoto* Add(const std::string& name, const std::string& dto)
  {
    return Mgr()->AddPhoto(zqStrW_C::FromUtf8(MakePhoto(Dir() / name, dto).string()));
  }
  static uint64_t WpTime(const qorvWayPoint_C* wp)
  {
    zqTime_S t;
    double s;
    return wp && wp->GetGPSLogData(t, s) ? t.GetCount() : 0;
  }
};

// Metres north of a latitude, in degrees.
double North(double metres)
{
  return metres / 111194.9;
}

} // namespace

TEST_F(PhotoBind, EarlierCandidateWithinTheMaximumWins)
{
  MakeTrack(u"t", {{10, 20, 5, Utc(2008, 5, 1, 6, 29, 50)}, {10.001, 20, 6, Utc(2008, 5, 1, 6, 30, 5)}});
  Mgr()->SetPhotoTimeZone(-480);
  CPhoto* p = Add("a.jpg", "2008:05:01 14:30:00");
  Mgr()->BindPhotosToTracks();
  ASSERT_NE(p->GetBoundWayPoint(), nullptr);
  EXPECT_EQ(WpTime(p->GetBoundWayPoint()), Utc(2008, 5, 1, 6, 29, 50).GetCount());
  double lat, lon, alt;
  ASSERT_TRUE(p->GetPosition(lat, lon, alt));
  EXPECT_DOUBLE_EQ(lat, 10);
  EXPECT_DOUBLE_EQ(alt, 5);
  EXPECT_TRUE(p->IsPositionUnsaved());
  // A photo taken at a point's very time takes that point.
  CPhoto* exact = Add("b.jpg", "2008:05:01 14:30:05");
  Mgr()->BindPhotosToTracks();
  EXPECT_EQ(WpTime(exact->GetBoundWayPoint()), Utc(2008, 5, 1, 6, 30, 5).GetCount());
  EXPECT_EQ(WpTime(p->GetBoundWayPoint()), Utc(2008, 5, 1, 6, 29, 50).GetCount());
}

TEST_F(PhotoBind, PastTheLastPointAndWithoutTime)
{
  MakeTrack(u"t", {{10, 20, 0, Utc(2008, 5, 1, 10, 0, 0)}, {10.1, 20, 0, Utc(2008, 5, 1, 10, 1, 0)}});
  CPhoto* late = Add("late.jpg", "2008:05:01 10:03:00");
  MakeImage(Dir() / "none.jpg", 64, 48); // no DateTimeOriginal: read by exiftool, time 0
  CPhoto* none = Mgr()->AddPhoto(zqStrW_C::FromUtf8((Dir() / "none.jpg").string()));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetTime(), 0u);
  struct Case {
    int32_t maxMinutes;
    bool bound;
  } cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    Mgr()->SetMaxPhotoDiffTime(c.maxMinutes);
    Mgr()->BindPhotosToTracks();
    EXPECT_EQ(late->GetBoundWayPoint() != nullptr, c.bound) << c.maxMinutes;
    if (c.bound)
      EXPECT_EQ(WpTime(late->GetBoundWayPoint()), Utc(2008, 5, 1, 10, 1, 0).GetCount());
    EXPECT_EQ(none->GetBoundWayPoint(), nullptr);
    EXPECT_EQ(none->GetPlacemark(), nullptr);
  }
}

TEST_F(PhotoBind, OverlappingTrackContributesOnlyItsLaterPoints)
{
  MakeTrack(u"first", {{10, 20, 0, Utc(2008, 5, 1, 10, 0, 0)}, {10, 20.5, 0, Utc(2008, 5, 1, 11, 0, 0)}});
  MakeTrack(u"second", {{30, 40, 0, Utc(2008, 5, 1, 10, 30, 0)}, {30, 40.5, 0, Utc(2008, 5, 1, 12, 0, 0)}});
  Mgr()->SetMaxPhotoDiffTime(10);
  CPhoto* p = Add("a.jpg", "2008:05:01 10:31:00");
  CPhoto* q = Add("b.jpg", "2008:05:01 11:55:00");
  Mgr()->BindPhotosToTracks();
  EXPECT_EQ(p->GetBoundWayPoint(), nullptr); // the second track's 10:30 point is ignored
  ASSERT_NE(q->GetBoundWayPoint(), nullptr);
  EXPECT_EQ(WpTime(q->GetBoundWayPoint()), Utc(2008, 5, 1, 12, 0, 0).GetCount());
}

TEST_F(PhotoBind, PhotosGroupWithinTheDistanceAndPlacemarksAreMadeAgain)
{
  const double lat = 45;
  MakeTrack(u"t", {{lat, 7, 0, Utc(2008, 5, 1, 10, 0, 0)},
                   {lat + North(30), 7, 0, Utc(2008, 5, 1, 10, 10, 0)},
                   {lat + North(110), 7, 0, Utc(2008, 5, 1, 10, 20, 0)}});
  Mgr()->SetMaxPhotoDiffTime(1);
  CPhoto* a = Add("a.jpg", "2008:05:01 10:00:00");
  CPhoto* b = Add("b.jpg", "2008:05:01 10:10:00");
  CPhoto* c = Add("c.jpg", "2008:05:01 10:20:00");
  Mgr()->BindPhotosToTracks();
  ASSERT_NE(a->GetPlacemark(), nullptr);
  EXPECT_EQ(a->GetPlacemark(), b->GetPlacemark());
  ASSERT_NE(c->GetPlacemark(), nullptr);
  EXPECT_NE(c->GetPlacemark(), a->GetPlacemark());
  ASSERT_EQ(ListPlacemarks().size(), 2u);
  qorvPOI_C* first = a->GetPlacemark();
  EXPECT_EQ(zqStrW_C(first->GetName()).ToUtf8(), "a.jpg");
  EXPECT_TRUE(IsAutoBindPlacemark(first));
  zqTime_S when;
  ASSERT_TRUE(first->GetTime(when));
  EXPECT_EQ(when, Utc(2008, 5, 1, 10, 0, 0));

  // The user renames the placemark and describes it: the next run keeps both.
  first->SetName(u"Beach", true);
  SetPlacemarkDescriptionText(first, u"Sand");
  Mgr()->BindPhotosToTracks();
  ASSERT_EQ(ListPlacemarks().size(), 2u);
  EXPECT_EQ(zqStrW_C(a->GetPlacemark()->GetName()).ToUtf8(), "Beach");
  EXPECT_EQ(GetPlacemarkDescription(a->GetPlacemark()).ToUtf8(), "Sand");

  // A placemark pinned by hand is never removed, and its photo stays.
  qorvPOI_C* pinned = c->GetPlacemark();
  c->SetPlacemark(pinned, true);
  Mgr()->BindPhotosToTracks();
  EXPECT_EQ(c->GetPlacemark(), pinned);
  EXPECT_TRUE(IsManualBindPlacemark(pinned));
  EXPECT_TRUE(IsAutoBindPlacemark(pinned));
  EXPECT_EQ(ListPlacemarks().size(), 2u);

  // The placemarks as the saved project holds them.
  ASSERT_TRUE(Prj()->Commit());
  const std::string db = PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8() + "/qjuser.poi";
  const std::string rows = zvtest::RunCaptured({"sqlite3", db, "SELECT fName FROM POI ORDER BY fName;"}).out;
  EXPECT_EQ(rows, "Beach\nc.jpg\n");
  const std::string values =
    zvtest::RunCaptured({"sqlite3", db, "SELECT d.fName, v.fValue FROM Val v JOIN ValD d ON v.fEndID = d.fID "
                                        "ORDER BY d.fName, v.fValue;"}).out;
  EXPECT_NE(values.find("manualbind|1"), std::string::npos) << values;
  EXPECT_NE(values.find("Description|Sand"), std::string::npos) << values;
}

TEST_F(PhotoBind, UnboundPhotoWithFilePositionGetsItsUtcTimeAndNoneWithoutPosition)
{
  Mgr()->SetPhotoTimeZone(-480);
  CPhoto* gps = Mgr()->AddPhoto(zqStrW_C::FromUtf8(
    MakePhoto(Dir() / "gps.jpg", "2008:05:01 14:30:00",
              {"-GPSLatitudeRef=N", "-GPSLatitude=12", "-GPSLongitudeRef=E", "-GPSLongitude=34"}).string()));
  CPhoto* bare = Add("bare.jpg", "2008:05:01 15:30:00");
  Mgr()->BindPhotosToTracks();
  ASSERT_NE(gps->GetPlacemark(), nullptr);
  zqTime_S when;
  ASSERT_TRUE(gps->GetPlacemark()->GetTime(when));
  EXPECT_EQ(when, Utc(2008, 5, 1, 6, 30, 0));
  EXPECT_EQ(bare->GetPlacemark(), nullptr);
  // A position given by an earlier binding goes when the photo is no longer bound.
  bare->SetPosition(1, 2, 3);
  Mgr()->BindPhotosToTracks();
  double lat, lon, alt;
  EXPECT_FALSE(bare->GetPosition(lat, lon, alt));
  EXPECT_FALSE(bare->IsPositionUnsaved());
}

TEST_F(PhotoBind, MediaBesideAUsersPlacemarkJoinsIt)
{
  MakeTrack(u"t", {{45, 7, 0, Utc(2008, 5, 1, 10, 0, 0)}});
  qorvPOI_C* mine = CreatePOIObject(Prj(), u"Hut", GetPlaceMarkType(), IntPoint_S(0, 0),
                                    GeoPoint_S(7, 45 + North(20), 0), Prj()->GetGlobalMap(), false);
  const fs::path video = Dir() / "clip.avi";
  zvtest::WriteFileBytes(video, "avi");
  ASSERT_EQ(zvtest::RunCaptured({"touch", "-d", "2008-05-01 10:00:30 UTC", video.string()}).exitCode, 0);
  CMediaFile* m = Mgr()->AddMediaFile(zqStrW_C::FromUtf8(video.string()));
  ASSERT_NE(m, nullptr);
  Mgr()->BindPhotosToTracks();
  EXPECT_NE(m->GetBoundWayPoint(), nullptr);
  EXPECT_EQ(m->GetPlacemark(), mine);
  EXPECT_EQ(ListPlacemarks().size(), 1u);
}
