// CAdvancedSettingDlg.cpp: the advanced settings dialog and its log-format page
// (CAdvancedSettingDlg.h).
#include "app/logger/ui/CAdvancedSettingDlg.h"

#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "app/logger/LoggerConfigForm.h"
#include "app/shell/ui/WxText.h"

namespace
{

// The string id of the dialog's title.
enum : uint32_t { kStrAdvancedTitle = 441 };

// One row per check box. entry indexes both m_box and the LogFormat_S, id is the control id, and
// text is the box's label.
struct Box_S {
  int entry;
  int id;
  const char* text;
};

// The check boxes by entry; the seven entries a format write forces on stay disabled.
const Box_S kBoxes[] = {
  {kLogUtc, DuzuAdvSettingLogFormat::kIdUtc, "Date Time"},
  {kLogValid, DuzuAdvSettingLogFormat::kIdValid, "Valid"},
  {kLogLatitude, DuzuAdvSettingLogFormat::kIdLatitude, "Latitude"},
  {kLogLongitude, DuzuAdvSettingLogFormat::kIdLongitude, "Longitude"},
  {kLogHeight, DuzuAdvSettingLogFormat::kIdHeight, "Height"},
  {kLogSpeed, DuzuAdvSettingLogFormat::kIdSpeed, "Speed"},
  {kLogHeading, DuzuAdvSettingLogFormat::kIdHeading, "Heading"},
  {kLogDsta, DuzuAdvSettingLogFormat::kIdDsta, "DSTA"},
  {kLogDage, DuzuAdvSettingLogFormat::kIdDage, "DAGE"},
  {kLogPdop, DuzuAdvSettingLogFormat::kIdPdop, "PDOP"},
  {kLogHdop, DuzuAdvSettingLogFormat::kIdHdop, "HDOP"},
  {kLogVdop, DuzuAdvSettingLogFormat::kIdVdop, "VDOP"},
  {kLogNsat, DuzuAdvSettingLogFormat::kIdNsat, "NSAT"},
  {kLogSid, DuzuAdvSettingLogFormat::kIdSid, "SID"},
  {kLogElevation, DuzuAdvSettingLogFormat::kIdElevation, "Elevation"},
  {kLogAzimuth, DuzuAdvSettingLogFormat::kIdAzimuth, "Azimuth"},
  {kLogSnr, DuzuAdvSettingLogFormat::kIdSnr, "SNR"},
  {kLogRcr, DuzuAdvSettingLogFormat::kIdRcr, "RCR"},
  {kLogDistance, DuzuAdvSettingLogFormat::kIdDistance, "Distance"},
};

// This relies on the entry numbering. Any entry whose value is at or below kLogSpeed counts as
// forced, along with kLogRcr. An entry numbered below kLogSpeed would therefore be disabled too.
bool i_IsForced(int entry)
{
  return entry <= kLogSpeed || entry == kLogRcr;
}

} // namespace

// The groups must be built first, because i_Group is what fills m_box. The loop below reads m_box.
// Together the groups hold all 19 entries of kBoxes, so no m_box slot the loop touches is null.
DuzuAdvSettingLogFormat::DuzuAdvSettingLogFormat(wxWindow* parent, LogFormat_S* format)
  : wxPanel(parent, wxID_ANY), m_format(format)
{
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(i_Group(1390, "UTC", {kLogUtc}), 0, wxEXPAND | wxALL, 4);
  left->Add(i_Group(1391, "Fixed Mode", {kLogValid}), 0, wxEXPAND | wxALL, 4);
  left->Add(i_Group(1392, "Navigation", {kLogLatitude, kLogLongitude, kLogHeight, kLogSpeed, kLogHeading}), 0, wxEXPAND | wxALL, 4);
  left->Add(i_Group(1420, "Differential Data", {kLogDsta, kLogDage}), 0, wxEXPAND | wxALL, 4);
  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(i_Group(1421, "DOP", {kLogPdop, kLogHdop, kLogVdop}), 0, wxEXPAND | wxALL, 4);
  right->Add(i_Group(1410, "Statellite Information", {kLogNsat, kLogSid, kLogElevation, kLogAzimuth, kLogSnr}), 0, wxEXPAND | wxALL, 4);
  right->Add(i_Group(1416, "Record Reason", {kLogRcr}), 0, wxEXPAND | wxALL, 4);
  right->Add(i_Group(1419, "Other", {kLogDistance}), 0, wxEXPAND | wxALL, 4);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(left, 1, wxEXPAND);
  row->Add(right, 1, wxEXPAND);
  SetSizer(row);

  // Forced boxes still show the format's value while disabled. Apply copies them back unchanged.
  for (const Box_S& b : kBoxes) {
    m_box[b.entry]->SetValue(m_format->Get(b.entry));
    if (i_IsForced(b.entry))
      m_box[b.entry]->Disable();
  }
  // This call sets the starting state of the three satellite detail boxes. After that, each SID
  // toggle updates them again.
  i_UpdateSatelliteBoxes();
  m_box[kLogSid]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { i_UpdateSatelliteBoxes(); });
}

// Each entry's row is found by a linear search of kBoxes. An entry with no row gets no box, and
// its m_box slot stays null. The boxes are children of the static box, and the group is at least
// as wide as its title text plus 24 DIP.
wxSizer* DuzuAdvSettingLogFormat::i_Group(int groupId, const char* title, std::initializer_list<int> entries)
{
  auto* box = new wxStaticBox(this, groupId, title);
  auto* group = new wxStaticBoxSizer(box, wxVERTICAL);
  // The group is at least as wide as its title.
  group->SetMinSize(wxSize(box->GetTextExtent(title).x + FromDIP(24), -1));
  for (int entry : entries) {
    for (const Box_S& b : kBoxes) {
      if (b.entry == entry) {
        m_box[entry] = new wxCheckBox(group->GetStaticBox(), b.id, b.text);
        group->Add(m_box[entry], 0, wxALL, 2);
      }
    }
  }
  return group;
}

// Unchecking SID disables Elevation, Azimuth and SNR but keeps their checks. Apply still writes
// whatever they hold.
void DuzuAdvSettingLogFormat::i_UpdateSatelliteBoxes()
{
  const bool sid = m_box[kLogSid]->GetValue();
  for (int entry : {kLogElevation, kLogAzimuth, kLogSnr})
    m_box[entry]->Enable(sid);
}

// Every box is copied, disabled ones included, before the write. The write's outcome is not
// returned. The OK handler closes the dialog with wxID_OK either way.
void DuzuAdvSettingLogFormat::Apply()
{
  for (const Box_S& b : kBoxes)
    m_format->Set(b.entry, m_box[b.entry]->GetValue());
  WriteLogFormatWithProgress(*m_format);
}

// format is handed on to the page, which edits it in place. The dialog keeps no pointer to it.
CAdvancedSettingDlg::CAdvancedSettingDlg(LogFormat_S* format, wxWindow* parent)
  : ZvDialog_C(parent, "CAdvancedSettingDlg", WxString(kStrAdvancedTitle))
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_tabs = new wxNotebook(this, kIdTabs);
  m_page = new DuzuAdvSettingLogFormat(m_tabs, format);
  m_tabs->AddPage(m_page, "Log Format");
  col->Add(m_tabs, 1, wxEXPAND | wxALL, 8);
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(col);
  // Apply runs before EndModal, so the format is written before the dialog returns wxID_OK. Cancel
  // is bound to nothing here, so it never reaches Apply.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    m_page->Apply();
    EndModal(wxID_OK);
  }, wxID_OK);
}
