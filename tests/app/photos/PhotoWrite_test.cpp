// PhotoWrite_test.cpp: writing into photos never damages them: GPS tags and shifted times
// read back by exiftool, every other tag and the scan data unchanged, the exiv2 way when
// exiftool fails, read-only photos and folders left alone with no side file; lossless
// turns equal jpegtran's, the fallback for partial blocks; resized copies and thumbnails.
#include <cmath>
#include <sys/stat.h>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoTime.h"
#include "platform/ImageLayer.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class PhotoWrite : public PhotoTest
{
protected:
  std::unique_ptr<CPhoto> Load(const fs::path& p)
  {
    auto photo = std::make_unique<CPhoto>(zqStrW_C::FromUtf8(p.string()), 0, 0, nullptr);
    EXPECT_TRUE(photo->IsLoaded()) << p;
    return photo;
  }
  std::vector<std::string> Listing() const
  {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir()))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// The tags exiftool lists that may differ after a write of the given groups.
std::map<std::string, std::string> Without(std::map<std::string, std::string> tags, const std::vector<std::string>& keys)
{
  for (auto it = tags.begin(); it != tags.end();) {
    bool drop = it->first.starts_with("[System]");
    for (const std::string& k : keys)
      drop = drop || it->first.starts_with(k);
    it = drop ? tags.erase(it) : std::next(it);
  }
  return tags;
}

// The entropy-coded data as jpegtran passes it through with every marker dropped.
std::string Scan(const fs::path& p)
{
  return zvtest::RunCaptured({"jpegtran", "-copy", "none", p.string()}).out;
}

std::string Pixels(const fs::path& p)
{
  ZvImage::Image_S image;
  EXPECT_TRUE(ZvImage::Load(p.string(), image)) << p;
  return std::string(image.rgb.begin(), image.rgb.end()) + std::to_string(image.width) + "x" +
         std::to_string(image.height);
}

} // namespace

TEST_F(PhotoWrite, GpsTagsReadBackAndNothingElseChanges)
{
  struct Case {
    bool failingExiftool;
    double tolerance;
  } ways[] = {{false, 1e-6}, {true, 0.01 / 3600}};
  for (const Case& way : ways) {
    std::unique_ptr<FailingExiftool> standIn;
    const fs::path p = MakePhoto(Dir() / (way.failingExiftool ? "b.jpg" : "a.jpg"), "2008:05:01 14:30:00",
                                 {"-Make=Canon", "-Model=EOS", "-Artist=Me", "-Orientation#=1"});
    const auto before = ExifAll(p);
    const std::string scan = Scan(p);
    auto photo = Load(p);
    photo->SetPosition(48.858222, 2.2945, 35.5);
    if (way.failingExiftool)
      standIn = std::make_unique<FailingExiftool>();
    ASSERT_TRUE(photo->SaveGPSData());
    standIn.reset();
    EXPECT_FALSE(photo->IsPositionUnsaved());
    EXPECT_TRUE(photo->HasFilePosition());
    EXPECT_NEAR(std::stod(ExifValue(p, "GPSLatitude")), 48.858222, way.tolerance);
    EXPECT_NEAR(std::stod(ExifValue(p, "GPSLongitude")), 2.2945, way.tolerance);
    EXPECT_NEAR(std::stod(ExifValue(p, "GPSAltitude")), 35.5, 0.01);
    EXPECT_EQ(ExifValue(p, "GPSLatitudeRef"), "N");
    EXPECT_EQ(ExifValue(p, "GPSLongitudeRef"), "E");
    EXPECT_EQ(ExifValue(p, "GPSAltitudeRef"), "0");
    EXPECT_EQ(ExifValue(p, "GPSVersionID"), "0 0 2 2");
    EXPECT_EQ(Without(ExifAll(p), {"[GPS]", "[Composite]", "[ExifIFD] ExifVersion"}),
              Without(before, {"[GPS]", "[Composite]", "[ExifIFD] ExifVersion"}));
    EXPECT_EQ(Scan(p), scan);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
}

TEST_F(PhotoWrite, ReferencesAndUnsetAltitude)
{
  struct Case {
    double lat, lon, alt;
    const char *latRef, *lonRef, *altRef;
  } cases[] = {{0, 0, 0, "S", "W", "0"},
               {-33.5, -70.25, -12.5, "S", "W", "1"},
               {10, 20, -5000, "N", "E", ""}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path p = MakePhoto(Dir() / ("r" + std::to_string(n++) + ".jpg"), "2008:05:01 14:30:00",
                                 {"-GPSAltitude=100", "-GPSAltitudeRef=0"});
    auto photo = Load(p);
    photo->SetPosition(c.lat, c.lon, c.alt);
    ASSERT_TRUE(photo->SaveGPSData());
    EXPECT_EQ(ExifValue(p, "GPSLatitudeRef"), c.latRef);
    EXPECT_EQ(ExifValue(p, "GPSLongitudeRef"), c.lonRef);
    EXPECT_EQ(ExifValue(p, "GPSAltitudeRef"), c.altRef) << c.alt;
    if (*c.altRef)
      EXPECT_NEAR(std::stod(ExifValue(p, "GPS:GPSAltitude")), std::fabs(c.alt), 1e-6);
    else
      EXPECT_EQ(ExifValue(p, "GPS:GPSAltitude"), "");
  }
}

TEST_F(PhotoWrite, NothingToWriteLeavesTheFileAlone)
{
  const fs::path p = MakePhoto(Dir() / "a.jpg", "2008:05:01 14:30:00");
  const std::string bytes = zvtest::ReadFileBytes(p);
  auto photo = Load(p);
  EXPECT_TRUE(photo->SaveGPSData());
  photo->SetPosition(1, 2, 3);
  ASSERT_TRUE(photo->SaveGPSData());
  const std::string written = zvtest::ReadFileBytes(p);
  EXPECT_NE(written, bytes);
  EXPECT_TRUE(photo->SaveGPSData());
  EXPECT_EQ(zvtest::ReadFileBytes(p), written);
}

TEST_F(PhotoWrite, ReadOnlyPhotoOrFolderIsKeptWithoutSideFile)
{
  const fs::path sub = Dir() / "ro";
  fs::create_directories(sub);
  const fs::path inRo = MakePhoto(sub / "a.jpg", "2008:05:01 14:30:00");
  const fs::path roFile = MakePhoto(Dir() / "b.jpg", "2008:05:01 14:30:00");
  auto a = Load(inRo);
  auto b = Load(roFile);
  chmod(sub.c_str(), 0555);
  chmod(roFile.c_str(), 0444);
  const std::string bytesA = zvtest::ReadFileBytes(inRo), bytesB = zvtest::ReadFileBytes(roFile);
  for (CPhoto* photo : {a.get(), b.get()}) {
    photo->SetPosition(1, 2, 3);
    EXPECT_FALSE(photo->SaveGPSData());
    EXPECT_TRUE(photo->IsPositionUnsaved());
    EXPECT_FALSE(photo->ShiftTime(36000000000LL));
    EXPECT_EQ(FormatExifDateTime(photo->GetTime()), "2008:05:01 14:30:00");
    EXPECT_FALSE(photo->Rotate(kRotateRight));
  }
  chmod(sub.c_str(), 0755);
  EXPECT_EQ(zvtest::ReadFileBytes(inRo), bytesA);
  EXPECT_EQ(zvtest::ReadFileBytes(roFile), bytesB);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"b.jpg", "ro"}));
  EXPECT_EQ(std::distance(fs::directory_iterator(sub), fs::directory_iterator()), 1);
}

TEST_F(PhotoWrite, ShiftedTimesAreWrittenBothWays)
{
  struct Case {
    int64_t span;
    bool failingExiftool;
    const char* after;
  } cases[] = {{36000000000LL, false, "2008:05:01 15:30:00"},
               {-937840000000LL, false, "2008:04:30 12:26:56"},
               {36000000000LL, true, "2008:05:01 15:30:00"}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path p = MakePhoto(Dir() / ("s" + std::to_string(n++) + ".jpg"), "2008:05:01 14:30:00", {"-Make=Canon"});
    const auto before = ExifAll(p);
    const std::string scan = Scan(p);
    auto photo = Load(p);
    const uint64_t old = photo->GetTime();
    std::unique_ptr<FailingExiftool> standIn;
    if (c.failingExiftool)
      standIn = std::make_unique<FailingExiftool>();
    ASSERT_TRUE(photo->ShiftTime(c.span));
    standIn.reset();
    EXPECT_EQ(static_cast<int64_t>(photo->GetTime() - old), c.span);
    EXPECT_EQ(ExifValue(p, "DateTimeOriginal"), c.after);
    EXPECT_EQ(Without(ExifAll(p), {"[ExifIFD] DateTimeOriginal", "[Composite]"}),
              Without(before, {"[ExifIFD] DateTimeOriginal", "[Composite]"}));
    EXPECT_EQ(Scan(p), scan);
  }
  const fs::path p = MakePhoto(Dir() / "late.jpg", "9999:12:31 23:00:00");
  auto late = Load(p);
  EXPECT_FALSE(late->ShiftTime(36000000000LL * 2));
  EXPECT_EQ(ExifValue(p, "DateTimeOriginal"), "9999:12:31 23:00:00");
}

TEST_F(PhotoWrite, LosslessTurnEqualsJpegtranAndPartialBlocksTakeTheFallback)
{
  const fs::path p = MakePhoto(Dir() / "a.jpg", "2008:05:01 14:30:00", {"-Orientation#=3", "-Make=Canon"}, 64, 48);
  const fs::path ref = Dir() / "ref.jpg";
  ASSERT_EQ(zvtest::RunCaptured({"jpegtran", "-rotate", "90", "-perfect", "-outfile", ref.string(), p.string()}).exitCode, 0);
  auto photo = Load(p);
  ASSERT_TRUE(photo->Rotate(kRotateRight));
  EXPECT_EQ(Pixels(p), Pixels(ref));
  EXPECT_EQ(ExifValue(p, "Orientation"), "1");
  EXPECT_EQ(ExifValue(p, "Make"), "Canon");
  ASSERT_TRUE(photo->Rotate(kRotateLeft));
  const fs::path back = Dir() / "back.jpg";
  zvtest::RunCaptured({"jpegtran", "-rotate", "270", "-perfect", "-outfile", back.string(), ref.string()});
  EXPECT_EQ(Pixels(p), Pixels(back));

  const fs::path odd = MakePhoto(Dir() / "odd.jpg", "2008:05:01 14:30:00", {"-Make=Canon", "-Orientation#=6"}, 4001, 3000);
  auto big = Load(odd); // turned at load, through the fallback
  int w = 0, h = 0;
  ASSERT_TRUE(ZvImage::ReadSize(odd.string(), w, h));
  EXPECT_EQ(w, 3000);
  EXPECT_EQ(h, 4001);
  EXPECT_EQ(ExifValue(odd, "Orientation"), "1");
  EXPECT_EQ(ExifValue(odd, "Make"), "Canon");
  EXPECT_EQ(ExifValue(odd, "DateTimeOriginal"), "2008:05:01 14:30:00");
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.jpg", "back.jpg", "odd.jpg", "ref.jpg"}));
}

TEST_F(PhotoWrite, ResizedCopiesAndThumbnails)
{
  struct Case {
    int w, h, side, cw, ch;
  } cases[] = {{4000, 3000, 800, 800, 600}, {3000, 4000, 800, 600, 800}, {640, 480, 800, 640, 480},
               {4000, 3000, 240, 240, 180}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path p = MakePhoto(Dir() / ("c" + std::to_string(n) + ".jpg"), "2008:05:01 14:30:00",
                                 {"-GPSLatitude=10", "-GPSLatitudeRef=N", "-GPSLongitude=20", "-GPSLongitudeRef=E"},
                                 c.w, c.h);
    auto photo = Load(p);
    const fs::path copy = Dir() / ("copy" + std::to_string(n++) + ".jpg");
    ASSERT_TRUE(photo->SaveResizedCopy(copy.string(), c.side));
    int w = 0, h = 0;
    ASSERT_TRUE(ZvImage::ReadSize(copy.string(), w, h));
    EXPECT_EQ(w, c.cw);
    EXPECT_EQ(h, c.ch);
    EXPECT_EQ(ExifValue(copy, "GPSLatitude"), "10");
    EXPECT_EQ(ExifValue(copy, "DateTimeOriginal"), "2008:05:01 14:30:00");
    if (c.w == 4000 && c.h == 3000) {
      const ZvImage::Image_S* thumb = photo->GetThumbnail(120);
      ASSERT_NE(thumb, nullptr);
      EXPECT_EQ(thumb->width, 160);
      EXPECT_EQ(thumb->height, 120);
    }
  }
  const fs::path p = Dir() / "c0.jpg";
  auto photo = Load(p);
  ASSERT_TRUE(photo->SaveResizedCopy((Dir() / "same.jpg").string(), 0));
  EXPECT_EQ(zvtest::ReadFileBytes(Dir() / "same.jpg"), zvtest::ReadFileBytes(p));
  EXPECT_FALSE(photo->SaveResizedCopy((Dir() / "no" / "such" / "x.jpg").string(), 100));
}
