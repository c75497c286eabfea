// PrjDoc_C.cpp: the project document's operations, modified flag and bus listener
// (PrjDoc_C.h).  Headless shell layer.  Title, flag, views and the bus event change
// only after the project manager reported success.
#include "app/shell/PrjDoc_C.h"

#include <filesystem>
#include <string>

#include "app/logger/DestMgr_C.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/UndoObj_V.h"
#include "app/shell/prjCmdObj_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

constexpr uint32_t kStrSaveChanges = 327; // "Save changes to %s?"
constexpr uint32_t kStrUntitled = 341;

PrjMgr_C* i_Mgr()
{
  return PrjMgr_C::GetInstance();
}

// The file's name without folder and extension.
zqStrW_C i_FileTitle(const char16_t* path)
{
  return zqStrW_C::FromUtf8(std::filesystem::path(zqStrW_C(path).ToUtf8()).stem().string());
}

// The warning about a project whose database failed its integrity check.
void i_WarnDamaged(const zqStrW_C& name, const char16_t* what)
{
  std::u16string text = u"The database of project '";
  text += name.Std();
  text += u"' is damaged (it failed SQLite's integrity check). ";
  text += what;
  GetShellUi()->MessageBox(text.c_str(), nullptr, kMbOk | kMbIconWarning);
}

} // namespace

zqStrW_C UntitledText()
{
  return LoadLocalizedString(kStrUntitled);
}

PrjDoc_C* PrjDoc_C::GetInstance()
{
  static PrjDoc_C s_doc;
  return &s_doc;
}

PrjDoc_C::PrjDoc_C() : m_title(UntitledText())
{
  m_nNotifyId = NotifyHub_C::GetInstance()->AddListener(i_OnNotify, this);
}

PrjDoc_C::~PrjDoc_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_nNotifyId);
  if (i_Mgr()->GetActiveDoc() == this)
    i_Mgr()->SetActiveDoc(nullptr);
}

// ---- Operations --------------------------------------------------------------------------

bool PrjDoc_C::NewProject(const char16_t* name)
{
  UiWaitCursor_C wait;
  // The open project may go whatever the outcome: no undo record may outlive it.
  ClearUndoStacks();
  zqStrW_C finalName(name);
  int32_t err = 0;
  // The caller asked about unsaved changes before the project was replaced.  The views
  // let go of the old project's maps before it closes.
  DeleteContents(false);
  if (!i_Mgr()->CreateProject(finalName, err) || !i_Mgr()->GetPrjDB()) {
    i_RefreshViewsOfWhatIsOpen();
    ReportPrjMgrFailure(name, err ? err : kPrjErrOpenProject);
    return false;
  }
  m_projectFile.Empty(); // a new project has no file yet
  i_RefreshViews(true);
  SetModifiedFlag(false);
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyProjectChanged, nullptr);
  return true;
}

bool PrjDoc_C::OpenProject(const char16_t* name)
{
  UiWaitCursor_C wait;
  DeleteContents(true);
  ClearUndoStacks();
  int32_t err = 0;
  if (!i_Mgr()->OpenProject(name, err) || !i_Mgr()->GetPrjDB()) {
    i_RefreshViewsOfWhatIsOpen();
    ReportPrjMgrFailure(name, err ? err : kPrjErrOpenProject);
    return false;
  }
  if (i_Mgr()->IsOpenProjectDamaged())
    i_WarnDamaged(zqStrW_C(name),
                  u"What could be read has been opened; some of its data may be missing or wrong.");
  i_MigrateDescriptions();
  if (m_pViews)
    m_pViews->ShowFirstRightPage();
  i_RefreshViews(false);
  SetModifiedFlag(false);
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyProjectChanged, nullptr);
  return true;
}

bool PrjDoc_C::RecoverProject(const UnsavedCopy_S& copy)
{
  UiWaitCursor_C wait;
  DeleteContents(false);
  ClearUndoStacks();
  int32_t err = 0;
  if (!i_Mgr()->OpenUnsavedCopy(copy, err) || !i_Mgr()->GetPrjDB()) {
    i_RefreshViewsOfWhatIsOpen();
    ReportPrjMgrError(copy.name.GetText(), err ? err : kPrjErrOpenProject);
    return false;
  }
  if (i_Mgr()->IsOpenProjectDamaged())
    i_WarnDamaged(copy.name, u"What could be read has been opened; some of its data may be missing or wrong.");
  m_projectFile = copy.projectFile;
  if (m_pViews)
    m_pViews->ShowFirstRightPage();
  i_RefreshViews(false);
  SetModifiedFlag(true); // recovered work is still to be saved
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyProjectChanged, nullptr);
  return true;
}

bool PrjDoc_C::SaveProject()
{
  if (!i_Mgr()->GetPrjDB()) {
    ReportPrjMgrError(nullptr, kPrjErrNoProject);
    return false;
  }
  if (i_Mgr()->SaveProject() != kPrjOk)
    return false;
  SetModifiedFlag(false);
  return true;
}

bool PrjDoc_C::SaveProjectAs(const char16_t* newName)
{
  ClearUndoStacks(); // the project is closed and opened again under the new name
  // Its objects are freed with it: the views let go of its maps first.
  if (m_pViews)
    m_pViews->CloseMapViews();
  int32_t err = 0;
  if (!i_Mgr()->SaveProjectAs(newName, err) || !i_Mgr()->GetPrjDB()) {
    i_RefreshViewsOfWhatIsOpen();
    ReportPrjMgrFailure(newName, err ? err : kPrjErrOpenProject);
    return false;
  }
  UiWaitCursor_C wait;
  i_RefreshViews(false);
  SetModifiedFlag(false);
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyProjectChanged, nullptr);
  return true;
}

zqStrW_C PrjDoc_C::ImportProjectFile(const char16_t* path)
{
  m_projectFile = path;
  ClearUndoStacks(); // an import replaces (and so closes) an open project of its name
  int32_t err = 0;
  zqStrW_C name = i_Mgr()->ImportProjectFile(path, nullptr, err);
  if (err != kPrjOk) {
    // The reason, when the manager knows one, follows the file's name.
    std::u16string what = zqStrW_C(path).Std();
    if (!i_Mgr()->GetImportProblem().IsEmpty())
      what += u": " + i_Mgr()->GetImportProblem().Std();
    ReportPrjMgrFailure(what.c_str(), err);
    name.Empty();
  }
  return name;
}

bool PrjDoc_C::ExportProjectFile(const char16_t* path, const char16_t* name)
{
  UiWaitCursor_C wait;
  // Only the open project follows its file; another workspace project is packed as it
  // lies and nothing else changes.
  const bool open = i_Mgr()->GetPrjDB() && i_Mgr()->GetActiveProjectName() == zqStrW_C(name);
  if (open)
    m_projectFile = path;
  if (i_Mgr()->IsProjectExist(name) && !i_Mgr()->IsProjectDatabaseSound(name))
    i_WarnDamaged(zqStrW_C(name), u"The project file will hold the damage as well.");
  const int32_t err = i_Mgr()->ExportProjectFile(name, path);
  if (err != kPrjOk) {
    ReportPrjMgrFailure(path, err);
    return false;
  }
  if (!open)
    return true;
  // The project's name follows the file it was last saved to.
  const zqStrW_C title = i_FileTitle(path);
  const int32_t code = i_FinishExport(title);
  if (code != kPrjOk) {
    ReportPrjMgrFailure(title.GetText(), code);
    return false;
  }
  i_RefreshViews(false);
  SetModifiedFlag(false);
  return true;
}

int32_t PrjDoc_C::i_FinishExport(const zqStrW_C& title)
{
  if (title == i_Mgr()->GetActiveProjectName())
    return i_Mgr()->SaveProject();
  ClearUndoStacks();
  if (i_Mgr()->IsProjectExist(title.GetText())) {
    const int32_t err = i_Mgr()->DeleteProject(title.GetText());
    if (err != kPrjOk)
      return err;
  }
  int32_t err = 0;
  if (!i_Mgr()->SaveProjectAs(title.GetText(), err))
    return err ? err : kPrjErrOpenProject;
  NotifyHub_C::GetInstance()->Broadcast(m_nNotifyId, kNotifyProjectChanged, nullptr);
  return kPrjOk;
}

void PrjDoc_C::SaveToProjectFile(const char16_t* name, bool useCurrentPath)
{
  if (useCurrentPath && name && *name && !m_projectFile.IsEmpty()) {
    const zqStrW_C path = m_projectFile;
    prjCmdObj_C::GetInstance()->ExportProject(path.GetText(), name);
    return;
  }
  FileDialog_S dlg;
  dlg.save = true;
  dlg.title = u"Save Project As";
  dlg.filter = u"Map File (*.qjm)|*.qjm||";
  dlg.defaultExt = u"qjm";
  dlg.overwritePrompt = true;
  std::vector<zqStrW_C> paths;
  if (GetShellUi()->AskFile(dlg, paths) && !paths.empty())
    prjCmdObj_C::GetInstance()->ExportProject(paths[0].GetText(), name);
}

// ---- Flag, title, questions ------------------------------------------------------------

void PrjDoc_C::SetModifiedFlag(bool modified)
{
  m_bModified = modified;
  // The working copy says whether it holds work not saved, for a start after a crash.
  i_Mgr()->SetWorkingCopyUnsaved(modified, m_projectFile.GetText());
  const zqStrW_C name = i_Mgr()->GetActiveProjectName();
  if (name.IsEmpty() || !i_Mgr()->GetPrjDB()) {
    m_title = UntitledText();
  } else {
    m_title = name;
    if (modified)
      m_title.AppendChar(u'*');
  }
  if (m_pViews)
    m_pViews->SetTitle(m_title);
}

bool PrjDoc_C::SaveModified()
{
  if (!m_bModified)
    return true;
  zqStrW_C shown = m_projectFile.IsEmpty() ? i_Mgr()->GetActiveProjectName() : i_FileTitle(m_projectFile.GetText());
  if (shown.IsEmpty())
    shown = UntitledText();
  // The name is an argument, never part of the format: it may hold '%'.
  zqStrW_C text;
  text.Format(LoadLocalizedString(kStrSaveChanges).GetText(), shown);
  // Only the user's own No lets the changes go: an answer that is neither (a box ended
  // by a quit signal) keeps them, as Cancel does.
  switch (GetShellUi()->MessageBox(text.GetText(), nullptr, kMbYesNoCancel | kMbIconQuestion)) {
  case kIdYes:
    return DoFileSave();
  case kIdNo:
    return true;
  default:
    return false;
  }
}

bool PrjDoc_C::SaveModifiedAndClear()
{
  if (!SaveModified())
    return false;
  SetModifiedFlag(false);
  return true;
}

bool PrjDoc_C::DoFileSave()
{
  SaveToProjectFile(i_Mgr()->GetActiveProjectName().GetText(), true);
  // A save the user cancelled (its file dialog) or that failed leaves the changes
  // unsaved: whoever asked (a close, another project) must not go on as if saved.
  return !m_bModified;
}

bool PrjDoc_C::DeleteContents(bool askSave)
{
  if (askSave && !SaveModified())
    return false;
  if (m_pViews)
    m_pViews->CloseMapViews();
  return true;
}

void PrjDoc_C::OnFileNew()
{
  if (!SaveModifiedAndClear())
    return;
  prjCmdObj_C::GetInstance()->NewProject(UntitledText().GetText());
}

void PrjDoc_C::OnFileOpen()
{
  if (!SaveModifiedAndClear())
    return;
  FileDialog_S dlg;
  dlg.title = u"Open Project";
  dlg.filter = u"Project File (*.qjm)|*.qjm||";
  dlg.mustExist = true;
  std::vector<zqStrW_C> paths;
  if (!GetShellUi()->AskFile(dlg, paths) || paths.empty())
    return;
  UiWaitCursor_C wait;
  prjCmdObj_C::GetInstance()->OpenProject(paths[0].GetText());
}

void PrjDoc_C::OnInsertMap()
{
  FrameServices_S& services = GetFrameServices();
  if (!i_Mgr()->GetPrjDB() || !services.addRasterMapImage)
    return;
  if (m_pViews)
    m_pViews->HideMapPopups();
  FileDialog_S dlg;
  dlg.filter =
    u"Image File (BMP;JPEG;GIF;TIFF;PNG)|*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.TIF;*.TIFF;*.PNG|"
    u"BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.JPG;*.JPEG;*.JPE;*.JFIF|"
    u"GIF (*.GIF)|*.GIF|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|PNG (*.PNG)|*.PNG||";
  dlg.mustExist = true;
  dlg.filterIndex = m_nInsertMapFilter;
  int32_t chosenFilter = m_nInsertMapFilter;
  dlg.chosenFilter = &chosenFilter;
  std::vector<zqStrW_C> paths;
  if (!GetShellUi()->AskFile(dlg, paths) || paths.empty() || paths[0].IsEmpty())
    return;
  m_nInsertMapFilter = chosenFilter;
  for (const zqStrW_C& path : paths) {
    int32_t status = 0;
    qorvMap_C* map = services.addRasterMapImage(path, status);
    if (!map) {
      ReportWriteFailure(path.GetText(), status ? status : kPrjErrCreateMap);
      return;
    }
    if (m_pViews)
      m_pViews->OpenNewMapView(map);
    SetModifiedFlag(true);
  }
}

// ---- Views and the bus ---------------------------------------------------------------

void PrjDoc_C::i_RefreshViewsOfWhatIsOpen()
{
  if (i_Mgr()->GetPrjDB())
    i_RefreshViews(false);
}

void PrjDoc_C::i_RefreshViews(bool reloadDest)
{
  // Only a project just created asks for the destinations preload file.
  const bool preload = reloadDest && LoadPreloadDestFileFromReg();
  DestMgr_C::GetInstance()->Init(LoadDefaultCategoriesFromReg(), preload);
  if (m_pViews)
    m_pViews->RefreshViews(reloadDest);
}

// Placemark descriptions of older projects move to a definition named after the
// interface language's "Description".  The texts are English only so far, where the
// old and the new name are the same: there is nothing to move, and moving would only
// shuffle one placemark's text per type on every open.
void PrjDoc_C::i_MigrateDescriptions() {}

int32_t PrjDoc_C::i_OnNotify(int32_t sender, int32_t code, void* data, void* user)
{
  auto* doc = static_cast<PrjDoc_C*>(user);
  if (sender == doc->m_nNotifyId)
    return 0;
  const bool dataZero = data && *static_cast<const int32_t*>(data) == 0;
  if (code == kNotifyContentImported && dataZero && doc->m_pViews)
    doc->m_pViews->OnContentImported();
  if (code == kNotifyPhotoListChanged && dataZero)
    doc->i_RefreshViews(false);
  if ((code == kNotifyContentImported && dataZero) || code == kNotifyPhotoListChanged ||
      code == kNotifyPlacemarkSelected || code == kNotifyObjectChanged)
    doc->SetModifiedFlag(true);
  return 0;
}
