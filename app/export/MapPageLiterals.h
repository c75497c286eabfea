// MapPageLiterals.h: the JavaScript object literals the map page scripts read: one per
// placemark (a marker with its photo and media files), the encoded polyline of a track
// with its levels, and a track's 100 play points. Headless export layer; the live map
// page data and the exported HTML map page use the same texts. Every project text is
// escaped for a quoted script literal ('<' as \u003C, U+2028/U+2029 escaped).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/export/ExportText_C.h"

class qorvLine_C;
class qorvPOI_C;
class qorvWayPoint_C;
class zqPtrList_C;

// Photo mode of the marker literal: the live page names the photo files themselves, the
// exported page its own copies "folder/p<id>.jpg" and "folder/t<id>.jpg".
enum : int32_t { kMapPhotoLive = 0, kMapPhotoExport = 2 };

// Appends text escaped for a quoted script literal (trailing line ends dropped).
void MapScriptText(std::u16string_view text, ExportText_C& out);

// Replaces out with the placemark's marker literal; the position is shifted onto the
// Chinese tiles when chinaMap is set. With a filter (qorvFile_C pointers) only files in
// it are listed.
void BuildMarkerJsObject(const qorvPOI_C* poi, ExportText_C& out, const char16_t* photoFolder, bool chinaMap,
                         int32_t photoMode, const zqPtrList_C* filter);

// Clears both texts and writes the encoded points (floor of degrees x 100000, deltas) and
// levels (17 - level) of every point of level 0 or more and of both ends. False, with the
// texts untouched, when the line has no first or last point. With walked, the points of
// the line, first to last, are also appended there (a later WriteLinePointsJs then needs
// no second walk of a long track).
bool EncodeLinePolyline(const qorvLine_C* line, ExportText_C& points, ExportText_C& levels, bool chinaMap,
                        std::vector<const qorvWayPoint_C*>* walked = nullptr);

// Appends exactly 100 "[lat,lon]" pairs of the line, spread by time when it has a start
// and a later end time, else by point count. False, writing nothing, below two points.
// walked: the line's points as EncodeLinePolyline gave them, or null to walk the line.
bool WriteLinePointsJs(qorvLine_C* line, ExportText_C& out, bool chinaMap,
                       const std::vector<const qorvWayPoint_C*>* walked = nullptr);

// "#rrggbb" of the line's style, or "null" without one; the style's width or 0.
void MapLineColor(const qorvLine_C* line, ExportText_C& color, int32_t& width);

// The tile service of the map pages: address ({z} {x} {y}, and {key}), attribution HTML
// and the finest zoom level it serves.
struct MapTileOpt_S {
    std::u16string m_url;
    std::u16string m_attribution;
    int32_t m_maxZoom = 19;
};
// The options MapTileURL, MapTileAttribution, MapTileMaxZoom (OpenStreetMap's standard
// tiles by default). An address that is not https (or http on a loopback host) gives
// the default; {key} is replaced by the key percent-encoded.
MapTileOpt_S LoadMapTileOpt(std::u16string_view key);
// {'url':'...','attribution':'...','maxZoom':N}
void AppendTileOptJs(const MapTileOpt_S& tiles, ExportText_C& out);
// Where Debian's libjs-leaflet installs Leaflet (leaflet.js, leaflet.css, images/).
inline constexpr const char* kMapLeafletFolder = "/usr/share/javascript/leaflet";
