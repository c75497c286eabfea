// MediaGridModel.cpp: media grid rows and property texts (MediaGridModel.h).
// Headless photo layer.
#include "app/photos/MediaGridModel.h"

#include "app/photos/CPhotoManager.h"
#include "base/util/GeoCoord_C.h"
#include "projdb/qorvPOI_C.h"

// Rebuilds every row from scratch, so cells of files removed or changed since the last fill
// disappear only here.
void MediaGridModel_C::Fill(CPhotoManager& photos, int32_t latLongUnit)
{
  // Resolve dereferences this pointer later, so the collection must still exist whenever Resolve
  // is called after a fill.
  m_pPhotos = &photos;
  m_rows.clear();
  m_rows.reserve(size_t(photos.GetMediaCount()));
  for (CMediaFile* media = photos.GetFirstMedia(); media; media = media->m_pNext) {
    MediaGridRow_S row;
    row.m_media = media;
    row.m_path = media->GetPath();
    row.m_cells[kColName] = media->GetFileName().Std();
    row.m_cells[kColDate] = MediaDateTimeText(*media).Std();
    // A file without a placemark leaves its placemark, latitude and longitude cells empty.
    if (const qorvPOI_C* placemark = media->GetPlacemark()) {
      const GeoPoint_S at = placemark->GetGeoPoint();
      // A placemark with a null name gets an empty cell rather than a null text.
      row.m_cells[kColPlacemark] = placemark->GetName() ? placemark->GetName() : u"";
      row.m_cells[kColLatitude] =
        zqStrW_C::FromUtf8(FormatLatLongByUnit(at.m_lat, GeoCoord_C::kLatitude, latLongUnit)).Std();
      row.m_cells[kColLongitude] =
        zqStrW_C::FromUtf8(FormatLatLongByUnit(at.m_lon, GeoCoord_C::kLongitude, latLongUnit)).Std();
    }
    m_rows.push_back(std::move(row));
  }
}

CMediaFile* MediaGridModel_C::Resolve(size_t row) const
{
  if (row >= m_rows.size() || !m_pPhotos)
    return nullptr;
  const MediaGridRow_S& r = m_rows[row];
  // Walks the live list instead of trusting the stored pointer, so a row whose file was removed
  // finds nothing and yields null; the path must match too, so another file at the same address is
  // not handed out.
  for (CMediaFile* media = m_pPhotos->GetFirstMedia(); media; media = media->m_pNext)
    if (media == r.m_media && media->GetPath() == r.m_path)
      return media;
  return nullptr;
}

int MediaGridModel_C::RowOf(const CMediaFile* media) const
{
  // A null media skips the loop and gives -1; a file whose path changed since the fill is not
  // found until the next fill.
  for (size_t i = 0; media && i < m_rows.size(); ++i)
    if (m_rows[i].m_media == media && m_rows[i].m_path == media->GetPath())
      return int(i);
  return -1;
}

zqStrW_C MediaDateTimeText(const CMediaFile& media)
{
  zqStrW_C text;
  text.Format(u"%s %s", media.GetDateText().GetText(), media.GetTimeText().GetText());
  return text;
}

std::array<zqStrW_C, 4> MediaPropertyTexts(const CMediaFile* media)
{
  // The video size and duration slots always stay empty here.
  std::array<zqStrW_C, 4> texts;
  if (media) {
    texts[0] = media->GetFileName();
    texts[1] = MediaDateTimeText(*media);
  }
  return texts;
}
