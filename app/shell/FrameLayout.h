// FrameLayout.h: where the main window keeps its layout between runs: the docking
// layout text and the window's place, in the window profile of the registry store
// (the key that start-up deletes after a crash, so that a damaged layout never
// comes back).  Headless shell layer; used by ui/CMainFrame, tested without windows.
#pragma once

#include <cstdint>
#include <string>

struct FrameLayout_S {
  std::u16string perspective; // the docking manager's layout text; empty: the default
  bool hasPlacement = false;  // false: no place saved, the window takes its default
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool maximized = false;
};

// The profile key of the main window ("...\Kelmora Tech - gpsQuillaneApp: 1.2.4\<title>\Layout").
const char16_t* FrameLayoutKey();
// The saved layout; an empty record when none was saved or it cannot be read
// (a place smaller than 200 by 200 counts as none).
FrameLayout_S LoadFrameLayout();
void SaveFrameLayout(const FrameLayout_S& layout);
