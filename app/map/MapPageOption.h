// MapPageOption.h: the options of one generated map page (MapPageOption_S with its three
// marker images, MapIconOption_S), the six-field page state text the page reports
// (MapPageState_S), the page's language table and the split of a page event into
// fields. Headless map layer; the map view fills the options, the page writer reads them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class ExportText_C;

// One image of the page scripts: folder relative to the program data, file, size, anchor.
struct MapIconOption_S {
    std::u16string m_relPath;
    std::u16string m_fileName;
    int32_t m_width = 0, m_height = 0;
    int32_t m_anchorX = 0, m_anchorY = 0;

    // {'relPath':...,'fileName':...,'width':W,'height':H,'anchorX':X,'anchorY':Y}
    void AppendJs(ExportText_C& out) const;
    // An empty folder becomes the page images' folder; an empty file name becomes file
    // with that size and anchor (a file name already set keeps its own numbers).
    void Complete(const char16_t* file, int32_t size, int32_t anchorX, int32_t anchorY);
};

inline constexpr uint8_t kMapSourceStandard = 1;
inline constexpr uint8_t kMapFlagOverview = 1;
inline constexpr uint8_t kMapFlagBigControl = 2;

struct MapPageOption_S {
    int32_t m_languageIndex = 0;
    uint8_t m_mapSource = kMapSourceStandard;  // 2: Chinese tiles
    uint8_t m_mapType = 0;
    uint8_t m_controlFlags = 5;
    uint8_t m_zoomLevel = 4;
    uint8_t m_balloonOnFocus = 0;
    uint8_t m_calledByReload = 0;
    double m_startLat = 0.0;
    double m_startLon = 0.0;
    int32_t m_curPOIID = 0;
    uint8_t m_toolBar = 1;
    uint8_t m_funcReload = 1;
    uint8_t m_funcSlideShow = 1;
    uint8_t m_funcAddPOI = 1;
    uint8_t m_funcEdit = 1;
    uint8_t m_funcSaveAsTarget = 1;
    uint8_t m_statusBar = 1;
    int32_t m_width = 800;
    int32_t m_height = 600;
    MapIconOption_S m_lineIcon;
    MapIconOption_S m_posIcon;
    MapIconOption_S m_minimapPoiIcon;

    bool HasBigControl() const { return (m_controlFlags & kMapFlagBigControl) != 0; }
    bool HasOverview() const { return (m_controlFlags & kMapFlagOverview) != 0; }
};

// The page state "type:zoom:lat:lon:unused:balloon". Unless the text splits into exactly
// six fields, every field stays empty.
struct MapPageState_S {
    std::u16string m_fields[6];

    void Parse(std::u16string_view text);
    bool IsSet() const { return !m_fields[0].empty(); }
    // Applies the non-empty fields: map type, zoom, centre (both needed), balloon flag
    // ("true" exactly sets it). Numbers that do not read whole are skipped.
    void ApplyTo(MapPageOption_S& option) const;
};

// The fields of a page event text split at ':' (a run of separators counts as one, so
// no field is empty).
std::vector<std::u16string> SplitPageFields(std::u16string_view text);

// The string-table script name of a page language index ("EN" for one out of range).
const char* MapPageLanguageName(int32_t index);
// The page language index of a Windows language id (table of the twelve page languages).
int32_t MapLanguageIndexOfId(int32_t langId);
// The language id of a POSIX locale name ("de_DE.UTF-8" -> 1031; unknown: 1033).
int32_t MapLanguageIdOfLocale(std::string_view locale);
// The page language of the display language option, or of the user's locale when that
// option is 0.
int32_t GetGoogleMapLanguageIndex();
// The page's string table for the display language: "web/js/gmap/stbl/<name>.js" with
// this name (the live page and the exported page take the same table).
const char* MapPageStringTableName();
