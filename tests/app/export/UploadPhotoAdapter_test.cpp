// UploadPhotoAdapter_test.cpp: project photos behind the upload interface: the queue's
// defaults from a real photo (file name, the title given, the position of the placemark
// binding made), the resized and full-size copies as exiftool reads them, and the
// Flickr id and address as sqlite3 reads them from the committed project.
#include <gtest/gtest.h>

#include "app/export/UploadPhotoAdapter.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class UploadPhotoAdapter : public PhotoTest
{
protected:
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  CPhoto* Add(const std::string& name, const std::string& dto, int w = 64, int h = 48)
  {
    return Mgr()->AddPhoto(zqStrW_C::FromUtf8(MakePhoto(Dir() / name, dto, {}, w, h).string()));
  }
};

} // namespace

TEST_F(UploadPhotoAdapter, QueueDefaultsComeFromThePhotoAndItsPlacemark)
{
  MakeTrack(u"t", {{47.25, 8.5, 400, Utc(2008, 5, 1, 6, 30, 0)}, {47.2501, 8.5001, 400, Utc(2008, 5, 1, 6, 30, 10)}});
  CPhoto* bound = Add("bound.jpg", "2008:05:01 06:30:00");
  CPhoto* loose = Add("loose.jpg", "2011:01:01 00:00:00");
  ASSERT_TRUE(bound && loose);
  bound->SetName(u"Summit");
  Mgr()->BindPhotosToTracks();
  ASSERT_NE(bound->GetPlacemark(), nullptr);

  const auto photos = MakeUploadPhotos(*Mgr());
  ASSERT_EQ(photos.size(), 2u); // by time: bound first
  EXPECT_EQ(photos[0]->GetPhoto(), bound);
  UploadQueue_C queue;
  queue.Rebuild({photos[0].get(), photos[1].get()});
  queue.WriteDefaultsOnce();
  const FlickrUploadParam_S& a = queue.Items()[0].param;
  EXPECT_EQ(a.title.ToUtf8(), "bound.jpg");
  EXPECT_EQ(a.description.ToUtf8(), "Summit");
  EXPECT_NEAR(a.latitude, 47.25, 1e-9);
  EXPECT_NEAR(a.longitude, 8.5, 1e-9);
  const FlickrUploadParam_S& b = queue.Items()[1].param;
  EXPECT_EQ(b.title.ToUtf8(), "loose.jpg");
  EXPECT_EQ(b.latitude, 0.0); // no placemark: no position
  EXPECT_EQ(b.longitude, 0.0);
}

TEST_F(UploadPhotoAdapter, CopiesAreResizedOrWholeAndTheOriginalStays)
{
  CPhoto* photo = Add("big.jpg", "2008:05:01 06:30:00", 640, 480);
  ASSERT_TRUE(photo);
  const std::string before = zvtest::ReadFileBytes(Dir() / "big.jpg");
  CPhotoUpload_C up(photo);
  ASSERT_TRUE(up.SaveResizedCopy((Dir() / "small.jpg").string(), 500));
  EXPECT_EQ(ExifValue(Dir() / "small.jpg", "ImageSize"), "500 375");
  // -1 (full size) and 0 both give the file byte for byte.
  for (int32_t edge : {-1, 0}) {
    const fs::path copy = Dir() / ("full" + std::to_string(edge) + ".jpg");
    ASSERT_TRUE(up.SaveResizedCopy(copy.string(), edge));
    EXPECT_EQ(zvtest::ReadFileBytes(copy), before);
  }
  EXPECT_EQ(zvtest::ReadFileBytes(Dir() / "big.jpg"), before);
}

TEST_F(UploadPhotoAdapter, FlickrInfoLandsOnThePhotosFileRecord)
{
  CPhoto* photo = Add("a.jpg", "2008:05:01 06:30:00");
  ASSERT_TRUE(photo && photo->GetLinkObject());
  CPhotoUpload_C up(photo);
  PrjMgrDoc_V* doc = PrjMgr_C::GetInstance()->GetActiveDoc();
  ASSERT_TRUE(doc);
  doc->SetModifiedFlag(false);
  up.SetFlickrInfo(u"72157", u"https://live.example/72157_m.jpg");
  EXPECT_TRUE(doc->IsModified()); // closing the project asks to save them
  ASSERT_TRUE(Prj()->Commit());
  const std::string db = PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8() + "/qjuser.poi";
  EXPECT_EQ(zvtest::RunCaptured({"sqlite3", db, "SELECT fName, fValue FROM PropText WHERE fName LIKE 'flickr%' ORDER BY fName;"}).out,
            "flickrID|72157\nflickrSrc|https://live.example/72157_m.jpg\n");
  // A photo without a file record stores nothing and does not fail.
  qorvFile_C* record = photo->GetLinkObject();
  photo->SetLinkObject(nullptr);
  up.SetFlickrInfo(u"1", u"https://x/1.jpg");
  photo->SetLinkObject(record);
}

// The lists take the camera's thumbnail when it has the photo's shape, else one made
// from the photo itself.
TEST_F(UploadPhotoAdapter, ListThumbnailIsTheCamerasWhenItHasThePhotosShape)
{
  MakeImage(Dir() / "blue.jpg", 160, 120, "blue");
  struct Case {
    const char* name;
    int w, h;
    bool embed;
    bool cameras; // the embedded (blue) thumbnail, else the photo's own
  };
  const Case cases[] = {
      {"same.jpg", 640, 480, true, true},
      {"none.jpg", 640, 480, false, false},
      {"wide.jpg", 600, 400, true, false}, // a 4:3 thumbnail of a 3:2 photo
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPhoto* photo = Add(c.name, "2008:05:01 06:30:00", c.w, c.h);
    ASSERT_TRUE(photo);
    if (c.embed)
      ASSERT_TRUE(Tag(Dir() / c.name, {"-ThumbnailImage<=" + (Dir() / "blue.jpg").string()}));
    CPhotoUpload_C up(photo);
    const ZvImage::Image_S* thumb = up.GetThumbnail(100);
    ASSERT_TRUE(thumb);
    if (!c.cameras) {
      EXPECT_EQ(thumb, photo->GetThumbnail(100));
      continue;
    }
    EXPECT_EQ(thumb->width, 160);
    EXPECT_EQ(thumb->height, 120);
    const size_t mid = (static_cast<size_t>(thumb->height / 2) * thumb->width + thumb->width / 2) * 3;
    EXPECT_TRUE(thumb->rgb[mid + 2] > 150 && thumb->rgb[mid] < 100); // blue, not the photo's red-blue
    EXPECT_EQ(up.GetThumbnail(100), thumb); // kept
  }
}
