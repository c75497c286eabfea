// PlacemarkProp.h: what the placemark properties dialog shows of one placemark, worked
// out without a window: its name, the date and time and position of its first track-point
// link (else its own), the altitude in the chosen unit, its "Description" text, the icon
// name of its style, and how a photo is fitted into a thumbnail cell.  Headless map
// layer; CPlacemarkPropDlg (ui/) shows the texts, the map views hand it the placemark.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class qorvPOI_C;

// The texts of the dialog's fields ("-" for a missing time or altitude).
struct PlacemarkPropTexts_S {
  std::u16string name;
  std::u16string dateTime;
  std::u16string latitude;
  std::u16string longitude;
  std::u16string altitude;
  std::u16string description;
};

// The settings the texts depend on.
struct PlacemarkPropUnits_S {
  int32_t displayBias = 0;  // minutes, UTC = local + bias
  int32_t latLongUnit = 0;  // 0: degrees, minutes, seconds; else decimal degrees
  int32_t distanceUnit = 0; // UnitConv_C's system for the altitude
};

// The program's current settings: the photo collection's display bias and the units
// start-up loaded (or the options dialog stored).
PlacemarkPropUnits_S CurrentPlacemarkPropUnits();

// Every text empty for no placemark.
PlacemarkPropTexts_S ReadPlacemarkProp(const qorvPOI_C* poi, const PlacemarkPropUnits_S& units);

// The value of the definition named exactly "Description" among the placemark's own
// type's definitions (inherited ones not looked at); "" when it has none.
std::u16string GetPlacemarkOwnDescription(const qorvPOI_C* poi);
// The icon name of the placemark's style; "" without a style.
std::u16string GetPlacemarkStyleIconName(const qorvPOI_C* poi);

// A latitude or longitude as the program's position texts write it: unit 0 whole
// degrees, a degree sign, minutes'seconds" and the hemisphere letter; any other unit
// signed decimal degrees and a degree sign.
std::u16string FormatLatitudeText(double latitude, int32_t latLongUnit);
std::u16string FormatLongitudeText(double longitude, int32_t latLongUnit);

// A photo of srcWidth x srcHeight scaled to fit a cell of boxWidth x boxHeight, aspect
// kept: the factor, the drawn size (rounded, at least 1 pixel) and its offset in the cell
// (the margin split equally, the odd pixel going right or down).
struct ThumbFit_S {
  double scale = 0.0;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
};
inline constexpr int kThumbWidth = 120;
inline constexpr int kThumbHeight = 90;
// A zero-sized fit for an empty or invalid source.
ThumbFit_S FitThumbnail(int srcWidth, int srcHeight, int boxWidth = kThumbWidth, int boxHeight = kThumbHeight);

// The open project's placemark with this id; null when there is none.
qorvPOI_C* FindOpenPlacemark(uint32_t id);

// How the area map's properties command opens the dialog on its selected placemark; the
// window layer installs it at start-up.  Without one the command does nothing.
using PlacemarkPropOpener = std::function<void(qorvPOI_C* poi)>;
void SetPlacemarkPropOpener(PlacemarkPropOpener opener);
// Runs the installed opener on poi (nothing for null or without an opener).
void OpenPlacemarkProp(qorvPOI_C* poi);
