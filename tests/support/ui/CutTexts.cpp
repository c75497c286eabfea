// CutTexts.cpp: texts shown cut (CutTexts.h).
#include "tests/support/ui/CutTexts.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/ZvTextFit.h"

namespace zvtest
{

namespace
{

// The room a group box caption needs beside its text (GTK's frame edge and indent).
constexpr int kCaptionRoomDip = 20;

void i_Walk(wxWindow* w, std::vector<std::string>& out)
{
  if (!w->IsShown())
    return;
  int needed = 0;
  if (dynamic_cast<wxStaticBox*>(w))
    needed = ZvTextWidth(*w, w->GetLabel()) + w->FromDIP(kCaptionRoomDip);
  else if (dynamic_cast<wxStaticText*>(w) || dynamic_cast<wxCheckBox*>(w) || dynamic_cast<wxRadioButton*>(w) ||
           dynamic_cast<wxButton*>(w))
    needed = w->GetBestSize().x;
  if (!w->GetLabel().empty() && w->GetSize().x < needed)
    out.push_back(std::string(w->GetLabel().utf8_str()) + " (" + std::to_string(w->GetSize().x) + " < " +
                  std::to_string(needed) + " px)");
  for (wxWindow* child : w->GetChildren())
    if (!child->IsTopLevel())
      i_Walk(child, out);
}

} // namespace

std::vector<std::string> CutTexts(wxWindow* top)
{
  std::vector<std::string> out;
  if (top)
    i_Walk(top, out);
  return out;
}

} // namespace zvtest
