// FrameCmds.h: the main frame's command ids, its menu, tool bar and accelerators as
// tables, and the rules behind them: when each command is enabled and what it runs.
// Headless shell layer; the window frame (ui/CMainFrame) builds its bars from the
// tables and asks FrameCmds_C on every update pass and click; tests walk the same
// tables without windows.  Other subsystems are reached through FrameServices_S.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class qorvLine_C;

// Command ids of the frame's menus, tool bar and status bar.
enum FrameCmdId : int32_t {
  kIdImportWizard = 33036,
  kIdExportWizard = 33037,
  kIdExportHtml = 33031,
  kIdReadDeviceLog = 32995,
  kIdReadDeviceLog2 = 32998,
  kIdClearDeviceLog = 32996,
  kIdConfigGps = 32997,
  kIdDownloadAgps = 33040,
  kIdRawDataManager = 33042,
  kIdFileNew = 57600,
  kIdFileOpen = 57601,
  kIdFileSave = 57603,
  kIdFileSaveAs = 57604,
  kIdImportDestFile = 33025,
  kIdExportDestFile = 33026,
  kIdAppExit = 57665,
  kIdAddFromFolder = 32991,
  kIdAddFromFolder2 = 32999,
  kIdAddFromFiles = 32992,
  kIdAddFromFiles2 = 33000,
  kIdRemovePhoto = 32975,
  kIdPhotoGeoTag = 32977,
  kIdPhotoGeoTag2 = 33001,
  kIdFlickrUpload = 33008,
  kIdFlickrUpload2 = 33010,
  kIdLocrUpload = 33039,
  kIdShiftPhotoTime = 32979,
  kIdShiftPhotoTime2 = 33006,
  kIdSplitTrack = 33019,
  kIdSplitTrack2 = 33021,
  kIdMergeTracks = 33018,
  kIdRemoveSelected = 32981,
  kIdProperties = 32982,
  kIdViewInGoogleEarth = 32969,
  kIdViewInGoogleEarth2 = 33003,
  kIdExportKmz = 32971,
  kIdExportKmz2 = 33004,
  kIdAlwaysHotStart = 33022,
  kIdFilePrint = 57607,
  kIdPrintPreview = 57609,
  kIdDispTimeZoneLabel = 1127,
  kIdDispTimeZoneCombo = 1128,
  kIdDaylightSaving = 1129,
  kIdOptions = 32804,
  kIdInvokeIconManager = 32863,
  kIdImportIcons = 32861,
  // The document's map commands; all but 32793 drive the active area map view.
  kIdInsertMap = 32793,
  kIdAddPoi = 32800,
  kIdZoomInStep = 32811,
  kIdZoom100 = 32839,
  kIdFitToWindow = 32840,
  kIdAreaZoom = 32841,
  // The area map view's own commands that the frame offers too.
  kIdAddCalibPoint = 32919,
  kIdToggleCalibPoints = 32923,
  kIdToggleExternalPoi = 32927,
  kIdToggleInfoTip = 32943,
  kIdAddRoute = 32955,
  kIdAddRouteHere = 32958,
  kIdViewDeleteSelected = 32956, // the view's ids behind the Track menu's items
  kIdViewShowProperties = 32849,
  kIdUsersManual = 32951,
  kIdOnlineSupport = 33005,
  kIdSoftwareUpdate = 33012,
  kIdAppAbout = 57664,
  kIdLocationPane = 32810,
  kIdAnimation = 5005,
  kIdRemovePhotoMessage = 33999, // the message panes send to remove the selected photo
  kIdNextPane = 57680,           // F6
  kIdPrevPane = 57681,           // Shift+F6
};

// One row of the main menu: a pop-up opens a level, kEnd closes it.
struct FrameMenuItem_S {
  enum Kind : uint8_t { kPopup, kItem, kSeparator, kEnd };
  Kind kind;
  int32_t id;            // kItem; 0 otherwise
  const char* key;       // named string-table key of the caption; none for a command
                         // whose caption is the tip half of its own string
  const char16_t* text;  // English caption ("&" marks the mnemonic; "\t" the shortcut)
};

// A keyboard shortcut.
struct FrameAccel_S {
  int32_t id;
  bool ctrl;
  char16_t key; // a letter
};

// A tool-bar button: its command, the PNG under res/toolbar/ and its English tip.
// id 0 is a separator.
struct FrameToolItem_S {
  int32_t id;
  const char* image;
  const char16_t* tip; // English tip
};

// The main menu, in order.
const std::vector<FrameMenuItem_S>& GetMainMenuTable();
// The accelerators (Ctrl+N, Ctrl+O, Ctrl+P, Ctrl+S).
const std::vector<FrameAccel_S>& GetFrameAccelTable();
// The tool bar's buttons before the display time-zone controls.
const std::vector<FrameToolItem_S>& GetToolBarTable();
// The map tool bar beside it: the document's map commands, the area map view's tools
// and toggles, and the icon manager.
const std::vector<FrameToolItem_S>& GetMapToolBarTable();
// Every command id of the menu and the tool bars, each once, menu first.
std::vector<int32_t> GetFrameCommandIds();
// True for the commands that show a check mark (tools that stay armed, toggles).
bool IsCheckCommand(int32_t id);
// The area map view's command behind a frame command id (Split Track, Remove Selected
// Object and Properties have ids of their own in the view); other ids stay.
int32_t ViewCommandOf(int32_t id);
// True for a project file's name ("*.qjm", any case): what a drop may open.
bool IsProjectFileName(const zqStrW_C& path);
// The caption of a menu row in the interface language (the English text when the
// tables hold none).
zqStrW_C MenuCaption(const FrameMenuItem_S& item);
// The tip of a tool-bar button in the interface language: its "tool:<id>" text, else
// the tip half of the command's own string ("prompt\ntip"), else the English tip.
zqStrW_C ToolTipText(const FrameToolItem_S& item);
// The tip half of a command's string ("Insert a new map\n Insert Map" gives "Insert
// Map"; a string of one line is its own tip); english when the table holds none.
zqStrW_C CommandTip(int32_t id, const char16_t* english);
// A string-table text, or english when the table holds none for the id.
zqStrW_C TextOr(uint32_t id, const char16_t* english);

// What the enabling rules look at, gathered once per update pass.
struct FrameState_S {
  bool projectOpen = false; // the project manager holds project data
  bool hasPrjFile = false;  // it holds a project file object (also after a failed open)
  int32_t trackCount = 0;
  int32_t photoCount = 0;
  int32_t mediaCount = 0;
  bool photoSelected = false;
};

class FrameCmds_C
{
public:
  // The state of the open project and the photo manager now.
  static FrameState_S GatherState();
  // The project's tracks (every line of the open project's data; empty without one).
  static std::vector<qorvLine_C*> ListTracks();

  // Whether id is enabled in state (a command whose service is missing is not).
  static bool IsEnabled(int32_t id, const FrameState_S& state);
  // Whether id shows a check mark (forwarded view commands; 1129).
  static bool IsChecked(int32_t id);
  // Runs the command of id (what its handler does); false for an id the frame does
  // not handle.
  static bool Run(int32_t id);
  // The panes' message 33999: removes the selected photo; answers 1.
  static int32_t OnRemovePhotoMessage();

private:
  static void i_Merge();
  static void i_ExportKmz();
  static void i_FlickrUpload();
  static void i_LocrUpload();
  static void i_AddFromFolder();
  static void i_AddFromFiles();
};
