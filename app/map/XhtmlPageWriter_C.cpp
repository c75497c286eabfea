// XhtmlPageWriter_C.cpp: the live map page's text, in the order the page script expects
// it: document start, head with includes and globals, markers, tracks, start options,
// body. Headless map layer.
#include "app/map/XhtmlPageWriter_C.h"

#include <cstdio>
#include <memory>

#include "app/map/MapPageOption.h"
#include "base/zqSys/zqUtf.h"
#include "platform/MhtArchive.h"

namespace {

constexpr int32_t kPoiTypeId = 9;
constexpr int32_t kLineTypeId = 11;

// Gives the JavaScript literals the page script reads.
const char* Bool(bool on)
{
    return on ? "true" : "false";
}

}  // namespace

std::string MapFileUrl(std::string_view path)
{
    return "file://" + ZvMht::PercentEncode(path, "/");
}

std::string MapPageUtf16Bytes(std::string_view utf8)
{
    // At most two bytes per UTF-8 byte (a 4-byte sequence gives a 4-byte pair).
    std::string bytes(2 + utf8.size() * 2, '\0');
    char* out = bytes.data();
    *out++ = '\xFF';
    *out++ = '\xFE';
    // The output is UTF-16 little-endian, after the FF FE byte order mark written above.
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Runs of ASCII go straight through; anything else goes to the full converter.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
            *out++ = '\0';
            ++i;
            continue;
        }
        // A non-ASCII run reaches up to the next ASCII byte, so a multi-byte sequence is never
        // split between two conversions.
        std::size_t end = i + 1;
        while (end < utf8.size() && static_cast<unsigned char>(utf8[end]) >= 0x80)
            ++end;
        for (char16_t u : SysUtf8ToUtf16(utf8.substr(i, end - i))) {
            *out++ = static_cast<char>(u & 0xFF);
            *out++ = static_cast<char>(u >> 8);
        }
        i = end;
    }
    // Cuts the buffer down to the bytes actually written.
    bytes.resize(static_cast<std::size_t>(out - bytes.data()));
    return bytes;
}

// The document start and the open head are written here. Markers and lines go into the open script
// block after construction, and Finish closes it.
XhtmlPageWriter_C::XhtmlPageWriter_C(MapPageOption_S* options, std::string programFolder, const MapTileOpt_S& tiles)
    : m_pOptions(options), m_programFolder(std::move(programFolder)), m_tiles(tiles)
{
    // An empty folder stays empty, and that marks a page without the program's own styles and
    // scripts. Otherwise a slash is added, so "/opt/app" joins "web/js/..." as
    // "/opt/app/web/js/...".
    if (!m_programFolder.empty() && m_programFolder.back() != '/')
        m_programFolder.push_back('/');
    i_WriteDocStart();
    i_WriteHead();
}

void XhtmlPageWriter_C::i_WriteDocStart()
{
    m_text.Lit("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n");
    m_text.Lit("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n");
}

void XhtmlPageWriter_C::i_LocalUrl(const char* relative)
{
    m_text.Lit(MapFileUrl(m_programFolder + relative));
}

void XhtmlPageWriter_C::i_WriteHead()
{
    const std::string leaflet = kMapLeafletFolder;
    m_text.Lit("<head>\r\n");
    m_text.Lit("<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\r\n");
    m_text.Lit("<title></title>\r\n");
    // The page is UTF-16: every file it includes is marked UTF-8, else the browser
    // would read it as UTF-16 too.
    m_text.Lit("<link rel=\"stylesheet\" href=\"").Lit(MapFileUrl(leaflet + "/leaflet.css"));
    m_text.Lit("\" type=\"text/css\" charset=\"utf-8\"/>\r\n");
    const bool local = !m_programFolder.empty();
    if (local) {
        m_text.Lit("<link rel=\"stylesheet\" href=\"");
        i_LocalUrl("web/js/imgctrl/lytebox.css");
        m_text.Lit("\" type=\"text/css\" charset=\"utf-8\" media=\"screen\" />\r\n");
        m_text.Lit("<link rel=\"stylesheet\" href=\"");
        i_LocalUrl("web/css/qjgmapview.css");
        m_text.Lit("\" type=\"text/css\" charset=\"utf-8\"/>\r\n");
    }
    m_text.Lit("<script src=\"").Lit(MapFileUrl(leaflet + "/leaflet.js"));
    m_text.Lit("\" type=\"text/javascript\" charset=\"utf-8\"></script>\r\n");
    if (local) {
        // The string table script is chosen by the option's language index, for example
        // "web/js/gmap/stbl/<name>.js".
        const std::string table = std::string("web/js/gmap/stbl/") + MapPageLanguageName(m_pOptions->m_languageIndex) + ".js";
        for (const std::string& script : {std::string("web/js/gmap/tlabel2.js"), std::string("web/js/imgctrl/lytebox.js"),
                                          table, std::string("web/js/gmap/qjgmapview.js")}) {
            m_text.Lit("<script type=\"text/javascript\" charset=\"utf-8\" src=\"");
            i_LocalUrl(script.c_str());
            m_text.Lit("\"></script>\r\n");
        }
    }
    m_text.Lit("<script type=\"text/javascript\">\r\n");
    m_text.Lit("//<![CDATA[\r\n");
    // The script element and the head are left open here; i_WriteHeadEnd closes them from Finish.
    i_WriteGlobals();
}

void XhtmlPageWriter_C::i_WriteGlobals()
{
    if (!m_programFolder.empty()) {
        m_text.Lit("    gvsProductPath = \"");
        // The folder URL goes through MapScriptText as UTF-16, so it is written as text inside the
        // script string.
        MapScriptText(std::u16string(SysUtf8ToUtf16(MapFileUrl(m_programFolder))), m_text);
        m_text.Lit("\";\r\n");
    }
    if (m_pOptions->m_mapSource == kMapSourceChina)
        m_text.Lit("    gvbChinaMap = true;\r\n");
    m_text.Lit("    gvnPoiType = ").Int(kPoiTypeId).Lit(";\r\n");
    m_text.Lit("    gvnLineType = ").Int(kLineTypeId).Lit(";\r\n");
    m_text.Lit("    gvoTileOpt = ");
    AppendTileOptJs(m_tiles, m_text);
    m_text.Lit(";\r\n");
}

// The count is unused. Calls must run BeginMarkers, AddMarker for each marker, then EndMarkers,
// and all of it before the first Finish.
void XhtmlPageWriter_C::BeginMarkers(int32_t /*count*/)
{
    m_text.Lit("    gvoaMarkers = [\r\n");
}

void XhtmlPageWriter_C::AddMarker(double lon, double lat, const ExportText_C& literal)
{
    // Each marker widens m_bounds, which i_WriteInitOption later writes as minLat to maxLon.
    m_bounds.ExtendLonLat(lon, lat);
    // A comma and line break go before every marker but the first, so the array has no trailing
    // comma.
    if (m_markerCount++ > 0)
        m_text.Lit(",\r\n");
    m_text.Lit(literal.View());
}

void XhtmlPageWriter_C::EndMarkers()
{
    m_text.Lit("    ];\r\n");
}

void XhtmlPageWriter_C::BeginLines(int32_t /*count*/)
{
    m_text.Lit("    gvoaLines = [\r\n");
}

void XhtmlPageWriter_C::AddLine(const MapLineRec_S& line)
{
    m_bounds.ExtendBounds(line.m_bounds);
    // Lines are parted by a bare comma; EndLines adds the line break after the last one.
    if (m_lineCount++ > 0)
        m_text.Ch(',');
    AppendLineLiteral(line, m_text);
}

void XhtmlPageWriter_C::EndLines()
{
    m_text.Lit("\r\n    ];\r\n");
}

void XhtmlPageWriter_C::i_WriteInitOption()
{
    MapPageOption_S& o = *m_pOptions;
    // Complete is called on the caller's options object through m_pOptions, so the icon settings
    // it fills stay in that object after the page is written.
    o.m_posIcon.Complete(u"locate.png", 32, 24, 25);
    o.m_lineIcon.Complete(u"line_flag.png", 32, 12, 28);
    o.m_minimapPoiIcon.Complete(u"line_start.png", 16, 8, 8);
    m_text.Lit("    gvoInitOption = { ");
    m_text.Lit("'mapType':").Int(o.m_mapType).Ch(',');
    m_text.Lit("'mapBigControl':").Lit(Bool(o.HasBigControl())).Ch(',');
    m_text.Lit("'mapOverview':").Lit(Bool(o.HasOverview())).Ch(',');
    // These flags are true only when they equal 1; any other value, 2 included, writes false. The
    // status bar alone uses any nonzero value.
    m_text.Lit("'callByReload':").Lit(Bool(o.m_calledByReload == 1)).Ch(',');
    m_text.Lit("'zoomLevel':").Int(o.m_zoomLevel).Ch(',');
    m_text.Lit("'startLat':").Fixed6(o.m_startLat).Lit(",'startLon':").Fixed6(o.m_startLon).Ch(',');
    m_text.Lit("'minLat':").Fixed6(m_bounds.m_min.m_lat).Lit(",'minLon':").Fixed6(m_bounds.m_min.m_lon);
    m_text.Lit(",'maxLat':").Fixed6(m_bounds.m_max.m_lat).Lit(",'maxLon':").Fixed6(m_bounds.m_max.m_lon).Ch(',');
    if (o.m_toolBar) {
        m_text.Lit("'tBar': {'funcReload':").Lit(Bool(o.m_funcReload == 1));
        m_text.Lit(",'funcSlideShow':").Lit(Bool(o.m_funcSlideShow == 1));
        m_text.Lit(",'funcAddPOI':").Lit(Bool(o.m_funcAddPOI == 1)).Lit("},");
    } else {
        m_text.Lit("'tBar':null,");
    }
    m_text.Lit("'poiCmd': {'funcEdit':").Lit(Bool(o.m_funcEdit == 1));
    m_text.Lit(",'funcSaveAsTarget':").Lit(Bool(o.m_funcSaveAsTarget == 1)).Lit("},");
    m_text.Lit("'sBar':").Lit(Bool(o.m_statusBar != 0)).Ch(',');
    m_text.Lit("'iconPosOpt': ");
    o.m_posIcon.AppendJs(m_text);
    m_text.Lit(",'iconLineOpt': ");
    o.m_lineIcon.AppendJs(m_text);
    m_text.Lit(",'iconMinimapPoiOpt': ");
    o.m_minimapPoiIcon.AppendJs(m_text);
    m_text.Lit(" };\r\n");
}

void XhtmlPageWriter_C::i_WriteHeadEnd()
{
    if (m_pOptions->m_balloonOnFocus == 1)
        m_text.Lit("    gvbBullonOnfocus = true;\r\n");
    // Only a positive id is written; 0 or a negative id leaves gvnCurPOIID unset.
    if (m_pOptions->m_curPOIID > 0)
        m_text.Lit("    gvnCurPOIID = ").Int(m_pOptions->m_curPOIID).Lit(";\r\n");
    i_WriteInitOption();
    m_text.Lit("    window.onload = mapMain;\r\n");
    // GUnload is hooked only when GMap2 exists when the page runs.
    m_text.Lit("    if (typeof(GMap2) != 'undefined') window.onunload = GUnload;\r\n");
    m_text.Lit("//]]>\r\n</script>\r\n</head>\r\n");
}

void XhtmlPageWriter_C::i_WriteBody()
{
    m_text.Lit("  <body>\r\n<script type=\"text/javascript\">\r\n//<![CDATA[\r\ninitLayout();\r\n//]]>\r\n</script>\r\n"
               "  </body>\r\n");
}

const ExportText_C& XhtmlPageWriter_C::Finish()
{
    // Guarded, so a second call returns the same text without writing the page end again.
    if (!m_finished) {
        m_finished = true;
        i_WriteHeadEnd();
        i_WriteBody();
        m_text.Lit("</html>");
    }
    return m_text;
}

bool XhtmlPageWriter_C::SaveToFile(const char16_t* path)
{
    // Finish runs before the path is checked, so the page is closed even when nothing is saved.
    const std::string bytes = MapPageUtf16Bytes(Finish().View());
    if (!path || !*path)
        return false;
    const std::string file = SysUtf16ToUtf8(path);
    // The unique_ptr closes the file on the early return. At the end it is released, so that the
    // result of fclose can be checked: the save fails on a short write or a failed close.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
    return std::fclose(f.release()) == 0 && written;
}
