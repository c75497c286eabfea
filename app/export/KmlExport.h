// KmlExport.h: the KML drivers: chosen tracks as KML (the exportTrack command's "kml"),
// the whole project as KML (the Google Earth preview), and the pieces they share with
// the project KML exporter (qorvProjExport_C.h). Headless export layer.
// Positions follow one rule everywhere in KML: an altitude at or below -3000 (unset)
// becomes 0, and a point outside [-180, 180] longitude or [-90, 90] latitude is left out.
#pragma once

#include <cstdint>

#include "base/util/GeoPoint_S.h"

class KmlWriter_C;
class ExportText_C;
class PrjDB_C;
class qorvLine_C;
class qorvObject_C;
class zqPtrList_C;

// The tracks of the list (qorvLine_C pointers; the list is not changed), in start-time
// order: a Style per visual style of the project, with includeWayPoints a "WayPoints"
// folder of one placemark per logged point, the placemarks linked to the tracks, and a
// "Tracks" folder (always written) of one line placemark per track. False at once for a
// null project or an empty list; otherwise the result of the save.
bool PrjExportKml(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines, bool includeWayPoints);

// The whole project: every style (icons referenced as iconFolder/name), every placemark
// with every linked photo as photoFolder/p<id>.jpg, every line. A document is written
// even for an empty project; false for a null project or when saving fails.
bool PrjExportKmlTracks(PrjDB_C* prj, const char16_t* path, const char16_t* photoFolder,
                        const char16_t* iconFolder);

// ---- Shared pieces ----
// The placemark position rule above: false when the point is to be left out.
bool KmlPlacePosition(GeoPoint_S& point);
// "#<style name>_<style id>" of the object's visual style; empty without one.
void KmlStyleRef(const qorvObject_C* object, ExportText_C& out);
// One Style per visual style of the project, in list order: an IconStyle referencing
// iconFolder/<icon name> when iconFolder is given and the style has an icon name, a
// LineStyle (colour "%08x", width) when the colour word is not 0 or the width above 0.
void KmlWriteStyles(KmlWriter_C& kml, PrjDB_C* prj, const char16_t* iconFolder);
// A line placemark of every point with a valid position; false (nothing written) for a
// line without points.
bool KmlWriteLine(KmlWriter_C& kml, qorvLine_C* line);
