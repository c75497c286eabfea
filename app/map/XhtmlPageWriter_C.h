// XhtmlPageWriter_C.h: writes the live map page: an XHTML page that pulls in Leaflet and
// the page scripts installed with the program (as percent-encoded file addresses) and
// carries the project's placemarks and tracks as script globals, which the page script
// reads when the page loads. Headless map layer; the export layer's data driver feeds it
// through MapPageSink_V. The page is UTF-16LE with a byte-order mark, CR LF line ends.
#pragma once

#include <cstdint>
#include <string>

#include "app/export/ExportText_C.h"
#include "app/export/MapPageData.h"
#include "app/export/MapPageLiterals.h"
#include "base/util/GeoBounds_S.h"

struct MapPageOption_S;

class XhtmlPageWriter_C final : public MapPageSink_V {
public:
    // options: read, and completed with the marker images' defaults at save time; not
    // owned. programFolder: the folder holding web/ (UTF-8); empty: no local files.
    XhtmlPageWriter_C(MapPageOption_S* options, std::string programFolder, const MapTileOpt_S& tiles);

    void BeginMarkers(int32_t count) override;
    void AddMarker(double lon, double lat, const ExportText_C& literal) override;
    void EndMarkers() override;
    void BeginLines(int32_t count) override;
    void AddLine(const MapLineRec_S& line) override;
    void EndLines() override;
    // Finishes the page and writes it in one piece; false when it could not be written.
    bool SaveToFile(const char16_t* path) override;

    // The whole page text (UTF-8) once finished, for callers that write it themselves.
    const ExportText_C& Finish();

private:
    void i_WriteDocStart();
    void i_WriteHead();
    void i_WriteGlobals();
    void i_WriteHeadEnd();
    void i_WriteInitOption();
    void i_WriteBody();
    void i_LocalUrl(const char* relative);

    MapPageOption_S* m_pOptions;
    std::string m_programFolder;
    MapTileOpt_S m_tiles;
    int32_t m_markerCount = 0;
    int32_t m_lineCount = 0;
    ExportText_C m_text;
    GeoBounds_S m_bounds;
    bool m_finished = false;
};

// The page's bytes as stored: byte-order mark and UTF-16LE of the UTF-8 text.
std::string MapPageUtf16Bytes(std::string_view utf8);

// "file://" and the path, every byte but unreserved ones and '/' percent-encoded.
std::string MapFileUrl(std::string_view path);
