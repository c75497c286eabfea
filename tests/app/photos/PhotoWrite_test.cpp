// PhotoWrite_test.cpp: writing into photos never damages them: GPS tags and shifted times
// read back by exiftool, every other tag and the scan data unchanged, the exiv2 way when
// exiftool fails, read-only photos and folders left alone with no side file; lossless
// turns equal jpegtran's, none where a turn can not be exact (the Orientation tag turns
// what is shown); real camera photos; phone photos keeping what follows their image
// (a Samsung trailer, a second image, an MPF index) through turns and writes; resized
// copies and thumbnails, and copies onto a full disk.
#include <cerrno>
#include <cmath>
#include <sys/stat.h>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoSideFile.h"
#include "app/photos/PhotoTime.h"
#include "platform/ImageLayer.h"
#include "platform/JpegLayout.h"
#include "tests/app/photos/PhotoTestUtil.h"
#include "tests/support/SmallDisk.h"

using namespace phototest;

namespace
{

class PhotoWrite : public PhotoTest
{
protected:
  // The photo is returned even when it failed to load, so the test goes on after the failed
  // expectation.
  std::unique_ptr<CPhoto> Load(const fs::path& p)
  {
    auto photo = std::make_unique<CPhoto>(zqStrW_C::FromUtf8(p.string()), 0, 0, nullptr);
    EXPECT_TRUE(photo->IsLoaded()) << p;
    return photo;
  }
  // Sorted names let a test compare the exact folder contents, which shows that no side, backup or
  // temporary file was left next to the photos.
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
  // "[System]" tags are always dropped because file dates and sizes change on any write; the keys
  // are prefixes, so "[Composite]" drops that whole group.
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
  // The output keeps no metadata, so two photos whose compressed image data is the same give the
  // same text even when their tags differ.
  return zvtest::RunCaptured({"jpegtran", "-copy", "none", p.string()}).out;
}

std::string Pixels(const fs::path& p)
{
  ZvImage::Image_S image;
  EXPECT_TRUE(ZvImage::Load(p.string(), image)) << p;
  // The size is appended, so the same RGB bytes arranged in another shape, as after a turn, do not
  // compare equal.
  return std::string(image.rgb.begin(), image.rgb.end()) + std::to_string(image.width) + "x" +
         std::to_string(image.height);
}

// The bytes of a JPEG's EXIF segments (its APP1 segments, markers and lengths counted).
uint64_t ExifSegmentBytes(const std::string& jpeg)
{
  uint64_t bytes = 0;
  // Starts after the two-byte start-of-image marker and walks segment by segment, stopping at the
  // first byte that is not 0xFF or when fewer than four bytes remain.
  for (size_t at = 2; at + 4 <= jpeg.size() && static_cast<unsigned char>(jpeg[at]) == 0xFF;) {
    const unsigned char marker = static_cast<unsigned char>(jpeg[at + 1]);
    if (marker == 0xDA) // the scan data: no segments after it
      break;
    // The big-endian length counts itself but not the two marker bytes, so an APP1 with length
    // 0x1000 adds 4098 bytes, and the next segment starts that far on.
    const size_t length = (static_cast<unsigned char>(jpeg[at + 2]) << 8) | static_cast<unsigned char>(jpeg[at + 3]);
    if (marker == 0xE1)
      bytes += 2 + length;
    at += 2 + length;
  }
  return bytes;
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
    // The failing exiftool is set up only after Load and removed right after the save, because the
    // checks below read the file with the real exiftool.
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
    EXPECT_EQ(ExifValue(p, "GPSVersionID"), "2 2 0 0");
    // Apart from the GPS group, the composite values derived from it and ExifVersion, every tag
    // must read back exactly as before the write.
    EXPECT_EQ(Without(ExifAll(p), {"[GPS]", "[Composite]", "[ExifIFD] ExifVersion"}),
              Without(before, {"[GPS]", "[Composite]", "[ExifIFD] ExifVersion"}));
    EXPECT_EQ(Scan(p), scan);
  }
  // Only the two photos remain, so neither way left a side or backup file.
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
    // With an expected reference, the altitude is checked against the absolute value; without one,
    // the altitude tag must be gone, so the 100 written by MakePhoto did not survive.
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
  // With no position set, the save has nothing to write and still reports success.
  EXPECT_TRUE(photo->SaveGPSData());
  photo->SetPosition(1, 2, 3);
  ASSERT_TRUE(photo->SaveGPSData());
  const std::string written = zvtest::ReadFileBytes(p);
  EXPECT_NE(written, bytes);
  // A third save with nothing new must leave the bytes exactly as the second save wrote them, so
  // an unchanged position is not written again.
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
  // Permissions are taken away only after both photos loaded; the folder can no longer take a new
  // file, and the second photo can no longer be written.
  chmod(sub.c_str(), 0555);
  chmod(roFile.c_str(), 0444);
  const std::string bytesA = zvtest::ReadFileBytes(inRo), bytesB = zvtest::ReadFileBytes(roFile);
  for (CPhoto* photo : {a.get(), b.get()}) {
    photo->SetPosition(1, 2, 3);
    EXPECT_FALSE(photo->SaveGPSData());
    EXPECT_TRUE(photo->IsPositionUnsaved());
    // A one-hour shift, in the same units as GetTime, must be refused, and the photo's time must
    // still read as before.
    EXPECT_FALSE(photo->ShiftTime(36000000000LL));
    EXPECT_EQ(FormatExifDateTime(photo->GetTime()), "2008:05:01 14:30:00");
    EXPECT_FALSE(photo->Rotate(kRotateRight));
  }
  // The folder is made writable again so the temporary folder can be removed after the test.
  chmod(sub.c_str(), 0755);
  EXPECT_EQ(zvtest::ReadFileBytes(inRo), bytesA);
  EXPECT_EQ(zvtest::ReadFileBytes(roFile), bytesB);
  EXPECT_EQ(Listing(), (std::vector<std::string>{"b.jpg", "ro"}));
  // The read-only folder holds only its photo, so no side file was made there.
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
    // The difference is cast to signed so a backward shift compares equal to its negative span.
    EXPECT_EQ(static_cast<int64_t>(photo->GetTime() - old), c.span);
    EXPECT_EQ(ExifValue(p, "DateTimeOriginal"), c.after);
    EXPECT_EQ(Without(ExifAll(p), {"[ExifIFD] DateTimeOriginal", "[Composite]"}),
              Without(before, {"[ExifIFD] DateTimeOriginal", "[Composite]"}));
    EXPECT_EQ(Scan(p), scan);
  }
  const fs::path p = MakePhoto(Dir() / "late.jpg", "9999:12:31 23:00:00");
  auto late = Load(p);
  // Two hours after 9999:12:31 23:00:00 runs past the last year the four-digit EXIF date can hold,
  // so the shift is refused and the tag stays.
  EXPECT_FALSE(late->ShiftTime(36000000000LL * 2));
  EXPECT_EQ(ExifValue(p, "DateTimeOriginal"), "9999:12:31 23:00:00");
}

// A turn changes orientation and size tags only; every other tag (maker note included)
// reads back equal.
const std::vector<std::string> kTurnTags = {"[IFD0] Orientation", "[ExifIFD] ExifImageWidth", "[ExifIFD] ExifImageHeight",
                                            "[File] ImageWidth", "[File] ImageHeight", "[Composite] ImageSize",
                                            "[Composite] Megapixels", "[IFD1] ThumbnailOffset", "[IFD1] StripOffsets",
                                            "[Composite]"};

std::string Jpegtran(const fs::path& p, const fs::path& out, const char* rotate)
{
  // -perfect makes jpegtran fail when the turn cannot be exact; a failure returns a fixed text
  // that no pixel string will match.
  const auto r = zvtest::RunCaptured({"jpegtran", "-perfect", "-rotate", rotate, "-outfile", out.string(), p.string()});
  return r.exitCode == 0 ? Pixels(out) : std::string("jpegtran failed");
}

TEST_F(PhotoWrite, UprightAtLoadIsAnExactLosslessTurnOrNone)
{
  struct Case {
    const char* name;
    int w, h, orientation;
    bool exact;
    const char* jpegtranRotate;
  } cases[] = {{"held-left.jpg", 64, 48, 8, true, "270"},
               {"held-right.jpg", 64, 48, 6, true, "90"},
               {"partial.jpg", 64, 49, 6, false, ""}};
  for (const Case& c : cases) {
    const fs::path p = MakePhoto(Dir() / c.name, "2008:05:01 14:30:00",
                                 {"-Make=Canon", "-FocalLength=6.3", "-MaxApertureValue=2.8", "-ExifImageWidth=" +
                                  std::to_string(c.w), "-ExifImageHeight=" + std::to_string(c.h),
                                  "-Orientation#=" + std::to_string(c.orientation)},
                                 c.w, c.h);
    const auto before = ExifAll(p);
    const std::string bytes = zvtest::ReadFileBytes(p);
    const std::string expected = c.exact ? Jpegtran(p, Dir() / "ref.jpg", c.jpegtranRotate) : "";
    auto photo = Load(p);
    if (c.exact) {
      // For an exact case, loading itself must have turned the file: its pixels equal jpegtran's,
      // Orientation is 1 and the width and height tags are swapped.
      EXPECT_EQ(Pixels(p), expected) << c.name;
      EXPECT_EQ(ExifValue(p, "Orientation"), "1");
      EXPECT_EQ(ExifValue(p, "ExifImageWidth"), std::to_string(c.h));
      EXPECT_EQ(ExifValue(p, "ExifImageHeight"), std::to_string(c.w));
      EXPECT_EQ(photo->GetShownOrientation(), 1);
    } else {
      // Where no exact turn exists, loading leaves the file byte for byte unchanged and reports
      // the tag's orientation as the one shown.
      EXPECT_EQ(zvtest::ReadFileBytes(p), bytes) << c.name;
      EXPECT_EQ(photo->GetShownOrientation(), c.orientation);
    }
    EXPECT_EQ(Without(ExifAll(p), kTurnTags), Without(before, kTurnTags)) << c.name;
    // Shown upright either way.
    const ZvImage::Image_S* view = photo->GetViewImage();
    ASSERT_NE(view, nullptr);
    // The view image is upright either way, so its width is the file's height before the turn and
    // its height the width.
    EXPECT_EQ(view->width, c.h) << c.name;
    EXPECT_EQ(view->height, c.w) << c.name;
    // The reference file is removed so the final listing holds only the photos.
    fs::remove(Dir() / "ref.jpg");
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"held-left.jpg", "held-right.jpg", "partial.jpg"}));
}

TEST_F(PhotoWrite, AWarningOfTheJpegLibraryIsNoReasonToReencode)
{
  // Extraneous bytes before the end marker: libjpeg warns, jpegtran turns it exactly.
  const fs::path p = MakePhoto(Dir() / "phone.jpg", "2008:05:01 14:30:00", {"-Orientation#=8", "-Make=Canon"}, 64, 48);
  std::string bytes = zvtest::ReadFileBytes(p);
  ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
  // Three extra bytes go right before the end marker; the ASSERT above makes sure the last two
  // bytes are that marker.
  bytes.insert(bytes.size() - 2, "\x12\x34\x56");
  zvtest::WriteFileBytes(p, bytes);
  const auto before = ExifAll(p);
  const std::string expected = Jpegtran(p, Dir() / "ref.jpg", "270");
  auto photo = Load(p);
  EXPECT_EQ(Pixels(p), expected);
  EXPECT_EQ(ExifValue(p, "Orientation"), "1");
  EXPECT_EQ(Without(ExifAll(p), kTurnTags), Without(before, kTurnTags));
}

TEST_F(PhotoWrite, RotateTurnsWhatIsShownLosslesslyOrByTheOrientationTag)
{
  const fs::path p = MakePhoto(Dir() / "a.jpg", "2008:05:01 14:30:00", {"-Make=Canon"}, 64, 48);
  const std::string right = Jpegtran(p, Dir() / "ref.jpg", "90");
  const std::string original = Pixels(p);
  auto photo = Load(p);
  // A right turn then a left one must give back the original pixels exactly, so the lossless path
  // loses nothing across two turns.
  ASSERT_TRUE(photo->Rotate(kRotateRight));
  EXPECT_EQ(Pixels(p), right);
  ASSERT_TRUE(photo->Rotate(kRotateLeft));
  EXPECT_EQ(Pixels(p), original);

  // Partial blocks: no exact turn exists; the pixels stay, the tag turns what is shown.
  struct Step {
    int32_t transform;
    const char* orientation;
  } steps[] = {{kRotateRight, "6"}, {kRotateRight, "3"}, {kRotateLeft, "6"}, {kRotateLeft, "1"}};
  const fs::path odd = MakePhoto(Dir() / "odd.jpg", "2008:05:01 14:30:00", {"-Make=Canon", "-Orientation#=1"}, 65, 49);
  const auto before = ExifAll(odd);
  const std::string scan = Scan(odd);
  auto oddPhoto = Load(odd);
  for (const Step& step : steps) {
    ASSERT_TRUE(oddPhoto->Rotate(step.transform));
    EXPECT_EQ(ExifValue(odd, "Orientation"), step.orientation);
    EXPECT_EQ(Scan(odd), scan);
    EXPECT_EQ(Without(ExifAll(odd), kTurnTags), Without(before, kTurnTags));
  }
}

TEST_F(PhotoWrite, OrientationArithmetic)
{
  // Orientation shown, then turned clockwise: 1 -> 6 -> 3 -> 8 -> 1; the mirrored ones
  // 2 -> 7 -> 4 -> 5 -> 2.
  const int clockwise[9] = {0, 6, 7, 8, 5, 2, 3, 4, 1};
  // Each orientation from 1 to 8 is checked in both directions, so the two turns are each other's
  // inverse.
  for (int o = 1; o <= 8; ++o) {
    EXPECT_EQ(ZvImage::TurnedOrientation(o, true), clockwise[o]) << o;
    EXPECT_EQ(ZvImage::TurnedOrientation(clockwise[o], false), o) << o;
  }
}

TEST_F(PhotoWrite, RealCameraPhotosAreGeotaggedBothWays)
{
  const fs::path fixtures = zvtest::FixturePath("photos");
  int n = 0;
  for (const char* name : {"canon-ixus400-nogps.jpg", "kodak-dc210.jpg"}) {
    for (bool failingExiftool : {false, true}) {
      const fs::path p = Dir() / (std::to_string(n++) + name);
      fs::copy_file(fixtures / name, p);
      // copy_file carries the fixture's permission bits, so the copy is made writable before the
      // save.
      fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
      const auto before = ExifAll(p);
      const std::string scan = Scan(p);
      auto photo = Load(p);
      photo->SetPosition(48.858222, 2.2945, 35.5);
      std::unique_ptr<FailingExiftool> standIn;
      if (failingExiftool)
        standIn = std::make_unique<FailingExiftool>();
      ASSERT_TRUE(photo->SaveGPSData()) << name << " " << failingExiftool;
      standIn.reset();
      EXPECT_EQ(ExifValue(p, "GPSVersionID"), "2 2 0 0");
      EXPECT_NEAR(std::stod(ExifValue(p, "Composite:GPSLatitude")), 48.858222, 1e-5);
      // Thumbnail offsets may move when the EXIF data grows, so they are left out with the GPS and
      // composite tags; every other tag, maker note included, must read back equal.
      const std::vector<std::string> layout = {"[GPS]", "[Composite]", "[IFD1] ThumbnailOffset", "[IFD1] StripOffsets"};
      EXPECT_EQ(Without(ExifAll(p), layout), Without(before, layout)) << name << " " << failingExiftool;
      EXPECT_EQ(Scan(p), scan);
    }
  }
}

TEST_F(PhotoWrite, TurningARealCameraPhotoKeepsItsMakerNote)
{
  const fs::path p = Dir() / "canon.jpg";
  fs::copy_file(zvtest::FixturePath("photos/canon-ixus400-nogps.jpg"), p);
  fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write);
  const auto before = ExifAll(p);
  const std::string height = ExifValue(p, "ExifImageHeight");
  // The old height is kept so the width tag can be checked after a right turn swaps them.
  const std::string right = Jpegtran(p, Dir() / "ref.jpg", "90");
  auto photo = Load(p);
  ASSERT_TRUE(photo->Rotate(kRotateRight));
  EXPECT_EQ(Pixels(p), right);
  EXPECT_EQ(ExifValue(p, "ExifImageWidth"), height);
  EXPECT_EQ(Without(ExifAll(p), kTurnTags), Without(before, kTurnTags));
}

// A phone photo held sideways, with what phones keep after the image's end marker: a
// Samsung trailer with its time stamp, a second image appended, a second image named by
// an MPF index.  Made from the Canon fixture by tests/platform/data/phone_jpeg.py.
fs::path MakePhonePhoto(const fs::path& p, const std::string& kind)
{
  const fs::path camera = p.parent_path() / "camera.jpg";
  // The temporary camera copy is overwritten on each call because every phone photo reuses the
  // same name, and it is removed afterwards so only the made photo remains.
  fs::copy_file(zvtest::FixturePath("photos/canon-ixus400-nogps.jpg"), camera, fs::copy_options::overwrite_existing);
  fs::permissions(camera, fs::perms::owner_read | fs::perms::owner_write);
  // Orientation 6 marks the photo as held sideways, so loading it turns it.
  EXPECT_TRUE(Tag(camera, {"-Orientation#=6"}));
  const zvtest::RunResult_S r = zvtest::RunCaptured(
    {"python3", zvtest::TestDataPath("platform/data/phone_jpeg.py").string(), kind, camera.string(), p.string(),
     zvtest::FixturePath("photos/kodak-dc210.jpg").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  fs::remove(camera);
  return p;
}

// The bytes after the main image's end marker.
std::string Trailer(const fs::path& p)
{
  const std::string bytes = zvtest::ReadFileBytes(p);
  const size_t end = ZvImage::JpegImageEnd(bytes);
  // A missing end marker yields a fixed text rather than an empty string, so a lost marker cannot
  // pass for an empty trailer.
  return end == std::string::npos ? std::string("no end marker") : bytes.substr(end);
}

TEST_F(PhotoWrite, WhatFollowsAPhonePhotosImageIsKeptThroughTurnsAndWrites)
{
  // The MPF index is layout: it points at the second image wherever the turn puts it.
  std::vector<std::string> layout = kTurnTags;
  // The MPF entries that give the second image's length and start move with the turn, so they join
  // the layout tags left out of the comparisons.
  layout.insert(layout.end(), {"[GPS]", "[MPImage1] MPImageLength", "[MPImage2] MPImageStart"});
  const std::string second = zvtest::ReadFileBytes(zvtest::FixturePath("photos/kodak-dc210.jpg"));
  for (const char* kind : {"samsung", "image", "mpf-le"}) {
    const fs::path p = MakePhonePhoto(Dir() / (std::string(kind) + ".jpg"), kind);
    const std::string trailer = Trailer(p);
    // More than 60 bytes ensures the script really appended something.
    ASSERT_GT(trailer.size(), 60u) << kind;
    const auto before = Without(ExifAll(p), layout);
    // exiftool reads what the trailer holds (compared with every other tag below).
    const char* kept = std::string(kind) == "samsung" ? "[Samsung] TimeStamp" : "[MPImage2] MPImageType";
    // The plain appended image has no index, so exiftool finds nothing for it; the other two kinds
    // must show their tag.
    EXPECT_EQ(before.count(kept), std::string(kind) == "image" ? 0u : 1u) << kind;
    const std::string right = Jpegtran(p, Dir() / "ref.jpg", "90");
    auto photo = Load(p); // turned upright at load
    EXPECT_EQ(photo->GetShownOrientation(), 1) << kind;
    EXPECT_EQ(Pixels(p), right) << kind;
    // EXPECT_TRUE on the comparison avoids printing binary bytes on failure.
    EXPECT_TRUE(Trailer(p) == trailer) << kind;
    EXPECT_EQ(Without(ExifAll(p), layout), before) << kind;
    // Then the user's turns and both ways of writing tags.
    for (bool failingExiftool : {false, true}) {
      std::unique_ptr<FailingExiftool> standIn;
      if (failingExiftool)
        standIn = std::make_unique<FailingExiftool>();
      photo->SetPosition(48.858222, 2.2945, 35.5);
      ASSERT_TRUE(photo->SaveGPSData()) << kind << failingExiftool;
      // A left turn with the real exiftool, then a right one with the failing one, cancel out, so
      // the pixels at the end still equal the upright turn from load.
      ASSERT_TRUE(photo->Rotate(failingExiftool ? kRotateRight : kRotateLeft)) << kind << failingExiftool;
      EXPECT_TRUE(Trailer(p) == trailer) << kind << failingExiftool;
    }
    EXPECT_EQ(Pixels(p), right) << kind;
    EXPECT_NEAR(std::stod(ExifValue(p, "Composite:GPSLatitude")), 48.858222, 1e-5) << kind;
    EXPECT_EQ(Without(ExifAll(p), layout), before) << kind;
    if (std::string(kind) == "mpf-le")
      EXPECT_TRUE(zvtest::RunCaptured({"exiftool", "-b", "-MPImage2", p.string()}).out == second);
    fs::remove(Dir() / "ref.jpg");
  }
}

TEST_F(PhotoWrite, GpsVersionIsTwoTwoZeroZeroAndAKeptOneStays)
{
  const fs::path p = MakePhoto(Dir() / "a.jpg", "2008:05:01 14:30:00", {"-GPSVersionID=2.2.0.0"});
  auto photo = Load(p);
  photo->SetPosition(1, 2, 3);
  ASSERT_TRUE(photo->SaveGPSData());
  EXPECT_EQ(ExifValue(p, "GPSVersionID"), "2 2 0 0");
}

// Puts an "exiftool" first on PATH that, for its first `times` runs, lets another program
// (the real exiftool) write Artist into the photo before it does its own work.
class MeddlingExiftool
{
public:
  MeddlingExiftool(const fs::path& photo, int times)
  {
    // The real exiftool's path is found before PATH changes, so the script can call it rather than
    // itself.
    const std::string real = zvtest::RunCapture("command -v exiftool | tr -d '\\n'");
    const fs::path tool = m_dir / "exiftool";
    const std::string count = (m_dir / "count").string();
    // A counter file counts runs from zero; while it is below `times`, each run bumps it and first
    // writes Artist=Manager followed by the count into the photo with the real exiftool, then
    // every run hands its own arguments to the real exiftool.
    zvtest::WriteFileBytes(tool, "#!/bin/sh\nn=$(cat '" + count + "' 2>/dev/null || echo 0)\n"
                                 "if [ \"$n\" -lt " + std::to_string(times) + " ]; then echo $((n+1)) > '" + count +
                                 "'; '" + real + "' -q -overwrite_original -Artist=Manager$n '" + photo.string() +
                                 "'; fi\nexec '" + real + "' \"$@\"\n");
    fs::permissions(tool, fs::perms::owner_all);
    const char* old = std::getenv("PATH");
    m_oldPath = old ? old : "";
    setenv("PATH", (m_dir.Path().string() + ":" + m_oldPath).c_str(), 1);
  }
  // PATH is restored when the object goes out of scope, so checks after the scope use the real
  // exiftool again.
  ~MeddlingExiftool() { setenv("PATH", m_oldPath.c_str(), 1); }

private:
  zvtest::TempDir m_dir;
  std::string m_oldPath;
};

TEST_F(PhotoWrite, AChangeByAnotherProgramIsKeptOrTheWriteIsRefused)
{
  const fs::path p = MakePhoto(Dir() / "a.jpg", "2008:05:01 14:30:00");
  {
    PhotoSideFile_C side;
    ASSERT_TRUE(side.Create(p.string()));
    ASSERT_TRUE(Tag(p, {"-Artist=Other"}));
    // The photo changed after the side file was created, so the commit is refused and the other
    // program's Artist stays.
    EXPECT_FALSE(side.Commit());
    EXPECT_TRUE(side.PhotoChanged());
  }
  EXPECT_EQ(ExifValue(p, "Artist"), "Other");
  // The refused commit left no side file beside the photo.
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.jpg"}));

  struct Case {
    int meddlings;
    bool written;
    const char* artist;
  } cases[] = {{1, true, "Manager0"}, {10, false, "Manager2"}};
  int n = 0;
  for (const Case& c : cases) {
    const fs::path q = MakePhoto(Dir() / ("m" + std::to_string(n++) + ".jpg"), "2008:05:01 14:30:00");
    auto photo = Load(q);
    photo->SetPosition(10, 20, 30);
    {
      MeddlingExiftool meddler(q, c.meddlings);
      EXPECT_EQ(photo->SaveGPSData(), c.written) << c.meddlings;
    }
    EXPECT_EQ(ExifValue(q, "Artist"), c.artist);
    EXPECT_EQ(ExifValue(q, "GPSLatitudeRef"), c.written ? "N" : "");
    // A refused write leaves the position marked unsaved; a completed one clears it.
    EXPECT_EQ(photo->IsPositionUnsaved(), !c.written);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"a.jpg", "m0.jpg", "m1.jpg"}));
}

TEST(ExifUnchangedExcept, ComparesWhatTagsMeanNotWhereTheySit)
{
  using Tags = std::map<std::string, std::string>;
  const Tags canon = {{"Exif.Image.Make", "Canon"},          {"Exif.Image.ExifTag", "188"},
                      {"Exif.Photo.MakerNote", "14 0 1 0 76"}, {"Exif.MakerNote.Offset", "670"},
                      {"Exif.Canon.FirmwareVersion", "1.00"},  {"Exif.Thumbnail.JPEGInterchangeFormat", "1704"},
                      {"Exif.CanonCs.Macro", "2"}};
  const Tags kodak = {{"Exif.Image.Make", "Kodak"}, {"Exif.Photo.MakerNote", "1 2 3"},
                      {"Exif.Thumbnail.StripOffsets", "928"}, {"Exif.Thumbnail.StripByteCounts", "5000"}};
  struct Case {
    const char* what;
    const Tags& before;
    std::vector<std::pair<std::string, std::string>> set;
    bool unchanged;
  } cases[] = {
      {"moved maker note and thumbnail", canon,
       {{"Exif.Image.ExifTag", "200"}, {"Exif.Photo.MakerNote", "14 0 1 0 88"}, {"Exif.MakerNote.Offset", "682"},
        {"Exif.Thumbnail.JPEGInterchangeFormat", "1830"}, {"Exif.Image.GPSTag", "1622"}},
       true},
      {"written GPS tags", canon, {{"Exif.GPSInfo.GPSLatitudeRef", "N"}}, true},
      {"a maker-note value changed", canon, {{"Exif.CanonCs.Macro", "1"}}, false},
      {"a maker-note entry lost", canon, {{"Exif.Canon.FirmwareVersion", ""}}, false},
      {"another tag changed", canon, {{"Exif.Image.Make", "Nikon"}}, false},
      {"another tag added", canon, {{"Exif.Image.Artist", "Me"}}, false},
      {"moved thumbnail strip", kodak, {{"Exif.Thumbnail.StripOffsets", "872"}}, true},
      {"undecoded maker note changed", kodak, {{"Exif.Photo.MakerNote", "1 2 4"}}, false},
  };
  for (const Case& c : cases) {
    Tags after = c.before;
    for (const auto& [key, value] : c.set) {
      // An empty value in a case removes the key, which is how a lost entry is made.
      if (value.empty())
        after.erase(key);
      else
        after[key] = value;
    }
    EXPECT_EQ(ExifUnchangedExcept(c.before, after, {"Exif.GPSInfo."}), c.unchanged) << c.what;
  }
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
    // For 4000x3000, a thumbnail of 120 comes out 160x120.
    if (c.w == 4000 && c.h == 3000) {
      const ZvImage::Image_S* thumb = photo->GetThumbnail(120);
      ASSERT_NE(thumb, nullptr);
      EXPECT_EQ(thumb->width, 160);
      EXPECT_EQ(thumb->height, 120);
    }
  }
  const fs::path p = Dir() / "c0.jpg";
  auto photo = Load(p);
  // A limit of 0 makes a copy byte for byte equal to the photo.
  ASSERT_TRUE(photo->SaveResizedCopy((Dir() / "same.jpg").string(), 0));
  EXPECT_EQ(zvtest::ReadFileBytes(Dir() / "same.jpg"), zvtest::ReadFileBytes(p));
  // A target folder that does not exist makes the copy fail.
  EXPECT_FALSE(photo->SaveResizedCopy((Dir() / "no" / "such" / "x.jpg").string(), 100));
}

// A resized copy onto a full disk (a small tmpfs of the test's own): whether its pixels or,
// written into it after them, the photo's EXIF data find no room, the copy fails with
// errno saying the disk is full and leaves nothing behind, where a copy whose EXIF data
// did not fit was kept cut short and reported made. With room again it is made whole.
TEST_F(PhotoWrite, AResizedCopyOntoAFullDiskFailsSayingSoAndLeavesNothing)
{
  const fs::path p = Dir() / "kodak.jpg";
  fs::copy_file(zvtest::FixturePath("photos/kodak-dc210.jpg"), p);
  auto photo = Load(p);
  ASSERT_TRUE(photo->SaveResizedCopy((Dir() / "whole.jpg").string(), 640));
  const std::string whole = zvtest::ReadFileBytes(Dir() / "whole.jpg");
  constexpr uint64_t kPage = 4096;
  // Subtracting the EXIF segments leaves the pixel bytes, rounded up to whole pages; 18000 such
  // bytes, for example, give 20480. The ASSERT checks that the whole copy needs more than that, so
  // the second case has room for the pixels only.
  const uint64_t pixelPages = (whole.size() - ExifSegmentBytes(whole) + kPage - 1) / kPage * kPage;
  ASSERT_GT(whole.size(), pixelPages) << "the camera's EXIF data (with its thumbnail) takes pages of its own";

  const fs::path stick = Dir() / "stick";
  zvtest::SmallDisk_C disk(stick, "1m");
  // The test is skipped where the small disk cannot be mounted.
  ZV_MOUNT_OR_SKIP(disk);
  const std::string copy = (stick / "copy.jpg").string();
  struct Case_S {
    const char* what;
    uint64_t room;
  } const cases[] = {{"no room for its pixels", kPage}, {"room for its pixels, none for its EXIF data", pixelPages}};
  for (const Case_S& c : cases) {
    SCOPED_TRACE(c.what);
    // Before each copy the disk is filled so only the case's room is left, and errno is cleared so
    // a stale ENOSPC cannot pass.
    disk.FillLeaving(c.room);
    errno = 0;
    EXPECT_FALSE(photo->SaveResizedCopy(copy, 640));
    EXPECT_EQ(errno, ENOSPC);
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(stick))
      left.push_back(e.path().filename().string());
    // Only the filler file remains, so the failed copy removed what it had begun to write.
    EXPECT_EQ(left, std::vector<std::string>{"filler"});
    disk.Empty();
  }
  ASSERT_TRUE(photo->SaveResizedCopy(copy, 640));
  // With room again the copy equals, byte for byte, the one made on the roomy disk.
  EXPECT_EQ(zvtest::ReadFileBytes(copy), whole);
}
