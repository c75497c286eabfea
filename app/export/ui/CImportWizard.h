// CImportWizard.h: the import wizard: a welcome page whose Next reads the logger, the
// track page listing the tracks just read, and the photo folder page.  Finish keeps
// the checked tracks and goes on with the photos; Cancel (button, Escape, close box)
// deletes every track of the last read.  Window export layer over WizardSheet_C; the
// steps are ImportWizardModel_C's; the main frame's "Import Wizard..." and start-up
// open it.
#pragma once

#include "app/export/ImportWizardModel_C.h"
#include "platform/ui/WizardSheet_C.h"

class CWizardSelPhoto;
class CWizardSelTrack;

class CImportWizard : public WizardSheet_C
{
public:
  enum : int { kIdShowOnStartup = 1274 };

  // reader: how the logger is read (the log read command unless given).
  explicit CImportWizard(wxWindow* parent, ImportWizardModel_C::LogReader reader = {});

  ImportWizardModel_C& Model() { return m_model; }
  CWizardSelTrack* GetTrackPage() const { return m_trackPage; }
  CWizardSelPhoto* GetPhotoPage() const { return m_photoPage; }

private:
  void i_AddWelcomePage();
  unsigned i_TrackPageButtons() const;

  ImportWizardModel_C m_model;
  CWizardSelTrack* m_trackPage = nullptr;
  CWizardSelPhoto* m_photoPage = nullptr;
};

// Opens the import wizard (the frame's service).
void RunImportWizard(wxWindow* parent);
