// PhotoGridModel_C.cpp: photo grid rows and property texts (PhotoGridModel_C.h).
#include "app/photos/PhotoGridModel_C.h"

#include <string>

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/LocalizedString.h"
#include "base/util/GeoCoord_C.h"
#include "projdb/qorvPOI_C.h"

// Any latLongUnit other than zero picks the signed decimal pattern; zero picks degrees, minutes,
// seconds and hemisphere.
zqStrW_C PhotoCoordText(double value, int kind, int32_t latLongUnit)
{
  // The degree sign follows the number in both forms.
  const char* pattern = latLongUnit != 0 ? "%c\xC2\xB0" : "%D\xC2\xB0%M'%S\"%H";
  GeoCoord_C coord(value, kind, pattern);
  // The pattern holds UTF-8 bytes, so the formatted text is widened from UTF-8 and not taken byte
  // by byte.
  return zqStrW_C::FromUtf8(coord.GetText().GetText());
}

zqStrW_C PhotoExposureText(int32_t exposure)
{
  zqStrW_C text;
  // Positive values are the denominator of a fraction of a second; zero and negatives are whole
  // seconds with the sign dropped, and the 64-bit test caps INT32_MIN, whose negation does not fit
  // in int32_t, at INT32_MAX.
  if (exposure > 0)
    text.Format(u"1/%d sec", exposure);
  else
    text.Format(u"%d sec", -static_cast<int64_t>(exposure) > INT32_MAX ? INT32_MAX : -exposure);
  return text;
}

zqStrW_C PhotoFocalLengthText(double millimetres)
{
  zqStrW_C text;
  text.Format(u"%d mm", static_cast<int32_t>(millimetres));
  return text;
}

zqStrW_C PhotoDateTimeText(const CPhoto& photo)
{
  zqStrW_C text;
  text.Format(u"%s %s", photo.GetDateText().GetText(), photo.GetTimeText().GetText());
  return text;
}

const std::array<uint32_t, kPhotoPropRows>& PhotoPropCaptionIds()
{
  // Entry i is the caption of PhotoPropValues' entry i; reordering one array without the other
  // mislabels the grid.
  static const std::array<uint32_t, kPhotoPropRows> s_ids{102, 105, 106, 107, 108, 109, 110, 111, 112, 113};
  return s_ids;
}

std::array<zqStrW_C, kPhotoPropRows> PhotoPropValues(const CPhoto* photo)
{
  std::array<zqStrW_C, kPhotoPropRows> v;
  if (!photo)
    return v;
  // Index 0 shares caption id 102 with the report grid's name column.
  v[0] = photo->GetFileName();
  v[1] = PhotoDateTimeText(*photo);
  v[2] = photo->GetMake();
  v[3] = photo->GetModel();
  v[4] = LoadLocalizedString(photo->IsFlashFired() ? 259 : 260);
  v[5] = PhotoFocalLengthText(photo->GetFocalLength());
  v[6] = PhotoExposureText(photo->GetExposure());
  // One decimal place, so 2.8 gives "f/2.8" and 8 gives "f/8.0".
  v[7].Format(u"f/%.1f", photo->GetFNumber());
  v[8].Format(u"%d", photo->GetISO());
  v[9].Format(u"%.1f", photo->GetExposureCompensation());
  return v;
}

const std::array<uint32_t, PhotoGridModel_C::kColCount>& PhotoGridModel_C::CaptionIds()
{
  // Ids and widths are indexed by the kCol values, so both arrays follow the enum order.
  static const std::array<uint32_t, kColCount> s_ids{102, 13, 104, 64, 65, 103};
  return s_ids;
}

const std::array<int, PhotoGridModel_C::kColCount>& PhotoGridModel_C::Widths()
{
  static const std::array<int, kColCount> s_widths{100, 130, 100, 100, 100, 100};
  return s_widths;
}

PhotoGridRow_S PhotoGridModel_C::MakeRow(const CPhoto& photo, int32_t latLongUnit)
{
  PhotoGridRow_S row;
  row.path = photo.GetPath();
  row.cells[kColName] = photo.GetFileName();
  row.cells[kColDate] = PhotoDateTimeText(photo);
  // Without a placemark the placemark, latitude and longitude cells stay empty, and the shown
  // position is the placemark's, not the photo's own.
  if (qorvPOI_C* placemark = photo.GetPlacemark()) {
    row.cells[kColPlacemark] = zqStrW_C(placemark->GetName());
    const GeoPoint_S point = placemark->GetGeoPoint();
    row.cells[kColLat] = PhotoCoordText(point.m_lat, GeoCoord_C::kLatitude, latLongUnit);
    row.cells[kColLon] = PhotoCoordText(point.m_lon, GeoCoord_C::kLongitude, latLongUnit);
  }
  // "V" says only whether the file carries a position, whether or not a placemark is bound.
  row.cells[kColTagged] = zqStrW_C(photo.HasFilePosition() ? u"V" : u"-");
  return row;
}

void PhotoGridModel_C::Fill(CPhotoManager& photos, int32_t latLongUnit)
{
  // Rows are rebuilt from scratch in m_pNext order.
  m_rows.clear();
  m_rows.reserve(static_cast<size_t>(photos.GetPhotoCount()));
  for (CPhoto* p = photos.GetFirstPhoto(); p; p = p->m_pNext)
    m_rows.push_back(MakeRow(*p, latLongUnit));
}

CPhoto* PhotoGridModel_C::PhotoAt(int row, const CPhotoManager& photos) const
{
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size())
    return nullptr;
  // The lookup by stored path, not a kept pointer, is what keeps a stale row from returning a
  // removed photo.
  return photos.FindPhotoByPath(m_rows[static_cast<size_t>(row)].path);
}

int PhotoGridModel_C::RowOf(const CPhoto* photo) const
{
  if (!photo)
    return -1;
  // A linear scan by path; the first matching row wins.
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].path == photo->GetPath())
      return static_cast<int>(i);
  return -1;
}
