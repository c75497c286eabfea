// PhotoRead_test.cpp: reading a photo's facts: what exiv2 reads equals exiftool's "-n"
// reading, the time and position rules (zones, references, orientation of landscape
// photos only, exposure rounding), the exiftool dump when there is no DateTimeOriginal,
// the dump's key matching, and files that are no photos.
#include <cmath>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoTime.h"
#include "platform/ImageLayer.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

// Fixture that builds CPhoto objects directly from generated files.
class PhotoRead : public PhotoTest
{
protected:
  // Biases are in minutes. The constructor does not fail on a bad file, so tests check IsLoaded
  // instead.
  std::unique_ptr<CPhoto> Load(const fs::path& p, int32_t photoBias = 0, int32_t dispBias = 0)
  {
    return std::make_unique<CPhoto>(zqStrW_C::FromUtf8(p.string()), photoBias, dispBias, nullptr);
  }
};

double Num(const std::string& s)
{
  // An empty exiftool reading, meaning the tag is absent, counts as 0. Any other text must parse
  // as a double or std::stod throws.
  return s.empty() ? 0 : std::stod(s);
}

} // namespace

TEST_F(PhotoRead, FactsEqualExiftoolReading)
{
  // The S and W references mean both coordinates should come out negative.
  const fs::path p = MakePhoto(Dir() / "full.jpg", "2008:05:01 14:30:00",
                               {"-Make=Canon", "-Model=EOS 5D", "-Flash=1", "-FocalLength=35.5", "-FNumber=5.6",
                                "-ISO=400", "-ExposureCompensation=-0.7", "-ExposureTime=1/125", "-GPSLatitudeRef=S",
                                "-GPSLatitude=33.876667", "-GPSLongitudeRef=W", "-GPSLongitude=151.2094"});
  auto photo = Load(p);
  ASSERT_TRUE(photo->IsLoaded());
  EXPECT_EQ(photo->GetMake().ToUtf8(), ExifValue(p, "Make"));
  EXPECT_EQ(photo->GetModel().ToUtf8(), ExifValue(p, "Model"));
  EXPECT_NEAR(photo->GetFocalLength(), Num(ExifValue(p, "FocalLength")), 1e-9);
  EXPECT_NEAR(photo->GetFNumber(), Num(ExifValue(p, "FNumber")), 1e-9);
  EXPECT_EQ(photo->GetISO(), static_cast<int>(Num(ExifValue(p, "ISO"))));
  EXPECT_NEAR(photo->GetExposureCompensation(), Num(ExifValue(p, "ExposureCompensation")), 1e-6);
  // Only the two low bits of the Flash value decide whether the flash fired.
  EXPECT_EQ(photo->IsFlashFired(), (static_cast<int>(Num(ExifValue(p, "Flash"))) & 3) != 0);
  // An exposure of 1/125 is stored as its denominator, 125.
  EXPECT_EQ(photo->GetExposure(), 125);
  double lat = 0, lon = 0, alt = 0;
  ASSERT_TRUE(photo->GetPosition(lat, lon, alt));
  EXPECT_TRUE(photo->HasFilePosition());
  // The composite readings already carry the sign from the references.
  EXPECT_NEAR(lat, Num(ExifValue(p, "Composite:GPSLatitude")), 1e-9);
  EXPECT_NEAR(lon, Num(ExifValue(p, "Composite:GPSLongitude")), 1e-9);
  EXPECT_LT(lat, 0);
  EXPECT_LT(lon, 0);
}

TEST_F(PhotoRead, TimesFollowTheZones)
{
  struct Case {
    const char* dto;
    int32_t photoBias, dispBias;
    const char* utc;
    const char* timeText;
    const char* dateText;
  } cases[] = {
    {"2008:05:01 14:30:00", 0, 0, "2008:05:01 14:30:00", "14:30:00", "2008-05-01"},
    {"2008:05:01 14:30:00", -480, 0, "2008:05:01 06:30:00", "06:30:00", "2008-05-01"},
    {"2008:05:02 02:00:00", -480, 0, "2008:05:01 18:00:00", "18:00:00", "2008-05-01"},
    {"2008:05:02 02:00:00", -480, -480, "2008:05:01 18:00:00", "02:00:00", "2008-05-02"},
  };
  int n = 0;
  // UTC is the file time plus photoBias, so 14:30 with -480 gives 06:30. The texts show UTC minus
  // dispBias, so 18:00 on 05-01 with -480 shows 02:00 on 05-02.
  for (const Case& c : cases) {
    auto photo = Load(MakePhoto(Dir() / ("t" + std::to_string(n++) + ".jpg"), c.dto), c.photoBias, c.dispBias);
    ASSERT_TRUE(photo->IsLoaded());
    // GetTime returns the file's own value, untouched by either bias.
    EXPECT_EQ(FormatExifDateTime(photo->GetTime()), c.dto);
    EXPECT_EQ(FormatExifDateTime(photo->GetUTCTime()), c.utc) << c.dto << " " << c.photoBias;
    EXPECT_EQ(photo->GetTimeText().ToUtf8(), c.timeText);
    EXPECT_EQ(photo->GetDateText().ToUtf8(), c.dateText);
    double lat, lon, alt;
    // No GPS tags were written, so there is no position.
    EXPECT_FALSE(photo->GetPosition(lat, lon, alt));
  }
}

TEST_F(PhotoRead, ExposureTimesRoundAsTheGridsShowThem)
{
  struct Case {
    const char* value;
    int32_t exposure;
  } cases[] = {{"1/125", 125}, {"1/60", 60}, {"2", -2}, {"1/8", 10}, {"1/13", 10}, {"1/15", 15}, {"1/4", 0}};
  int n = 0;
  for (const Case& c : cases) {
    auto photo = Load(MakePhoto(Dir() / ("e" + std::to_string(n++) + ".jpg"), "2008:05:01 14:30:00",
                                {std::string("-ExposureTime=") + c.value}));
    EXPECT_EQ(photo->GetExposure(), c.exposure) << c.value;
  }
}

TEST_F(PhotoRead, PositionNeedsBothCoordinatesAndFollowsTheReferences)
{
  struct Case {
    std::vector<std::string> tags;
    bool has;
    double lat, lon;
  } cases[] = {
    {{"-GPSLatitudeRef=S", "-GPSLatitude=33 52 36", "-GPSLongitudeRef=E", "-GPSLongitude=151 12 34"}, true,
     -33.876666666666667, 151.20944444444444},
    {{"-GPSLatitudeRef=N", "-GPSLatitude=10", "-GPSLongitude=20"}, true, 10, 20},
    {{"-GPSLatitudeRef=N", "-GPSLatitude=10"}, false, 0, 0},
    {{"-GPSLatitude=10", "-GPSLongitude=20"}, false, 0, 0},
  };
  int n = 0;
  // 33 52 36 is 33 + 52/60 + 36/3600 = 33.8767, and S negates it. A missing longitude reference
  // still gives a position, but a missing latitude reference or a missing longitude gives none.
  for (const Case& c : cases) {
    auto photo = Load(MakePhoto(Dir() / ("g" + std::to_string(n++) + ".jpg"), "2008:05:01 14:30:00", c.tags));
    double lat = 0, lon = 0, alt = 0;
    EXPECT_EQ(photo->GetPosition(lat, lon, alt), c.has) << n;
    EXPECT_EQ(photo->HasFilePosition(), c.has) << n;
    if (c.has) {
      EXPECT_NEAR(lat, c.lat, 1e-6) << n;
      EXPECT_NEAR(lon, c.lon, 1e-6) << n;
    }
  }
}

TEST_F(PhotoRead, OnlyLandscapePhotosTakeTheirOrientationAndAreTurnedUpright)
{
  const fs::path land = MakePhoto(Dir() / "land.jpg", "2008:05:01 14:30:00", {"-Orientation#=6"}, 64, 48);
  const fs::path portrait = MakePhoto(Dir() / "portrait.jpg", "2008:05:01 14:30:00", {"-Orientation#=6"}, 48, 64);
  // Loading the landscape rewrites the file upright at 48 x 64. It resets the tag to 1 and keeps
  // DateTimeOriginal.
  auto a = Load(land);
  EXPECT_EQ(a->GetOrientation(), 6);
  int w = 0, h = 0;
  ASSERT_TRUE(ZvImage::ReadSize(land.string(), w, h));
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(ExifValue(land, "Orientation"), "1");
  EXPECT_EQ(ExifValue(land, "DateTimeOriginal"), "2008:05:01 14:30:00");
  auto b = Load(portrait);
  // A portrait reports orientation 0, and its file and tag are left as they were.
  EXPECT_EQ(b->GetOrientation(), 0);
  EXPECT_EQ(ExifValue(portrait, "Orientation"), "6");
}

TEST_F(PhotoRead, WithoutDateTimeOriginalTheExiftoolDumpIsRead)
{
  const fs::path p = Dir() / "nodate.jpg";
  MakeImage(p, 64, 48);
  ASSERT_TRUE(Tag(p, {"-Make=Nikon", "-GPSLatitudeRef=N", "-GPSLatitude=48.5", "-GPSLongitudeRef=E", "-GPSLongitude=2.25"}));
  auto photo = Load(p);
  ASSERT_TRUE(photo->IsLoaded());
  // A time of 0 means the photo has no DateTimeOriginal. The make and position here come from the
  // dump.
  EXPECT_EQ(photo->GetTime(), 0u);
  EXPECT_EQ(photo->GetMake().ToUtf8(), "Nikon");
  double lat = 0, lon = 0, alt = 0;
  ASSERT_TRUE(photo->GetPosition(lat, lon, alt));
  EXPECT_NEAR(lat, 48.5, 1e-9);
  EXPECT_NEAR(lon, 2.25, 1e-9);
  {
    // While this object lives exiftool fails, so the undated photo cannot be loaded.
    FailingExiftool stand_in;
    EXPECT_FALSE(Load(p)->IsLoaded());
  }
}

TEST_F(PhotoRead, FilesThatAreNoPhotosAreNotLoaded)
{
  zvtest::WriteFileBytes(Dir() / "text.jpg", "not an image at all");
  zvtest::WriteFileBytes(Dir() / "empty.jpg", "");
  // Text content, an empty file and a missing path are all refused alike.
  EXPECT_FALSE(Load(Dir() / "text.jpg")->IsLoaded());
  EXPECT_FALSE(Load(Dir() / "empty.jpg")->IsLoaded());
  EXPECT_FALSE(Load(Dir() / "missing.jpg")->IsLoaded());
}

TEST(ExifDump, LinesMatchTheirKeyExactly)
{
  struct Case {
    const char* key;
    const char* line;
    const char* value;
  } cases[] = {
    {"Make", "Make                            : Canon", "Canon"},
    {"Make", "  Make:Canon EOS", "Canon EOS"},
    {"GPS Latitude", "GPS Latitude Ref                : N", ""},
    {"GPS Latitude", "GPS Latitude                    : -33.5", "-33.5"},
    {"Make", "make : Canon", ""},
    {"Make", "Make Canon", ""},
  };
  // Keys match exactly and by case. Spaces around the key and the colon are allowed. A "GPS
  // Latitude Ref" line does not answer "GPS Latitude", and a line without a colon gives nothing.
  for (const Case& c : cases)
    EXPECT_EQ(GetExifDumpValue(c.key, c.line), c.value) << c.line;
  ExifDump_C dump;
  for (const char* line : {"Date/Time Original              : 2008:05:01 14:30:00", "GPS Latitude : -33.5",
                           "GPS Longitude : 151.25", "Exposure Time : 0.125", "Flash : 16", "ISO : 200x"})
    dump.TakeLine(line);
  EXPECT_EQ(FormatExifDateTime(dump.time), "2008:05:01 14:30:00");
  EXPECT_TRUE(dump.hasGPS);
  EXPECT_DOUBLE_EQ(dump.latitude, -33.5);
  // 0.125 s maps to 10, the same as 1/8 above.
  EXPECT_EQ(dump.exposure, 10);
  // 16 has neither of the two low bits set.
  EXPECT_FALSE(dump.flash);
  // The leading number is read and the trailing x is ignored.
  EXPECT_EQ(dump.iso, 200);
}

TEST(PhotoTime, ExifDateTextsParseOnlyValidDates)
{
  struct Case {
    const char* text;
    const char* back;
  } cases[] = {{"2008:05:01 14:30:00", "2008:05:01 14:30:00"}, {"2008:5:1 4:3:0", "2008:05:01 04:03:00"},
               {"0000:00:00 00:00:00", ""}, {"", ""}, {"2008:05:01", ""}, {"2008:02:30 00:00:00", ""},
               {"2000:02:29 23:59:59", "2000:02:29 23:59:59"}, {"9999:12:31 23:59:59", "9999:12:31 23:59:59"}};
  for (const Case& c : cases) {
    // 0 means rejected: all-zero, empty, date-only and 30 February. Single-digit fields are
    // accepted and padded. The leap day 2000-02-29 and 9999-12-31 are valid.
    const uint64_t t = ParseExifDateTime(c.text);
    // A rejected text compares as the empty string.
    EXPECT_EQ(t == 0 ? std::string() : FormatExifDateTime(t), c.back) << c.text;
  }
}
