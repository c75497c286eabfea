// LogModePictures.h: the small pictures beside the log-mode radios of the configuration
// dialog (car, bicycle, walker), read from res/images under the program data folder.
// Window logger layer.
#pragma once

#include <wx/bitmap.h>

// The picture of log mode 1, 2 or 3; an empty bitmap when it cannot be read.
wxBitmap LogModePicture(int mode);
