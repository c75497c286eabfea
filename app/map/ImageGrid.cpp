// ImageGrid.cpp: cutting, describing and reassembling the tile pyramids of a project's
// map images.  Headless map layer over the platform image layer; the "index" file comes
// with imported projects, so it is read as outside input: every value is checked against
// the pyramid it describes and every tile copy is clipped to the full image.
#include "app/map/ImageGrid.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"

namespace fs = std::filesystem;

namespace
{

// Every JPEG this file writes (tiles, thumbnail, Gfull) is encoded at this quality.
constexpr int kJpegQuality = 90;
// An index longer than this is refused: i_ReadSmallFile reads one byte past it to find out.
constexpr size_t kMaxIndexBytes = 256;

// A file the disk had no room for notes the grid's folder, for the message.
bool i_WriteFileDefault(const fs::path& path, const std::string& bytes)
{
  // errno is cleared first so that NoteIfDiskFull sees only the error from this write, not one
  // left over from earlier.
  errno = 0;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out.fail())
    return true;
  NoteIfDiskFull(errno, zqStrW_C::FromUtf8(path.parent_path().string()));
  return false;
}

ImageGridWriteFn& i_Writer()
{
  // A function-local static, so every tile, thumbnail, Gfull and index write goes through one
  // replaceable writer; SetImageGridWriter swaps it.
  static ImageGridWriteFn writer = i_WriteFileDefault;
  return writer;
}

bool i_SaveJpeg(const fs::path& path, const ZvImage::Image_S& image)
{
  std::string bytes;
  // The image is encoded before the writer is called, so a failed encode writes no file.
  return ZvImage::EncodeJpeg(image, kJpegQuality, bytes) && i_Writer()(path, bytes);
}

fs::path i_TilePath(const fs::path& folder, int number)
{
  return folder / ("image_" + std::to_string(number) + ".jpg");
}

// Halves the image (integer sizes) by averaging 2 x 2 blocks.
ZvImage::Image_S i_Halve(const ZvImage::Image_S& image)
{
  // Odd sizes lose their last row or column before shrinking: 513 x 301 is cropped to 512 x 300,
  // then shrunk to 256 x 150.
  const int w = image.width / 2 * 2;
  const int h = image.height / 2 * 2;
  if (w == image.width && h == image.height)
    return ZvImage::BoxShrink(image, 2);
  return ZvImage::BoxShrink(ZvImage::Crop(image, 0, 0, w, h), 2);
}

// The thumbnail: longer side 240, never enlarged.
bool i_SaveThumbnail(const fs::path& folder, const ZvImage::Image_S& image)
{
  // The sizes are widened to 64 bits so that a side times kGridThumbSide cannot overflow int. For
  // 1000 x 500, the width is longer, so th = 500 * kGridThumbSide / 1000 and tw stays
  // kGridThumbSide. A square image takes the else branch.
  const uint64_t w = static_cast<uint64_t>(image.width);
  const uint64_t h = static_cast<uint64_t>(image.height);
  int tw = kGridThumbSide;
  int th = kGridThumbSide;
  if (w > h)
    th = static_cast<int>(h * kGridThumbSide / w);
  else
    tw = static_cast<int>(w * kGridThumbSide / h);
  ZvImage::Image_S thumb;
  // An image already no larger than the thumbnail is kept as it is. So is a very thin one whose
  // short side would scale to 0, such as 10000 x 20.
  if (tw >= image.width || th >= image.height || tw < 1 || th < 1)
    thumb = image;
  else if (!ZvImage::Resize(image, tw, th, thumb))
    return false;
  return i_SaveJpeg(folder / "thumbnail.jpg", thumb);
}

bool i_CutLevel(const fs::path& folder, const ZvImage::Image_S& image, int& next)
{
  // Tiles go row by row, left to right, and smaller tiles fill the right and bottom edges.
  // Numbering continues across levels through next, so each level's first tile follows the
  // previous level's last one.
  for (int y = 0; y < image.height; y += kGridTileSize) {
    for (int x = 0; x < image.width; x += kGridTileSize) {
      const int w = std::min(kGridTileSize, image.width - x);
      const int h = std::min(kGridTileSize, image.height - y);
      if (!i_SaveJpeg(i_TilePath(folder, next), ZvImage::Crop(image, x, y, w, h)))
        return false;
      ++next;
    }
  }
  return true;
}

// Removes what a grid build writes into a folder.
void i_RemoveGridFiles(const fs::path& folder)
{
  std::error_code ec;
  // The error_code overload makes a missing folder yield no entries. Only the names a build writes
  // are removed; any other file in the folder stays.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    const bool ours = name == "Gfull" || name == "index" || name == "thumbnail.jpg" ||
                      (name.starts_with("image_") && name.ends_with(".jpg"));
    if (ours)
      fs::remove(entry.path(), ec);
  }
}

bool i_ReadSmallFile(const fs::path& path, std::string& text)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  // The read is one byte longer than the limit. If gcount exceeds the limit, the file is too long
  // and the function returns false. An empty file gives true with empty text, and the parser then
  // decides.
  text.resize(kMaxIndexBytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  return text.size() <= kMaxIndexBytes;
}

void i_CopyClipped(const ZvImage::Image_S& tile, int x, int y, ZvImage::Image_S& full)
{
  // Each copy is clipped to the tile's own size, to the tile size, and to what remains of the full
  // image. This keeps a tile that is too large or too small from writing outside full's buffer or
  // reading past its own.
  const int w = std::min({tile.width, kGridTileSize, full.width - x});
  const int h = std::min({tile.height, kGridTileSize, full.height - y});
  for (int j = 0; j < h; ++j) {
    const uint8_t* src = tile.rgb.data() + (static_cast<size_t>(j) * tile.width) * 3;
    uint8_t* dst = full.rgb.data() + ((static_cast<size_t>(y + j) * full.width) + x) * 3;
    std::copy(src, src + static_cast<size_t>(w) * 3, dst);
  }
}

bool i_BuildImageGridHook(const char16_t* projectFolder)
{
  // The project manager's hook gives a UTF-16 folder, which is converted to a UTF-8 filesystem
  // path here.
  return BuildImageGrid(fs::path(zqStrW_C(projectFolder).ToUtf8()));
}

} // namespace

void SetImageGridWriter(ImageGridWriteFn writer)
{
  // Passing an empty writer restores the default file writer.
  i_Writer() = writer ? std::move(writer) : ImageGridWriteFn(i_WriteFileDefault);
}

int ImageFormatFromExt(const std::u16string& ext)
{
  static const struct {
    const char* ext;
    int format;
  } kFormats[] = {{"bmp", 1},  {"gif", 2},  {"jpg", 3},  {"jpeg", 3}, {"png", 4},  {"ico", 5},
                  {"tif", 6},  {"tiff", 6}, {"tga", 7},  {"pcx", 8},  {"wbmp", 9}, {"wmf", 10},
                  {"emf", 10}, {"jp2", 11}, {"j2k", 11}, {"jpc", 12}, {"j2c", 12}, {"pgx", 13},
                  {"pnm", 14}, {"pgm", 14}, {"ppm", 14}, {"ras", 15}};
  std::string lower;
  for (char16_t c : ext) {
    if (c > 0x7f)
      return 0;
    lower += static_cast<char>(c >= u'A' && c <= u'Z' ? c - u'A' + u'a' : c);
  }
  for (const auto& f : kFormats) {
    if (lower == f.ext)
      return f.format;
  }
  return 0;
}

bool CutImageGrid(const fs::path& folder, const ZvImage::Image_S& image)
{
  // The area is multiplied in 64 bits so that very large images are refused rather than
  // overflowing.
  if (image.IsEmpty() || int64_t(image.width) * image.height > kGridMaxArea)
    return false;
  // Tile numbers start at 1, and next ends one past the last tile written. The index records that
  // value as its first field.
  int next = 1;
  int levels = 0;
  ZvImage::Image_S current;
  const ZvImage::Image_S* level = &image;
  while (true) {
    if (!i_CutLevel(folder, *level, next))
      return false;
    ++levels;
    // Cutting stops when the next halving would fall below kGridMinLevelArea, or when
    // kGridMaxLevels levels exist. level points at the caller's image first and at current
    // afterwards, so the original image is never copied. The last, smallest level becomes the
    // thumbnail's source.
    const int64_t w = level->width / 2;
    const int64_t h = level->height / 2;
    if (w * h < kGridMinLevelArea || levels >= kGridMaxLevels)
      break;
    current = i_Halve(*level);
    level = &current;
  }
  if (!i_SaveThumbnail(folder, *level))
    return false;
  const ImageGridIndex_S index{next, levels, kGridTileSize, image.width, image.height};
  return i_Writer()(folder / "index", FormatImageGridIndex(index));
}

bool BuildImageGridForFile(const fs::path& folder, const fs::path& file)
{
  ZvImage::Image_S image;
  // The message is built in a fixed 4096-byte buffer, and snprintf truncates a longer path.
  if (!ZvImage::Load(file.string(), image) || image.IsEmpty()) {
    char text[4096];
    std::snprintf(text, sizeof text, "Can not open image file %s", file.string().c_str());
    ShellMessageBox(zqStrW_C::FromUtf8(text).GetText(), kMbOk);
    return false;
  }
  // Gfull is the whole image saved as one JPEG. If it or any part of the grid fails, the grid
  // files already written to the folder are removed.
  if (i_SaveJpeg(folder / "Gfull", image) && CutImageGrid(folder, image))
    return true;
  i_RemoveGridFiles(folder);
  return false;
}

bool BuildImageGrid(const fs::path& projectFolder)
{
  const fs::path grids = projectFolder / "imagegrid";
  std::error_code ec;
  // The whole imagegrid folder is deleted and created anew, so grids of images no longer present
  // disappear.
  fs::remove_all(grids, ec);
  if (!fs::create_directories(grids, ec))
    return false;
  bool every = true;
  // Only regular files with a known extension are built, each into a subfolder named after the
  // file. One failure removes only that subfolder and the loop goes on. A missing image folder
  // yields no entries and gives true.
  for (const fs::directory_entry& entry : fs::directory_iterator(projectFolder / "image", ec)) {
    if (!entry.is_regular_file(ec))
      continue;
    std::u16string ext = entry.path().extension().u16string();
    if (!ext.empty())
      ext.erase(0, 1);
    if (ImageFormatFromExt(ext) == 0)
      continue;
    const fs::path folder = grids / entry.path().filename();
    ZvImage::Image_S image;
    bool made = ZvImage::Load(entry.path().string(), image) && fs::create_directory(folder, ec);
    made = made && CutImageGrid(folder, image);
    if (!made) {
      fs::remove_all(folder, ec);
      every = false;
    }
  }
  return every;
}

qorvMap_C* AddRasterMapImage(PrjMgr_C* manager, const fs::path& file, int& status)
{
  // status keeps 4 on every failure path and becomes 0 only once the map is added.
  status = 4;
  // The note is cleared first, so any disk-full noted later comes from this build.
  ClearDiskFullNote();
  if (!manager)
    return nullptr;
  ImageGridList_S& list = manager->GetImageGridList();
  const zqStrW_C path = zqStrW_C::FromUtf8(file.string());
  const zqStrW_C name = ImageGridList_Add(list, path.GetText());
  if (name.IsEmpty())
    return nullptr;
  const zqStrW_C folder = ImageGridList_GetPath(list, name.GetText());
  if (folder.IsEmpty() || !BuildImageGridForFile(fs::path(folder.ToUtf8()), file))
    return nullptr;
  PrjDB_C* db = manager->GetPrjDB();
  if (!db)
    return nullptr;
  // The grid list's name is passed as both of the first two arguments.
  qorvMap_C* map = PrjDB_C::AddMap(db, name.GetText(), name.GetText(), nullptr, nullptr);
  if (map)
    status = 0;
  else
    NoteIfWorkingCopyFull();
  return map;
}

bool RebuildFullFromGrid(const fs::path& folder)
{
  std::string text;
  ImageGridIndex_S index;
  if (!i_ReadSmallFile(folder / "index", text) || !ParseImageGridIndex(text, index))
    return false;
  ZvImage::Image_S full;
  full.width = index.width;
  full.height = index.height;
  // The full image starts black. Only the first level is read back: tiles 1 onwards, in the same
  // row order i_CutLevel wrote them. A missing or unreadable tile fails before anything is saved.
  full.rgb.assign(static_cast<size_t>(index.width) * index.height * 3, 0);
  int number = 1;
  for (int y = 0; y < index.height; y += kGridTileSize) {
    for (int x = 0; x < index.width; x += kGridTileSize) {
      ZvImage::Image_S tile;
      if (!ZvImage::Load(i_TilePath(folder, number++).string(), tile) || tile.IsEmpty())
        return false;
      i_CopyClipped(tile, x, y, full);
    }
  }
  if (i_SaveJpeg(folder / "Gfull", full))
    return true;
  std::error_code ec;
  // A Gfull that failed to save is removed, so it cannot be taken as a valid full image.
  fs::remove(folder / "Gfull", ec);
  return false;
}

fs::path LoadImageGridFull(PrjMgr_C* manager, const qorvMap_C* map)
{
  if (!manager || !map || !map->GetFile())
    return {};
  const zqStrW_C folder = ImageGridList_GetPath(manager->GetImageGridList(), map->GetFile());
  if (folder.IsEmpty())
    return {};
  const fs::path grid(folder.ToUtf8());
  std::error_code ec;
  // A missing Gfull is rebuilt from the tiles, but the path is returned even when the rebuild
  // failed. Callers must still check that the file exists.
  if (!fs::exists(grid / "Gfull", ec))
    RebuildFullFromGrid(grid);
  return grid / "Gfull";
}

void InstallImageGridHook()
{
  // From now on, the project manager's global hook rebuilds every grid of a project folder through
  // BuildImageGrid.
  PrjMgrImageGridHook = i_BuildImageGridHook;
}
