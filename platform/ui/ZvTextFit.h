// ZvTextFit.h: widths that show a text whole in the font in use.  A window's pixel
// widths were set for another font; each is taken as the least width, and a column,
// caption or box grows to the widest text it shows, measured with the window's font
// (or the one given).  Window layer over wxWidgets; used by report grids, list
// columns and group boxes.
#pragma once

#include <vector>

#include <wx/string.h>

class wxAuiToolBar;
class wxFont;
class wxStaticBox;
class wxStaticBoxSizer;
class wxWindow;

// The width in pixels of text drawn in font (the window's own font when null).
int ZvTextWidth(const wxWindow& window, const wxString& text, const wxFont* font = nullptr);

// max(leastDip, widest text + paddingDip) in the window's pixels (the DIP values are
// scaled with FromDIP); with maxDip > 0 the measured part is held to at most maxDip
// (a text of hundreds of characters does not make a column as wide as a screen).
int ZvFitWidth(const wxWindow& window, int leastDip, const std::vector<wxString>& texts,
               const wxFont* font = nullptr, int paddingDip = 12, int maxDip = 0);

// The widest of texts by characters: the candidates worth measuring when there are
// thousands (numbers of one column differ in their count of digits, not in glyphs).
// At most count of them, longest first.
std::vector<wxString> ZvLongestTexts(const std::vector<wxString>& texts, size_t count = 3);

// Makes a group box at least as wide as its caption shows whole (GTK sets the
// caption in from the frame's edge, which the box's own best size leaves out).
void ZvFitStaticBoxCaption(wxStaticBoxSizer& sizer);

// Gives every captioned control of a tool bar (labels, check boxes) the size its text
// needs now, then lays the bar out again: a bar keeps the size a control had when it
// was added, which cuts a label relabelled into a longer language.
void ZvRefitToolBarControls(wxAuiToolBar& bar);
