// IconPoolListHdl_C.h: turns the icons of one icon manager into a small image list for
// list and tree views: a name -> image index map with the two built-in icons (place and
// route) that stand in for names without an image.
// Project layer (headless); the window layer supplies the image list itself through
// IconImageList_V (a 16 x 16, 32-bit list). The application keeps one over the system
// pool, the document one over the project icon set.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/zqSys/zqStrW_C.h"

class IconMgr;

// The image list behind an icon pool list; implemented by the window layer.
class IconImageList_V
{
public:
  virtual ~IconImageList_V() = default;
  // Drops every image and starts an empty list of that size (32-bit colour, growth 1).
  virtual void Reset(int width, int height) = 0;
  // Adds the program's icon resource at the list's size; returns its index (-1 on failure).
  virtual int AddResourceIcon(int resourceId) = 0;
  // Loads the image file and adds it with white (0xFFFFFF) as the transparent colour;
  // returns its index, or -1 when the file does not load.
  virtual int AddImageFile(const zqStrW_C& path) = 0;
};

class IconPoolListHdl_C
{
public:
  static constexpr int kPlaceIconResource = 186;
  static constexpr int kRouteIconResource = 240;

  explicit IconPoolListHdl_C(IconMgr* mgr, IconImageList_V* images = nullptr);

  void SetImageList(IconImageList_V* images) { m_images = images; }
  IconImageList_V* GetImageList() const { return m_images; }

  // Rebuilds the list: the two built-in icons ("DefaultRouteIcon" maps to the route
  // icon), then every icon of the manager whose file loads.
  void UpdateListFromIconMgr();
  // The index of a known name; else the route icon for exactly "Route", the place icon
  // for anything else (also the empty name).
  int GetIconIndex(const char16_t* name) const;

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPlaceIconIndex() const { return m_placeIndex; }
  int GetRouteIconIndex() const { return m_routeIndex; }

private:
  IconMgr* m_mgr;            // not owned
  IconImageList_V* m_images; // not owned
  int m_width = 16;
  int m_height = 16;
  std::unordered_map<std::u16string, int> m_index;
  int m_placeIndex = -1;
  int m_routeIndex = -1;
};
