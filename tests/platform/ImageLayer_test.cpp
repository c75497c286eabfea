// ImageLayer_test.cpp: the image layer on files made by ImageMagick: sizes of JPEG, PNG
// and TIFF, scaled JPEG decoding, crop, box shrink and resampling, JPEG and TIFF encoding
// read back, pixel turns, and lossless JPEG turns refusing partial blocks; EXIF reading
// of damaged files failing without an exception; image bombs refused from their headers
// and FIFOs named like images never waited on.
#include "platform/ExifData.h"
#include "platform/ImageLayer.h"

#include <fstream>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace
{

// Has ImageMagick's convert draw a w x h red-to-blue gradient into dir/name, in the format its
// extension names. A nonzero exit is recorded as a test failure, but the path is returned either
// way.
std::string Make(const zvtest::TempDir& dir, const std::string& name, int w, int h)
{
  const std::string path = (dir / name).string();
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  EXPECT_EQ(zvtest::RunCaptured({"convert", "-size", size, "gradient:red-blue", path}).exitCode, 0);
  return path;
}

// Builds a w x h grey image: each value fills the three channels of one pixel in row order, so
// values must hold w*h entries.
ZvImage::Image_S Pixels(int w, int h, std::initializer_list<uint8_t> values)
{
  ZvImage::Image_S image;
  image.width = w;
  image.height = h;
  for (uint8_t v : values)
    image.rgb.insert(image.rgb.end(), {v, v, v});
  return image;
}

// Bitwise CRC-32 as PNG chunks carry it: it starts from all ones, shifts each byte in low bit
// first, and inverts the result at the end.
uint32_t Crc32(const std::string& bytes)
{
  uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k)
      crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

void PutBig16(std::string& b, size_t at, uint32_t v)
{
  b[at] = char(v >> 8);
  b[at + 1] = char(v);
}

// Writes v big-endian, high half first through PutBig16, as PNG stores its numbers.
void PutBig32(std::string& b, size_t at, uint32_t v)
{
  PutBig16(b, at, v >> 16);
  PutBig16(b, at + 2, v & 0xFFFF);
}

// A small real image whose header then declares side x side pixels.
std::string Bomb(const zvtest::TempDir& dir, const std::string& name, uint32_t side)
{
  // Starts from a valid 16x16 file so that everything but the declared size stays readable.
  const std::string path = Make(dir, name, 16, 16);
  std::string b = zvtest::ReadFileBytes(path);
  if (name.ends_with(".jpg")) {
    // The JPEG frame header is found by its marker; its 16-bit height and width sit five and seven
    // bytes past the marker, so side must fit in 16 bits.
    const size_t sof = b.find("\xFF\xC0");
    EXPECT_NE(sof, std::string::npos);
    PutBig16(b, sof + 5, side);
    PutBig16(b, sof + 7, side);
  } else if (name.ends_with(".png")) {
    // After the 8-byte PNG signature come IHDR's length and type, so its width is at byte 16 and
    // its height at 20. The chunk's CRC at 29 covers the type and 13 data bytes, bytes 12 to 28,
    // so it is recomputed or the file would read as damaged.
    PutBig32(b, 16, side);
    PutBig32(b, 20, side);
    PutBig32(b, 29, Crc32(b.substr(12, 17)));
  } else {
    // Little-endian TIFF as convert writes it: the first directory's width and length.
    auto u16 = [&](size_t at) { return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8; };
    // The first directory's offset is the 32-bit value at byte 4; each of its 12-byte entries
    // holds a tag, a type, a count and a 4-byte value at +8. For width and length (tags 256 and
    // 257) stored as 16-bit (type 3), only the first two value bytes count, so the upper two are
    // zeroed.
    const size_t ifd = u16(4) | u16(6) << 16;
    for (size_t e = 0, n = u16(ifd); e < n; ++e) {
      const size_t at = ifd + 2 + e * 12;
      if (u16(at) == 256 || u16(at) == 257) {
        for (int k = 0; k < 4; ++k)
          b[at + 8 + size_t(k)] = char(u16(at + 2) == 3 && k >= 2 ? 0 : (side >> (8 * k)) & 0xFF);
      }
    }
  }
  zvtest::WriteFileBytes(path, b);
  return path;
}

// The largest resident size since the last reset, in kB.
long PeakResidentKb()
{
  // Reads the VmHWM line of /proc/self/status and returns -1 when that line is absent.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0)
      return std::stol(line.substr(6));
  }
  return -1;
}

void ResetPeakResident()
{
  // Writing this value to clear_refs resets the peak that PeakResidentKb reads, so a later reading
  // reflects only what happened since.
  std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

TEST(ImageLayer, SizesOfEveryFormat)
{
  zvtest::TempDir dir;
  for (const char* name : {"a.jpg", "a.png", "a.tif"}) {
    const std::string path = Make(dir, name, 37, 21);
    int w = 0, h = 0;
    ASSERT_TRUE(ZvImage::ReadSize(path, w, h)) << name;
    EXPECT_EQ(w, 37);
    EXPECT_EQ(h, 21);
    ZvImage::Image_S image;
    ASSERT_TRUE(ZvImage::Load(path, image)) << name;
    // Load gives three bytes per pixel, so 37 x 21 makes 2331 bytes.
    EXPECT_EQ(image.rgb.size(), 37u * 21 * 3);
  }
  // An 11-byte file of header bytes followed by garbage must fail both size reading and loading.
  zvtest::WriteFileBytes(dir / "bad.jpg", std::string("\xFF\xD8\xFF\xE0garbage", 11));
  int w = 0, h = 0;
  EXPECT_FALSE(ZvImage::ReadSize((dir / "bad.jpg").string(), w, h));
  ZvImage::Image_S image;
  EXPECT_FALSE(ZvImage::Load((dir / "bad.jpg").string(), image));
  EXPECT_FALSE(ZvImage::Load((dir / "missing.png").string(), image));
}

TEST(ImageLayer, ScaledDecodeKeepsAtLeastTheAskedSize)
{
  zvtest::TempDir dir;
  const std::string path = Make(dir, "big.jpg", 4000, 3000);
  struct Case {
    int minW, minH, w, h;
  } cases[] = {{500, 375, 500, 375}, {501, 100, 1000, 750}, {160, 120, 500, 375}, {4000, 3000, 4000, 3000}};
  for (const Case& c : cases) {
    ZvImage::Image_S image;
    ASSERT_TRUE(ZvImage::LoadAtLeast(path, c.minW, c.minH, image));
    EXPECT_EQ(image.width, c.w) << c.minW;
    EXPECT_EQ(image.height, c.h) << c.minW;
  }
}

TEST(ImageLayer, CropShrinkResizeAndTurns)
{
  const ZvImage::Image_S image = Pixels(3, 2, {10, 20, 30, 40, 50, 61});
  // Cropping 5x5 from x=1 on a 3x2 image is clipped to the 2x2 that exists, starting at the pixel
  // valued 20; a crop starting off the image is empty.
  const ZvImage::Image_S crop = ZvImage::Crop(image, 1, 0, 5, 5);
  EXPECT_EQ(crop.width, 2);
  EXPECT_EQ(crop.height, 2);
  EXPECT_EQ(crop.rgb[0], 20);
  EXPECT_TRUE(ZvImage::Crop(image, 5, 5, 2, 2).IsEmpty());
  // Shrinking by 2 turns 3x2 into 2x1; the last box holds only the third column, so it averages
  // two pixels instead of four.
  const ZvImage::Image_S half = ZvImage::BoxShrink(image, 2);
  ASSERT_EQ(half.width, 2);
  EXPECT_EQ(half.rgb[0], 30);  // (10 + 20 + 40 + 50) / 4
  EXPECT_EQ(half.rgb[3], 46);  // (30 + 61) / 2, rounded
  const ZvImage::Image_S right = ZvImage::Rotate90(image, true);
  ASSERT_EQ(right.width, 2);
  ASSERT_EQ(right.height, 3);
  EXPECT_EQ(right.rgb[0], 40);  // the bottom-left pixel goes to the top-left
  EXPECT_EQ(right.rgb[3], 10);
  const ZvImage::Image_S back = ZvImage::Rotate90(right, false);
  EXPECT_EQ(back.rgb, image.rgb);
  ZvImage::Image_S big;
  ASSERT_TRUE(ZvImage::Resize(image, 30, 20, big));
  EXPECT_EQ(big.rgb.size(), 30u * 20 * 3);
  // A target width of zero makes Resize fail.
  EXPECT_FALSE(ZvImage::Resize(image, 0, 20, big));
}

TEST(ImageLayer, EncodersReadBackAndLosslessTurnsNeedWholeBlocks)
{
  zvtest::TempDir dir;
  const ZvImage::Image_S image = Pixels(2, 1, {0, 255});
  const std::string tif = (dir / "t.tif").string();
  // TIFF is written without loss, so the two pixels read back exactly.
  ASSERT_TRUE(ZvImage::SaveTiff(image, tif));
  ZvImage::Image_S read;
  ASSERT_TRUE(ZvImage::Load(tif, read));
  EXPECT_EQ(read.rgb, image.rgb);
  std::string jpeg;
  ZvImage::Image_S wide;
  // 64x48 is whole in 8- and 16-pixel blocks both ways, so the lossless turn succeeds and swaps
  // the sides to 48x64.
  ASSERT_TRUE(ZvImage::Resize(image, 64, 48, wide));
  ASSERT_TRUE(ZvImage::EncodeJpeg(wide, 98, jpeg));
  std::string turned;
  ASSERT_TRUE(ZvImage::RotateJpegLossless(jpeg, true, turned));
  zvtest::WriteFileBytes(dir / "turned.jpg", turned);
  int w = 0, h = 0;
  ASSERT_TRUE(ZvImage::ReadSize((dir / "turned.jpg").string(), w, h));
  EXPECT_EQ(w, 48);
  EXPECT_EQ(h, 64);
  ASSERT_TRUE(ZvImage::Resize(image, 64, 49, wide)); // a partial block row at the bottom
  ASSERT_TRUE(ZvImage::EncodeJpeg(wide, 98, jpeg));
  // With 49 rows the last block row is partial, so the lossless turn is refused, and it is also
  // refused on bytes that are not JPEG.
  EXPECT_FALSE(ZvImage::RotateJpegLossless(jpeg, true, turned));
  EXPECT_FALSE(ZvImage::RotateJpegLossless("not a jpeg", true, turned));
}

TEST(ExifData, DamagedFilesFailWithoutExceptions)
{
  zvtest::TempDir dir;
  const std::string path = Make(dir, "a.jpg", 16, 16);
  // exiftool writes the camera make into the file, which is read back as the ASCII entry with tag
  // 271 in the main directory.
  ASSERT_EQ(zvtest::RunCaptured({"exiftool", "-q", "-overwrite_original", "-Make=Canon", path}).exitCode, 0);
  ZvExif::Info_S info;
  ASSERT_TRUE(ZvExif::Read(path, info));
  const ZvExif::Entry_S* make = info.FindMain(271, ZvExif::kAscii);
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->text, "Canon");
  const std::string bytes = zvtest::ReadFileBytes(path);
  // Copies cut at 4 bytes, 30 bytes and half the file are read only to show that no exception
  // escapes; their result is ignored.
  for (size_t cut : {size_t{4}, size_t{30}, bytes.size() / 2}) {
    const std::string part = bytes.substr(0, cut);
    ZvExif::ReadBytes(reinterpret_cast<const uint8_t*>(part.data()), part.size(), info);
  }
  zvtest::WriteFileBytes(dir / "text.jpg", "plain text");
  EXPECT_FALSE(ZvExif::Read((dir / "text.jpg").string(), info));
  // Writing fails both on a file that is not JPEG and for a key that names no known tag.
  EXPECT_FALSE(ZvExif::Write((dir / "text.jpg").string(), {{"Exif.Image.Make", ZvExif::kAscii, "X"}}));
  EXPECT_FALSE(ZvExif::Write(path, {{"Exif.No.Such", ZvExif::kAscii, "X"}}));
  std::map<std::string, std::string> all;
  EXPECT_FALSE(ZvExif::ReadAllText((dir / "missing.jpg").string(), all));
}

TEST(ImageLayer, BombsAreRefusedFromTheirHeadersWithoutTakingTheirMemory)
{
  zvtest::TempDir dir;
  struct Case {
    const char* name;
    uint32_t side;
  } cases[] = {{"bomb.jpg", 65000}, {"bomb.tif", 65000}, {"bomb.png", 40000}};
  for (const Case& c : cases) {
    const std::string path = Bomb(dir, c.name, c.side);
    int w = 0, h = 0;
    ASSERT_TRUE(ZvImage::ReadSize(path, w, h)) << c.name;
    EXPECT_EQ(w, int(c.side)) << c.name;
    // The peak is reset right before loading, and its growth must stay under 100 MiB (102400 kB),
    // far below the roughly 12.7 GB that 65000 x 65000 RGB pixels would take.
    ResetPeakResident();
    const long before = PeakResidentKb();
    ZvImage::Image_S image;
    EXPECT_FALSE(ZvImage::Load(path, image)) << c.name;
    EXPECT_FALSE(ZvImage::LoadAtLeast(path, 100, 100, image)) << c.name;
    EXPECT_TRUE(image.IsEmpty());
    EXPECT_LT(PeakResidentKb() - before, 100 * 1024) << c.name;
  }
  // The limit is 2^14 x 2^14 pixels; a square one pixel wider is over it.
  EXPECT_EQ(ZvImage::kMaxPixels, int64_t(16384) * 16384);
  // 16385 x 16385 is 268468225 pixels, 32769 above the limit of 268435456, so even the smallest
  // square over the limit is refused.
  const std::string over = Bomb(dir, "over.png", 16385);
  ZvImage::Image_S image;
  EXPECT_FALSE(ZvImage::Load(over, image));
}

TEST(ImageLayer, AFifoNamedLikeAnImageIsNoImage)
{
  zvtest::TempDir dir;
  for (const char* name : {"x.jpg", "x.png", "x.tif"}) {
    const std::string path = (dir / name).string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // No writer ever opens these: any blocking open would wait for good.
    int w = 0, h = 0;
    ZvImage::Image_S image;
    ZvExif::Info_S info;
    std::map<std::string, std::string> tags;
    // Every reader, from format detection to EXIF text, must return a failure right away on a
    // FIFO.
    EXPECT_EQ(ZvImage::DetectFormat(path), ZvImage::Format::kUnknown) << name;
    EXPECT_FALSE(ZvImage::ReadSize(path, w, h)) << name;
    EXPECT_FALSE(ZvImage::Load(path, image)) << name;
    EXPECT_FALSE(ZvExif::Read(path, info)) << name;
    EXPECT_FALSE(ZvExif::ReadAllText(path, tags)) << name;
  }
}
