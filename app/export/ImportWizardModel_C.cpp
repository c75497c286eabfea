// ImportWizardModel_C.cpp: the import wizard's steps (ImportWizardModel_C.h).  The track
// steps call the track operations directly; the photo steps run the journalled photo
// commands.  Every step reports its own failures and the next one runs regardless.
#include "app/export/ImportWizardModel_C.h"

#include <utility>

#include "app/logger/gpsCmdObj_C.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

// Sends the imported-content notice to every receiver (-1) with a pointer to a local zero. That
// value exists only for the duration of the Broadcast call.
void AnnounceImport()
{
  int32_t zero = 0;
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyContentImported, &zero);
}

// Does nothing when no project database is open, so the import steps never fail for want of a
// project.
void CommitProject()
{
  if (PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB())
    prj->Commit();
}

} // namespace

ImportWizardModel_C::ImportWizardModel_C(LogReader reader) : m_reader(std::move(reader))
{
  // An empty reader is replaced by the logger read with false as its second argument. Tests can
  // pass their own reader instead.
  if (!m_reader)
    m_reader = [](zqPtrList_C& list) { gpsCmdObj_C::GetInstance()->ReadLog(list, false); };
}

void ImportWizardModel_C::ReadLog()
{
  // Only the list is cleared. Tracks from an earlier read stay in the project, and Cancel no
  // longer deletes them.
  m_newTracks.clear();
  zqPtrList_C list;
  m_reader(list);
  for (void* data : list)
    m_newTracks.push_back(static_cast<qorvLine_C*>(data));
}

void ImportWizardModel_C::FinishImport(const ImportChoices_S& choices)
{
  // Set before any work, so a later CancelImport returns at once even though m_newTracks is kept.
  m_bFinished = true;
  for (std::size_t i = 0; i < m_newTracks.size(); ++i)
  {
    qorvLine_C* line = m_newTracks[i];
    if (line == nullptr || line->IsDeleted())
      continue;
    // The keep flags match tracks by index, and a missing flag counts as unchecked. For example,
    // with 3 tracks and keep {true, false}, tracks 2 and 3 are deleted.
    if (i >= choices.keep.size() || !choices.keep[i])
      DeleteLineTree(line, true);
    else if (choices.removeDrift)
      i_FilterDrift(line);
  }
  // Commits the deletions and drift fixes before the photos are bound, so binding only sees the
  // tracks that were kept.
  CommitProject();
  CPhotoManager::GetInstance()->BindPhotosToTracks();
  AnnounceImport();
  if (choices.useFolder && choices.folder.GetLength() > 0)
  {
    photoCmdObj_C::GetInstance()->AddPhotoFromFolder(choices.folder);
    // Geotagging runs only inside the folder branch, after the folder's photos were added.
    if (choices.writeGps)
      photoCmdObj_C::GetInstance()->PhotoGeoTag();
  }
}

void ImportWizardModel_C::CancelImport()
{
  if (m_bFinished || m_newTracks.empty())
    return;
  for (qorvLine_C* line : m_newTracks)
    if (line != nullptr && !line->IsDeleted())
      DeleteLineTree(line, true);
  m_newTracks.clear();
  CommitProject();
  AnnounceImport();
}

void ImportWizardModel_C::i_FilterDrift(qorvLine_C* line)
{
  // The wait cursor covers only the drift correction, and it is restored after the correction
  // returns.
  GetShellUi()->BeginWaitCursor();
  trackCmdObj_C::GetInstance()->CorrectDrift(line);
  GetShellUi()->EndWaitCursor();
}
