// PhotoPaneUtil.h: what the photo windows share: controls placed by dialog-unit
// rectangles and kept there by their resize anchors, whether a pane is the shown page
// of its tab container, theme icons, the project's modified flag, and the program's
// RGB images as wx bitmaps.  Photo window layer (app/photos/ui).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/bitmap.h>
#include <wx/event.h>
#include <wx/gdicmn.h>

#include "app/photos/PhotoPaneLayout.h"
#include "platform/ImageLayer.h"

class wxWindow;

// Places the children of a window at the rectangles their dialog was designed with and
// moves them by their anchors as the window grows (PlacePaneRect: a window smaller than
// designed scales the design down).
class PaneAnchors_C
{
public:
  // designW x designH: the dialog's size in dialog units.
  PaneAnchors_C(wxWindow* host, int designW, int designH);
  // A control at (x, y, w, h) dialog units with its anchors.
  void Add(wxWindow* control, int x, int y, int w, int h, const PaneAnchor_S& anchor);
  // Puts every control in place for the host's client size now.
  void Apply();

private:
  struct i_Item_S {
    wxWindow* control;
    PixRect_S designed;
    PaneAnchor_S anchor;
  };
  wxWindow* m_host;
  wxSize m_design;
  std::vector<i_Item_S> m_items;
};

// True when the window is the selected page of the tab container it is a page of, or
// when it is no page of one.
bool IsShownTabPage(const wxWindow* pane);
// Calls fn whenever the pane becomes the selected page of its tab container (also when
// it gets the focus); unbinds itself when destroyed, so hold it as a member of the pane.
class TabPageWatch_C
{
public:
  TabPageWatch_C(wxWindow* pane, std::function<void()> fn);
  ~TabPageWatch_C();
  TabPageWatch_C(const TabPageWatch_C&) = delete;
  TabPageWatch_C& operator=(const TabPageWatch_C&) = delete;

private:
  void i_OnPageChanged(wxEvent& e);
  wxWindow* m_pane;
  wxWindow* m_book;
  std::function<void()> m_fn;
};
// The desktop theme's icon of that name (its symbolic form when the theme has only
// that), else the program's own picture res/icons/<name>.png.
wxBitmap ThemeIcon(const char* name, int size);
// The project document's modified flag.
void SetProjectModified();
// The pixels as a bitmap, scaled to w x h when that differs.
wxBitmap ImageToBitmap(const ZvImage::Image_S& image, int w, int h);
