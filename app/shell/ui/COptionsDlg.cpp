// COptionsDlg.cpp: the options dialog (COptionsDlg.h).  Shell window layer.
#include "app/shell/ui/COptionsDlg.h"

#include <cstdint>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/FrameCmds.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CPane_V.h"
#include "app/shell/ui/WxText.h"
#include "platform/ui/ZvTextFit.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

// Pairs a control id with the string id and English text handed to TextOr for its label;
// ResetLocalizedTexts walks this table and relabels each control that FindWindow finds under the
// id.
struct i_Text_S {
  int id;
  uint32_t stringId;
  const char16_t* english;
};

// The text of each labelled control.
const i_Text_S kTexts[] = {
  {COptionsDlg::kIdUnitGroup, 143, u"Unit and Coordination"},
  {COptionsDlg::kIdUnitLabel, 61185, u"Distance unit:"},
  {COptionsDlg::kIdLatLongLabel, 145, u"Lat/Long:"},
  {COptionsDlg::kIdDms, 146, u"Degrees, Minutes, Seconds"},
  {COptionsDlg::kIdDegrees, 147, u"Degrees"},
  {COptionsDlg::kIdTrackGroup, 344, u"Track"},
  {COptionsDlg::kIdSeparateLabel, 345, u"Separate tracks when waypoint time difference is more than"},
  {COptionsDlg::kIdSeparateUnit, 61188, u"minutes"},
  {COptionsDlg::kIdPhotoGroup, 148, u"Photo"},
  {COptionsDlg::kIdZoneLabel, 61186, u"Photo Time Zone:"},
  {COptionsDlg::kIdMaxDiffLabel, 61187, u"Max photo/track diff time:"},
  {COptionsDlg::kIdMaxDiffUnit, 61188, u"minutes"},
  {COptionsDlg::kIdGroupLabel, 346, u"Group photos when distance is less than"},
  {COptionsDlg::kIdGroupUnit, 160, u"meters"},
  {COptionsDlg::kIdMapGroup, 133, u"Google Map"},
  {COptionsDlg::kIdChinaMap, 188, u"Display China Google Map"},
  {COptionsDlg::kIdLanguageGroup, 61192, u"Display Language"},
  {COptionsDlg::kIdLanguageLabel, 61193, u"Preferred Language:"},
  {wxID_OK, 61195, u"OK"},
  {wxID_CANCEL, 61196, u"Cancel"},
};

// Passes the string id and English text to TextOr and turns the result into a wxString for the
// controls.
wxString i_Text(uint32_t id, const char16_t* english)
{
  return Wx(TextOr(id, english));
}

// A right-aligned edit 60 DIP wide that starts with the model's text; OnOK reads the typed text
// back as text and hands it to MakeToolOptions.
wxTextCtrl* i_Number(wxWindow* parent, int id, const zqStrW_C& value)
{
  return new wxTextCtrl(parent, id, Wx(value), wxDefaultPosition, parent->FromDIP(wxSize(60, -1)), wxTE_RIGHT);
}

} // namespace

// Labels start empty: ResetLocalizedTexts, run at the end of the constructor and after each
// language pick, sets their text from kTexts by id, so a label made here shows nothing unless its
// id is listed there.
wxStaticText* COptionsDlg::i_Label(wxWindow* parent, int id)
{
  return new wxStaticText(parent, id, wxString());
}

COptionsDlg::COptionsDlg(wxWindow* parent)
  : ZvDialog_C(parent, "COptionsDlg", wxString()),
    m_model(LoadDisplayLanguageFromReg() != 0 ? LoadDisplayLanguageFromReg() : GetUiLanguage())
{
  SetName("COptionsDlg");
  auto* top = new wxBoxSizer(wxVERTICAL);

  // The group's controls are children of its static box rather than of the dialog; FindWindow in
  // ResetLocalizedTexts still reaches them because it searches all descendants.
  auto* unitBox = new wxStaticBoxSizer(new wxStaticBox(this, kIdUnitGroup, wxString()), wxHORIZONTAL);
  wxWindow* ub = unitBox->GetStaticBox();
  m_unit = new wxChoice(ub, kIdUnit);
  m_unit->Append(i_Text(93, u"Metric"));
  m_unit->Append(i_Text(94, u"Imperial"));
  // A negative unit index leaves the choice unselected, and ResetLocalizedTexts keeps it that way
  // because it restores only a found selection.
  if (m_model.m_unitIndex >= 0)
    m_unit->SetSelection(m_model.m_unitIndex);
  // wxRB_GROUP starts a group so these two buttons exclude each other; both are set from the
  // model, so a format other than 0 or 1 checks neither.
  m_dms = new wxRadioButton(ub, kIdDms, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_degrees = new wxRadioButton(ub, kIdDegrees, wxString());
  m_dms->SetValue(m_model.m_latLongFormat == 0);
  m_degrees->SetValue(m_model.m_latLongFormat == 1);
  unitBox->Add(i_Label(ub, kIdUnitLabel), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  unitBox->Add(m_unit, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  unitBox->Add(i_Label(ub, kIdLatLongLabel), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 16);
  unitBox->Add(m_dms, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  unitBox->Add(m_degrees, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  top->Add(unitBox, 0, wxEXPAND | wxALL, 6);
  // Each group sizer is kept so ResetLocalizedTexts can fit its caption again after the labels
  // change.
  m_groups.push_back(unitBox);

  auto* trackBox = new wxStaticBoxSizer(new wxStaticBox(this, kIdTrackGroup, wxString()), wxHORIZONTAL);
  wxWindow* tb = trackBox->GetStaticBox();
  m_separate = i_Number(tb, kIdSeparate, m_model.m_separateText);
  trackBox->Add(i_Label(tb, kIdSeparateLabel), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  trackBox->Add(m_separate, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  trackBox->Add(i_Label(tb, kIdSeparateUnit), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  top->Add(trackBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_groups.push_back(trackBox);

  auto* photoBox = new wxStaticBoxSizer(new wxStaticBox(this, kIdPhotoGroup, wxString()), wxVERTICAL);
  wxWindow* pb = photoBox->GetStaticBox();
  // Each number sits with its unit right after it.
  auto* grid = new wxFlexGridSizer(2, FromDIP(4), FromDIP(8));
  grid->AddGrowableCol(1);
  // wxCB_SORT orders items by display name, so an item's position differs from the zone's index;
  // each item therefore carries its zone index as client data, and the selection uses the position
  // Append returns.
  m_zone = new wxChoice(pb, kIdZone, wxDefaultPosition, wxSize(320, -1), 0, nullptr, wxCB_SORT);
  const std::vector<TimeZoneEntry_S>& zones = m_model.GetZones();
  for (size_t i = 0; i < zones.size(); ++i) {
    const int at = m_zone->Append(WxFromU16(zones[i].displayName),
                                  reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    // When no entry matches m_zoneIndex, nothing is selected and OnOK passes -1 as the zone.
    if (static_cast<int32_t>(i) == m_model.m_zoneIndex)
      m_zone->SetSelection(at);
  }
  m_maxDiff = i_Number(pb, kIdMaxDiff, m_model.m_maxDiffText);
  m_group = i_Number(pb, kIdGroup, m_model.m_groupText);
  // Builds one grid cell holding a number edit followed by its unit label, so the grid keeps two
  // columns: label, then number with unit.
  auto numberWithUnit = [this, pb](wxTextCtrl* number, int unitId) {
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(number, 0, wxALIGN_CENTER_VERTICAL);
    row->Add(i_Label(pb, unitId), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(6));
    return row;
  };
  grid->Add(i_Label(pb, kIdZoneLabel), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_zone, 1, wxEXPAND);
  grid->Add(i_Label(pb, kIdMaxDiffLabel), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(numberWithUnit(m_maxDiff, kIdMaxDiffUnit), 0);
  grid->Add(i_Label(pb, kIdGroupLabel), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(numberWithUnit(m_group, kIdGroupUnit), 0);
  photoBox->Add(grid, 1, wxEXPAND | wxALL, 4);
  top->Add(photoBox, 0, wxEXPAND | wxALL, 6);
  m_groups.push_back(photoBox);

  auto* mapBox = new wxStaticBoxSizer(new wxStaticBox(this, kIdMapGroup, wxString()), wxVERTICAL);
  m_chinaMap = new wxCheckBox(mapBox->GetStaticBox(), kIdChinaMap, wxString());
  m_chinaMap->SetValue(m_model.m_chinaMap);
  mapBox->Add(m_chinaMap, 0, wxALL, 4);
  top->Add(mapBox, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  m_groups.push_back(mapBox);

  auto* langBox = new wxStaticBoxSizer(new wxStaticBox(this, kIdLanguageGroup, wxString()), wxHORIZONTAL);
  wxWindow* lb = langBox->GetStaticBox();
  // Items follow GetLanguageTable's order, so the choice's selection index is the table index
  // given to PickLanguage.
  m_language = new wxChoice(lb, kIdLanguage, wxDefaultPosition, wxSize(320, -1));
  for (const LanguageEntry_S& l : GetLanguageTable())
    m_language->Append(Wx(l.name));
  m_language->SetSelection(m_model.m_languageIndex);
  langBox->Add(i_Label(lb, kIdLanguageLabel), 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
  langBox->Add(m_language, 1, wxEXPAND | wxALL, 4);
  top->Add(langBox, 0, wxEXPAND | wxALL, 6);
  m_groups.push_back(langBox);

  top->Add(new wxStaticLine(this, 1002), 0, wxEXPAND | wxLEFT | wxRIGHT, 6);
  top->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 6);
  SetSizer(top);

  m_language->Bind(wxEVT_CHOICE, &COptionsDlg::OnLanguageChanged, this);
  m_dms->Bind(wxEVT_RADIOBUTTON, &COptionsDlg::OnFormat, this);
  m_degrees->Bind(wxEVT_RADIOBUTTON, &COptionsDlg::OnFormat, this);
  // OK is bound by id on the dialog; OnOK ends the dialog itself with EndModal and does not call
  // Skip.
  Bind(wxEVT_BUTTON, &COptionsDlg::OnOK, this, wxID_OK);
  // Runs after every control exists, because it looks each one up by id and rewrites the unit
  // choice's two items.
  ResetLocalizedTexts();
}

void COptionsDlg::ResetLocalizedTexts()
{
  // The title is set here because kTexts holds only control ids.
  SetTitle(i_Text(61194, u"Options"));
  for (const i_Text_S& t : kTexts)
    if (wxWindow* w = FindWindow(t.id))
      w->SetLabel(i_Text(t.stringId, t.english));
  // The selection is saved before both item strings are rewritten and restored afterwards;
  // wxNOT_FOUND (nothing chosen) is not restored.
  const int unit = m_unit->GetSelection();
  m_unit->SetString(0, i_Text(93, u"Metric"));
  m_unit->SetString(1, i_Text(94, u"Imperial"));
  if (unit != wxNOT_FOUND)
    m_unit->SetSelection(unit);
  for (wxStaticBoxSizer* group : m_groups)
    ZvFitStaticBoxCaption(*group);
  Layout();
  // Sizes the dialog to the new texts, so a language with longer labels makes the dialog grow.
  GetSizer()->SetSizeHints(this);
}

void COptionsDlg::OnFormat(wxCommandEvent&)
{
  // The radio buttons are set back from the model afterwards, so they always show the format the
  // model holds after SetLatLongFormat.
  m_model.SetLatLongFormat(m_degrees->GetValue() ? 1 : 0);
  m_dms->SetValue(m_model.m_latLongFormat == 0);
  m_degrees->SetValue(m_model.m_latLongFormat == 1);
}

void COptionsDlg::OnLanguageChanged(wxCommandEvent&)
{
  // The frame and this dialog are relabelled whatever PickLanguage returns; only the map page
  // reload needs the pick to have changed something and a project document to be active.
  const bool changed = m_model.PickLanguage(m_language->GetSelection());
  if (CMainFrame* frame = CMainFrame::Get())
    frame->ResetLocalizedResources();
  ResetLocalizedTexts();
  if (changed && PrjMgr_C::GetInstance()->GetActiveDoc())
    if (PrjDocViews_V* views = PrjDoc_C::GetInstance()->GetViews())
      views->ReloadMapPage(false);
}

void COptionsDlg::OnOK(wxCommandEvent&)
{
  // -1 is passed when no zone is selected.
  int32_t zone = -1;
  const int sel = m_zone->GetSelection();
  if (sel != wxNOT_FOUND)
    zone = static_cast<int32_t>(reinterpret_cast<intptr_t>(m_zone->GetClientData(static_cast<unsigned>(sel))));
  // The number texts go as typed, and the unit selection may be wxNOT_FOUND (-1) when none was
  // chosen.
  const ToolOptions_S options = m_model.MakeToolOptions(
    m_unit->GetSelection(), Zq(m_separate->GetValue()), zone, Zq(m_maxDiff->GetValue()),
    Zq(m_group->GetValue()), m_chinaMap->GetValue());
  // The options reach the command object before the dialog ends with wxID_OK.
  toolCmdObj_C::GetInstance()->ToolOptions(options);
  EndModal(wxID_OK);
}
