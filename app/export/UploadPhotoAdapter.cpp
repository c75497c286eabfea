// UploadPhotoAdapter.cpp: CPhoto behind the upload interface (UploadPhotoAdapter.h).
// Export and sharing, headless.
#include "app/export/UploadPhotoAdapter.h"

#include <algorithm>
#include <cmath>

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "platform/ExifData.h"
#include "projdb/qorvFile_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"

zqStrW_C CPhotoUpload_C::GetFileName() const
{
  return m_photo->GetFileName();
}

zqStrW_C CPhotoUpload_C::GetName() const
{
  return m_photo->GetName();
}

bool CPhotoUpload_C::GetPlacemarkPosition(double& latitude, double& longitude) const
{
  const qorvPOI_C* placemark = m_photo->GetPlacemark();
  if (!placemark)
    return false;
  const GeoPoint_S at = placemark->GetGeoPoint();
  latitude = at.m_lat;
  longitude = at.m_lon;
  return true;
}

bool CPhotoUpload_C::SaveResizedCopy(const std::string& path, int32_t maxEdge) const
{
  return m_photo->SaveResizedCopy(path, maxEdge > 0 ? maxEdge : 0);
}

void CPhotoUpload_C::SetFlickrInfo(const zqStrW_C& photoId, const zqStrW_C& imageUrl)
{
  qorvFile_C* record = m_photo->GetLinkObject();
  if (!record)
    return;
  record->SetFlickrInfo(photoId.GetText(), imageUrl.GetText());
  // The project changed: closing it asks to save, so the ids are not lost unnoticed.
  if (PrjMgrDoc_V* doc = PrjMgr_C::GetInstance()->GetActiveDoc())
    doc->SetModifiedFlag(true);
}

namespace
{

// True when a w x h picture has the shape of an imageW x imageH image (within 3 %): a
// thumbnail with bars, or one left over from before the photo was turned, is not used.
bool i_SameShape(int w, int h, int imageW, int imageH)
{
  if (w <= 0 || h <= 0 || imageW <= 0 || imageH <= 0)
    return false;
  const double a = static_cast<double>(w) * imageH, b = static_cast<double>(h) * imageW;
  return std::abs(a - b) <= 0.03 * std::max(a, b);
}

} // namespace

const ZvImage::Image_S* CPhotoUpload_C::GetThumbnail(int32_t height)
{
  if (!m_exifThumb.IsEmpty())
    return &m_exifThumb;
  // The camera's thumbnail takes a fraction of the time decoding the photo takes.
  std::string jpeg;
  int imageW = 0, imageH = 0;
  ZvImage::Image_S thumb;
  if (ZvExif::ReadThumbnail(m_photo->GetPathUtf8(), jpeg, imageW, imageH) &&
      ZvImage::LoadBytesAtLeast(jpeg, 0, 0, thumb) && i_SameShape(thumb.width, thumb.height, imageW, imageH)) {
    m_exifThumb = std::move(thumb);
    return &m_exifThumb;
  }
  return m_photo->GetThumbnail(height);
}

std::vector<std::unique_ptr<CPhotoUpload_C>> MakeUploadPhotos(CPhotoManager& manager)
{
  std::vector<std::unique_ptr<CPhotoUpload_C>> out;
  out.reserve(static_cast<size_t>(std::max(0, manager.GetPhotoCount())));
  for (CPhoto* p = manager.GetFirstPhoto(); p; p = p->m_pNext)
    out.push_back(std::make_unique<CPhotoUpload_C>(p));
  return out;
}
