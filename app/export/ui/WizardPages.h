// WizardPages.h: the two pages the export and import wizards share: the track page (the
// track selection grid of the tracks layer, every row checked on each fill, with the
// optional "Remove Drift Points" and "Create WayPoints on track" boxes) and the import
// wizard's photo folder page.  Window export layer; the pages only show and keep the
// choices, the wizards hand them to their headless models.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/panel.h>

#include "base/zqSys/zqStrW_C.h"

class CSelTrackGridListWnd;
class qorvLine_C;
class wxCheckBox;
class wxTextCtrl;

// Control ids are unique across both wizards: the driver and the tests find a control by
// id in the whole wizard window, where every page lives at once.
class CWizardSelTrack : public wxPanel
{
public:
  enum : int { kIdPrompt = 1260, kIdGrid = 1233, kIdDrift = 1424, kIdWaypoints = 1425 };
  enum : uint32_t { kStrCaption = 382, kPromptImport = 383, kPromptExport = 384 };

  CWizardSelTrack(wxWindow* parent, uint32_t promptId);

  void ShowDriftOption(bool show);
  void ShowWaypointOption(bool show);
  // Empties the grid and lists the tracks again, every row checked.
  void FillTracks(const std::vector<qorvLine_C*>& tracks);

  // Per row, in row order: checked.
  std::vector<bool> RowChecks() const;
  // The tracks of the checked rows, in row order.
  std::vector<qorvLine_C*> CheckedTracks() const;
  bool IsDriftChecked() const;
  bool IsWaypointChecked() const;
  CSelTrackGridListWnd* GetGrid() const { return m_grid; }

private:
  CSelTrackGridListWnd* m_grid;
  wxCheckBox* m_drift;
  wxCheckBox* m_waypoints;
};

class CWizardSelPhoto : public wxPanel
{
public:
  enum : int { kIdUseFolder = 1272, kIdFolder = 1226, kIdBrowse = 1273, kIdWrite = 1354 };
  enum : uint32_t { kStrCaption = 385 };

  explicit CWizardSelPhoto(wxWindow* parent);

  bool UsesFolder() const { return m_bUseFolder; }
  bool WritesGps() const { return m_bWrite; }
  zqStrW_C GetFolder() const;

private:
  // The box shows the folder option; the edit, Browse and the write box work only while
  // it is set; the write box shows the write option.
  void i_UpdateControls();
  void i_Browse();

  wxCheckBox* m_useFolder;
  wxTextCtrl* m_folder;
  wxCheckBox* m_write;
  bool m_bUseFolder = true;
  bool m_bWrite = true;
};
