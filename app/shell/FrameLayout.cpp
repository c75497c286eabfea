// FrameLayout.cpp: the main window's saved layout (FrameLayout.h).  Headless shell layer.
#include "app/shell/FrameLayout.h"

#include <cstdio>

#include "base/util/Registry.h"
#include "base/zqSys/zqStrW_C.h"

namespace
{

// Registry key under the current user where both values, "Perspective" and "Placement", are
// stored.
constexpr const char16_t* kLayoutKey =
  u"Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4\\Vornix GPS Zelvoran RA Vurazuz O5\\Layout";
// A saved placement narrower or shorter than this is ignored on load, so the window falls back to
// its default place; saving does not check it.
constexpr int32_t kMinSize = 200;

} // namespace

const char16_t* FrameLayoutKey()
{
  return kLayoutKey;
}

FrameLayout_S LoadFrameLayout()
{
  FrameLayout_S layout;
  // A key that is missing or cannot be opened gives the default record: empty perspective and no
  // placement.
  if (!CRegistry::CanOpenKey(kLayoutKey, RegRoot::kCurrentUser))
    return layout;
  CRegistry reg(0);
  if (!reg.Open(kLayoutKey, RegRoot::kCurrentUser, kRegKeyQueryValue))
    return layout;
  CRegEntry* perspective = reg.GetEntry(u"Perspective");
  if (perspective->HasValue() && perspective->GetType() == kRegTypeSz)
    layout.perspective = perspective->GetText();
  CRegEntry* place = reg.GetEntry(u"Placement");
  if (place->HasValue() && place->GetType() == kRegTypeSz) {
    const std::string text = zqStrW_C(place->GetText()).ToUtf8();
    int x = 0, y = 0, w = 0, h = 0, max = 0;
    // The text must hold all five numbers, for example "10,20,800,600,1", and both sizes must be
    // at least kMinSize; otherwise the whole placement is ignored.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d,%d", &x, &y, &w, &h, &max) == 5 && w >= kMinSize &&
        h >= kMinSize) {
      layout.hasPlacement = true;
      layout.x = x;
      layout.y = y;
      layout.width = w;
      layout.height = h;
      layout.maximized = max != 0;
    }
  }
  return layout;
}

void SaveFrameLayout(const FrameLayout_S& layout)
{
  // The create flag lets the first save make the key.
  CRegistry reg(kRegFlagCreate);
  if (!reg.Open(kLayoutKey, RegRoot::kCurrentUser, kRegKeyQueryValue | kRegKeySetValue))
    return;
  reg.GetEntry(u"Perspective")->SetText(layout.perspective.c_str());
  // Without a placement, any older "Placement" value stays stored unchanged.
  if (layout.hasPlacement) {
    zqStrW_C place;
    place.Format(u"%d,%d,%d,%d,%d", layout.x, layout.y, layout.width, layout.height,
                 layout.maximized ? 1 : 0);
    reg.GetEntry(u"Placement")->SetText(place.GetText());
  }
}
