// PaneTable.cpp: the main frame's panes (PaneTable.h).  Headless shell layer.
#include "app/shell/PaneTable.h"

#include <cstring>

namespace
{

// Rows keep the order GetPaneTable promises: LeftTabs rows first, then each container's pages
// counted from 0 in row order; a new pane must keep both.
const std::vector<PaneInfo_S> kPanes = {
  {kPaneGoogleMap, PaneContainer::kLeftTabs, 0, 133, u"Google Map"},
  {kPaneTrackEditor, PaneContainer::kLeftTabs, 1, 114, u"Track Editor"},
  {kPaneTrackList, PaneContainer::kWndTabs, 0, 245, u"Track List"},
  {kPaneSpeedAltitude, PaneContainer::kWndTabs, 1, 333, u"Speed/Altitude View"},
  {kPanePhotoMgr, PaneContainer::kWndTabs, 2, 97, u"Photo View"},
  {kPanePhotoList, PaneContainer::kWndTabs, 3, 99, u"Photo List"},
  {kPaneMediaList, PaneContainer::kWndTabs, 4, 271, u"Media List"},
};

} // namespace

const std::vector<PaneInfo_S>& GetPaneTable()
{
  return kPanes;
}

const PaneInfo_S* FindPane(const char* name)
{
  if (!name)
    return nullptr;
  // Linear scan with an exact, case-sensitive match on the factory name; the null check above
  // keeps strcmp off a null pointer.
  for (const PaneInfo_S& p : kPanes)
    if (std::strcmp(p.name, name) == 0)
      return &p;
  return nullptr;
}
