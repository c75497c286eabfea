// ImageLayer_test.cpp: the image layer on files made by ImageMagick: sizes of JPEG, PNG
// and TIFF, scaled JPEG decoding, crop, box shrink and resampling, JPEG and TIFF encoding
// read back, pixel turns, and lossless JPEG turns refusing partial blocks; EXIF reading
// of damaged files failing without an exception.
#include "platform/ExifData.h"
#include "platform/ImageLayer.h"

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace
{

std::string Make(const zvtest::TempDir& dir, const std::string& name, int w, int h)
{
  const std::string path = (dir / name).string();
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  EXPECT_EQ(zvtest::RunCaptured({"convert", "-size", size, "gradient:red-blue", path}).exitCode, 0);
  return path;
}

ZvImage::Image_S Pixels(int w, int h, std::initializer_list<uint8_t> values)
{
  ZvImage::Image_S image;
  image.width = w;
  image.height = h;
  for (uint8_t v : values)
    image.rgb.insert(image.rgb.end(), {v, v, v});
  return image;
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
    EXPECT_EQ(image.rgb.size(), 37u * 21 * 3);
  }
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
  const ZvImage::Image_S crop = ZvImage::Crop(image, 1, 0, 5, 5);
  EXPECT_EQ(crop.width, 2);
  EXPECT_EQ(crop.height, 2);
  EXPECT_EQ(crop.rgb[0], 20);
  EXPECT_TRUE(ZvImage::Crop(image, 5, 5, 2, 2).IsEmpty());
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
  EXPECT_FALSE(ZvImage::Resize(image, 0, 20, big));
}

TEST(ImageLayer, EncodersReadBackAndLosslessTurnsNeedWholeBlocks)
{
  zvtest::TempDir dir;
  const ZvImage::Image_S image = Pixels(2, 1, {0, 255});
  const std::string tif = (dir / "t.tif").string();
  ASSERT_TRUE(ZvImage::SaveTiff(image, tif));
  ZvImage::Image_S read;
  ASSERT_TRUE(ZvImage::Load(tif, read));
  EXPECT_EQ(read.rgb, image.rgb);
  std::string jpeg;
  ZvImage::Image_S wide;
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
  EXPECT_FALSE(ZvImage::RotateJpegLossless(jpeg, true, turned));
  EXPECT_FALSE(ZvImage::RotateJpegLossless("not a jpeg", true, turned));
}

TEST(ExifData, DamagedFilesFailWithoutExceptions)
{
  zvtest::TempDir dir;
  const std::string path = Make(dir, "a.jpg", 16, 16);
  ASSERT_EQ(zvtest::RunCaptured({"exiftool", "-q", "-overwrite_original", "-Make=Canon", path}).exitCode, 0);
  ZvExif::Info_S info;
  ASSERT_TRUE(ZvExif::Read(path, info));
  const ZvExif::Entry_S* make = info.FindMain(271, ZvExif::kAscii);
  ASSERT_NE(make, nullptr);
  EXPECT_EQ(make->text, "Canon");
  const std::string bytes = zvtest::ReadFileBytes(path);
  for (size_t cut : {size_t{4}, size_t{30}, bytes.size() / 2}) {
    const std::string part = bytes.substr(0, cut);
    ZvExif::ReadBytes(reinterpret_cast<const uint8_t*>(part.data()), part.size(), info);
  }
  zvtest::WriteFileBytes(dir / "text.jpg", "plain text");
  EXPECT_FALSE(ZvExif::Read((dir / "text.jpg").string(), info));
  EXPECT_FALSE(ZvExif::Write((dir / "text.jpg").string(), {{"Exif.Image.Make", ZvExif::kAscii, "X"}}));
  EXPECT_FALSE(ZvExif::Write(path, {{"Exif.No.Such", ZvExif::kAscii, "X"}}));
  std::map<std::string, std::string> all;
  EXPECT_FALSE(ZvExif::ReadAllText((dir / "missing.jpg").string(), all));
}
