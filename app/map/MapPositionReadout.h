// MapPositionReadout.h: what the map page's mouse position shows: the status-bar text of
// the position, and the nearest track point within 10 pixels at the shared projection's
// zoom with its tip text. Headless map layer; the map view calls it for the page event
// mapMouseMove.
#pragma once

#include <string>

class PrjDB_C;
class ZoomProjection_C;
class qorvWayPoint_C;

// The track point nearest to the position among those of the project's tracks inside
// the box 10 pixels around it (first found wins on equal distance); null when none or
// without a project.
qorvWayPoint_C* FindWayPointNearPoint(PrjDB_C* prj, double lat, double lon, const ZoomProjection_C& projection);
// Date and time, elapsed time, speed and altitude lines joined by line feeds; empty for
// null or a point without a GPS log record.
std::u16string FormatWayPointTip(qorvWayPoint_C* point);
// "Latitude: <lat> \t Longitude: <lon>" and twelve blanks, in the coordinate format of
// the option LatLongUnit (0: degrees, minutes, seconds and hemisphere; else decimal).
std::u16string FormatPositionStatus(double lat, double lon);
