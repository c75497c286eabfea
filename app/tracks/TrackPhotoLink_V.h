// TrackPhotoLink_V.h: what the track commands and their undo records need of the photos,
// without knowing photos: a placemark's photos (by path), taking them out of the photo
// collection, attaching one again, and the position of the photo linked to a placemark.
// Headless tracks layer. The photo subsystem installs the real link at start-up
// (SetTrackPhotoLink); until then a link that knows no photos answers. Tests install a
// recording fake.
#pragma once

#include <string>
#include <vector>

#include "base/util/GeoPoint_S.h"

class qorvPOI_C;

class TrackPhotoLink_V
{
public:
  virtual ~TrackPhotoLink_V() = default;
  // The full paths of the photos attached to the placemark, in collection order.
  virtual std::vector<std::u16string> PhotosOfPlacemark(qorvPOI_C* poi) = 0;
  // Takes the placemark's photos out of the collection; true when there was one.
  virtual bool RemovePhotosOfPlacemark(qorvPOI_C* poi) = 0;
  // Puts the photo of that path back into the collection (loading it again when it is
  // gone) and attaches it to the placemark, as attached by binding (not by hand).
  virtual void AttachPhoto(const std::u16string& path, qorvPOI_C* poi) = 0;
  // The position of the photo linked to the placemark; false when none is linked.
  virtual bool GetLinkedPhotoPosition(qorvPOI_C* poi, GeoPoint_S& out) = 0;
  // Sets the position of the photo linked to the placemark (nothing when none is).
  virtual void SetLinkedPhotoPosition(qorvPOI_C* poi, const GeoPoint_S& pos) = 0;
};

// The installed link (never null: a link without photos until one is installed).
TrackPhotoLink_V* GetTrackPhotoLink();
// Installs a link (not owned; null puts the link without photos back).
void SetTrackPhotoLink(TrackPhotoLink_V* link);
