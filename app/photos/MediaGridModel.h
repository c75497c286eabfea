// MediaGridModel.h: the rows of the media list's grid (name, date and time, placemark,
// latitude, longitude) taken from the photo collection at each fill, and the texts of
// the media property rows.  Headless photo layer; the media list pane shows them.
// A row keeps its file's pointer and path but hands the file out only while the
// collection still holds it, so stale rows of a hidden pane never reach a removed file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class CMediaFile;
class CPhotoManager;

struct MediaGridRow_S {
  CMediaFile* m_media = nullptr;
  zqStrW_C m_path;
  std::array<std::u16string, 5> m_cells;
};

class MediaGridModel_C
{
public:
  enum : int { kColName = 0, kColDate, kColPlacemark, kColLatitude, kColLongitude, kColCount };
  // The header string ids and widths (pixels) in column order.
  static constexpr uint32_t kHeaderIds[kColCount] = {57, 13, 104, 64, 65};
  static constexpr int kWidths[kColCount] = {100, 130, 100, 100, 100};

  // One row per media file of the collection, in its order; coordinates by latLongUnit.
  void Fill(CPhotoManager& photos, int32_t latLongUnit);
  void Clear() { m_rows.clear(); }
  const std::vector<MediaGridRow_S>& Rows() const { return m_rows; }
  // The row's file while the collection still holds it; else null.
  CMediaFile* Resolve(size_t row) const;
  // The row showing media, or -1.
  int RowOf(const CMediaFile* media) const;

private:
  CPhotoManager* m_pPhotos = nullptr;
  std::vector<MediaGridRow_S> m_rows;
};

// The date and the time of day, joined by one blank.
zqStrW_C MediaDateTimeText(const CMediaFile& media);
// The four property rows: name, date/time, video size, duration (the last two empty;
// the player reports them).  Empty texts without a file.
std::array<zqStrW_C, 4> MediaPropertyTexts(const CMediaFile* media);
// The property rows' header string ids: "Name", "Date/Time", "Video Size", "Duration".
inline constexpr uint32_t kMediaPropHeaderIds[4] = {57, 105, 272, 273};
