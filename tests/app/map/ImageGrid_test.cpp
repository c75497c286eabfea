// ImageGrid_test.cpp: tile pyramids cut from real images made by ImageMagick, checked
// with `identify` and `compare`; hostile "index" files; a failing write.
#include <sys/stat.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/map/ImageGrid.h"
#include "app/shell/ShellUi_V.h"
#include "projdb/project/PrjMgr_C.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

// The gradient is multiplied by a checkerboard, so the picture has fine detail for the PSNR
// comparison. ASSERT_EQ in a void helper only leaves the helper, not the calling test.
void MakeImage(const fs::path& path, int w, int h)
{
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const auto r = zvtest::RunCaptured({"convert", "-size", size, "gradient:red-blue", "(", "-size", size,
                                      "pattern:checkerboard", ")", "-compose", "multiply", "-composite",
                                      path.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

std::string Identify(const fs::path& path)
{
  // Prints the size as "WxH", the form the expectations use.
  return zvtest::RunCaptured({"identify", "-format", "%wx%h", path.string()}).out;
}

size_t CountFiles(const fs::path& folder)
{
  // Counts every entry, folders included.
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(folder)) {
    (void)e;
    ++n;
  }
  return n;
}

} // namespace

// Tiles are 240 px. nextTile is one more than the number of tiles cut over all levels. For
// example, 1000 x 800 is 5 x 4 = 20 tiles at level 0, then 500 x 400 is 3 x 2 = 6, making 26 and
// next 27. 241 x 1 needs two tiles across where 240 needs one.
TEST(ImageGridTest, ShapesFollowTheHalvingRule)
{
  struct Case {
    int w, h, levels, next;
  } cases[] = {
      {480, 320, 1, 5},   {1000, 800, 2, 27}, {400, 400, 1, 5},  {800, 400, 1, 9},
      {1000, 640, 2, 22}, {240, 240, 1, 2},   {100, 50, 1, 2},   {241, 1, 1, 3},
  };
  for (const Case& c : cases) {
    const ImageGridIndex_S s = ImageGridShape(c.w, c.h);
    EXPECT_EQ(s.levels, c.levels) << c.w << "x" << c.h;
    EXPECT_EQ(s.nextTile, c.next) << c.w << "x" << c.h;
  }
  // 1000 x 640: 5 x 3 tiles at level 0, then 500 x 320 (exactly 160,000) gives 3 x 2.
  EXPECT_EQ(FormatImageGridIndex(ImageGridShape(1000, 800)), "1\n27 2 240 1000 800");
}

// Tiles are numbered from 1, left to right and then top to bottom. Edge tiles hold the remainder:
// 400 = 240 + 160. The thumbnail fits inside 240 x 240 and a 100 x 50 image is not enlarged. Gfull
// is the image at full size.
TEST(ImageGridTest, CutsTilesThumbnailAndIndex)
{
  struct Case {
    int w, h;
    std::vector<std::string> tiles;
    std::string thumb, index;
  } cases[] = {
      {480, 320, {"240x240", "240x240", "240x80", "240x80"}, "240x160", "1\n5 1 240 480 320"},
      {400, 400, {"240x240", "160x240", "240x160", "160x160"}, "240x240", "1\n5 1 240 400 400"},
      {100, 50, {"100x50"}, "100x50", "1\n2 1 240 100 50"},
  };
  for (const Case& c : cases) {
    zvtest::TempDir dir;
    const fs::path src = dir / "map.png";
    MakeImage(src, c.w, c.h);
    const fs::path grid = dir / "grid";
    fs::create_directory(grid);
    ASSERT_TRUE(BuildImageGridForFile(grid, src)) << c.w;
    for (size_t i = 0; i < c.tiles.size(); ++i)
      EXPECT_EQ(Identify(grid / ("image_" + std::to_string(i + 1) + ".jpg")), c.tiles[i]) << c.w << " " << i;
    EXPECT_FALSE(fs::exists(grid / ("image_" + std::to_string(c.tiles.size() + 1) + ".jpg")));
    EXPECT_EQ(Identify(grid / "thumbnail.jpg"), c.thumb);
    EXPECT_EQ(Identify(grid / "Gfull"), std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(zvtest::ReadFileBytes(grid / "index"), c.index);
  }
}

// Level 0 uses tiles 1..20, so level 1 starts at 21. 500 across splits into 240, 240 and 20, and
// 400 down into 240 and 160, so tile 26 is 20 x 160. The thumbnail is 1000 x 800 scaled to 240
// wide: 240 x 192.
TEST(ImageGridTest, SecondLevelIsHalfSizeAndFullImageRebuildsFromTiles)
{
  zvtest::TempDir dir;
  const fs::path src = dir / "map.png";
  MakeImage(src, 1000, 800);
  const fs::path grid = dir / "grid";
  fs::create_directory(grid);
  ASSERT_TRUE(BuildImageGridForFile(grid, src));
  // Level 1 (500 x 400) starts at tile 21: 3 x 2 tiles, the last 20 x 160.
  EXPECT_EQ(Identify(grid / "image_21.jpg"), "240x240");
  EXPECT_EQ(Identify(grid / "image_26.jpg"), "20x160");
  EXPECT_EQ(Identify(grid / "thumbnail.jpg"), "240x192");

  fs::remove(grid / "Gfull");
  ASSERT_TRUE(RebuildFullFromGrid(grid));
  EXPECT_EQ(Identify(grid / "Gfull"), "1000x800");
  const auto r = zvtest::RunCaptured({"compare", "-metric", "PSNR", src.string(), (grid / "Gfull").string(),
                                      "null:"},
                                     {}, true);
  // A PSNR above 30 dB allows for JPEG loss in the rebuilt image.
  EXPECT_GT(std::stod(r.out), 30.0) << r.out;
}

TEST(ImageGridTest, HostileIndexIsRefused)
{
  // Each text must be refused both by the parser and by a rebuild from a folder holding it, and
  // the rebuild must leave no Gfull. 65536 x 65536 is 2^32 pixels. For 480 x 320 the tile count
  // must be 5 and the levels 1.
  const char* refused[] = {
      "",
      "2\n5 1 240 480 320",             // version
      "1\n5 1 256 480 320",             // tile size
      "1\n5 1 240 -480 320",            // negative width
      "1\n5 1 240 480 0",               // empty
      "1\n4 1 240 480 320",             // tile count
      "1\n9 1 240 480 320",             // tile count
      "1\n5 2 240 480 320",             // levels
      "1\n2 1 240 65536 65536",         // area above 2^28
      "1\n5 1 240 99999999999999 320",  // does not fit
      "1\n5 1 240 480",                 // short
      "x\n5 1 240 480 320",
  };
  for (const char* text : refused) {
    ImageGridIndex_S index;
    EXPECT_FALSE(ParseImageGridIndex(text, index)) << text;
    zvtest::TempDir dir;
    zvtest::WriteFileBytes(dir / "index", text);
    EXPECT_FALSE(RebuildFullFromGrid(dir.Path())) << text;
    EXPECT_FALSE(fs::exists(dir / "Gfull")) << text;
  }
  ImageGridIndex_S index;
  EXPECT_TRUE(ParseImageGridIndex("1\n5 1 240 480 320", index));
  EXPECT_EQ(index.width, 480);
}

TEST(ImageGridTest, OversizedOrMissingTilesAreHandled)
{
  zvtest::TempDir dir;
  // A 250 x 250 image has two tiles across and down; the tiles on disk are larger than
  // their places, and the copy must stay inside the full image.
  zvtest::WriteFileBytes(dir / "index", "1\n5 1 240 250 250");
  // 300 x 300 tiles overfill their 240-px slots in a 250 x 250 image.
  for (int i = 1; i <= 4; ++i)
    MakeImage(dir / ("image_" + std::to_string(i) + ".jpg"), 300, 300);
  ASSERT_TRUE(RebuildFullFromGrid(dir.Path()));
  EXPECT_EQ(Identify(dir / "Gfull"), "250x250");

  fs::remove(dir / "Gfull");
  fs::remove(dir / "image_4.jpg");
  // A missing tile fails the rebuild, and no partial Gfull remains.
  EXPECT_FALSE(RebuildFullFromGrid(dir.Path()));
  EXPECT_FALSE(fs::exists(dir / "Gfull"));
}

TEST(ImageGridTest, FailingWriteLeavesNothingBehind)
{
  zvtest::TempDir dir;
  const fs::path src = dir / "map.png";
  MakeImage(src, 1000, 800);
  // Writes come in order: Gfull first, then tiles 1..26 as writes 2..27, then the thumbnail at 28
  // and the index at 29. So 1, 2, 15 and 27 are Gfull and tiles, 28 is the thumbnail and 29 is the
  // index.
  for (int failAt : {1, 2, 15, 27, 28, 29}) {  // Gfull, tiles, thumbnail, index
    const fs::path grid = dir / ("grid" + std::to_string(failAt));
    fs::create_directory(grid);
    int writes = 0;
    SetImageGridWriter([&](const fs::path& path, const std::string& bytes) {
      if (++writes == failAt)
        return false;
      zvtest::WriteFileBytes(path, bytes);
      return true;
    });
    // After a failed write, the earlier written files must all be gone.
    EXPECT_FALSE(BuildImageGridForFile(grid, src)) << failAt;
    EXPECT_EQ(CountFiles(grid), 0u) << failAt;
    // Puts back the default writer so later builds write normally.
    SetImageGridWriter(nullptr);
    // writes equal to failAt shows the build stopped at the first failed write.
    EXPECT_EQ(writes, failAt);
  }
}

TEST(ImageGridTest, UnreadableImageShowsMessage)
{
  zvtest::TempDir dir;
  zvtest::WriteFileBytes(dir / "broken.jpg", "not an image");
  // A JPEG whose header declares 65000 x 65000 pixels (12.7 GB decoded): refused from
  // its header, as the limit of the grid is 2^28 pixels.
  ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "16x16", "xc:red", (dir / "bomb.jpg").string()}).exitCode, 0);
  std::string bomb = zvtest::ReadFileBytes(dir / "bomb.jpg");
  // 0xFF 0xC0 is the JPEG baseline frame header. After the marker come a 2-byte length and a
  // 1-byte precision, then height at +5 and width at +7, each stored big-endian.
  const size_t sof = bomb.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  for (size_t at : {sof + 5, sof + 7}) {
    // 65000 x 65000 is about 4.2e9 pixels, far above 2^28.
    bomb[at] = char(65000 >> 8);
    bomb[at + 1] = char(65000 & 0xFF);
  }
  zvtest::WriteFileBytes(dir / "bomb.jpg", bomb);
  // A FIFO no program writes: waiting on it would hang the map loader.
  ASSERT_EQ(mkfifo((dir / "fifo.jpg").c_str(), 0600), 0);
  // Each input must produce exactly one message and leave its grid folder empty.
  for (const char* name : {"broken.jpg", "bomb.jpg", "fifo.jpg"}) {
    GetHeadlessUi()->ClearRecords();
    const fs::path grid = dir / (std::string(name) + ".grid");
    fs::create_directory(grid);
    EXPECT_FALSE(BuildImageGridForFile(grid, dir / name)) << name;
    EXPECT_EQ(CountFiles(grid), 0u) << name;
    ASSERT_EQ(GetHeadlessUi()->GetRecords().size(), 1u) << name;
    const std::string text = GetHeadlessUi()->GetRecords()[0].text.ToUtf8();
    EXPECT_EQ(text, "Can not open image file " + (dir / name).string());
  }
}

TEST(ImageGridTest, OldImageFolderConvertsThroughTheProjectHook)
{
  zvtest::TempDir dir;
  fs::create_directories(dir / "image");
  fs::create_directories(dir / "imagegrid" / "stale");
  MakeImage(dir / "image" / "a.PNG", 300, 200);
  zvtest::WriteFileBytes(dir / "image" / "notes.txt", "skipped");
  PrjMgrImageGridHook = nullptr;
  InstallImageGridHook();
  ASSERT_NE(PrjMgrImageGridHook, nullptr);
  const std::u16string folder = dir.Path().u16string();
  // The hook turns the project's image folder into imagegrid. Stale entries are removed, and each
  // image gets a folder named by its full file name, letter case kept. A 300 x 200 image is 2 x 1
  // tiles, so next tile 3. Gfull is not kept, and files that are not images are skipped.
  EXPECT_TRUE(PrjMgrImageGridHook(folder.c_str()));
  EXPECT_FALSE(fs::exists(dir / "imagegrid" / "stale"));
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "imagegrid" / "a.PNG" / "index"), "1\n3 1 240 300 200");
  EXPECT_FALSE(fs::exists(dir / "imagegrid" / "a.PNG" / "Gfull"));
  EXPECT_FALSE(fs::exists(dir / "imagegrid" / "notes.txt"));

  // An image that cannot be decoded keeps the old folder: the hook answers false.
  zvtest::WriteFileBytes(dir / "image" / "b.bmp", "BM broken");
  // A failed conversion returns false, while grids made earlier stay in place.
  EXPECT_FALSE(PrjMgrImageGridHook(folder.c_str()));
  EXPECT_FALSE(fs::exists(dir / "imagegrid" / "b.bmp"));
  EXPECT_TRUE(fs::exists(dir / "imagegrid" / "a.PNG" / "index"));
  PrjMgrImageGridHook = nullptr;
}

TEST(ImageGridTest, FormatFromExtension)
{
  struct Case {
    const char16_t* ext;
    int format;
  } cases[] = {{u"JPG", 3}, {u"jpeg", 3}, {u"Tiff", 6}, {u"png", 4}, {u"ppm", 14}, {u"ras", 15},
               {u"j2c", 12}, {u"", 0},   {u"jpgx", 0}, {u"txt", 0}};
  // The lookup ignores letter case: "JPG" and "jpeg" give the same code. An empty, unknown or
  // extended extension gives 0.
  for (const Case& c : cases)
    EXPECT_EQ(ImageFormatFromExt(c.ext), c.format);
}
