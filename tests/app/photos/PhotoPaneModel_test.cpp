// PhotoPaneModel_test.cpp: what the photo panes show and start with, without windows:
// the grid's rows and texts over generated photos (and rows left over from before a
// removal), the property texts, the shift dialog's start state and read-back, and the
// strip's thumbnail pool (sizes, the small copy, unreadable files, dropped entries).
#include <atomic>
#include <fstream>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoGridModel_C.h"
#include "app/photos/PhotoThumbPool_C.h"
#include "app/photos/ShiftTimeDlgModel.h"
#include "base/util/GeoCoord_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

std::string U8(const zqStrW_C& s)
{
  return s.ToUtf8();
}

TEST(PhotoGridText, ExposureFocalLengthAndCoordinates)
{
  const std::pair<int32_t, const char*> exposures[] = {{125, "1/125 sec"}, {-2, "2 sec"}, {0, "0 sec"}, {1, "1/1 sec"}};
  for (const auto& [n, text] : exposures)
    EXPECT_EQ(U8(PhotoExposureText(n)), text) << n;
  EXPECT_EQ(U8(PhotoFocalLengthText(6.3)), "6 mm");
  EXPECT_EQ(U8(PhotoFocalLengthText(6.9)), "6 mm");
  // LatLongUnit 0: degrees, minutes, seconds, hemisphere; any other: "%c" and the sign.
  EXPECT_EQ(U8(PhotoCoordText(48.8584, GeoCoord_C::kLatitude, 0)), "48\xC2\xB0" "51'30\"N");
  EXPECT_EQ(U8(PhotoCoordText(-2.2945, GeoCoord_C::kLongitude, 0)), "2\xC2\xB0" "17'40\"W");
  EXPECT_EQ(U8(PhotoCoordText(48.8584, GeoCoord_C::kLatitude, 1)), "48.858400\xC2\xB0");
  EXPECT_EQ(U8(PhotoCoordText(-2.2945, GeoCoord_C::kLongitude, 1)), "-2.294500\xC2\xB0");
}

class PhotoPaneModel : public PhotoTest
{
protected:
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  CPhoto* Add(const std::string& name, const std::string& when, const std::vector<std::string>& tags = {}, int w = 64,
              int h = 48)
  {
    return Mgr()->AddPhoto(zqStrW_C::FromUtf8(MakePhoto(Dir() / name, when, tags, w, h).string()));
  }
};

TEST_F(PhotoPaneModel, GridRowsFollowTheListAndShowTheFilePosition)
{
  Add("late.jpg", "2009:06:01 12:00:00");
  CPhoto* gps = Add("gps.jpg", "2009:06:01 10:00:00",
                    {"-GPSLatitudeRef=N", "-GPSLatitude=48.5", "-GPSLongitudeRef=E", "-GPSLongitude=2.25"});
  ASSERT_NE(gps, nullptr);
  PhotoGridModel_C model;
  model.Fill(*Mgr(), 0);
  ASSERT_EQ(model.Rows().size(), 2u);
  const auto& first = model.Rows()[0].cells;
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColName]), "gps.jpg");
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColDate]), U8(gps->GetDateText()) + " " + U8(gps->GetTimeText()));
  // A position in the file without a placemark: "V" and three empty cells.
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColTagged]), "V");
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColPlacemark]), "");
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColLat]), "");
  EXPECT_EQ(U8(first[PhotoGridModel_C::kColLon]), "");
  EXPECT_EQ(U8(model.Rows()[1].cells[PhotoGridModel_C::kColName]), "late.jpg");
  EXPECT_EQ(U8(model.Rows()[1].cells[PhotoGridModel_C::kColTagged]), "-");
  EXPECT_EQ(model.RowOf(gps), 0);
  EXPECT_EQ(model.PhotoAt(0, *Mgr()), gps);
  EXPECT_EQ(model.PhotoAt(2, *Mgr()), nullptr);
  EXPECT_EQ(model.PhotoAt(-1, *Mgr()), nullptr);
}

TEST_F(PhotoPaneModel, RowsLeftFromBeforeARemovalGiveNoPhoto)
{
  CPhoto* a = Add("a.jpg", "2009:06:01 10:00:00");
  Add("b.jpg", "2009:06:01 11:00:00");
  PhotoGridModel_C model;
  model.Fill(*Mgr(), 0);
  Mgr()->RemovePhoto(a);
  // Regression: a hidden pane's rows kept the deleted photo's pointer.
  EXPECT_EQ(model.PhotoAt(0, *Mgr()), nullptr);
  EXPECT_NE(model.PhotoAt(1, *Mgr()), nullptr);
}

TEST_F(PhotoPaneModel, PropertyTextsOfATaggedPhotoAndNone)
{
  CPhoto* p = Add("cam.jpg", "2009:06:01 10:00:00",
                  {"-Make=Acme", "-Model=Snap 2", "-ExifIFD:Flash#=1", "-FocalLength=6.3", "-ExposureTime=1/125",
                   "-FNumber=2.8", "-ISO=200", "-ExposureCompensation=-0.7"});
  ASSERT_NE(p, nullptr);
  const auto v = PhotoPropValues(p);
  const char* const expected[kPhotoPropRows] = {"cam.jpg", nullptr, "Acme", "Snap 2", "Yes",
                                                "6 mm", "1/125 sec", "f/2.8", "200", "-0.7"};
  for (size_t i = 0; i < kPhotoPropRows; ++i)
    if (expected[i])
      EXPECT_EQ(U8(v[i]), expected[i]) << "row " << i;
  EXPECT_EQ(U8(v[1]), U8(PhotoDateTimeText(*p)));
  for (const zqStrW_C& text : PhotoPropValues(nullptr))
    EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(PhotoPropCaptionIds().front(), 102u);
  EXPECT_EQ(PhotoPropCaptionIds().back(), 113u);
}

TEST_F(PhotoPaneModel, ShiftDialogStartsWithTheCameraModelsInListOrder)
{
  Add("1.jpg", "2009:06:01 10:00:00", {"-Model=Beta"});
  Add("2.jpg", "2009:06:01 11:00:00");
  Add("3.jpg", "2009:06:01 12:00:00", {"-Model=Alpha"});
  Add("4.jpg", "2009:06:01 13:00:00", {"-Model=Beta"});
  const ShiftTimeStart_S s = ShiftTimeStartState(ShiftTimeFields_S(), *Mgr());
  for (const zqStrW_C& box : s.boxes)
    EXPECT_EQ(U8(box), "0");
  ASSERT_EQ(s.cameras.size(), 2u);
  EXPECT_EQ(U8(s.cameras[0]), "Beta");
  EXPECT_EQ(U8(s.cameras[1]), "Alpha");
  EXPECT_EQ(s.cameraSelection, 0);
  EXPECT_TRUE(s.plusChecked);
  EXPECT_TRUE(s.rules.checked[0]);
  EXPECT_FALSE(s.rules.comboEnabled);
}

TEST(ShiftTimeDlgModel, RuleButtonsAndReadBack)
{
  ASSERT_TRUE(ShiftTimeRuleButtons(2));
  EXPECT_TRUE(ShiftTimeRuleButtons(2)->comboEnabled);
  EXPECT_TRUE(ShiftTimeRuleButtons(2)->checked[2]);
  EXPECT_FALSE(ShiftTimeRuleButtons(1)->comboEnabled);
  EXPECT_TRUE(ShiftTimeRuleButtons(1)->checked[1]);
  EXPECT_FALSE(ShiftTimeRuleButtons(3).has_value());
  EXPECT_FALSE(ShiftTimeRuleButtons(-1).has_value());

  ShiftTimeFields_S f;
  f.camera = u"Kept";
  const zqStrW_C chosen(u"Beta");
  // Empty boxes give 0; the camera is read only for rule 2.
  ShiftTimeReadBack(f, {zqStrW_C(), zqStrW_C(u"90"), zqStrW_C(u"007"), zqStrW_C(u"5")}, &chosen);
  EXPECT_EQ(f.days, 0);
  EXPECT_EQ(f.hours, 90);
  EXPECT_EQ(f.minutes, 7);
  EXPECT_EQ(f.seconds, 5);
  EXPECT_EQ(U8(f.camera), "Kept");
  f.rule = 2;
  ShiftTimeReadBack(f, {}, nullptr);
  EXPECT_EQ(U8(f.camera), "Kept"); // no selection: kept
  ShiftTimeReadBack(f, {}, &chosen);
  EXPECT_EQ(U8(f.camera), "Beta");
}

TEST_F(PhotoPaneModel, ViewImageIsDecodedNoLargerThanItsBoundNeeds)
{
  CPhoto* p = Add("big.jpg", "2009:06:01 10:00:00", {}, 1600, 1200);
  ASSERT_NE(p, nullptr);
  // A 640 x 480 screen: 1/2 (800 x 600) is the smallest of the decoder's eighths that
  // covers it.
  const ZvImage::Image_S* bounded = p->GetViewImage(640, 480);
  ASSERT_NE(bounded, nullptr);
  EXPECT_EQ(bounded->width, 800);
  EXPECT_EQ(bounded->height, 600);
  // A screen larger than the photo, or none: the whole photo.
  EXPECT_EQ(p->GetViewImage(4000, 3000)->width, 1600);
  EXPECT_EQ(p->GetViewImage()->width, 1600);
  // Turning the photo lets the held image go: the next one is read from the turned file
  // (1200 x 1600 fitted is 360 x 480: 3/8 covers it).
  ASSERT_TRUE(Mgr()->RotatePhoto(p, kRotateRight));
  const ZvImage::Image_S* turned = p->GetViewImage(640, 480);
  EXPECT_EQ(turned->width, 450);
  EXPECT_EQ(turned->height, 600);
}

// ---- Thumbnail pool ----

TEST_F(PhotoPaneModel, ThumbnailsAreMadeOffTheCallerAndKeptByPath)
{
  const fs::path portrait = MakePhoto(Dir() / "p.jpg", "2009:06:01 10:00:00", {}, 480, 640);
  const fs::path pano = MakePhoto(Dir() / "w.jpg", "2009:06:01 10:00:00", {}, 1200, 300);
  std::atomic<int> ready{0}; // outlives the pool's workers
  PhotoThumbPool_C pool(2);
  pool.SetReadyCallback([&] { ++ready; });
  EXPECT_EQ(pool.Get(portrait.string(), "", 80), nullptr); // queued
  EXPECT_EQ(pool.Get(pano.string(), "", 80), nullptr);
  pool.WaitIdle();
  const PhotoThumbPool_C::Image a = pool.Get(portrait.string(), "", 80);
  const PhotoThumbPool_C::Image b = pool.Get(pano.string(), "", 80);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->width, 57);
  EXPECT_EQ(a->height, 76);
  EXPECT_EQ(b->width, 101);
  EXPECT_EQ(b->height, 25);
  EXPECT_EQ(ready.load(), 2);
  EXPECT_EQ(pool.CachedCount(), 2u);
  // Kept: asking again makes nothing.
  EXPECT_EQ(pool.Get(portrait.string(), "", 80), a);
  pool.WaitIdle();
  EXPECT_EQ(ready.load(), 2);
}

TEST_F(PhotoPaneModel, ThumbnailComesFromTheSmallCopyWhenLargeEnough)
{
  const fs::path photo = Dir() / "big.jpg";
  const fs::path small = Dir() / "p1.jpg";
  MakeImage(photo, 640, 480, "red");
  ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "160x120", "xc:lime", small.string()}).exitCode, 0);
  const ZvImage::Image_S fromSmall = PhotoThumbPool_C::MakeThumbnail(photo.string(), small.string(), 80);
  ASSERT_FALSE(fromSmall.IsEmpty());
  EXPECT_EQ(fromSmall.width, 101);
  EXPECT_GT(fromSmall.rgb[1], 200); // green: the small copy
  EXPECT_LT(fromSmall.rgb[0], 60);
  // A strip higher than the copy reads the photo itself.
  const ZvImage::Image_S fromPhoto = PhotoThumbPool_C::MakeThumbnail(photo.string(), small.string(), 200);
  ASSERT_FALSE(fromPhoto.IsEmpty());
  EXPECT_EQ(fromPhoto.height, 196);
  EXPECT_GT(fromPhoto.rgb[0], 150); // red end of the gradient
}

TEST_F(PhotoPaneModel, UnreadableFileGivesAnEmptyThumbnailAndDropMakesItAgain)
{
  const fs::path broken = Dir() / "broken.jpg";
  { std::ofstream(broken) << "not a jpeg"; }
  PhotoThumbPool_C pool(1);
  pool.Get(broken.string(), "", 80);
  pool.WaitIdle();
  const PhotoThumbPool_C::Image none = pool.Get(broken.string(), "", 80);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->IsEmpty());
  // The file is fixed (turned, replaced): dropping the entry makes it again.
  MakeImage(broken, 48, 64);
  pool.Drop(broken.string());
  EXPECT_EQ(pool.Get(broken.string(), "", 80), nullptr);
  pool.WaitIdle();
  const PhotoThumbPool_C::Image again = pool.Get(broken.string(), "", 80);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->height, 76);
  pool.Clear();
  EXPECT_EQ(pool.CachedCount(), 0u);
}

TEST_F(PhotoPaneModel, ClearingWhileWorkersRunKeepsNoStaleThumbnail)
{
  std::vector<fs::path> photos;
  for (int i = 0; i < 12; ++i)
    photos.push_back(MakePhoto(Dir() / ("s" + std::to_string(i) + ".jpg"), "2009:06:01 10:00:00", {}, 320, 240));
  PhotoThumbPool_C pool(3);
  for (const fs::path& p : photos)
    pool.Get(p.string(), "", 80);
  pool.Clear(); // queued work is cancelled, running work is discarded
  pool.WaitIdle();
  EXPECT_EQ(pool.CachedCount(), 0u);
}

} // namespace
