// IconPoolListHdl_C.cpp: the name -> image index map of an icon set. Project layer;
// the images themselves live in the window layer's IconImageList_V.
#include "projdb/project/IconPoolListHdl_C.h"

#include "projdb/project/IconMgr.h"

IconPoolListHdl_C::IconPoolListHdl_C(IconMgr* mgr, IconImageList_V* images) : m_mgr(mgr), m_images(images)
{
  m_index.reserve(51);
}

void IconPoolListHdl_C::UpdateListFromIconMgr()
{
  // The map and both built-in indices are cleared first, so an early return leaves no stale name
  // pointing into the reset image list.
  m_index.clear();
  m_placeIndex = -1;
  m_routeIndex = -1;
  if (!m_images)
    return;
  m_images->Reset(m_width, m_height);
  m_placeIndex = m_images->AddResourceIcon(kPlaceIconResource);
  m_routeIndex = m_images->AddResourceIcon(kRouteIconResource);
  // The route icon goes in under this fixed name. An icon of the manager with the same name
  // replaces this mapping further down.
  m_index[u"DefaultRouteIcon"] = m_routeIndex;
  if (!m_mgr)
    return;
  StrPairArray_S icons;
  m_mgr->GetIconList(icons);
  std::vector<zqStrW_C> names;
  for (int32_t i = 0; i < icons.GetCount(); ++i)
    names.push_back(icons.GetFirst(i));
  const std::vector<zqStrW_C> paths = m_mgr->GetIconFilePaths(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Names and paths are matched by position. A missing path or an image that fails to load gets
    // no map entry, so lookups of that name fall back to a built-in icon.
    const int index = paths[i].IsEmpty() ? -1 : m_images->AddImageFile(paths[i]);
    if (index >= 0)
      m_index[names[i].Std()] = index;
  }
}

int IconPoolListHdl_C::GetIconIndex(const char16_t* name) const
{
  // A null name becomes the empty key, which always falls through to the place icon.
  const std::u16string key = name ? std::u16string(name) : std::u16string();
  if (!key.empty()) {
    const auto it = m_index.find(key);
    if (it != m_index.end())
      return it->second;
  }
  // Route gets the route icon only when no icon of the manager is named Route, because a mapped
  // name wins above.
  return key == u"Route" ? m_routeIndex : m_placeIndex;
}
