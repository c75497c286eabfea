// CIconImageList.h: the window form of an icon list's images: a wxImageList that the
// icon pool lists (IconPoolListHdl_C) fill with the built-in icons of res/icons/ and
// the icon files of an icon manager.  Shell window layer; the application keeps one
// for the system icon pool.  UI thread only.
#pragma once

#include <wx/imaglist.h>

#include "projdb/project/IconPoolListHdl_C.h"

class CIconImageList : public IconImageList_V
{
public:
  void Reset(int width, int height) override;
  int AddResourceIcon(int resourceId) override;
  int AddImageFile(const zqStrW_C& path) override;

  wxImageList& GetList() { return m_list; }

private:
  int i_Add(wxImage image);

  wxImageList m_list;
  int m_width = 16;
  int m_height = 16;
};
