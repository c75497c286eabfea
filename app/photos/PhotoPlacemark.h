// PhotoPlacemark.h: the placemark attributes the photo binding reads and writes:
// "autobind" "1" on placemarks made for photos and media, "manualbind" "1" on placemarks
// the user attached a photo to, and the "Description" text.  The attribute definitions
// are found among the placemark type's children and made when missing.
// Headless photo layer; used by CPhoto, CPhotoManager and the binding.
#pragma once

#include "base/zqSys/zqStrW_C.h"

class qorvFile_C;
class qorvPOI_C;

bool IsAutoBindPlacemark(const qorvPOI_C* placemark);
bool IsManualBindPlacemark(const qorvPOI_C* placemark);
void MarkPlacemarkAutoBind(qorvPOI_C* placemark);
void MarkPlacemarkManualBind(qorvPOI_C* placemark);
zqStrW_C GetPlacemarkDescription(const qorvPOI_C* placemark);
void SetPlacemarkDescriptionText(qorvPOI_C* placemark, const zqStrW_C& text);

// Ties the file record to the placemark alone, or (no placemark) unties it from every
// placemark; nothing without a record.
void TieFileToPlacemark(qorvFile_C* record, qorvPOI_C* placemark);
