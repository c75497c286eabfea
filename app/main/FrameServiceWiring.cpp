// FrameServiceWiring.cpp: the main frame's service slots bound to the subsystems
// (FrameServiceWiring.h).  Dialogs take the application's top window as parent.
#include "app/main/FrameServiceWiring.h"

#include <wx/app.h>

#include "app/export/ui/CExportHtmlDlg.h"
#include "app/export/ui/CExportWizard.h"
#include "app/export/ui/CFlickrAuthDlg.h"
#include "app/export/ui/CImportWizard.h"
#include "app/export/ui/CLocrAuthDlg.h"
#include "app/export/ui/CUploadWizards.h"
#include "app/logger/ui/CDestinationProgDlg.h"
#include "app/logger/ui/CRawDataMgrDlg.h"
#include "app/map/ImageGrid.h"
#include "app/map/MapTrackCmds_V.h"
#include "app/map/ui/CAreaMapPage_C.h"
#include "app/map/ui/CGoogleMapKeyDlg.h"
#include "app/map/ui/CIconMgrDlg.h"
#include "app/map/ui/CPlacemarkPropDlg.h"
#include "app/map/ui/CGoogleMapView.h"
#include "app/map/ui/CMainAreaMapWnd.h"
#include "app/logger/ui/LoggerDialogs.h"
#include "app/photos/CPhoto.h"
#include "app/shell/PaneTable.h"
#include "app/tracks/ui/CTrackListDlg.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/FrameServices.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/project/PrjMgr_C.h"

namespace
{

// The parent is looked up each time a slot runs, not at install time, so dialogs sit over whatever
// top window exists then; with no application object they get a null parent.
wxWindow* i_Parent()
{
  return wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
}

void i_InstallLoggerServices(FrameServices_S& s)
{
  // Each logger slot runs its dialog modally and returns nothing.
  s.configGps = [] { ShowLoggerConfigDialog(i_Parent()); };
  s.downloadAgps = [] { ShowAgpsDialog(i_Parent()); };
  s.rawDataManager = [] { ShowRawDataManager(i_Parent()); };
}

void i_InstallPhotoServices(FrameServices_S& s)
{
  // The photo slots reach the photo manager and photo command singletons when called, not when
  // installed.
  s.photoCount = [] { return CPhotoManager::GetInstance()->GetPhotoCount(); };
  s.mediaCount = [] { return CPhotoManager::GetInstance()->GetMediaCount(); };
  s.addPhotoFromFolder = [](const zqStrW_C& folder) {
    photoCmdObj_C::GetInstance()->AddPhotoFromFolder(folder);
  };
  s.addPhotoFromFiles = [](const std::vector<zqStrW_C>& paths) {
    photoCmdObj_C::GetInstance()->AddPhotoFromFiles(paths);
  };
  // Walks the manager's linked list from its first photo through m_pNext, so paths come in that
  // list's order; an empty collection gives an empty vector.
  s.listPhotos = [] {
    std::vector<zqStrW_C> paths;
    for (CPhoto* p = CPhotoManager::GetInstance()->GetFirstPhoto(); p; p = p->m_pNext)
      paths.push_back(p->GetPath());
    return paths;
  };
  s.photoGeoTag = [] { photoCmdObj_C::GetInstance()->PhotoGeoTag(); };
  s.viewInGoogleEarth = [] { photoCmdObj_C::GetInstance()->ViewInGoogleEarth(); };
  // Paths the manager cannot match to a photo are dropped, so the KMZ may hold fewer photos than
  // paths given; the track lines pass through unchanged.
  s.exportKmz = [](const zqStrW_C& file, const std::vector<qorvLine_C*>& lines,
                   const std::vector<zqStrW_C>& paths, int32_t photoSize) {
    std::vector<CPhoto*> photos;
    for (const zqStrW_C& path : paths)
      if (CPhoto* photo = CPhotoManager::GetInstance()->FindPhotoByPath(path))
        photos.push_back(photo);
    photoCmdObj_C::GetInstance()->ExportKMZ(file, lines, photos, photoSize);
  };
}

// Sharing: the sign-in dialogs and the upload wizards.
void i_InstallSharingServices(FrameServices_S& s)
{
  s.flickrAuth = [] { return RunFlickrAuthDialog(); };
  // The Flickr upload slot discards the wizard's result, while the Locr one returns it.
  s.flickrUploadWizard = [] { RunFlickrUploadWizard(); };
  s.locrAuth = [] { return RunLocrAuthDialog(); };
  s.locrUploadWizard = [] { return RunLocrUploadWizard(); };
}

// The import and export wizards.
void i_InstallWizardServices(FrameServices_S& s)
{
  s.importWizard = [] { RunImportWizard(i_Parent()); };
  s.exportWizard = [](const std::vector<int32_t>& trackIds) { RunExportWizard(i_Parent(), trackIds); };
  s.exportHtmlDialog = [] { ShowExportHtmlDialog(i_Parent()); };
}

void i_InstallTrackServices(FrameServices_S& s)
{
  // The lines are copied into the zqPtrList_C that MergeTrack takes; a null result counts as
  // failure, as does a result that is not true.
  s.mergeTracks = [](const std::vector<qorvLine_C*>& lines) {
    zqPtrList_C list;
    for (qorvLine_C* line : lines)
      list.AddTail(line);
    const CmdResult_S* result = trackCmdObj_C::GetInstance()->MergeTrack(list);
    return result && result->IsTrue();
  };
}

// The area map's edits run the journalled, undoable track commands.
class i_MapTrackCmds_C final : public MapTrackCmds_V
{
public:
  // Each override reports success only when the track command gives a non-null result that IsTrue.
  bool MoveObject(qorvObject_C* object, const GeoPoint_S& coord) override
  {
    const CmdResult_S* r = trackCmdObj_C::GetInstance()->MoveObject(object, coord);
    return r && r->IsTrue();
  }
  bool RemoveObject(const std::vector<qorvObject_C*>& objects) override
  {
    // The vector is copied into the list type the track command takes, keeping its order.
    zqPtrList_C list;
    for (qorvObject_C* object : objects)
      list.AddTail(object);
    const CmdResult_S* r = trackCmdObj_C::GetInstance()->RemoveObject(list);
    return r && r->IsTrue();
  }
  bool SplitTrack(qorvWayPoint_C* wayPoint) override
  {
    const CmdResult_S* r = trackCmdObj_C::GetInstance()->SplitTrack(wayPoint);
    return r && r->IsTrue();
  }
};

// Takes no slot table: it writes its two slots through GetFrameServices itself and also registers
// global map hooks and views.
void i_InstallMapServices()
{
  // Static, so the pointer handed to SetMapTrackCmds stays valid for the whole run.
  static i_MapTrackCmds_C cmds;
  SetMapTrackCmds(&cmds);
  InstallAreaMapHooks();
  RegisterAreaMapViews();
  InstallPlacemarkPropOpener();
  RegisterGoogleMapPane();
  // Both dialog hooks report true only for wxID_OK; a cancel or any other code gives false.
  MapPagePlacemarkDialogHook = [](wxWindow* parent, qorvPOI_C* poi) {
    return EditPlacemarkProperties(parent, poi) == wxID_OK;
  };
  MapPageDestinationDialogHook = [](wxWindow* parent, qorvPOI_C* poi, int mode) {
    return EditDestination(parent, poi, mode) == wxID_OK;
  };
  // The track list pane is found by name; when it is absent or not a CTrackListDlg the earth
  // switch is ignored.
  MapPageEarthTypeHook = [](bool earth) {
    if (auto* list = dynamic_cast<CTrackListDlg*>(wxWindow::FindWindowByName(kPaneTrackList)))
      list->SetMapShowsEarth(earth);
  };
  GetFrameServices().reloadMapPage = &ReloadGoogleMapPage;
  GetFrameServices().askMapKey = [] { return AskMapKey(i_Parent()); };
}

// The frame's map commands reach the area map view it shows as the editor page.
CMainAreaMapWnd* i_ActiveAreaMap()
{
  // Null when there is no main frame or its area map view is not a CMainAreaMapWnd; the view slots
  // treat that as no view.
  CMainFrame* frame = CMainFrame::Get();
  return frame ? dynamic_cast<CMainAreaMapWnd*>(frame->GetAreaMapView()) : nullptr;
}

void i_InstallViewServices(FrameServices_S& s)
{
  s.viewCmdState = [](int32_t id) {
    CMainAreaMapWnd* view = i_ActiveAreaMap();
    if (!view)
      return ViewCmdState::kDisabled;
    const CommandState_S state = view->GetView().GetCommandState(id);
    // Disabled wins over checked: a disabled command reads kDisabled even when checked, and only
    // an enabled checked one reads kChecked.
    return !state.enabled ? ViewCmdState::kDisabled : state.checked ? ViewCmdState::kChecked : ViewCmdState::kEnabled;
  };
  s.viewCmd = [](int32_t id) {
    if (CMainAreaMapWnd* view = i_ActiveAreaMap())
      view->RunViewCommand(id);
  };
  // The wide file name becomes a UTF-8 path; the code AddRasterMapImage writes is copied into the
  // caller's status next to the returned map.
  s.addRasterMapImage = [](const zqStrW_C& file, int32_t& status) {
    int code = 0;
    qorvMap_C* map = AddRasterMapImage(PrjMgr_C::GetInstance(), std::filesystem::path(file.ToUtf8()), code);
    status = code;
    return map;
  };
}

void i_InstallIconServices(FrameServices_S& s)
{
  s.invokeIconManager = [] { ShowIconManager(i_Parent()); };
  s.importIcons = [] { ImportIconsThenShowIconManager(i_Parent()); };
}

} // namespace

// Fills the one table GetFrameServices returns; each installer sets its own slots, none shared, so
// their order does not change the result.
void InstallFrameServices()
{
  FrameServices_S& s = GetFrameServices();
  i_InstallLoggerServices(s);
  i_InstallPhotoServices(s);
  i_InstallSharingServices(s);
  i_InstallTrackServices(s);
  i_InstallWizardServices(s);
  i_InstallMapServices();
  i_InstallViewServices(s);
  i_InstallIconServices(s);
}
