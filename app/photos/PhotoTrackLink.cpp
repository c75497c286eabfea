// PhotoTrackLink.cpp: the photo link of the track commands over the photo collection
// (PhotoTrackLink.h).  Headless photo layer.
#include "app/photos/PhotoTrackLink.h"

#include "app/photos/CPhotoManager.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVP_C.h"

namespace
{

CPhotoManager* i_Photos()
{
  return CPhotoManager::GetInstance();
}

// The track point the placemark stands on (its first link to a point), or null.
qorvWayPoint_C* i_LinkedPoint(qorvPOI_C* poi)
{
  zqPtrList_C vps;
  poi->ListVPs(vps);
  // Links whose GetWayPoint is null are passed over; with no link to a point, or no links at all,
  // the loop ends and null comes back.
  for (void* v : vps) {
    if (qorvWayPoint_C* wp = static_cast<qorvVP_C*>(v)->GetWayPoint())
      return wp;
  }
  return nullptr;
}

} // namespace

PhotoTrackLink_C* PhotoTrackLink_C::Get()
{
  // A function-local static: it is built on the first call and is the same object for every later
  // call until the process ends.
  static PhotoTrackLink_C s_link;
  return &s_link;
}

std::vector<std::u16string> PhotoTrackLink_C::PhotosOfPlacemark(qorvPOI_C* poi)
{
  std::vector<CPhoto*> photos;
  // The photos are collected again on each call, and their paths come back in the order the
  // collection lists them.
  i_Photos()->CollectPhotosOfPlacemark(poi, photos);
  std::vector<std::u16string> paths;
  for (CPhoto* p : photos)
    paths.push_back(p->GetPath().Std());
  return paths;
}

bool PhotoTrackLink_C::RemovePhotosOfPlacemark(qorvPOI_C* poi)
{
  std::vector<CPhoto*> photos;
  i_Photos()->CollectPhotosOfPlacemark(poi, photos);
  for (CPhoto* p : photos) {
    p->SetPlacemark(nullptr, false);
    i_Photos()->RemovePhoto(p);
  }
  // True only when at least one photo went; a placemark without photos changes nothing and gives
  // false.
  return !photos.empty();
}

void PhotoTrackLink_C::AttachPhoto(const std::u16string& path, qorvPOI_C* poi)
{
  if (!poi)
    return;
  CPhoto* photo = i_Photos()->AddPhoto(zqStrW_C(path.c_str()));
  if (!photo)
    return; // the file is gone or no longer a photo
  photo->SetPlacemark(poi, false);
  // When the placemark has no link to a track point, null is bound.
  photo->SetBoundWayPoint(i_LinkedPoint(poi));
  i_Photos()->SortPhotosIfNeeded();
}

bool PhotoTrackLink_C::GetLinkedPhotoPosition(qorvPOI_C* poi, GeoPoint_S& out)
{
  const CPhoto* photo = GetPlacemarkPhotoLink(poi);
  double lat = 0, lon = 0, alt = 0;
  if (!photo || !photo->GetPosition(lat, lon, alt))
    return false;
  // GeoPoint_S takes longitude first, while GetPosition gives latitude first.
  out = GeoPoint_S(lon, lat, alt);
  return true;
}

void PhotoTrackLink_C::SetLinkedPhotoPosition(qorvPOI_C* poi, const GeoPoint_S& pos)
{
  CPhoto* photo = GetPlacemarkPhotoLink(poi);
  if (!photo)
    return;
  double lat = 0, lon = 0, alt = 0;
  const bool had = photo->GetPosition(lat, lon, alt);
  // With an unset altitude and no earlier position, the photo gets altitude 0.0.
  photo->SetPosition(pos.GetLat(), pos.GetLon(), pos.GetAlt() != kGeoUnset ? pos.GetAlt() : had ? alt : 0.0);
}
