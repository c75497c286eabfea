// PaneTable.h: the panes of the main frame's two tab containers under their fixed
// names, with their tab captions and places.  Headless shell layer; the frame's
// pane registry (ui/CPaneRegistry) makes each pane from the factory its subsystem
// registered under the name, and tests check the layout without windows.
#pragma once

#include <cstdint>
#include <vector>

enum class PaneContainer : uint8_t {
  kLeftTabs, // fills the client area
  kWndTabs,  // the docked bar on the right
};

struct PaneInfo_S {
  const char* name;        // the factory's name ("googleMap", "trackList", ...)
  PaneContainer container;
  int32_t page;            // position in its container
  uint32_t captionId;      // string id of the tab caption
  const char16_t* caption; // English caption
};

// Every pane, LeftTabs first, each container's pages in order.
const std::vector<PaneInfo_S>& GetPaneTable();
// The pane of that name, or null.
const PaneInfo_S* FindPane(const char* name);

// Pane names.
inline constexpr const char* kPaneGoogleMap = "googleMap";
inline constexpr const char* kPaneTrackEditor = "trackEditor";
inline constexpr const char* kPaneTrackList = "trackList";
inline constexpr const char* kPaneSpeedAltitude = "speedAltitude";
inline constexpr const char* kPanePhotoMgr = "photoMgr";
inline constexpr const char* kPanePhotoList = "photoList";
inline constexpr const char* kPaneMediaList = "mediaList";
