// ImportWizardModel_C.h: the import wizard without its windows: leaving the welcome
// page reads the logger (gpsReadLog without the track selection), the track page lists
// the tracks of that read, Finish keeps the checked ones (drift-filtered when asked),
// binds the photos, adds a folder's photos and geotags them when asked; Cancel deletes
// every track of the last read.  Headless export layer; app/export/ui holds the pages.
#pragma once

#include <functional>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class qorvLine_C;
class zqPtrList_C;

// What the pages collected, handed to the finish step.
struct ImportChoices_S {
  std::vector<bool> keep;   // per new track, in list order: its row is checked
  bool removeDrift = false; // "Remove Drift Points"
  bool useFolder = false;   // the photo folder option
  zqStrW_C folder;          // the folder edit
  bool writeGps = false;    // "Write GPS infos into photos"
};

class ImportWizardModel_C
{
public:
  // Reads the logger into the list (the new tracks, stored in the project).
  using LogReader = std::function<void(zqPtrList_C& newTracks)>;

  // The reader is gpsReadLog without the track selection unless one is given.
  explicit ImportWizardModel_C(LogReader reader = {});
  ImportWizardModel_C(const ImportWizardModel_C&) = delete;
  ImportWizardModel_C& operator=(const ImportWizardModel_C&) = delete;

  // Leaving the welcome page: forgets the last read's list (its tracks stay) and reads
  // the logger again; the new tracks become the list.
  void ReadLog();
  const std::vector<qorvLine_C*>& NewTracks() const { return m_newTracks; }
  // The track page offers Back only after a read that brought no track.
  bool TrackPageAllowsBack() const { return m_newTracks.empty(); }

  // Finish: unchecked tracks are deleted, checked ones drift-filtered when asked, the
  // project's photos bound to the tracks, then the folder's photos added and, with
  // writeGps, geotagged.  Once finished, Cancel deletes nothing.
  void FinishImport(const ImportChoices_S& choices);
  // Cancel before Finish: every track of the last read is deleted (and the deletion
  // announced); nothing happens without new tracks or after Finish.
  void CancelImport();

private:
  void i_FilterDrift(qorvLine_C* line);

  LogReader m_reader;
  std::vector<qorvLine_C*> m_newTracks;
  bool m_bFinished = false;
};
