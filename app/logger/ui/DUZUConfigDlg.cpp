// DUZUConfigDlg.cpp: the logger configuration dialog (DUZUConfigDlg.h).
#include "app/logger/ui/DUZUConfigDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/logger/GpsConfigTexts.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/logger/ui/CAdvancedSettingDlg.h"
#include "app/logger/ui/LogModePictures.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "platform/PortTable.h"

namespace
{

// Ids of localized texts, resolved through WxString (the reset question through GpsString).
enum : uint32_t {
  kStrTitle = 151, kStrConnectGroup = 152, kStrAutoScan = 153, kStrManual = 154,
  kStrPortLabel = 155, kStrLogGroup = 156, kStrPeriodOn = 157, kStrSeconds = 158,
  kStrMeters = 160, kStrConnect = 161, kStrLogOver = 263, kStrGeneral = 264,
  kStrCriteria = 265, kStrKmh = 266, kStrMemoryGroup = 267, kStrResetQuestion = 278,
  kStrReset = 280, kStrFullLabel = 281, kStrOverwrite = 282, kStrStop = 283, kStrApply = 285,
  kStrDeviceStatus = 289, kStrDistanceOn = 348, kStrUserName = 421, kStrSmartLog = 432,
  kStrLowSpeed = 437, kStrHighSpeed = 438, kStrAdvanced = 457,
};

// Slider ranges of the smart-log low and high speeds; each slider starts at its minimum until
// i_ShowStatus sets the device's values.
constexpr int kLowMin = 3, kLowMax = 14, kHighMin = 20, kHighMax = 119;
// The port list always holds COM1 to COM255; a choice index is the port number minus one.
constexpr int kPortCount = 255;

} // namespace

// Only the persisted settings and the controls are set up here; the port list and device status
// wait for ShowModal.
DUZUConfigDlg::DUZUConfigDlg(wxWindow* parent)
  : ZvDialog_C(parent, "DUZUConfigDlg", WxString(kStrTitle))
{
  m_state.logMode = LoadGPSLogModeFromReg();
  // The stored mode later picks a radio and a criteria set, so a value outside 0 to
  // kLogModeCount-1 falls back to the general mode.
  if (m_state.logMode < 0 || m_state.logMode >= kLogModeCount)
    m_state.logMode = kLogModeGeneral;
  m_state.logOptions = LoadGPSLogOptionsFromReg();
  auto* col = new wxBoxSizer(wxVERTICAL);
  i_BuildConnection(col);
  i_BuildLogSetting(col);
  i_BuildMemory(col);
  i_BuildButtons(col);
  SetSizerAndFit(col);
}

// ---- Building -------------------------------------------------------------------------

void DUZUConfigDlg::i_BuildConnection(wxSizer* col)
{
  auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdConnectGroup, WxString(kStrConnectGroup)), wxVERTICAL);
  wxWindow* box = group->GetStaticBox();
  auto* radios = new wxBoxSizer(wxHORIZONTAL);
  // wxRB_GROUP starts a separate radio group, so these two are exclusive only with each other, not
  // with the mode or memory radios built later.
  radios->Add(new wxRadioButton(box, kIdAutoScan, WxString(kStrAutoScan), wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxRIGHT, 12);
  radios->Add(new wxRadioButton(box, kIdManual, WxString(kStrManual)), 0);
  group->Add(radios, 0, wxALL, 4);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(box, kIdPortLabel, WxString(kStrPortLabel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_port = new wxChoice(box, kIdPort);
  row->Add(m_port, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
  row->Add(new wxButton(box, kIdConnect, WxString(kStrConnect)), 0, wxRIGHT, 6);
  row->Add(new wxButton(box, kIdReset, WxString(kStrReset)), 0);
  group->Add(row, 0, wxEXPAND | wxALL, 4);

  auto* name = new wxBoxSizer(wxHORIZONTAL);
  name->Add(new wxStaticText(box, kIdNameLabel, WxString(kStrUserName)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_name = new wxTextCtrl(box, kIdName, wxString());
  name->Add(m_name, 1);
  group->Add(name, 0, wxEXPAND | wxALL, 4);
  col->Add(group, 0, wxEXPAND | wxALL, 8);

  // Each radio records the choice in m_state, then i_UpdateEnableStates enables the port controls
  // only for manual.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_state.autoScan = true; i_UpdateEnableStates(); }, kIdAutoScan);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_state.autoScan = false; i_UpdateEnableStates(); }, kIdManual);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnReconnect(); }, kIdConnect);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnResetDevice(); }, kIdReset);
}

void DUZUConfigDlg::i_BuildLogSetting(wxSizer* col)
{
  auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdLogGroup, WxString(kStrLogGroup)), wxVERTICAL);
  wxWindow* box = group->GetStaticBox();
  auto* modes = new wxBoxSizer(wxHORIZONTAL);
  // Index 0 is the general mode and the only one with a text; i_ShowStatus relabels it when the
  // device does smart logging. Indexes 1 to 3 have no text, and each shows the picture of its
  // mode.
  m_mode[0] = new wxRadioButton(box, kIdModeGeneral, WxString(kStrGeneral), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  modes->Add(m_mode[0], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  const int radioIds[] = {kIdModeCar, kIdModeCycling, kIdModeHiking};
  const int picIds[] = {kIdPicCar, kIdPicCycling, kIdPicHiking};
  for (int i = 0; i < 3; ++i) {
    m_mode[i + 1] = new wxRadioButton(box, radioIds[i], wxString());
    modes->Add(m_mode[i + 1], 0, wxALIGN_CENTER_VERTICAL);
    modes->Add(new wxStaticBitmap(box, picIds[i], LogModePicture(i + 1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 16);
  }
  group->Add(modes, 0, wxALL, 4);
  group->Add(new wxStaticText(box, kIdCriteriaLabel, WxString(kStrCriteria)), 0, wxALL, 4);
  group->Add(i_BuildCriteria(box), 0, wxEXPAND | wxALL, 4);
  group->Add(i_BuildSmartLog(box), 0, wxEXPAND | wxALL, 4);
  col->Add(group, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);

  // Each radio captures its own mode index by value, so i_OnMode learns which mode was picked.
  for (int32_t mode = 0; mode < kLogModeCount; ++mode)
    m_mode[mode]->Bind(wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) { i_OnMode(mode); });
}

wxSizer* DUZUConfigDlg::i_BuildCriteria(wxWindow* box)
{
  // One criterion row: its check box id and text, value edit, unit, the device's current value and
  // its unit.
  struct Row_S { int onId; uint32_t onText; int valueId; int unitId; int statusId; int statusUnitId; uint32_t unit; };
  static const Row_S kRows[] = {
    {kIdPeriodOn, kStrPeriodOn, kIdPeriod, kIdPeriodUnit, kIdStatusPeriod, kIdStatusPeriodUnit, kStrSeconds},
    {kIdDistanceOn, kStrDistanceOn, kIdDistance, kIdDistanceUnit, kIdStatusDistance, kIdStatusDistanceUnit, kStrMeters},
    {kIdSpeedOn, kStrLogOver, kIdSpeed, kIdSpeedUnit, kIdStatusSpeed, kIdStatusSpeedUnit, kStrKmh},
  };
  // Six columns. The first row is five empty cells and the "device status" heading, so the heading
  // sits above the status column. Each criterion row fills the same six cells: check box, value,
  // unit, a 24-DIP gap, an empty cell and the status.
  auto* grid = new wxFlexGridSizer(6, 4, 8);
  for (int i = 0; i < 5; ++i)
    grid->Add(0, 0);
  grid->Add(new wxStaticText(box, kIdStatusLabel, WxString(kStrDeviceStatus)), 0);
  for (int i = 0; i < 3; ++i) {
    const Row_S& r = kRows[i];
    m_on[i] = new wxCheckBox(box, r.onId, WxString(r.onText));
    // Only digits can be typed, but the field may still be left empty.
    m_value[i] = new wxTextCtrl(box, r.valueId, wxString(), wxDefaultPosition, wxSize(FromDIP(70), -1), 0,
                                wxTextValidator(wxFILTER_DIGITS));
    grid->Add(m_on[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_value[i], 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(new wxStaticText(box, r.unitId, WxString(r.unit)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(FromDIP(24), 0);
    auto* status = new wxBoxSizer(wxHORIZONTAL);
    status->Add(new wxStaticText(box, r.statusId, "??"), 0, wxRIGHT, 4);
    status->Add(new wxStaticText(box, r.statusUnitId, WxString(r.unit)), 0);
    grid->Add(0, 0);
    grid->Add(status, 0, wxALIGN_CENTER_VERTICAL);
  }
  return grid;
}

wxSizer* DUZUConfigDlg::i_BuildSmartLog(wxWindow* box)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  // Three columns: label, slider (column 1 takes the spare width), and the slider's value text.
  auto* grid = new wxFlexGridSizer(3, 4, 8);
  grid->AddGrowableCol(1);
  m_low = new wxSlider(box, kIdLowSlider, kLowMin, kLowMin, kLowMax);
  m_high = new wxSlider(box, kIdHighSlider, kHighMin, kHighMin, kHighMax);
  grid->Add(new wxStaticText(box, kIdLowLabel, WxString(kStrLowSpeed)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_low, 1, wxEXPAND);
  grid->Add(new wxStaticText(box, kIdLowValue, wxString(), wxDefaultPosition, wxSize(FromDIP(70), -1)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(new wxStaticText(box, kIdHighLabel, WxString(kStrHighSpeed)), 0, wxALIGN_CENTER_VERTICAL);
  grid->Add(m_high, 1, wxEXPAND);
  grid->Add(new wxStaticText(box, kIdHighValue, wxString(), wxDefaultPosition, wxSize(FromDIP(70), -1)), 0, wxALIGN_CENTER_VERTICAL);
  col->Add(grid, 0, wxEXPAND);
  // Three lines of text about the low, middle and high speed bands, rewritten by
  // i_UpdateSpeedTexts whenever a slider moves.
  for (int id : {kIdBelowText, kIdBetweenText, kIdAboveText})
    col->Add(new wxStaticText(box, id, wxString()), 0, wxTOP, 4);
  m_low->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { i_UpdateSpeedTexts(); });
  m_high->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { i_UpdateSpeedTexts(); });
  // Fills the value and band texts for the sliders' starting values.
  i_UpdateSpeedTexts();
  return col;
}

void DUZUConfigDlg::i_BuildMemory(wxSizer* col)
{
  auto* group = new wxStaticBoxSizer(new wxStaticBox(this, kIdMemoryGroup, WxString(kStrMemoryGroup)), wxVERTICAL);
  wxWindow* box = group->GetStaticBox();
  // Range 0 to 100; i_ShowStatus clamps the device's used value into it.
  m_memory = new wxGauge(box, kIdMemoryBar, 100);
  group->Add(m_memory, 0, wxEXPAND | wxALL, 4);
  // -1 is the unknown value, the same one i_ShowUnknownStatus shows.
  group->Add(new wxStaticText(box, kIdMemoryText, Wx(MemoryUsedText(-1))), 0, wxALL, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(box, kIdFullLabel, WxString(kStrFullLabel)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  row->Add(new wxRadioButton(box, kIdOverwrite, WxString(kStrOverwrite), wxDefaultPosition, wxDefaultSize, wxRB_GROUP), 0, wxRIGHT, 8);
  row->Add(new wxRadioButton(box, kIdStop, WxString(kStrStop)), 0);
  group->Add(row, 0, wxALL, 4);
  col->Add(group, 0, wxEXPAND | wxALL, 8);
  // fullMode 0 is overwrite and 1 is stop; i_ShowModeCriteria checks the radio that matches.
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_state.fullMode = 0; }, kIdOverwrite);
  Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { m_state.fullMode = 1; }, kIdStop);
}

void DUZUConfigDlg::i_BuildButtons(wxSizer* col)
{
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxButton(this, kIdAdvanced, WxString(kStrAdvanced)), 0);
  row->AddStretchSpacer();
  row->Add(MakeOkCancelRow(), 0, wxRIGHT, 6);
  row->Add(new wxButton(this, kIdApply, WxString(kStrApply)), 0);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  // These handlers don't call Skip. OK therefore closes the dialog only through i_OnSubmit's
  // EndModal, after the name check passes. Apply sends the same request and leaves the dialog
  // open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnSubmit(true); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnSubmit(false); }, kIdApply);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnAdvanced(); }, kIdAdvanced);
}

void DUZUConfigDlg::i_FillPorts()
{
  // Every port number is listed whether or not the system has it. A port the system table knows
  // gets its path after two spaces, e.g. "COM3  " followed by the path.
  const PortTable_C table = PortTable_C::System();
  wxArrayString items;
  for (int port = 1; port <= kPortCount; ++port) {
    wxString item = wxString::Format("COM%d", port);
    if (const PortTableEntry_S* e = table.Find(port))
      item += "  " + wxString::FromUTF8(e->path);
    items.Add(item);
  }
  m_port->Set(items);
  const int32_t stored = LoadGPSComPortFromReg();
  // A stored port from 1 to 255 selects index stored-1, e.g. 4 selects "COM4". Anything else, such
  // as 0, selects COM1.
  m_port->SetSelection(stored >= 1 && stored <= kPortCount ? stored - 1 : 0);
}

// ---- Start and status ---------------------------------------------------------------

int DUZUConfigDlg::ShowModal()
{
  // Order matters. Auto-scan is read first because i_UpdateEnableStates reads it. The device
  // status fills m_state before the criteria and enables are shown. SetSizeHints runs last, after
  // rows were shown or hidden, so the minimum size fits what is visible.
  m_state.autoScan = LoadGPSAutoScanFromReg();
  i_ReadDeviceStatus();
  i_FillPorts();
  i_ShowModeCriteria();
  i_UpdateEnableStates();
  Layout();
  GetSizer()->SetSizeHints(this);
  return ZvDialog_C::ShowModal();
}

void DUZUConfigDlg::i_ReadDeviceStatus()
{
  LoggerStatus_S status;
  // On status failure the unknown display is shown. On a format failure nothing on screen changes.
  // Only a full read shows the status and redraws the criteria and enables.
  switch (ReadConfigDeviceStatus(m_state, status)) {
  case ConfigReadResult::kStatusFailed: i_ShowUnknownStatus(); break;
  case ConfigReadResult::kFormatFailed: break;
  case ConfigReadResult::kOk:
    i_ShowStatus(status);
    i_ShowModeCriteria();
    i_UpdateEnableStates();
    break;
  }
}

void DUZUConfigDlg::i_ShowUnknownStatus()
{
  i_UpdateEnableStates();
  FindWindow(kIdMemoryText)->SetLabel(Wx(MemoryUsedText(-1)));
  // Without a status, the name row and every smart-log control are hidden, and Advanced is
  // disabled. The criteria rows keep their current visibility.
  for (int id : {kIdNameLabel, kIdName, kIdBelowText, kIdBetweenText, kIdAboveText, kIdLowLabel,
                 kIdHighLabel, kIdLowSlider, kIdHighSlider, kIdLowValue, kIdHighValue})
    i_Show(id, false);
  i_Enable(kIdAdvanced, false);
}

void DUZUConfigDlg::i_ShowStatus(const LoggerStatus_S& status)
{
  const int32_t used = status.m_memoryUsed;
  // e.g. -1 gives an empty bar and 130 a full one, while the text still gets the raw value.
  m_memory->SetValue(used < 0 ? 0 : std::min(used, 100));
  FindWindow(kIdMemoryText)->SetLabel(Wx(MemoryUsedText(used)));
  FindWindow(kIdStatusPeriod)->SetLabel(wxString::Format("%d", status.m_logPeriod));
  FindWindow(kIdStatusDistance)->SetLabel(wxString::Format("%d", status.m_logDistance));
  FindWindow(kIdStatusSpeed)->SetLabel(wxString::Format("%d", status.m_logSpeed));
  // The name row is shown, and filled from the device, only when m_state says the device supports
  // a name.
  i_Show(kIdNameLabel, m_state.nameSupported);
  i_Show(kIdName, m_state.nameSupported);
  if (m_state.nameSupported)
    m_name->ChangeValue(Wx(zqStrW_C(status.m_logName.GetText())));
  i_Enable(kIdAdvanced, true);
  // With smart logging, the mode-0 radio is relabeled and the sliders take the device's speeds.
  // The sliders replace the criteria rows only while the general mode is selected.
  if (m_state.smartLog) {
    m_low->SetValue(status.m_smartLowSpeed);
    m_high->SetValue(status.m_smartHighSpeed);
    i_UpdateSpeedTexts();
    m_mode[0]->SetLabel(WxString(kStrSmartLog));
    i_ShowSmartLogControls(m_state.logMode == kLogModeGeneral);
  } else {
    m_mode[0]->SetLabel(WxString(kStrGeneral));
    i_ShowSmartLogControls(false);
  }
  // An empty model name leaves the title as it was; otherwise it becomes "title: model".
  if (!status.m_modelName.IsEmpty())
    SetTitle(WxString(kStrTitle) + ": " + Wx(status.m_modelName));
}

// ---- Showing --------------------------------------------------------------------------

void DUZUConfigDlg::i_Show(int id, bool show)
{
  // Ids with no window are ignored, so callers may pass ids that the current layout lacks.
  if (wxWindow* w = FindWindow(id))
    w->Show(show);
}

void DUZUConfigDlg::i_Enable(int id, bool enable)
{
  if (wxWindow* w = FindWindow(id))
    w->Enable(enable);
}

void DUZUConfigDlg::i_ShowSmartLogControls(bool show)
{
  // The criteria rows and the smart-log controls are exclusive: showing one set hides the other.
  // Layout then reflows the dialog to the visible set.
  for (int id : {kIdPeriodOn, kIdPeriod, kIdPeriodUnit, kIdDistanceOn, kIdDistance, kIdDistanceUnit,
                 kIdSpeedOn, kIdSpeed, kIdSpeedUnit, kIdStatusLabel, kIdStatusPeriod, kIdStatusDistance,
                 kIdStatusSpeed, kIdStatusPeriodUnit, kIdStatusDistanceUnit, kIdStatusSpeedUnit})
    i_Show(id, !show);
  for (int id : {kIdBelowText, kIdBetweenText, kIdAboveText, kIdLowLabel, kIdHighLabel, kIdLowSlider,
                 kIdHighSlider, kIdLowValue, kIdHighValue})
    i_Show(id, show);
  Layout();
}

void DUZUConfigDlg::i_ShowModeCriteria()
{
  for (int32_t mode = 0; mode < kLogModeCount; ++mode)
    m_mode[mode]->SetValue(mode == m_state.logMode);
  // The casts rely on these ids being the radio buttons that i_BuildMemory created.
  static_cast<wxRadioButton*>(FindWindow(kIdOverwrite))->SetValue(m_state.fullMode == 0);
  static_cast<wxRadioButton*>(FindWindow(kIdStop))->SetValue(m_state.fullMode == 1);
  // The criteria of the selected mode are read from the log options kept in m_state.
  const ModeCriteria_S c = ModeCriteriaOf(m_state.logOptions, m_state.logMode);
  const bool on[] = {c.periodOn, c.distanceOn, c.speedOn};
  const zqStrW_C* value[] = {&c.period, &c.distance, &c.speed};
  for (int i = 0; i < 3; ++i) {
    m_on[i]->SetValue(on[i]);
    m_value[i]->ChangeValue(Wx(*value[i]));
  }
  // Smart-log controls replace the criteria only for a smart-logging device in the general mode.
  i_ShowSmartLogControls(m_state.smartLog && m_state.logMode == kLogModeGeneral);
}

// Counterpart of i_ShowModeCriteria. It must run while m_state.logMode is still the mode being
// edited; otherwise the edits land in another mode's criteria.
void DUZUConfigDlg::i_StoreModeCriteria()
{
  ModeCriteria_S c;
  c.periodOn = m_on[0]->GetValue();
  c.distanceOn = m_on[1]->GetValue();
  c.speedOn = m_on[2]->GetValue();
  c.period = Zq(m_value[0]->GetValue());
  c.distance = Zq(m_value[1]->GetValue());
  c.speed = Zq(m_value[2]->GetValue());
  StoreModeCriteria(m_state.logOptions, m_state.logMode, c);
}

void DUZUConfigDlg::i_UpdateEnableStates()
{
  // These controls work only with a connected device. The radios are set again from m_state, so
  // they match it after a status read or reconnect.
  for (int id : {kIdMemoryText, kIdMemoryBar, kIdReset, kIdNameLabel, kIdName, kIdFullLabel,
                 kIdOverwrite, kIdStop})
    i_Enable(id, m_state.connected);
  static_cast<wxRadioButton*>(FindWindow(kIdAutoScan))->SetValue(m_state.autoScan);
  static_cast<wxRadioButton*>(FindWindow(kIdManual))->SetValue(!m_state.autoScan);
  i_Enable(kIdPortLabel, !m_state.autoScan);
  i_Enable(kIdPort, !m_state.autoScan);
}

void DUZUConfigDlg::i_UpdateSpeedTexts()
{
  const SmartLogTexts_S t = SmartLogTexts(m_low->GetValue(), m_high->GetValue());
  FindWindow(kIdLowValue)->SetLabel(Wx(t.lowValue));
  FindWindow(kIdHighValue)->SetLabel(Wx(t.highValue));
  FindWindow(kIdBelowText)->SetLabel(Wx(t.below));
  FindWindow(kIdBetweenText)->SetLabel(Wx(t.between));
  FindWindow(kIdAboveText)->SetLabel(Wx(t.above));
}

// ---- Handlers -------------------------------------------------------------------------

int32_t DUZUConfigDlg::i_SelectedPort() const
{
  // Index 0 is COM1, so the selection plus one is the port number.
  return m_port->GetSelection() + 1;
}

void DUZUConfigDlg::i_OnMode(int32_t mode)
{
  // The shown mode's edits are saved before switching, so changing back shows them again.
  i_StoreModeCriteria();
  m_state.logMode = mode;
  i_ShowModeCriteria();
}

void DUZUConfigDlg::i_OnSubmit(bool closeAfter)
{
  const int32_t port = i_SelectedPort();
  // The criteria are stored first, so the request carries the current edits of the shown mode.
  i_StoreModeCriteria();
  const zqStrW_C name = Zq(m_name->GetValue());
  // The name is checked only when the device supports one. An invalid name sends nothing and keeps
  // the dialog open, with the name selected and focused for correction.
  if (m_state.nameSupported && !IsValidDeviceName(name)) {
    ShellMessageBox(DeviceNameInvalidText().GetText(), kMbOk);
    m_name->SelectAll();
    m_name->ShowPosition(0);
    m_name->SetFocus();
    return;
  }
  // Slider values are passed even when the smart-log controls are hidden.
  const GpsConfigRequest_S request =
    BuildConfigRequest(m_state, port, name, m_low->GetValue(), m_high->GetValue());
  gpsCmdObj_C::GetInstance()->ConfigGPS(request);
  if (closeAfter) {
    EndModal(wxID_OK);
    return;
  }
  // Apply stays open and redraws from m_state as it stands after the request was sent.
  i_ShowModeCriteria();
  i_UpdateEnableStates();
}

void DUZUConfigDlg::i_OnReconnect()
{
  // The scan choice is always saved; the port is saved only in manual mode.
  SaveGPSAutoScanToReg(m_state.autoScan);
  if (!m_state.autoScan)
    SaveGPSComPortToReg(i_SelectedPort());
  gpsCmdObj_C::GetInstance()->Reconnect();
  // The status is read again so the dialog reflects the new connection, then laid out for rows
  // shown or hidden.
  i_ReadDeviceStatus();
  Layout();
}

void DUZUConfigDlg::i_OnResetDevice()
{
  // Anything but Yes leaves the device and the dialog as they were.
  if (ShellMessageBox(GpsString(kStrResetQuestion).GetText(), kMbYesNo | kMbIconQuestion) != kIdYes)
    return;
  // The reset gets the selected port, the scan mode and the connected flag, then the dialog closes
  // with wxID_OK.
  gpsCmdObj_C::GetInstance()->ResetDevice(i_SelectedPort(), m_state.autoScan, m_state.connected);
  i_UpdateEnableStates();
  EndModal(wxID_OK);
}

void DUZUConfigDlg::i_OnAdvanced()
{
  // The advanced dialog edits m_state.logFormat directly. This dialog then closes with wxID_OK,
  // whatever the advanced dialog returned.
  CAdvancedSettingDlg dlg(&m_state.logFormat, this);
  dlg.ShowModal();
  EndModal(wxID_OK);
}
