// CAGPSDlg.cpp: the AGPS dialog (CAGPSDlg.h).
#include "app/logger/ui/CAGPSDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/logger/AgpsForm.h"
#include "app/shell/ui/WxText.h"

// Three labels sit above a row of Download, Clear and Close. Before any read, each label shows the
// text AgpsValidityLabels gives for a default EpoValidity_S and zqTime_S. Each label starts 280
// DIP wide.
CAGPSDlg::CAGPSDlg(wxWindow* parent)
  : ZvDialog_C(parent, "CAGPSDlg", WxString(kStrAgpsTitle))
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  const AgpsLabels_S none = AgpsValidityLabels(EpoValidity_S(), zqTime_S());
  const zqStrW_C* texts[] = {&none.start, &none.end, &none.validity};
  // These ids line up by index with texts, so label i gets both texts[i] and ids[i].
  // i_ShowValidity later finds the labels by these ids.
  const int ids[] = {kIdStart, kIdEnd, kIdValidity};
  for (int i = 0; i < 3; ++i) {
    auto* label = new wxStaticText(this, ids[i], Wx(*texts[i]), wxDefaultPosition, wxSize(FromDIP(280), -1));
    col->Add(label, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 10);
  }
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kIdDownload, WxString(kStrAgpsDownload)), 0, wxRIGHT, 6);
  row->Add(new wxButton(this, kIdClear, WxString(kStrAgpsClear)), 0, wxRIGHT, 6);
  row->AddStretchSpacer();
  // Close uses wxID_CANCEL, which SetEscapeId also uses. Escape and Close therefore both end the
  // dialog with wxID_CANCEL.
  row->Add(new wxButton(this, wxID_CANCEL, WxString(kStrAgpsClose)), 0);
  col->Add(row, 0, wxEXPAND | wxALL, 10);
  SetSizerAndFit(col);
  SetEscapeId(wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnDownload(); }, kIdDownload);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnClear(); }, kIdClear);
}

// The AGPS state is read before the window appears. If that read fails, the caller gets
// wxID_CANCEL and no dialog is shown.
int CAGPSDlg::ShowModal()
{
  EpoValidity_S validity;
  if (!RunAgpsAction(AgpsAction::kRead, validity))
    return wxID_CANCEL;
  i_ShowValidity(validity);
  return ZvDialog_C::ShowModal();
}

void CAGPSDlg::i_ShowValidity(const EpoValidity_S& validity)
{
  const AgpsLabels_S l = AgpsValidityLabelsNow(validity);
  FindWindow(kIdStart)->SetLabel(Wx(l.start));
  FindWindow(kIdEnd)->SetLabel(Wx(l.end));
  FindWindow(kIdValidity)->SetLabel(Wx(l.validity));
}

// If RunAgpsAction reports failure, the labels keep the values shown last. The same holds for
// Clear.
void CAGPSDlg::i_OnDownload()
{
  EpoValidity_S validity;
  if (RunAgpsAction(AgpsAction::kDownload, validity))
    i_ShowValidity(validity);
}

void CAGPSDlg::i_OnClear()
{
  EpoValidity_S validity;
  if (RunAgpsAction(AgpsAction::kClear, validity))
    i_ShowValidity(validity);
}
