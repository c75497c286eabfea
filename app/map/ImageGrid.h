// ImageGrid.h: a project's own map images kept as tile pyramids: each image is cut into
// 240 x 240 JPEG tiles level by level at half the size, with a thumbnail, an "index"
// describing the pyramid and a full-size "Gfull" copy, in one folder under "imagegrid".
// Headless map layer over the platform image layer; every write is checked and a grid
// that could not be written completely is removed again.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ImageLayer.h"

class PrjMgr_C;
class qorvMap_C;

inline constexpr int kGridTileSize = 240;
inline constexpr int kGridMaxLevels = 20;
inline constexpr int64_t kGridMinLevelArea = 160000;
inline constexpr int kGridThumbSide = 240;
inline constexpr int64_t kGridMaxArea = int64_t(1) << 28;

// What "index" holds.
struct ImageGridIndex_S {
  int nextTile = 1; // tiles written plus 1
  int levels = 0;
  int tileSize = kGridTileSize;
  int width = 0;
  int height = 0;
};

// The pyramid's shape for a width x height image: the number of levels and of tiles.
ImageGridIndex_S ImageGridShape(int width, int height);
// The text of "index".
std::string FormatImageGridIndex(const ImageGridIndex_S& index);
// Reads "index" text; false for a version other than 1, a tile size other than 240, a
// size that is not positive or above 2^28 pixels, or levels and tile count other than
// the size gives.
bool ParseImageGridIndex(const std::string& text, ImageGridIndex_S& index);

// The imaging kit's format code of an extension (without the dot, any letter case): "bmp"
// 1, "gif" 2, "jpg"/"jpeg" 3, "png" 4, ... "pnm"/"pgm"/"ppm" 14, "ras" 15; 0 unknown.
int ImageFormatFromExt(const std::u16string& ext);

// Cuts the pyramid of image into folder (which must exist): tiles, thumbnail, index.
// False when a file could not be written.
bool CutImageGrid(const std::filesystem::path& folder, const ZvImage::Image_S& image);

// Decodes file, writes "Gfull" and cuts the pyramid into folder.  An image that cannot be
// opened shows "Can not open image file %s"; false on any failure, and then nothing of the
// grid is left in the folder.
bool BuildImageGridForFile(const std::filesystem::path& folder, const std::filesystem::path& file);

// Rebuilds the "imagegrid" folder of a project folder from its "image" folder (one grid per
// file of a known extension).  True when every such image became a grid.
bool BuildImageGrid(const std::filesystem::path& projectFolder);

// Adds an image file to the open project as a raster-map object.  status is 0 on success
// and 4 on failure (nothing is left of a grid that failed).  The disk-full note
// (app/shell/PrjErrors.h) is cleared first and, when the disk had no room for the grid
// or the map object, names the grid's folder or the project's working folder.
qorvMap_C* AddRasterMapImage(PrjMgr_C* manager, const std::filesystem::path& file, int& status);

// Writes "Gfull" from the level-0 tiles and "index"; false (and no "Gfull") when the index
// is missing or refused, or a tile is missing or cannot be decoded.
bool RebuildFullFromGrid(const std::filesystem::path& folder);

// The path of a raster-map object's "Gfull", rebuilt first when it is missing; empty when
// the map has no grid in the open project.
std::filesystem::path LoadImageGridFull(PrjMgr_C* manager, const qorvMap_C* map);

// Installs BuildImageGrid as the project manager's converter of old "image" folders.
void InstallImageGridHook();

// Writes one file of a grid; tests replace it to make writes fail.
using ImageGridWriteFn = std::function<bool(const std::filesystem::path&, const std::string&)>;
void SetImageGridWriter(ImageGridWriteFn writer);
