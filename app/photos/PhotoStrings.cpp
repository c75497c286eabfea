// PhotoStrings.cpp: string-table lookup with the English fallback (PhotoStrings.h).
// Headless photo layer.
#include "app/photos/PhotoStrings.h"

#include "app/shell/LocalizedString.h"

// The string table wins whenever it has a non-empty text; the English fallbacks apply only when it
// has none, and an id without a fallback returns that empty text.
zqStrW_C PhotoString(uint32_t id)
{
  zqStrW_C text = LoadLocalizedString(id);
  if (!text.IsEmpty())
    return text;
  switch (id) {
  case kStrGeneratingKmz: return zqStrW_C(u"Generating KMZ file...");
  case kStrShiftingTimes: return zqStrW_C(u"Shifting photo/media time...");
  case kStrWritingGps: return zqStrW_C(u"Writing GPS info into photos...");
  case kStrAddPhotos: return zqStrW_C(u"Add Photos...");
  case kStrCancel: return zqStrW_C(u"Cancel");
  default: return text;
  }
}
