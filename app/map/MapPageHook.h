// MapPageHook.h: the project file's live map page writer: a page writer on the view's
// options, fed by the export layer's data driver. Headless map layer; start-up installs
// it as projdb's PrjMapPageDataHook.
#pragma once

#include "projdb/project/PrjFile_C.h"

// Writes the page at path with the installed program files and the tile options.
bool WriteMapPageFile(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines, const zqPtrList_C& pois,
                      const MapPageOption_S* options, const char16_t* photoFolder);
void InstallMapPageDataHook();
