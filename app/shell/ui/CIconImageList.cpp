// CIconImageList.cpp: the window form of an icon list's images (CIconImageList.h).
// Shell window layer.
#include "app/shell/ui/CIconImageList.h"

#include <string>

#include <wx/log.h>

#include "platform/ZvPaths.h"

void CIconImageList::Reset(int width, int height)
{
  m_width = width;
  m_height = height;
  m_list.Create(width, height, true, 1);
}

int CIconImageList::i_Add(wxImage image)
{
  if (!image.IsOk())
    return -1;
  if (image.GetWidth() != m_width || image.GetHeight() != m_height)
    image.Rescale(m_width, m_height, wxIMAGE_QUALITY_HIGH);
  return m_list.Add(wxBitmap(image));
}

int CIconImageList::AddResourceIcon(int resourceId)
{
  const std::filesystem::path file = ZvPaths::ShareDir() / "res" / "icons" / (std::to_string(resourceId) + ".png");
  wxLogNull quiet; // a missing or broken file is no message box
  wxImage image;
  if (!std::filesystem::exists(file) || !image.LoadFile(file.string(), wxBITMAP_TYPE_PNG))
    return -1;
  return i_Add(image);
}

int CIconImageList::AddImageFile(const zqStrW_C& path)
{
  wxLogNull quiet;
  wxImage image;
  const std::string file = path.ToUtf8();
  if (!std::filesystem::exists(file) || !image.LoadFile(wxString::FromUTF8(file)))
    return -1;
  if (!image.HasAlpha() && !image.HasMask())
    image.SetMaskColour(255, 255, 255); // white is transparent
  return i_Add(image);
}
