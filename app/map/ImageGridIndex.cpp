// ImageGridIndex.cpp: the shape of a tile pyramid and the "index" file describing it.
// Headless map layer, no files: the reader takes the text of an "index" that may come
// from an imported project and accepts only what a pyramid of that size really has.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <sstream>

#include "app/map/ImageGrid.h"

namespace
{

int i_TilesAcross(int side) { return (side + kGridTileSize - 1) / kGridTileSize; }

} // namespace

ImageGridIndex_S ImageGridShape(int width, int height)
{
  ImageGridIndex_S shape;
  shape.width = width;
  shape.height = height;
  if (width <= 0 || height <= 0)
    return shape;
  int64_t w = width;
  int64_t h = height;
  int64_t tiles = 0;
  while (true) {
    tiles += int64_t(i_TilesAcross(static_cast<int>(w))) * i_TilesAcross(static_cast<int>(h));
    ++shape.levels;
    w /= 2;
    h /= 2;
    if (w * h < kGridMinLevelArea || shape.levels >= kGridMaxLevels)
      break;
  }
  shape.nextTile = static_cast<int>(std::min<int64_t>(tiles + 1, INT32_MAX));
  return shape;
}

std::string FormatImageGridIndex(const ImageGridIndex_S& index)
{
  char text[96];
  std::snprintf(text, sizeof text, "%d\n%d %d %d %d %d", 1, index.nextTile, index.levels, index.tileSize,
                index.width, index.height);
  return text;
}

bool ParseImageGridIndex(const std::string& text, ImageGridIndex_S& index)
{
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  int version = 0;
  ImageGridIndex_S read;
  if (!(in >> version) || version != 1)
    return false;
  if (!(in >> read.nextTile >> read.levels >> read.tileSize >> read.width >> read.height))
    return false;
  if (read.tileSize != kGridTileSize || read.width <= 0 || read.height <= 0 ||
      int64_t(read.width) * read.height > kGridMaxArea)
    return false;
  const ImageGridIndex_S shape = ImageGridShape(read.width, read.height);
  if (shape.levels != read.levels || shape.nextTile != read.nextTile)
    return false;
  index = read;
  return true;
}
