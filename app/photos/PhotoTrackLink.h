// PhotoTrackLink.h: the photo link of the track commands (TrackPhotoLink_V) over the
// photo collection: a placemark's photos, taking them out when the placemark goes,
// loading and attaching one again when undo brings the placemark back, and the position
// of the photo linked to a placemark (its first photo file record), which a later
// geotag writes into the file.  Headless photo layer; photoCmdObj_C::RegisterCmds
// installs it (zvtool and zelvoran alike).
#pragma once

#include "app/tracks/TrackPhotoLink_V.h"

class PhotoTrackLink_C : public TrackPhotoLink_V
{
public:
  std::vector<std::u16string> PhotosOfPlacemark(qorvPOI_C* poi) override;
  // The placemark is untied from each photo before the photo goes, so the collection
  // never deletes it as an emptied automatic placemark: the caller deletes it.
  bool RemovePhotosOfPlacemark(qorvPOI_C* poi) override;
  // The photo is bound to the track point the placemark is linked to, when it is.
  void AttachPhoto(const std::u16string& path, qorvPOI_C* poi) override;
  bool GetLinkedPhotoPosition(qorvPOI_C* poi, GeoPoint_S& out) override;
  // An unset altitude keeps the photo's own.
  void SetLinkedPhotoPosition(qorvPOI_C* poi, const GeoPoint_S& pos) override;

  // The process's link.
  static PhotoTrackLink_C* Get();
};
