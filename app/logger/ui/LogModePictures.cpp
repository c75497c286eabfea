// LogModePictures.cpp: the log-mode pictures (LogModePictures.h).
#include "app/logger/ui/LogModePictures.h"

#include <wx/image.h>

#include "platform/ZvPaths.h"

// Mode 1, 2 or 3 picks kNames[mode - 1] (2 gives logmode_cycling.png); any other mode, a missing
// file or a failed PNG load returns an empty bitmap.
wxBitmap LogModePicture(int mode)
{
  static const char* const kNames[] = {"logmode_car.png", "logmode_cycling.png", "logmode_hiking.png"};
  if (mode < 1 || mode > 3)
    return wxBitmap();
  // The PNG handler is added only when none is registered, so repeated calls do not add a second
  // one.
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
    wxImage::AddHandler(new wxPNGHandler);
  const std::filesystem::path file = ZvPaths::ShareDir() / "res" / "images" / kNames[mode - 1];
  wxImage image;
  if (!std::filesystem::exists(file) || !image.LoadFile(wxString::FromUTF8(file.string()), wxBITMAP_TYPE_PNG))
    return wxBitmap();
  return wxBitmap(image);
}
