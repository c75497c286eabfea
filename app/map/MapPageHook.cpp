// MapPageHook.cpp: the project file's live map page writer. Headless map layer.
#include "app/map/MapPageHook.h"

#include "app/map/MapPageOption.h"
#include "app/map/XhtmlPageWriter_C.h"
#include "platform/ZvPaths.h"

bool WriteMapPageFile(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines, const zqPtrList_C& pois,
                      const MapPageOption_S* options, const char16_t* photoFolder)
{
    if (!options)
        return false;
    // The writer completes the marker images of its own copy; the caller's stays as given.
    MapPageOption_S page = *options;
    XhtmlPageWriter_C writer(&page, ZvPaths::ShareDir().string(), LoadMapTileOpt(u""));
    return PrjWriteMapPageData(prj, writer, path, lines, pois, page.m_mapSource, photoFolder);
}

void InstallMapPageDataHook()
{
    PrjMapPageDataHook = &WriteMapPageFile;
}
