// CSelRawDataFiledDlg.cpp: the raw data column chooser (CSelRawDataFiledDlg.h).  The
// group and box texts are the dialog's own fixed English texts.
#include "app/logger/ui/CSelRawDataFiledDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "platform/ui/ZvTextFit.h"

namespace
{

// One check box of the chooser: entry is the LogFormat_S entry it reads and writes, id its window
// id, text its fixed caption.
struct i_Box_S {
  int entry;
  int id;
  const char* text;
};

// One static box: its window id, its caption, and its check boxes in the order they are laid out.
struct i_Group_S {
  int id;
  const char* text;
  std::vector<i_Box_S> boxes;
};

// Built once, on the first call, and shared by CheckId and the constructor, so a box's id and
// entry always agree in both. Entries that appear in no group get no box, and their m_boxes slot
// stays null.
const std::vector<i_Group_S>& i_Groups()
{
  static const std::vector<i_Group_S> groups = {
    {1390, "UTC", {{kLogUtc, 1274, "Date Time"}}},
    {1391, "Fixed Mode", {{kLogValid, 1394, "Valid"}}},
    {1392, "Navigation", {{kLogLatitude, 1395, "Latitude"}, {kLogLongitude, 1396, "Longitude"},
                          {kLogHeight, 1397, "Height"}, {kLogSpeed, 1398, "Speed"}, {kLogHeading, 1402, "Heading"}}},
    {1420, "Differential Data", {{kLogDsta, 1405, "DSTA"}, {kLogDage, 1406, "DAGE"}}},
    {1421, "DOP", {{kLogPdop, 1407, "PDOP"}, {kLogHdop, 1408, "HDOP"}, {kLogVdop, 1409, "VDOP"}}},
    {1410, "Statellite Information", {{kLogNsat, 1411, "NSAT"}, {kLogSid, 1412, "SID"}, {kLogElevation, 1413, "Elevation"},
                                      {kLogAzimuth, 1414, "Azimuth"}, {kLogSnr, 1415, "SNR"}}},
    {1416, "Record Reason", {{kLogRcr, 1417, "RCR"}}},
    {1419, "Other", {{kLogDistance, 1418, "Distance"}}},
  };
  return groups;
}

} // namespace

// Linear search over every group's boxes; returns the first box whose entry matches, or 0 when the
// entry has no box.
int CSelRawDataFiledDlg::CheckId(int entry)
{
  for (const i_Group_S& g : i_Groups()) {
    for (const i_Box_S& b : g.boxes) {
      if (b.entry == entry)
        return b.id;
    }
  }
  return 0;
}

CSelRawDataFiledDlg::CSelRawDataFiledDlg(LogFormat_S* choice, wxWindow* parent)
  : ZvDialog_C(parent, "CSelRawDataFiledDlg", "Select fileds to ouput..."), m_choice(choice)
{
  // Two columns, so the eight groups fill four rows, two per row, in table order.
  auto* grid = new wxFlexGridSizer(2, FromDIP(8), FromDIP(8));
  for (const i_Group_S& g : i_Groups()) {
    auto* box = new wxStaticBoxSizer(new wxStaticBox(this, g.id, g.text), wxVERTICAL);
    for (const i_Box_S& b : g.boxes) {
      // The box is parented to the static box and starts with the choice's current value for its
      // entry.
      m_boxes[b.entry] = new wxCheckBox(box->GetStaticBox(), b.id, b.text);
      m_boxes[b.entry]->SetValue(m_choice->Get(b.entry));
      box->Add(m_boxes[b.entry], 0, wxALL, FromDIP(3));
    }
    ZvFitStaticBoxCaption(*box);
    grid->Add(box, 1, wxEXPAND);
  }
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(grid, 1, wxEXPAND | wxALL, FromDIP(10));
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(col);
  // Called once after building, so Elevation, Azimuth and SNR start enabled or disabled to match
  // SID's initial value, not only after SID is toggled.
  i_UpdateSatelliteDetails();
  m_boxes[kLogSid]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { i_UpdateSatelliteDetails(); });
}

void CSelRawDataFiledDlg::i_UpdateSatelliteDetails()
{
  // The three detail boxes are only enabled or disabled here; their checked state is kept and is
  // still written on OK.
  const bool sid = m_boxes[kLogSid]->GetValue();
  for (int entry : {kLogElevation, kLogAzimuth, kLogSnr})
    m_boxes[entry]->Enable(sid);
}

// Only OK reaches this, so the choice stays untouched on Cancel. Null slots (entries without a
// box) are skipped and keep their old values. Disabled boxes are written as they stand. Always
// returns true, so the dialog always closes.
bool CSelRawDataFiledDlg::TransferDataFromWindow()
{
  for (int entry = 0; entry < kLogFieldCount; ++entry) {
    if (m_boxes[entry])
      m_choice->Set(entry, m_boxes[entry]->GetValue());
  }
  return true;
}
