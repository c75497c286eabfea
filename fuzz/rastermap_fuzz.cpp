// rastermap_fuzz.cpp: libFuzzer target for the raster-map calibration readers (the
// program's .gmi files and OziExplorer .map files, which users copy in from anywhere)
// and the calibration fit they feed.  Input: byte 0 picks the format, the rest is the
// file.  Besides memory errors and undefined behaviour, traps when a reader breaks its
// promises (a kept file has 2 to 256 points, a .gmi file a size of at least 1 x 1).
// Seeds start with '0' (even: .gmi) or '1' (odd: .map); 'i' picks the image grid's
// "index" reader, which must accept only a pyramid's own shape.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/map/CalibPointList_C.h"
#include "app/map/ImageGrid.h"
#include "app/map/RasterMapFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size == 0)
    return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (data[0] == 'i') {
    ImageGridIndex_S index;
    if (ParseImageGridIndex(std::string(bytes), index)) {
      const ImageGridIndex_S shape = ImageGridShape(index.width, index.height);
      if (index.tileSize != kGridTileSize || int64_t(index.width) * index.height > kGridMaxArea ||
          shape.nextTile != index.nextTile || shape.levels != index.levels)
        __builtin_trap();
    }
    return 0;
  }
  const bool gmi = data[0] % 2 == 0;
  MapFileCalib_S calib;
  std::string reason;
  const bool ok = gmi ? ParseGmiFile(bytes, &calib, &reason) : ParseOziMapFile(bytes, &calib, &reason);
  if (!ok) {
    if (reason.empty())
      __builtin_trap();
    return 0;
  }
  if (calib.points.size() < 2 || calib.points.size() > size_t(kMaxMapFilePoints))
    __builtin_trap();
  if (gmi && (calib.width < 1 || calib.height < 1))
    __builtin_trap();
  if (calib.image.empty())
    __builtin_trap();

  // The fit solves every triple of points: small lists keep each run quick, and the
  // arithmetic is the same for long ones.
  if (calib.points.size() > 24)
    return 0;
  CalibPointList_C list;
  for (const CalibPoint_S& p : calib.points)
    list.AddPoint(p.x, p.y, p.lon, p.lat);
  double lon = 0, lat = 0;
  list.PixelToGeo(0, 0, &lon, &lat);
  list.PixelToGeo(calib.width, calib.height, &lon, &lat);
  list.PixelToGeo(calib.points[0].x, calib.points[0].y, &lon, &lat);
  return 0;
}
