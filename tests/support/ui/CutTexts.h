// CutTexts.h: finds the texts a window shows cut: labels, check boxes, radio buttons
// and buttons narrower than their text needs, group boxes narrower than their caption.
// Test-only (window tests of every subsystem); run it on a shown, laid-out window.
#pragma once

#include <string>
#include <vector>

class wxWindow;

namespace zvtest
{

// "<text> (<shown> < <needed> px)" for each cut text below top (top included), in
// tree order; empty when every text shows whole.
std::vector<std::string> CutTexts(wxWindow* top);

} // namespace zvtest
