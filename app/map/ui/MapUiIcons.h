// MapUiIcons.h: the program's small icons by resource id (res/icons/<id>.png) as
// bitmaps for the map dialogs' buttons.  Window map layer.
#pragma once

#include <wx/bitmap.h>

// The icon; an empty 16 x 16 bitmap when the file is missing or broken.
wxBitmap LoadResourceIcon(int resourceId);
