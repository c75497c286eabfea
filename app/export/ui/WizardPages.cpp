// WizardPages.cpp: the wizards' shared track and photo folder pages (WizardPages.h).
#include "app/export/ui/WizardPages.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/ui/CSelectTrackDlg.h"

namespace
{

// String ids of the photo folder page's texts.
enum : uint32_t { kStrUseFolder = 386, kStrBrowse = 387, kStrWriteGps = 398 };

} // namespace

// Both boxes start hidden; the wizard reveals them through ShowDriftOption and ShowWaypointOption.
CWizardSelTrack::CWizardSelTrack(wxWindow* parent, uint32_t promptId) : wxPanel(parent, wxID_ANY)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, kIdPrompt, WxString(promptId)), 0, wxBOTTOM, 6);
  // No owner dialog: the wizard's buttons do not depend on the check marks.
  m_grid = new CSelTrackGridListWnd(this, kIdGrid, nullptr);
  // FromDIP scales the minimum size to the display's DPI.
  m_grid->SetMinSize(FromDIP(wxSize(580, 240)));
  col->Add(m_grid, 1, wxEXPAND);
  m_drift = new wxCheckBox(this, kIdDrift, Wx(LoadLocalizedText("text:RemoveDriftPoints")));
  m_waypoints = new wxCheckBox(this, kIdWaypoints, Wx(LoadLocalizedText("text:CreateWayPoints")));
  col->Add(m_drift, 0, wxTOP, 6);
  col->Add(m_waypoints, 0, wxTOP, 6);
  m_drift->Hide();
  m_waypoints->Hide();
  SetSizer(col);
}

void CWizardSelTrack::ShowDriftOption(bool show)
{
  m_drift->Show(show);
  // Layout makes the sizer give space to the box or take it back after the show or hide.
  Layout();
}

void CWizardSelTrack::ShowWaypointOption(bool show)
{
  m_waypoints->Show(show);
  Layout();
}

void CWizardSelTrack::FillTracks(const std::vector<qorvLine_C*>& tracks)
{
  m_grid->FillTracks(tracks);
}

std::vector<bool> CWizardSelTrack::RowChecks() const
{
  std::vector<bool> checks;
  // Returns one entry per grid row, so its length always equals the row count.
  for (int row = 0; row < m_grid->GetRowCount(); ++row)
    checks.push_back(m_grid->IsRowChecked(row));
  return checks;
}

std::vector<qorvLine_C*> CWizardSelTrack::CheckedTracks() const
{
  std::vector<qorvLine_C*> tracks;
  for (int row = 0; row < m_grid->GetRowCount(); ++row)
    if (m_grid->IsRowChecked(row))
      tracks.push_back(m_grid->GetRowLine(row));
  return tracks;
}

bool CWizardSelTrack::IsDriftChecked() const
{
  // A hidden box counts as unchecked even when its value is set.
  return m_drift->IsShown() && m_drift->GetValue();
}

bool CWizardSelTrack::IsWaypointChecked() const
{
  return m_waypoints->IsShown() && m_waypoints->GetValue();
}

CWizardSelPhoto::CWizardSelPhoto(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_useFolder = new wxCheckBox(this, kIdUseFolder, WxString(kStrUseFolder));
  col->Add(m_useFolder, 0, wxBOTTOM, 6);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  m_folder = new wxTextCtrl(this, kIdFolder, "");
  row->Add(m_folder, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  row->Add(new wxButton(this, kIdBrowse, WxString(kStrBrowse)), 0);
  col->Add(row, 0, wxEXPAND | wxBOTTOM, 6);
  m_write = new wxCheckBox(this, kIdWrite, WxString(kStrWriteGps));
  col->Add(m_write, 0);
  SetSizer(col);

  // m_bUseFolder and m_bWrite hold the state; i_UpdateControls writes them back into the controls.
  m_useFolder->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_bUseFolder = m_useFolder->GetValue();
    i_UpdateControls();
  });
  m_write->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
    m_bWrite = m_write->GetValue();
    i_UpdateControls();
  });
  // The handler is bound on the panel by id, since the Browse button is not kept in a member and
  // its event reaches the panel.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_Browse(); }, kIdBrowse);
  i_UpdateControls();
}

zqStrW_C CWizardSelPhoto::GetFolder() const
{
  // The text is returned as typed even while folder use is off; UsesFolder tells whether it
  // applies.
  return Zq(m_folder->GetValue());
}

void CWizardSelPhoto::i_UpdateControls()
{
  m_useFolder->SetValue(m_bUseFolder);
  m_folder->Enable(m_bUseFolder);
  FindWindow(kIdBrowse)->Enable(m_bUseFolder);
  // Disabling the write box keeps m_bWrite, so WritesGps reports it whether or not a folder is
  // used.
  m_write->Enable(m_bUseFolder);
  m_write->SetValue(m_bWrite);
}

void CWizardSelPhoto::i_Browse()
{
  zqStrW_C folder;
  // The edit changes only when the user picks a folder. ChangeValue sends no text event.
  if (GetShellUi()->AskFolder(u"", u"", folder))
    m_folder->ChangeValue(Wx(folder));
}
