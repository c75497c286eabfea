// PhotoSlideShow.h: the track list's slide show over the photo collection: the photo
// manager's list in its order (sorted by time on first use), each photo's UTC capture
// time. Executable layer: app/main hands it to the track pages, which cannot know the
// photo subsystem.
#pragma once

#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/tracks/TrackPlayback_C.h"

class PhotoSlideShow_C final : public SlideShowPhotos_V
{
public:
  void* First() override { return CPhotoManager::GetInstance()->GetFirstPhoto(); }
  void* Next(void* photo) override { return photo ? static_cast<CPhoto*>(photo)->m_pNext : nullptr; }
  zqTime_S UtcTime(void* photo) override { return zqTime_S(static_cast<CPhoto*>(photo)->GetUTCTime()); }
};
