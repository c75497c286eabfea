// FrameCmds.cpp: the main frame's tables and command rules (FrameCmds.h).
// Headless shell layer.
#include "app/shell/FrameCmds.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/helpCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

using M = FrameMenuItem_S;

// Read as a flat outline: each kPopup opens a level and the next unmatched kEnd closes it. "Add
// Media Files" is a pop-up nested in Photo/Media, so its own kEnd comes first and the later kEnd
// closes Photo/Media. Rows whose key is null are captioned by MenuCaption through CommandTip.
// Separator and end rows keep id 0.
const std::vector<FrameMenuItem_S> kMainMenu = {
  {M::kPopup, 0, "menu:File", u"&File"},
  {M::kItem, kIdImportWizard, "menu:33036", u"I&mport Wizard..."},
  {M::kItem, kIdExportWizard, "menu:33037", u"Expor&t Wizard..."},
  {M::kItem, kIdExportHtml, "menu:33031", u"Export &Html..."},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdReadDeviceLog, "menu:32995", u"&Read Device Log..."},
  {M::kItem, kIdClearDeviceLog, "menu:32996", u"&Clear Device Log"},
  {M::kItem, kIdConfigGps, "menu:32997", u"Config &GPS..."},
  {M::kItem, kIdDownloadAgps, "menu:33040", u"Download AGPS..."},
  {M::kItem, kIdRawDataManager, "menu:33042", u"Raw &Data Manager..."},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdFileNew, "menu:57600", u"&New Project\tCtrl+N"},
  {M::kItem, kIdFileOpen, "menu:57601", u"&Open Project...\tCtrl+O"},
  {M::kItem, kIdFileSave, "menu:57603", u"&Save Project\tCtrl+S"},
  {M::kItem, kIdFileSaveAs, "menu:57604", u"Save Project &As"},
  // The destination file items (33025, 33026) are never shown.
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdAppExit, "menu:57665", u"E&xit"},
  {M::kEnd, 0, nullptr, nullptr},
  {M::kPopup, 0, "menu:Photo/Media", u"&Photo/Media"},
  {M::kPopup, 0, "menu:AddMediaFiles", u"&Add Media Files..."},
  {M::kItem, kIdAddFromFolder, "menu:32991", u"From F&older..."},
  {M::kItem, kIdAddFromFiles, "menu:32992", u"From F&iles..."},
  {M::kEnd, 0, nullptr, nullptr},
  {M::kItem, kIdRemovePhoto, "menu:32975", u"&Remove Photo"},
  {M::kItem, kIdPhotoGeoTag, "menu:32977", u"&Write GPS Info into Photos"},
  {M::kItem, kIdFlickrUpload, "menu:33008", u"&Upload Photos to Flickr..."},
  {M::kItem, kIdLocrUpload, "menu:33039", u"Upload Photos to &Locr..."},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdShiftPhotoTime, "menu:32979", u"&Shift Photo/Media Time..."},
  {M::kEnd, 0, nullptr, nullptr},
  {M::kPopup, 0, "menu:Track", u"&Track"},
  {M::kItem, kIdSplitTrack, "menu:33019", u"&Split Track"},
  {M::kItem, kIdMergeTracks, "menu:33018", u"&Merge Tracks..."},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdRemoveSelected, "menu:32981", u"&Remove Selected Object\tDel"},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdProperties, "menu:32982", u"&Properties"},
  {M::kEnd, 0, nullptr, nullptr},
  // The map commands, captioned by their tips, as on the map tool bar.
  {M::kPopup, 0, "menu:Map", u"&Map"},
  {M::kItem, kIdInsertMap, nullptr, u"Insert Map"},
  {M::kItem, kIdAddPoi, nullptr, u"Add New POI"},
  {M::kItem, kIdFitToWindow, nullptr, u"Fit to window"},
  {M::kItem, kIdAreaZoom, nullptr, u"Area zoom"},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdAddRoute, nullptr, u"Add a new route"},
  {M::kItem, kIdAddCalibPoint, nullptr, u"Add a calibration point"},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdToggleCalibPoints, nullptr, u"Toggle to show or hide calibration points"},
  {M::kItem, kIdToggleExternalPoi, nullptr, u"Toggle to show or hide external POI"},
  {M::kItem, kIdToggleInfoTip, nullptr, u"Toggle to show/hide information tip"},
  {M::kEnd, 0, nullptr, nullptr},
  {M::kPopup, 0, "menu:Tools", u"T&ools"},
  {M::kItem, kIdOptions, "menu:32804", u"&Options..."},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdInvokeIconManager, nullptr, u"Icon Manager"},
  {M::kItem, kIdImportIcons, nullptr, u"Import icons"},
  {M::kEnd, 0, nullptr, nullptr},
  {M::kPopup, 0, "menu:Help", u"&Help"},
  {M::kItem, kIdUsersManual, "menu:32951", u"Users &Manual"},
  // 33005 and 57664 show strings 276 and 342 in place of their menu texts.
  {M::kItem, kIdOnlineSupport, "276", u"Technical Support"},
  {M::kItem, kIdSoftwareUpdate, "menu:33012", u"&Software Update"},
  {M::kSeparator, 0, nullptr, nullptr},
  {M::kItem, kIdAppAbout, "342", u"About Zelvoran"},
  {M::kEnd, 0, nullptr, nullptr},
};

// Every shortcut here uses Ctrl. Ctrl+P runs kIdFilePrint, which has no menu or tool-bar row, so
// GetFrameCommandIds does not list it.
const std::vector<FrameAccel_S> kAccels = {
  {kIdFileNew, true, u'N'},
  {kIdFileOpen, true, u'O'},
  {kIdFilePrint, true, u'P'},
  {kIdFileSave, true, u'S'},
};

// Rows with id 0 are separators; GetFrameCommandIds skips them because it rejects id 0. The last
// row is a separator that ends the bar.
const std::vector<FrameToolItem_S> kToolBar = {
  {kIdImportWizard, "import_wizard", u"Import Wizard"},
  {kIdExportWizard, "export_wizard", u"Export Wizard"},
  {0, nullptr, nullptr},
  {kIdReadDeviceLog, "read_log", u"Read device log"},
  {kIdConfigGps, "config_gps", u"Config GPS"},
  {kIdDownloadAgps, "agps", u"Download AGPS"},
  {0, nullptr, nullptr},
  {kIdAddFromFolder, "add_folder", u"Add photos from a folder"},
  {kIdAddFromFiles, "add_files", u"Add photo files"},
  {0, nullptr, nullptr},
  {kIdShiftPhotoTime, "shift_time", u"Shift photo/media time"},
  {kIdPhotoGeoTag, "geotag", u"Write GPS info into photos"},
  {kIdFlickrUpload, "flickr", u"Upload photos to Flickr"},
  {kIdLocrUpload, "locr", u"Upload photos to Locr"},
  {0, nullptr, nullptr},
};

// Repeats the Map menu's commands plus the two icon items. GetFrameCommandIds keeps only the first
// occurrence of each id, so the ids shared with the menu are listed once, in their menu position.
const std::vector<FrameToolItem_S> kMapToolBar = {
  {kIdInsertMap, "insert_map", u"Insert Map"},
  {kIdAddPoi, "add_poi", u"Add New POI"},
  {kIdFitToWindow, "fit_window", u"Fit to window"},
  {kIdAreaZoom, "area_zoom", u"Area zoom"},
  {0, nullptr, nullptr},
  {kIdAddRoute, "add_route", u"Add a new route"},
  {kIdAddCalibPoint, "add_calib", u"Add a calibration point"},
  {kIdToggleCalibPoints, "show_calib", u"Toggle to show or hide calibration points"},
  {kIdToggleExternalPoi, "show_external", u"Toggle to show or hide external POI"},
  {kIdToggleInfoTip, "info_tip", u"Toggle to show/hide information tip"},
  {0, nullptr, nullptr},
  {kIdInvokeIconManager, "icon_manager", u"Icon Manager"},
  {kIdImportIcons, "import_icons", u"Import icons"},
};

// The seven ids that IsCheckCommand reports. Insert Map and Fit to window are absent, so they
// never show a check mark even though the view answers for Fit to window.
constexpr int32_t kCheckCommands[] = {kIdAddPoi,           kIdAreaZoom,          kIdAddRoute,     kIdAddCalibPoint,
                                      kIdToggleCalibPoints, kIdToggleExternalPoi, kIdToggleInfoTip};

// Shorthand for the one services object; every call returns the same instance.
FrameServices_S& S()
{
  return GetFrameServices();
}

// True when the service entry is set, using the entry type's own conversion to bool.
template <class F>
bool i_Has(const F& f)
{
  return static_cast<bool>(f);
}

// False when no view-state service is set. Otherwise only kDisabled disables, so a checked command
// also counts as enabled.
bool i_ViewEnabled(int32_t id)
{
  return S().viewCmdState && S().viewCmdState(id) != ViewCmdState::kDisabled;
}

} // namespace

// A function-local static: built default-constructed on the first call and shared by every later
// call. Other code fills in its entries.
FrameServices_S& GetFrameServices()
{
  static FrameServices_S s_services;
  return s_services;
}

const std::vector<FrameMenuItem_S>& GetMainMenuTable()
{
  return kMainMenu;
}

const std::vector<FrameAccel_S>& GetFrameAccelTable()
{
  return kAccels;
}

const std::vector<FrameToolItem_S>& GetToolBarTable()
{
  return kToolBar;
}

const std::vector<FrameToolItem_S>& GetMapToolBarTable()
{
  return kMapToolBar;
}

// A linear search over the seven ids of kCheckCommands.
bool IsCheckCommand(int32_t id)
{
  return std::find(std::begin(kCheckCommands), std::end(kCheckCommands), id) != std::end(kCheckCommands);
}

// Example: 33019 (Split Track) gives the view's 33021, and 32981 gives 32956. Any id not listed,
// including 33021 itself, comes back unchanged.
int32_t ViewCommandOf(int32_t id)
{
  switch (id) {
  case kIdSplitTrack: return kIdSplitTrack2;
  case kIdRemoveSelected: return kIdViewDeleteSelected;
  case kIdProperties: return kIdViewShowProperties;
  default: return id;
  }
}

// Collects ids in this order: menu kItem rows, then the tool bar, then the map tool bar. The add
// helper drops 0 and any id already collected, so the result has no duplicates and keeps
// first-seen order.
std::vector<int32_t> GetFrameCommandIds()
{
  std::vector<int32_t> ids;
  auto add = [&ids](int32_t id) {
    if (id && std::find(ids.begin(), ids.end(), id) == ids.end())
      ids.push_back(id);
  };
  for (const FrameMenuItem_S& m : kMainMenu)
    if (m.kind == FrameMenuItem_S::kItem)
      add(m.id);
  for (const FrameToolItem_S& t : kToolBar)
    add(t.id);
  for (const FrameToolItem_S& t : kMapToolBar)
    add(t.id);
  return ids;
}

// The UTF-8 form must be longer than four bytes, so ".qjm" alone is rejected. The last four bytes
// are lower-cased as ASCII: "Trip.QJM" ends in ".QJM", which becomes ".qjm", so it is accepted.
bool IsProjectFileName(const zqStrW_C& path)
{
  std::string name = path.ToUtf8();
  if (name.size() <= 4)
    return false;
  name = name.substr(name.size() - 4);
  for (char& ch : name)
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return name == ".qjm" && path.ToUtf8().back() != '/';
}

// An empty localized string counts as missing, so the English text is used.
zqStrW_C TextOr(uint32_t id, const char16_t* english)
{
  zqStrW_C s = LoadLocalizedString(id);
  return s.IsEmpty() ? zqStrW_C(english) : s;
}

// Takes the text after the first line feed, or the whole text when there is none. It then trims
// only U+0020 spaces from both ends. "Insert a new map\n Insert Map" becomes " Insert Map" and
// then "Insert Map". A text ending in "\n", or one made only of spaces, leaves nothing, so english
// is returned.
zqStrW_C CommandTip(int32_t id, const char16_t* english)
{
  const std::u16string text = LoadLocalizedMessage(static_cast<uint32_t>(id)).Std();
  if (text.empty())
    return zqStrW_C(english);
  const size_t lf = text.find(u'\n');
  std::u16string tip = lf == std::u16string::npos ? text : text.substr(lf + 1);
  const size_t first = tip.find_first_not_of(u' ');
  const size_t last = tip.find_last_not_of(u' ');
  tip = first == std::u16string::npos ? std::u16string() : tip.substr(first, last - first + 1);
  return tip.empty() ? zqStrW_C(english) : zqStrW_C(tip.c_str());
}

// For Insert Map the key is "tool:32793". Only when that text is empty does the command's own
// string, and after it the English tip, decide.
zqStrW_C ToolTipText(const FrameToolItem_S& item)
{
  const std::string key = "tool:" + std::to_string(item.id);
  zqStrW_C s = LoadLocalizedText(key.c_str());
  return s.IsEmpty() ? CommandTip(item.id, item.tip) : s;
}

// A command row without a key takes the tip half of its own string, falling back to its English
// text. Any other row without a key, such as a separator or end row, gets an empty caption. A row
// with a key uses the named text, or its English text when that is empty.
zqStrW_C MenuCaption(const FrameMenuItem_S& item)
{
  if (!item.key && item.kind == FrameMenuItem_S::kItem)
    return CommandTip(item.id, item.text);
  if (!item.key)
    return zqStrW_C();
  zqStrW_C s = LoadLocalizedText(item.key);
  return s.IsEmpty() ? zqStrW_C(item.text) : s;
}

// ---- State -------------------------------------------------------------------------------

std::vector<qorvLine_C*> FrameCmds_C::ListTracks()
{
  // Returns an empty vector when no project data is open. Otherwise it holds the node data of the
  // list that ListLines fills (with nullptr and true), in list order.
  std::vector<qorvLine_C*> out;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return out;
  zqPtrList_C list;
  prj->ListLines(list, nullptr, true);
  for (zqPtrNode_S* n = list.GetHead(); n; n = n->m_pNext)
    out.push_back(static_cast<qorvLine_C*>(n->m_pData));
  return out;
}

// trackCount is the count ListLines returns; the filled list itself is discarded. A photo or media
// service that is not set counts as 0, and a missing selection service counts as nothing selected.
FrameState_S FrameCmds_C::GatherState()
{
  FrameState_S st;
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  PrjDB_C* prj = mgr->GetPrjDB();
  st.projectOpen = prj != nullptr;
  st.hasPrjFile = mgr->GetPrjFile() != nullptr;
  if (prj) {
    zqPtrList_C list;
    st.trackCount = prj->ListLines(list, nullptr, true);
  }
  st.photoCount = S().photoCount ? S().photoCount() : 0;
  st.mediaCount = S().mediaCount ? S().mediaCount() : 0;
  st.photoSelected = S().hasSelectedPhoto ? S().hasSelectedPhoto() : false;
  return st;
}

// ---- Enabling -----------------------------------------------------------------------------

bool FrameCmds_C::IsEnabled(int32_t id, const FrameState_S& st)
{
  // The photo commands need an open project with at least one photo; media alone does not count
  // here.
  const FrameServices_S& s = S();
  const bool photos = st.projectOpen && st.photoCount > 0;
  switch (id) {
  case kIdImportWizard: return i_Has(s.importWizard);
  // One track is enough; without tracks, photos are needed.
  case kIdExportWizard: return i_Has(s.exportWizard) && (st.trackCount >= 1 || photos); // a photo-only page or KMZ
  case kIdExportHtml: return st.projectOpen && i_Has(s.exportHtmlDialog);
  case kIdConfigGps: return i_Has(s.configGps);
  case kIdDownloadAgps: return i_Has(s.downloadAgps);
  case kIdRawDataManager: return i_Has(s.rawDataManager);
  // Depends on the project file object, not on open data, so after a failed open these stay
  // enabled.
  case kIdFileSave:
  case kIdFileSaveAs: return st.hasPrjFile;
  case kIdAddFromFolder:
  case kIdAddFromFolder2: return st.projectOpen && i_Has(s.addPhotoFromFolder);
  case kIdAddFromFiles:
  case kIdAddFromFiles2: return st.projectOpen && i_Has(s.addPhotoFromFiles);
  case kIdRemovePhoto: return st.projectOpen && st.photoSelected && i_Has(s.removeSelectedPhoto);
  case kIdPhotoGeoTag:
  case kIdPhotoGeoTag2: return photos && i_Has(s.photoGeoTag);
  case kIdFlickrUpload:
  case kIdFlickrUpload2: return photos && i_Has(s.flickrAuth) && i_Has(s.flickrUploadWizard);
  case kIdLocrUpload: return photos && i_Has(s.locrAuth) && i_Has(s.locrUploadWizard);
  case kIdShiftPhotoTime:
  case kIdShiftPhotoTime2:
    return st.projectOpen && st.photoCount + st.mediaCount > 0 && i_Has(s.shiftPhotoTime);
  case kIdSplitTrack:
  case kIdSplitTrack2:
  case kIdRemoveSelected:
  case kIdProperties:
  case kIdFilePrint:
  case kIdPrintPreview:
  case kIdAddPoi:
  case kIdZoom100:
  case kIdFitToWindow:
  case kIdAreaZoom:
  case kIdAddCalibPoint:
  case kIdToggleCalibPoints:
  case kIdToggleExternalPoi:
  case kIdToggleInfoTip:
  case kIdAddRoute:
  // These follow the view's state for the mapped id. When no view-state service is set, all of
  // them are disabled. Zoom in step is forwarded by Run but is always enabled.
  case kIdAddRouteHere: return i_ViewEnabled(ViewCommandOf(id));
  case kIdZoomInStep: return true;
  case kIdInsertMap: return st.projectOpen && i_Has(s.addRasterMapImage);
  // Needs at least two tracks, matching the check in i_Merge.
  case kIdMergeTracks: return st.trackCount > 1 && i_Has(s.mergeTracks);
  case kIdViewInGoogleEarth:
  case kIdViewInGoogleEarth2: return st.projectOpen && i_Has(s.viewInGoogleEarth);
  case kIdExportKmz:
  case kIdExportKmz2: return st.projectOpen && i_Has(s.exportKmz);
  case kIdOptions: return i_Has(s.showOptions);
  case kIdInvokeIconManager: return i_Has(s.invokeIconManager);
  case kIdImportIcons: return i_Has(s.importIcons);
  case kIdAppExit: return i_Has(s.exitProgram);
  // Any id not listed, including ids the frame does not know, is enabled.
  default: return true; // logger reads, new/open, help, the time-zone controls
  }
}

bool FrameCmds_C::IsChecked(int32_t id)
{
  // Checked only when the stored daylight-saving value is exactly 1; any other value leaves it
  // unchecked.
  if (id == kIdDaylightSaving)
    return LoadDaylightSavingFromReg() == 1;
  // Other ids are checked only when the view reports kChecked for the mapped id; without a
  // view-state service nothing is checked.
  return S().viewCmdState && S().viewCmdState(ViewCommandOf(id)) == ViewCmdState::kChecked;
}

// ---- Handlers -----------------------------------------------------------------------------

bool FrameCmds_C::Run(int32_t id)
{
  // Returns true for every id it handles, whatever the handler's outcome. The service entries used
  // here are called without checking that they are set.
  FrameServices_S& s = S();
  switch (id) {
  case kIdImportWizard: s.importWizard(); return true;
  case kIdExportHtml: s.exportHtmlDialog(); return true;
  // The wizard receives the ids of every track, in ListTracks order.
  case kIdExportWizard: {
    std::vector<int32_t> ids;
    for (qorvLine_C* l : ListTracks())
      ids.push_back(static_cast<int32_t>(l->GetId()));
    s.exportWizard(ids);
    return true;
  }
  case kIdReadDeviceLog:
  // Both ids read the device log. The list of new lines is local and dropped after the call.
  case kIdReadDeviceLog2: {
    zqPtrList_C newLines;
    gpsCmdObj_C::GetInstance()->ReadLog(newLines, true);
    return true;
  }
  case kIdClearDeviceLog:
    // Asks with string 139 and clears the device log only when the answer is Yes.
    if (ShellMessageBox(TextOr(139, u"Are you sure you want to clear all data?").GetText(),
                        kMbYesNo | kMbIconQuestion) == kIdYes)
      gpsCmdObj_C::GetInstance()->ClearLog();
    return true;
  case kIdConfigGps: s.configGps(); return true;
  case kIdDownloadAgps: s.downloadAgps(); return true;
  case kIdRawDataManager: s.rawDataManager(); return true;
  case kIdFileNew: PrjDoc_C::GetInstance()->OnFileNew(); return true;
  case kIdFileOpen: PrjDoc_C::GetInstance()->OnFileOpen(); return true;
  case kIdFileSave: PrjDoc_C::GetInstance()->DoFileSave(); return true;
  // Save As starts from the active project's name and passes false.
  case kIdFileSaveAs:
    PrjDoc_C::GetInstance()->SaveToProjectFile(
      PrjMgr_C::GetInstance()->GetActiveProjectName().GetText(), false);
    return true;
  case kIdAddFromFolder:
  case kIdAddFromFolder2: i_AddFromFolder(); return true;
  case kIdAddFromFiles:
  case kIdAddFromFiles2: i_AddFromFiles(); return true;
  case kIdRemovePhoto: OnRemovePhotoMessage(); return true;
  case kIdPhotoGeoTag:
  case kIdPhotoGeoTag2: s.photoGeoTag(); return true;
  case kIdFlickrUpload:
  case kIdFlickrUpload2: i_FlickrUpload(); return true;
  case kIdLocrUpload: i_LocrUpload(); return true;
  case kIdShiftPhotoTime:
  case kIdShiftPhotoTime2: s.shiftPhotoTime(); return true;
  case kIdSplitTrack:
  case kIdSplitTrack2:
  case kIdRemoveSelected:
  case kIdProperties:
  case kIdFilePrint:
  case kIdPrintPreview:
  case kIdAddPoi:
  case kIdZoomInStep:
  case kIdZoom100:
  case kIdFitToWindow:
  case kIdAreaZoom:
  case kIdAddCalibPoint:
  case kIdToggleCalibPoints:
  case kIdToggleExternalPoi:
  case kIdToggleInfoTip:
  case kIdAddRoute:
  case kIdAddRouteHere:
    // Forwards the mapped view id. When no view service is set nothing happens, but the id still
    // counts as handled.
    if (s.viewCmd)
      s.viewCmd(ViewCommandOf(id));
    return true;
  case kIdInsertMap: PrjDoc_C::GetInstance()->OnInsertMap(); return true;
  case kIdMergeTracks: i_Merge(); return true;
  case kIdViewInGoogleEarth:
  case kIdViewInGoogleEarth2: s.viewInGoogleEarth(); return true;
  case kIdExportKmz:
  case kIdExportKmz2: i_ExportKmz(); return true;
  case kIdOptions: s.showOptions(); return true;
  case kIdInvokeIconManager: s.invokeIconManager(); return true;
  case kIdImportIcons: s.importIcons(); return true;
  case kIdUsersManual: helpCmdObj_C::GetInstance()->ShowUserManual(); return true;
  case kIdOnlineSupport: helpCmdObj_C::GetInstance()->ShowOnlineSupport(); return true;
  case kIdSoftwareUpdate: helpCmdObj_C::GetInstance()->ShowSoftwareUpdate(); return true;
  case kIdAppAbout: helpCmdObj_C::GetInstance()->AboutProg(); return true;
  case kIdAppExit: s.exitProgram(); return true;
  case kIdImportDestFile:
  case kIdExportDestFile:
  case kIdAlwaysHotStart:
  case kIdDispTimeZoneLabel:
  // These ids are handled by doing nothing, so Run reports true for them.
  case kIdDispTimeZoneCombo: return true; // nothing to do
  // False tells the caller the frame does not handle this id.
  default: return false;
  }
}

// Removes only when a photo is selected and both services are set. It answers 1 in every case.
int32_t FrameCmds_C::OnRemovePhotoMessage()
{
  FrameServices_S& s = S();
  if (s.hasSelectedPhoto && s.hasSelectedPhoto() && s.removeSelectedPhoto)
    s.removeSelectedPhoto();
  return 1;
}

void FrameCmds_C::i_AddFromFolder()
{
  zqStrW_C folder;
  // Nothing is added when the dialog is cancelled or returns an empty folder.
  if (GetShellUi()->AskFolder(nullptr, u"", folder) && !folder.IsEmpty())
    S().addPhotoFromFolder(folder);
}

void FrameCmds_C::i_AddFromFiles()
{
  FileDialog_S dlg;
  // Pairs of description and patterns separated by "|", ending with "||". The first pair covers
  // every media type at once.
  dlg.filter =
    u"Media File (all media type)|*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.TIF;*.TIFF;*.PNG;"
    u"*dvr-ms;*.mid;*.rmi;*.midi;*.asf;*.wm;*.wma;*.wmv;*.wmd;*.avi;*.wav;*.snd;*.au;*aif;*.aifc;"
    u"*.aiff;*.mp3;*.wax;*.m3u;*.wpl;*.wvx;*.wmx;*.mpeg;*.mpg;*.mlv;*.mp2;*.mpa;*.mpe;*.ifo;*.vob;"
    u"*.mov;*.mp4|BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|"
    u"*.JPG;*.JPEG;*.JPE;*.JFIF|GIF (*.GIF)|*.GIF|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|PNG (*.PNG)|*.PNG|"
    u"All files|*.*||";
  dlg.multiSelect = true;
  dlg.mustExist = true;
  std::vector<zqStrW_C> paths;
  // Several files may be chosen and each must exist. Files are added only when the dialog succeeds
  // with at least one path.
  if (GetShellUi()->AskFile(dlg, paths) && !paths.empty())
    S().addPhotoFromFiles(paths);
}

void FrameCmds_C::i_Merge()
{
  const std::vector<qorvLine_C*> tracks = ListTracks();
  // Returns without a message when fewer than two tracks exist.
  if (tracks.size() < 2)
    return;
  std::vector<bool> keep;
  const zqStrW_C prompt =
    TextOr(343, u"Please select two or more tracks to merge into one track:");
  if (!GetShellUi()->SelectTracks(prompt.GetText(), tracks, keep))
    return;
  std::vector<qorvLine_C*> checked;
  // keep is matched to tracks by index, and the loop stops at the shorter of the two. Tracks
  // beyond keep's length therefore count as unchecked.
  for (size_t i = 0; i < tracks.size() && i < keep.size(); ++i)
    if (keep[i])
      checked.push_back(tracks[i]);
  // String 347 is shown when fewer than two tracks are checked or the merge service reports
  // failure. For example, checking one of three tracks shows it.
  if (checked.size() < 2 || !S().mergeTracks(checked))
    ShellMessageBox(TextOr(347, u"Failed to merge tracks!").GetText(), kMbOk | kMbIconError);
}

void FrameCmds_C::i_ExportKmz()
{
  // A save dialog for one .kmz file that asks before overwriting. Only the first returned path is
  // used, and an empty path aborts.
  FileDialog_S dlg;
  dlg.save = true;
  dlg.filter = u"Google Earth KMZ File (*.kmz)|*.kmz||";
  dlg.defaultExt = u"kmz";
  dlg.overwritePrompt = true;
  std::vector<zqStrW_C> paths;
  if (!GetShellUi()->AskFile(dlg, paths) || paths.empty() || paths[0].IsEmpty())
    return;
  std::vector<zqStrW_C> photos;
  // Without a photo-list service the export gets no photos. The maximum photo size comes from the
  // stored options.
  if (S().listPhotos)
    photos = S().listPhotos();
  S().exportKmz(paths[0], ListTracks(), photos, LoadMaxKMZPhotoSizeFromReg());
}

void FrameCmds_C::i_FlickrUpload()
{
  zqStrW_C active;
  std::vector<FlickrAccount_S>* accounts = LoadFlickrAccountsFromReg(active);
  // Repeats while there is no active account or the account list is empty. Each pass runs the
  // authorization service and returns when it fails, so the loop ends either with an account or
  // when authorization fails.
  while (active.IsEmpty() || accounts->empty()) {
    if (!S().flickrAuth())
      return;
    accounts = LoadFlickrAccountsFromReg(active);
  }
  S().flickrUploadWizard();
}

void FrameCmds_C::i_LocrUpload()
{
  zqStrW_C active;
  std::vector<LocrAccount_S>* accounts = LoadLocrAccountsFromReg(active);
  // Same loop as Flickr, using the Locr accounts and authorization service.
  while (active.IsEmpty() || accounts->empty()) {
    if (!S().locrAuth())
      return;
    accounts = LoadLocrAccountsFromReg(active);
  }
  // String 174 ("Complete") is shown only when the upload wizard returns true.
  if (S().locrUploadWizard())
    ShellMessageBox(TextOr(174, u"Complete").GetText(), kMbOk);
}
