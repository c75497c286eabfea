// UploadPhotoAdapter.h: a project photo (CPhoto) as the upload pages and loops see it
// (UploadPhoto_V): its names, the position of the placemark it is attached to, the
// resized copy, the Flickr id and image address stored on its file record, and the
// thumbnail of the pages' lists (the camera's own when it has the photo's shape).
// Export and sharing, headless; the upload wizards (ui/) make one per listed photo.
#pragma once

#include <memory>
#include <vector>

#include "app/export/UploadLoop.h"

class CPhoto;
class CPhotoManager;

class CPhotoUpload_C final : public UploadPhoto_V
{
public:
  // The photo is not owned; it must outlive the adapter.
  explicit CPhotoUpload_C(CPhoto* photo) : m_photo(photo) {}

  CPhoto* GetPhoto() const { return m_photo; }
  zqStrW_C GetFileName() const override;
  zqStrW_C GetName() const override;
  bool GetPlacemarkPosition(double& latitude, double& longitude) const override;
  bool SaveResizedCopy(const std::string& path, int32_t maxEdge) const override;
  void SetFlickrInfo(const zqStrW_C& photoId, const zqStrW_C& imageUrl) override;
  const ZvImage::Image_S* GetThumbnail(int32_t height) override;

private:
  CPhoto* m_photo;
  ZvImage::Image_S m_exifThumb; // the camera's thumbnail, once read
};

// One adapter per photo of the collection, in its order (by time).
std::vector<std::unique_ptr<CPhotoUpload_C>> MakeUploadPhotos(CPhotoManager& manager);
