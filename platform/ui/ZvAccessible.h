// ZvAccessible.h: names for assistive technology (the accessibility tree a screen
// reader reads).  wxWidgets on GTK gives a control no accessible name of its own when
// it shows a picture only, and the buttons of a wxAuiToolBar are drawn, not widgets,
// so a screen reader met them as an unnamed panel.  Here a control gets its tool tip
// as its name, and each button of a wxAuiToolBar becomes a push button of its own in
// the tree, named by its tool tip (its label when it has no tip), with its place on
// the screen, its enabled and checked state and a "click" action.
// Window layer over wxWidgets and GTK's ATK; used by the main frame for every tool bar
// and for the panes' picture buttons.  UI thread only.
#pragma once

#include <wx/string.h>

class wxAuiToolBar;
class wxWindow;

// The accessible name of a window (its native widget).  False when the window has no
// widget or the toolkit offers no accessibility.
bool ZvSetAccessibleName(wxWindow* window, const wxString& name);
// The accessible name of a window as the tree shows it ("" when none).
wxString ZvGetAccessibleName(wxWindow* window);

// Puts the buttons of bar into the accessibility tree (again after tools were added or
// removed; the names follow the tools' tips as they change).  Safe to call often.
void ZvExposeToolBar(wxAuiToolBar* bar);

// Every wxAuiToolBar below root (root included) is exposed, and every other window
// below root that has a tool tip but no label of its own takes the tip as its name.
void ZvNameControls(wxWindow* root);
