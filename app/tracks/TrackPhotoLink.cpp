// TrackPhotoLink.cpp: the installed photo link of the track commands (TrackPhotoLink_V.h)
// and the link that knows no photos. Headless tracks layer.
#include "app/tracks/TrackPhotoLink_V.h"

namespace
{

class i_NoPhotos_C : public TrackPhotoLink_V
{
public:
  std::vector<std::u16string> PhotosOfPlacemark(qorvPOI_C*) override { return {}; }
  bool RemovePhotosOfPlacemark(qorvPOI_C*) override { return false; }
  void AttachPhoto(const std::u16string&, qorvPOI_C*) override {}
  bool GetLinkedPhotoPosition(qorvPOI_C*, GeoPoint_S&) override { return false; }
  void SetLinkedPhotoPosition(qorvPOI_C*, const GeoPoint_S&) override {}
};

i_NoPhotos_C g_noPhotos;
TrackPhotoLink_V* g_link = nullptr;

} // namespace

TrackPhotoLink_V* GetTrackPhotoLink()
{
  return g_link ? g_link : &g_noPhotos;
}

void SetTrackPhotoLink(TrackPhotoLink_V* link)
{
  g_link = link;
}
