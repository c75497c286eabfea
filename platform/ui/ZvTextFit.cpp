// ZvTextFit.cpp: widths that show a text whole (ZvTextFit.h).
#include "platform/ui/ZvTextFit.h"

#include <algorithm>

#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/font.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

namespace
{

// The room GTK keeps around a group box caption: the frame's edge, the caption's own
// indent and a gap at its end.
constexpr int kCaptionRoomDip = 28;

} // namespace

int ZvTextWidth(const wxWindow& window, const wxString& text, const wxFont* font)
{
  int width = 0, height = 0;
  window.GetTextExtent(text, &width, &height, nullptr, nullptr, font);
  return width;
}

int ZvFitWidth(const wxWindow& window, int leastDip, const std::vector<wxString>& texts,
               const wxFont* font, int paddingDip, int maxDip)
{
  int widest = 0;
  for (const wxString& t : texts)
    widest = std::max(widest, ZvTextWidth(window, t, font));
  int measured = widest + window.FromDIP(paddingDip);
  if (maxDip > 0)
    measured = std::min(measured, window.FromDIP(maxDip));
  return std::max(window.FromDIP(leastDip), measured);
}

std::vector<wxString> ZvLongestTexts(const std::vector<wxString>& texts, size_t count)
{
  std::vector<wxString> out;
  for (const wxString& t : texts) {
    auto at = std::find_if(out.begin(), out.end(), [&t](const wxString& o) { return t.length() > o.length(); });
    if (at == out.end() && out.size() >= count)
      continue;
    out.insert(at, t);
    if (out.size() > count)
      out.pop_back();
  }
  return out;
}

void ZvFitStaticBoxCaption(wxStaticBoxSizer& sizer)
{
  wxStaticBox* box = sizer.GetStaticBox();
  const int width = ZvTextWidth(*box, box->GetLabel()) + box->FromDIP(kCaptionRoomDip);
  sizer.SetMinSize(wxSize(width, -1));
}

void ZvRefitToolBarControls(wxAuiToolBar& bar)
{
  for (size_t i = 0; i < bar.GetToolCount(); ++i) {
    wxAuiToolBarItem* item = bar.FindToolByIndex(static_cast<int>(i));
    wxWindow* control = item ? item->GetWindow() : nullptr; // only a control item has a window
    // Captioned controls only: a list box keeps the width it was given.
    if (dynamic_cast<wxStaticText*>(control) || dynamic_cast<wxCheckBox*>(control)) {
      control->InvalidateBestSize();
      const wxSize best = control->GetBestSize();
      // Both sides given: the bar lays out a control by its item's size only when it is
      // fully specified.
      item->SetMinSize(wxSize(std::max(best.x, control->GetMinSize().x), std::max(best.y, item->GetMinSize().y)));
    }
  }
  bar.Realize();
}
