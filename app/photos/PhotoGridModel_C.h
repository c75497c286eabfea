// PhotoGridModel_C.h: the rows of the photo list pane's report grid and the texts of its
// property grid.  A fill takes a snapshot of the collection (one row per photo in list
// order, its six cell texts and its path); a row hands out its photo by looking the path
// up in the collection when it is used, so rows left over from before a removal never
// give a deleted photo.  Headless photo layer; the grids of app/photos/ui draw from it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class CPhoto;
class CPhotoManager;

// Latitude (kind 2) or longitude (kind 1) as the grids show it: LatLongUnit 0 gives
// degrees, minutes, seconds and hemisphere, any other unit signed decimal degrees.
zqStrW_C PhotoCoordText(double value, int kind, int32_t latLongUnit);
// "1/125 sec" for n > 0, "2 sec" for n = -2, "0 sec" for 0.
zqStrW_C PhotoExposureText(int32_t exposure);
// "6 mm" for 6.3: the length truncated.
zqStrW_C PhotoFocalLengthText(double millimetres);
// "%s %s" of the photo's date and time texts.
zqStrW_C PhotoDateTimeText(const CPhoto& photo);

// The property grid: ten caption string ids and, for a photo, ten value texts (all
// empty without one).
inline constexpr int kPhotoPropRows = 10;
const std::array<uint32_t, kPhotoPropRows>& PhotoPropCaptionIds();
std::array<zqStrW_C, kPhotoPropRows> PhotoPropValues(const CPhoto* photo);

struct PhotoGridRow_S {
  zqStrW_C path;
  std::array<zqStrW_C, 6> cells;
};

class PhotoGridModel_C
{
public:
  enum : int { kColName = 0, kColDate, kColPlacemark, kColLat, kColLon, kColTagged, kColCount };
  static const std::array<uint32_t, kColCount>& CaptionIds();
  static const std::array<int, kColCount>& Widths();

  // Rows for every photo of the collection, in its list order.
  void Fill(CPhotoManager& photos, int32_t latLongUnit);
  void Clear() { m_rows.clear(); }
  const std::vector<PhotoGridRow_S>& Rows() const { return m_rows; }
  // The row's photo as the collection holds it now; null when it has gone.
  CPhoto* PhotoAt(int row, const CPhotoManager& photos) const;
  // The row of the photo's path, -1 when none.
  int RowOf(const CPhoto* photo) const;

  static PhotoGridRow_S MakeRow(const CPhoto& photo, int32_t latLongUnit);

private:
  std::vector<PhotoGridRow_S> m_rows;
};
