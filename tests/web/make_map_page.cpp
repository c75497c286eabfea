// make_map_page.cpp: writes the map page of a small fixed project for the browser checks:
// make_map_page FOLDER TILE_URL [PHOTO]. The project (FOLDER/qjuser.poi) holds two
// coloured tracks, a placemark with a photo, a destination and a placemark with a hostile
// name; the page (FOLDER/GoogleMapTempFile0.htm) loads the scripts of this source tree.
// Prints the ids as "name id" lines.
#include <cstdio>
#include <string>

#include "app/export/MapPageData.h"
#include "app/map/MapPageOption.h"
#include "app/map/XhtmlPageWriter_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"

namespace {

// Builds a 40-point track. Point i is stamped at minute i of one fixed hour, longitude advances by
// i * 0.0015, latitude steps through seven levels 0.0008 apart (i % 7), and altitude is 400.
qorvLine_C* Track(PrjDB_C* prj, qorvType_C* type, const char16_t* name, double lon, double lat, int r, int g, int b)
{
    qorvLine_C* line = CreateLineObject(prj, name, type, nullptr, nullptr);
    qorvWayPoint_C* prev = nullptr;
    for (int i = 0; i < 40; ++i) {
        zqTime_S t;
        zqTime_S::FromUtcFields(2024, 5, 1, 8, i, 0, t);
        // Passing the previous point chains each point after the one before it in the line. The
        // first point gets nullptr.
        prev = CreateWayPointInLineWithLog(prj, line, IntPoint_S(i, 0),
                                           GeoPoint_S(lon + i * 0.0015, lat + (i % 7) * 0.0008, 400.0),
                                           prj->GetGlobalMap(), prev, t, 20.0);
    }
    // The colour is opaque (alpha 255) and the width is 4. When no style is created, the track
    // keeps its defaults.
    qorvVStyle_C* style = CreateObjectVStyle(prj, line);
    if (style) {
        style->SetFColor(r, g, b, 255);
        style->SetWidth(4);
    }
    return line;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_map_page FOLDER TILE_URL [PHOTO]\n");
        return 2;
    }
    const std::string folder = argv[1];
    PrjDB_C prj;
    // Exits with 1 when the project database cannot be opened; nothing else has been written at
    // that point.
    if (!prj.Open(SysUtf8ToUtf16(folder + "/qjuser.poi").c_str()))
        return 1;
    qorvType_C* route = PrjDB_C::AddType(&prj, u"Route", u"Route", nullptr, nullptr, 11, false);
    qorvType_C* place = PrjDB_C::AddType(&prj, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, false);
    qorvType_C* dest = PrjDB_C::AddType(&prj, u"Dest", u"Dest", nullptr, nullptr, 9, false);
    qorvLine_C* red = Track(&prj, route, u"Red ride", 8.50, 47.30, 220, 30, 30);
    qorvLine_C* blue = Track(&prj, route, u"Blue walk", 8.52, 47.32, 30, 60, 220);
    auto poi = [&](const char16_t* name, qorvType_C* type, double lon, double lat) {
        return CreatePOIObject(&prj, name, type, IntPoint_S(), GeoPoint_S(lon, lat, 0), prj.GetGlobalMap(), false);
    };
    qorvPOI_C* cafe = poi(u"Cafe", place, 8.53, 47.305);
    qorvPOI_C* hotel = poi(u"Hotel", dest, 8.545, 47.315);
    // The name holds markup, both quote kinds, a backslash, U+2028 and a closing script tag, so
    // that the browser checks can see how the page carries it.
    qorvPOI_C* hostile = poi(u"<b>x</b>'\"\\ \u2028 </script>", place, 8.505, 47.325);
    if (argc > 3) {
        // The optional third argument is attached to the Cafe placemark as a photo named "Lake
        // view".
        PrjDB_C::AddFile(&prj, u"photo", SysUtf8ToUtf16(argv[3]).c_str(), 5, u"Lake view", cafe);
    }
    zqPtrList_C lines, pois;
    lines.AddTail(red);
    lines.AddTail(blue);
    for (qorvPOI_C* p : {cafe, hotel, hostile})
        pois.AddTail(p);
    MapPageOption_S options;
    options.m_zoomLevel = 14;
    options.m_startLat = 47.312;
    options.m_startLon = 8.53;
    options.m_calledByReload = 1;
    MapTileOpt_S tiles{SysUtf8ToUtf16(argv[2]), u"Test tiles", 18};
    XhtmlPageWriter_C writer(&options, ZV_SOURCE_DIR, tiles);
    // Writes the page for exactly these two lines and three placemarks, and exits with 1 if that
    // fails.
    if (!PrjWriteMapPageData(&prj, writer, SysUtf8ToUtf16(folder + "/GoogleMapTempFile0.htm").c_str(), lines, pois,
                             options.m_mapSource, u""))
        return 1;
    // Prints the ids as "name id" lines so that the browser checks can find each object on the
    // page.
    std::printf("red %u\nblue %u\ncafe %u\nhotel %u\nhostile %u\n", red->GetId(), blue->GetId(), cafe->GetId(),
                hotel->GetId(), hostile->GetId());
    return 0;
}
