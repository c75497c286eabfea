// GeoPolyline.h: the published Encoded Polyline Algorithm Format, as the map page's
// track lines use it. Base library; the track line writer of the map page calls it per
// point. Degrees are scaled with PolylineScaleDeg, which rounds DOWN (floor), not to
// nearest as the published algorithm does: the page's decoder and stored pages expect it.
// The results are escaped for a quoted script string (only '\' is affected).
#pragma once

#include "base/zqSys/zqStrW_C.h"

// floor(deg x 100000) as an int; 0 for NaN, saturated at the int range for values far
// outside the globe.
int PolylineScaleDeg(double deg);

// A signed value: (v << 1), bit-complemented when v is negative, then encoded unsigned.
// Any int is accepted (the doubling works in 32-bit unsigned arithmetic).
zqStrW_C PolylineEncodeSigned(int value);

// An unsigned value: 5-bit groups from the lowest, each but the last as (group | 32) + 63,
// the last as group + 63. A negative int is read as its 32-bit unsigned pattern.
zqStrW_C PolylineEncodeUnsigned(int value);
