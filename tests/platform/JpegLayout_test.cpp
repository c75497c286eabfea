// JpegLayout_test.cpp: where a JPEG's main image ends (end markers inside a segment or in
// an appended image are not its end; restart markers, progressive scans), and lossless
// turns that keep every byte after it and an MPF index pointing there (exiftool reads the
// second image back from the turned file).
#include "platform/JpegLayout.h"

#include <gtest/gtest.h>

#include "platform/ImageLayer.h"
#include "tests/support/ZvTest.h"

namespace
{

std::string Encoded(int w, int h, int quality = 90)
{
  ZvImage::Image_S image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i)
    image.rgb.insert(image.rgb.end(), {uint8_t(i * 7), uint8_t(i / w * 5), uint8_t(255 - i % 251)});
  std::string jpeg;
  EXPECT_TRUE(ZvImage::EncodeJpeg(image, quality, jpeg));
  return jpeg;
}

// A segment of the given marker with the payload, put right after the start-of-image
// marker.
std::string WithSegment(const std::string& jpeg, uint8_t marker, const std::string& payload)
{
  const size_t length = payload.size() + 2;
  return jpeg.substr(0, 2) + std::string{char(0xFF), char(marker), char(length >> 8), char(length & 0xFF)} + payload +
         jpeg.substr(2);
}

// main made into a phone's JPEG by tests/platform/data/phone_jpeg.py (KIND: samsung,
// image, mpf-be, mpf-le; second: the image a kind appends).
std::string Phone(const zvtest::TempDir& dir, const std::string& kind, const std::string& main,
                  const std::string& second = "x")
{
  zvtest::WriteFileBytes(dir / "main.jpg", main);
  zvtest::WriteFileBytes(dir / "second.jpg", second);
  const zvtest::RunResult_S r =
    zvtest::RunCaptured({"python3", zvtest::TestDataPath("platform/data/phone_jpeg.py").string(), kind,
                         (dir / "main.jpg").string(), (dir / "phone.jpg").string(), (dir / "second.jpg").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return zvtest::ReadFileBytes(dir / "phone.jpg");
}

// jpeg rewritten by jpegtran with one option.
std::string Jpegtran(const zvtest::TempDir& dir, const std::string& jpeg, const std::vector<std::string>& option)
{
  zvtest::WriteFileBytes(dir / "in.jpg", jpeg);
  std::vector<std::string> argv{"jpegtran"};
  argv.insert(argv.end(), option.begin(), option.end());
  argv.push_back((dir / "in.jpg").string());
  return zvtest::RunCaptured(argv).out;
}

} // namespace

TEST(JpegLayout, TheMainImageEndsAtItsOwnEndMarker)
{
  zvtest::TempDir dir;
  const std::string plain = Encoded(64, 48);
  const std::string other = Encoded(32, 16);
  const std::string restarts = Jpegtran(dir, plain, {"-restart", "1"});
  const std::string progressive = Jpegtran(dir, plain, {"-progressive"});
  ASSERT_GT(restarts.size(), plain.size());
  ASSERT_NE(progressive.find("\xFF\xDA"), progressive.rfind("\xFF\xDA"));
  // A thumbnail inside a segment carries its own end marker.
  const std::string thumbInSegment = WithSegment(plain, 0xE1, std::string("Exif\0\0", 6) + other);
  const std::string samsung = Phone(dir, "samsung", plain).substr(plain.size());
  const size_t sos = plain.find("\xFF\xDA"), moved = thumbInSegment.size() - plain.size();
  const size_t none = std::string::npos;
  struct Case_S {
    const char* name;
    std::string bytes;
    size_t end, scan;
  } cases[] = {
      {"plain", plain, plain.size(), sos},
      {"phone trailer", plain + samsung, plain.size(), sos},
      {"second image after it", plain + other, plain.size(), sos},
      {"end marker inside a segment", thumbInSegment + samsung, thumbInSegment.size(), sos + moved},
      {"restart markers", restarts + other, restarts.size(), restarts.find("\xFF\xDA")},
      {"progressive scans", progressive + other, progressive.size(), progressive.find("\xFF\xDA")},
      {"no end marker", plain.substr(0, plain.size() - 2), none, sos},
      {"no jpeg", "GIF89a" + plain, none, none},
  };
  for (const Case_S& c : cases) {
    EXPECT_EQ(ZvImage::JpegImageEnd(c.bytes), c.end) << c.name;
    EXPECT_EQ(ZvImage::JpegScanStart(c.bytes), c.scan) << c.name;
  }
}

TEST(JpegLayout, ATurnKeepsEveryByteAfterTheImage)
{
  zvtest::TempDir dir;
  const std::string plain = Encoded(64, 48);
  const std::string samsung = Phone(dir, "samsung", plain).substr(plain.size());
  std::string alone;
  ASSERT_TRUE(ZvImage::TransformJpegLossless(plain, 6, alone));
  const std::string trailers[] = {samsung, Encoded(32, 16), std::string(1000, '\0')};
  for (const std::string& trailer : trailers) {
    std::string turned;
    ASSERT_TRUE(ZvImage::TransformJpegLossless(plain + trailer, 6, turned));
    // The main image turned as if alone, the trailer after it byte for byte.
    EXPECT_TRUE(turned == alone + trailer) << trailer.size();
    zvtest::WriteFileBytes(dir / "t.jpg", turned);
    int w = 0, h = 0;
    ASSERT_TRUE(ZvImage::ReadSize((dir / "t.jpg").string(), w, h));
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 64);
  }
}

TEST(JpegLayout, AnMpfIndexStillFindsTheSecondImageAfterATurn)
{
  zvtest::TempDir dir;
  const std::string second = Encoded(32, 16, 70);
  for (bool big : {true, false}) {
    const std::string phone = Phone(dir, big ? "mpf-be" : "mpf-le", Encoded(64, 48), second);
    // The index as made is right: exiftool finds the second image by it.
    ASSERT_TRUE(zvtest::RunCaptured({"exiftool", "-b", "-MPImage2", (dir / "phone.jpg").string()}).out == second);
    std::string turned;
    ASSERT_TRUE(ZvImage::TransformJpegLossless(phone, 8, turned));
    ASSERT_NE(turned.size(), phone.size()) << "a turn that keeps the size would not show a stale index";
    EXPECT_TRUE(turned.substr(turned.size() - second.size()) == second) << big;
    zvtest::WriteFileBytes(dir / "turned.jpg", turned);
    const std::string file = (dir / "turned.jpg").string();
    EXPECT_TRUE(zvtest::RunCaptured({"exiftool", "-b", "-MPImage2", file}).out == second) << big;
    const std::string lengths = zvtest::RunCaptured({"exiftool", "-a", "-n", "-s3", "-MPImageLength", file}).out;
    EXPECT_EQ(lengths, std::to_string(ZvImage::JpegImageEnd(turned)) + "\n" + std::to_string(second.size()) + "\n");
  }
  // A damaged index can not be kept right: no turn.
  std::string damaged = Phone(dir, "mpf-be", Encoded(64, 48), second);
  damaged[damaged.find("\xB0\x02") + 4] = char(0x7F); // the entries reach far past the segment
  std::string turned;
  EXPECT_FALSE(ZvImage::TransformJpegLossless(damaged, 6, turned));
}
