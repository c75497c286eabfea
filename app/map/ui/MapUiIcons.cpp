// MapUiIcons.cpp: the small icons by resource id (MapUiIcons.h).
#include "app/map/ui/MapUiIcons.h"

#include <filesystem>
#include <string>

#include <wx/image.h>
#include <wx/log.h>

#include "platform/ZvPaths.h"

wxBitmap LoadResourceIcon(int resourceId)
{
  const std::filesystem::path file = ZvPaths::ShareDir() / "res" / "icons" / (std::to_string(resourceId) + ".png");
  wxLogNull quiet; // a missing or broken file is no message box
  wxImage image;
  if (!std::filesystem::exists(file) || !image.LoadFile(file.string(), wxBITMAP_TYPE_PNG))
    return wxBitmap(16, 16);
  return wxBitmap(image);
}
