// PoiBalloonHtml.h: the HTML description of a placemark in KML exports: its local time,
// its attribute values and, when a photo folder is given, its photos. Headless export
// layer; the KML track export, the whole-project KML and the KMZ export call it.
// Every text taken from the project is HTML-escaped, so a value cannot add markup.
#pragma once

#include "app/export/ExportText_C.h"

class qorvPOI_C;
class zqPtrList_C;

// The attribute lines, value by value (qorvPOI_C::ListValues), skipping values without
// definition or with a hidden one: a rating above 0 as the rating picture, a tag name as
// bold text (the tag's show name when it has one), any other value as its text with line
// feeds as "<br />"; each ends in " <br />".
void ExportPOIValuesHtml(const qorvPOI_C* poi, ExportText_C& out);

// Appends the balloon: "y/m/d h:m:s <br />" of the placemark's time in local time when
// it has one, the attribute lines, and for each photo linked to it (only those in the
// filter list of qorvFile_C pointers when one is given) "<br /><img src=\"folder/p<id>.jpg\"
// /><br />" followed by the photo's user text and "<br />" when that is not empty. No
// photo is written without a folder (null or empty).
void ExportPOIBalloonHtml(const qorvPOI_C* poi, const char16_t* photoFolder, const zqPtrList_C* photoFilter,
                          ExportText_C& out);
