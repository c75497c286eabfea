// FrameCmds_test.cpp: the main frame's menus, tool bar and command rules without
// windows: every menu and tool-bar item's enabled state with no project, an empty
// project, two tracks and photos, with and without the other subsystems' services;
// what each item journals or which service it calls with which arguments.
#include "app/shell/FrameCmds.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/map/ImageGrid.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/FrameServices.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/LocalizedString.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/SmallDisk.h"

namespace fs = std::filesystem;

namespace
{

// Services that record their calls.
struct FakeServices {
  // Names of the services called, in call order; tests compare the whole vector, so any extra or
  // missing call fails them.
  std::vector<std::string> calls;
  // Answers of photoCount, mediaCount and hasSelectedPhoto; tests set these before GatherState to
  // build each state.
  int32_t photos = 0;
  int32_t media = 0;
  bool selected = false;
  // Returned by both flickrAuth and locrAuth; false plays a cancelled sign-in.
  bool authOk = true;
  bool mergeOk = true;
  // Ids handed to the last exportWizard call.
  std::vector<int32_t> exportIds;
  // Track names from every mergeTracks call; the fake never clears it, so names pile up across
  // merges.
  std::vector<std::u16string> mergedNames;
  // Arguments of the last exportKmz call, kept for the tests to check.
  std::string kmzFile;
  int32_t kmzSize = 0;
  size_t kmzTracks = 0;

  // Overwrites every service in the global FrameServices_S table with recorders bound to this
  // object; TearDown must reset the table before the object goes away.
  void Install()
  {
    FrameServices_S& s = GetFrameServices();
    // Builds a service that only records its name; the closure keeps the pointer, so each name
    // passed here is a string literal.
    auto rec = [this](const char* n) { return [this, n] { calls.push_back(n); }; };
    s.importWizard = rec("importWizard");
    s.exportHtmlDialog = rec("exportHtml");
    s.exportWizard = [this](const std::vector<int32_t>& ids) {
      calls.push_back("exportWizard");
      exportIds = ids;
    };
    s.configGps = rec("configGps");
    s.downloadAgps = rec("downloadAgps");
    s.rawDataManager = rec("rawDataManager");
    s.photoCount = [this] { return photos; };
    s.mediaCount = [this] { return media; };
    s.hasSelectedPhoto = [this] { return selected; };
    // The folder is recorded with its UTF-8 path, so a test can check exactly which folder was
    // passed.
    s.addPhotoFromFolder = [this](const zqStrW_C& f) { calls.push_back("folder:" + f.ToUtf8()); };
    s.addPhotoFromFiles = [this](const std::vector<zqStrW_C>& p) {
      // Only the number of chosen files is recorded, e.g. "files:2" for two paths.
      calls.push_back("files:" + std::to_string(p.size()));
    };
    s.removeSelectedPhoto = rec("removePhoto");
    s.photoGeoTag = rec("geoTag");
    s.shiftPhotoTime = rec("shiftTime");
    // Always one photo, which the check inside exportKmz relies on.
    s.listPhotos = [] { return std::vector<zqStrW_C>{zqStrW_C(u"/p/a.jpg")}; };
    s.flickrAuth = [this] { calls.push_back("flickrAuth"); return authOk; };
    s.flickrUploadWizard = rec("flickrWizard");
    s.locrAuth = [this] { calls.push_back("locrAuth"); return authOk; };
    s.locrUploadWizard = [this] { calls.push_back("locrWizard"); return true; };
    s.mergeTracks = [this](const std::vector<qorvLine_C*>& lines) {
      calls.push_back("merge");
      for (qorvLine_C* l : lines)
        mergedNames.push_back(l->GetName());
      return mergeOk;
    };
    s.exportKmz = [this](const zqStrW_C& f, const std::vector<qorvLine_C*>& lines,
                         const std::vector<zqStrW_C>& photosList, int32_t size) {
      calls.push_back("kmz");
      kmzFile = f.ToUtf8();
      kmzTracks = lines.size();
      kmzSize = size;
      // Proves KMZ export passes on the list that listPhotos returned.
      EXPECT_EQ(photosList.size(), 1u);
    };
    s.viewInGoogleEarth = rec("googleEarth");
    // Every view command reports enabled unless a test installs its own state service.
    s.viewCmdState = [](int32_t) { return ViewCmdState::kEnabled; };
    s.viewCmd = [this](int32_t id) { calls.push_back("view:" + std::to_string(id)); };
    s.showOptions = rec("options");
    s.exitProgram = rec("exit");
    s.invokeIconManager = rec("iconManager");
    s.importIcons = rec("importIcons");
    // On success adds a map named map.png to the open project and sets status 0; with mapOk false
    // it sets status 4 and returns null, as it also does without an open project.
    s.addRasterMapImage = [this](const zqStrW_C& file, int32_t& status) -> qorvMap_C* {
      calls.push_back("addMap:" + file.ToUtf8());
      status = mapOk ? 0 : 4;
      PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
      return mapOk && prj ? PrjDB_C::AddMap(prj, u"map.png", u"map.png", nullptr, nullptr) : nullptr;
    };
  }
  // Set to false to make the next map insertion fail.
  bool mapOk = true;
};

// The document's window form, as far as map insertion uses it.
struct RecordingViews : PrjDocViews_V {
  std::vector<std::string> calls;
  void RefreshViews(bool) override {}
  void CloseMapViews() override {}
  void ShowFirstRightPage() override {}
  void OnContentImported() override {}
  void SetTitle(const zqStrW_C&) override {}
  void ReloadMapPage(bool) override {}
  // Records the map's file, e.g. "open:map.png" for the fake map.
  void OpenNewMapView(qorvMap_C* map) override { calls.push_back("open:" + zqStrW_C(map->GetFile()).ToUtf8()); }
  void HideMapPopups() override { calls.push_back("hidePopups"); }
};

// Each test runs on a started shell with the scripted form and these fakes installed.
class FrameCmds : public shelltest::StartedShell
{
protected:
  void SetUp() override
  {
    StartedShell::SetUp();
    // Auto-scan off, port 5 stored, and port 5 named as a device path that does not exist.
    SaveGPSAutoScanToReg(false);
    SaveGPSComPortToReg(5);
    setenv("ZELVORAN_PORTS", "5=/nonexistent/tty", 1);
    // Installed after the shell has started, so these are the services the commands find.
    m_fake.Install();
  }
  void TearDown() override
  {
    // Emptied before the shell goes down, so no service still points at m_fake after the fixture
    // is gone.
    GetFrameServices() = FrameServices_S{};
    unsetenv("ZELVORAN_PORTS");
    StartedShell::TearDown();
  }

  FakeServices m_fake;
};

} // namespace

// The menu table is flat: each kPopup opens a level and each kEnd closes one.
TEST_F(FrameCmds, MenuHasTheFiveMenusAndNoDestinationFileItems)
{
  std::vector<std::string> tops;
  int depth = 0;
  for (const FrameMenuItem_S& m : GetMainMenuTable()) {
    // Post-increment compares the old depth, so only a popup opened at the top level gives a
    // caption, while every popup still raises the depth; a submenu inside File goes from 1 to 2
    // and is not listed.
    if (m.kind == FrameMenuItem_S::kPopup && depth++ == 0)
      tops.push_back(MenuCaption(m).ToUtf8());
    if (m.kind == FrameMenuItem_S::kEnd)
      --depth;
    EXPECT_NE(m.id, kIdImportDestFile);
    EXPECT_NE(m.id, kIdExportDestFile);
  }
  // Zero here proves that each popup has its kEnd.
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(tops, (std::vector<std::string>{"&File", "&Photo/Media", "&Track", "&Map", "T&ools", "&Help"}));
  // Every button with a nonzero id on both tool bars needs its image as a PNG under res/toolbar in
  // the source tree.
  for (const auto* table : {&GetToolBarTable(), &GetMapToolBarTable()})
    for (const FrameToolItem_S& t : *table)
      if (t.id)
        EXPECT_TRUE(fs::exists(fs::path(ZV_SOURCE_DIR) / "res/toolbar" / (std::string(t.image) + ".png")))
          << t.image;
}

// Every map tool-bar button is also a menu item, and both show the tip half of the
// command's string (the short text), in the interface language.
TEST_F(FrameCmds, MapCommandsAreOnTheMapToolBarAndInTheMenusWithTheirTips)
{
  // Caption of each menu item by id; popups and ends are left out.
  std::map<int32_t, std::string> menu;
  for (const FrameMenuItem_S& m : GetMainMenuTable())
    if (m.kind == FrameMenuItem_S::kItem)
      menu[m.id] = MenuCaption(m).ToUtf8();
  const std::map<int32_t, std::string> tips = {
    {kIdInsertMap, "Insert Map"},
    {kIdAddPoi, "Add New POI"},
    {kIdFitToWindow, "Fit to window"},
    {kIdAreaZoom, "Area zoom"},
    {kIdAddRoute, "Add a new route"},
    {kIdAddCalibPoint, "Add a calibration point"},
    {kIdToggleCalibPoints, "Toggle to show or hide calibration points"},
    {kIdToggleExternalPoi, "Toggle to show or hide external POI"},
    {kIdToggleInfoTip, "Toggle to show/hide information tip"},
    {kIdInvokeIconManager, "Icon Manager"},
    {kIdImportIcons, "Import icons"},
  };
  // Counted so that the number of buttons must equal the number of expected tips.
  size_t buttons = 0;
  for (const FrameToolItem_S& t : GetMapToolBarTable()) {
    if (!t.id)
      continue;
    ++buttons;
    // ASSERT stops the test here, before tips.at would throw for an unknown id.
    ASSERT_TRUE(tips.count(t.id)) << t.id;
    EXPECT_EQ(ToolTipText(t).ToUtf8(), tips.at(t.id));
    // operator[] gives an empty string for an id with no menu item, so a button missing from the
    // menus fails this comparison.
    EXPECT_EQ(menu[t.id], tips.at(t.id));
  }
  EXPECT_EQ(buttons, tips.size());
  // The main tool bar keeps its own texts; the prompt half stays the status text.
  EXPECT_EQ(ToolTipText(GetToolBarTable()[0]).ToUtf8(), "Import Wizard");
  // CommandTip returns the command's own tip and falls back to its second argument only for an id
  // without a string, such as 12345.
  EXPECT_EQ(CommandTip(kIdInsertMap, u"").ToUtf8(), "Insert Map");
  EXPECT_EQ(CommandTip(12345, u"fallback").ToUtf8(), "fallback");

  // Switches the interface language to the one whose texts are expected below, then sets 1033
  // again so later tests see the texts they expect.
  SetUiLanguage(1031);
  EXPECT_EQ(CommandTip(kIdInsertMap, u"").ToUtf8(), "Karte einfügen");
  EXPECT_EQ(CommandTip(kIdInvokeIconManager, u"").ToUtf8(), "Symbolverwaltung");
  SetUiLanguage(1033);
}

// The Track menu's items reach the view's own commands, for their state and their run.
TEST_F(FrameCmds, TrackMenuFollowsTheViewsSelectionCommands)
{
  // Every id that GatherState queries, in the order it queries them.
  std::vector<int32_t> asked;
  GetFrameServices().viewCmdState = [&asked](int32_t id) {
    asked.push_back(id);
    // Only these two view commands are enabled, kIdAreaZoom reads as checked, and every other
    // command is disabled.
    if (id == 33021 || id == 32956)
      return ViewCmdState::kEnabled;
    return id == kIdAreaZoom ? ViewCmdState::kChecked : ViewCmdState::kDisabled;
  };
  const FrameState_S st = FrameCmds_C::GatherState();
  EXPECT_TRUE(FrameCmds_C::IsEnabled(kIdSplitTrack, st));
  EXPECT_TRUE(FrameCmds_C::IsEnabled(kIdRemoveSelected, st));
  EXPECT_FALSE(FrameCmds_C::IsEnabled(kIdProperties, st));
  // GatherState asks about exactly three view commands; the run below shows that they are the ones
  // behind kIdSplitTrack, kIdRemoveSelected and kIdProperties.
  EXPECT_EQ(asked, (std::vector<int32_t>{33021, 32956, 32849}));
  // IsChecked asks the view directly, so its queries are not in the gathered state.
  EXPECT_TRUE(FrameCmds_C::IsChecked(kIdAreaZoom));
  EXPECT_FALSE(FrameCmds_C::IsChecked(kIdAddPoi));
  EXPECT_TRUE(IsCheckCommand(kIdToggleInfoTip));
  EXPECT_FALSE(IsCheckCommand(kIdInsertMap));

  // Each Run forwards to one view command, e.g. kIdToggleInfoTip becomes "view:32943" and
  // kIdZoomInStep becomes "view:32811".
  for (int32_t id : {kIdSplitTrack, kIdRemoveSelected, kIdProperties, kIdToggleInfoTip, kIdZoomInStep})
    FrameCmds_C::Run(id);
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"view:33021", "view:32956", "view:32849", "view:32943",
                                                    "view:32811"}));
}

TEST_F(FrameCmds, InsertMapAddsTheChosenImageOpensItsViewAndMarksTheProjectModified)
{
  // The test's views replace the document's own; the previous ones are put back at the end.
  RecordingViews views;
  PrjDoc_C* doc = PrjDoc_C::GetInstance();
  PrjDocViews_V* before = doc->GetViews();
  doc->SetViews(&views);
  doc->SetModifiedFlag(false);

  // No scripted files means the dialog is cancelled.
  m_ui.m_files.clear(); // cancelled: nothing
  FrameCmds_C::Run(kIdInsertMap);
  EXPECT_TRUE(m_fake.calls.empty());
  // Dialog filter format: description and patterns separated by '|', one pair per entry, ending
  // with "||".
  EXPECT_EQ(m_ui.m_lastDialog.filter.ToUtf8(),
            "Image File (BMP;JPEG;GIF;TIFF;PNG)|*.BMP;*.DIB;*.RLE;*.JPG;*.JPEG;*.JPE;*.JFIF;*.GIF;*.TIF;*.TIFF;*.PNG|"
            "BMP (*.BMP;*.DIB;*.RLE)|*.BMP;*.DIB;*.RLE|JPEG (*.JPG;*.JPEG;*.JPE;*.JFIF)|*.JPG;*.JPEG;*.JPE;*.JFIF|"
            "GIF (*.GIF)|*.GIF|TIFF (*.TIF;*.TIFF)|*.TIF;*.TIFF|PNG (*.PNG)|*.PNG||");
  EXPECT_TRUE(m_ui.m_lastDialog.mustExist);
  EXPECT_FALSE(m_ui.m_lastDialog.multiSelect);

  // The filter chosen is offered first the next time.
  m_ui.m_files = {"/maps/town.png"};
  // The scripted dialog reports filter 5 as chosen, because a file is picked.
  m_ui.m_filterChoice = 5;
  FrameCmds_C::Run(kIdInsertMap);
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"addMap:/maps/town.png"}));
  // Popups are hidden once per run, including the cancelled one, so the first "hidePopups" comes
  // from the cancelled run and the second from this one, before "open:map.png".
  EXPECT_EQ(views.calls, (std::vector<std::string>{"hidePopups", "hidePopups", "open:map.png"}));
  EXPECT_TRUE(doc->IsModified());
  // With -1 the dialog keeps the filter it offers; the offered filterIndex of 5 shows the last
  // choice is remembered. m_files still holds town.png, so this run inserts again.
  m_ui.m_filterChoice = -1;
  FrameCmds_C::Run(kIdInsertMap);
  EXPECT_EQ(m_ui.m_lastDialog.filterIndex, 5);

  // A failure is reported with the path; no view, the flag as it was.
  doc->SetModifiedFlag(false);
  views.calls.clear();
  // From here the fake returns null and status 4.
  m_fake.mapOk = false;
  m_ui.ClearRecords();
  m_ui.m_files = {"/maps/broken.png"};
  FrameCmds_C::Run(kIdInsertMap);
  // The failure message names the chosen path.
  EXPECT_EQ(Records().back(), "Failed to create map - /maps/broken.png!");
  // Popups are still hidden before the dialog, but no view opens.
  EXPECT_EQ(views.calls, (std::vector<std::string>{"hidePopups"}));
  EXPECT_FALSE(doc->IsModified());

  // Without an open project the command is off and does nothing.
  PrjMgr_C::GetInstance()->CloseActiveProject();
  // With no project open the command is disabled, and Run also does nothing.
  EXPECT_FALSE(FrameCmds_C::IsEnabled(kIdInsertMap, FrameCmds_C::GatherState()));
  m_fake.calls.clear();
  FrameCmds_C::Run(kIdInsertMap);
  EXPECT_TRUE(m_fake.calls.empty());
  doc->SetViews(before);
}

// The shell started on a home whose per-user data folder (the working copies) is a small
// disk of its own, with the real map insertion.
class FrameCmdsOnSmallDisk : public FrameCmds
{
protected:
  // The disk comes before the shell's start-up, so the per-user data folder already lives on it
  // when the shell starts; the fake map insertion is then replaced by the real one.
  void SetUp() override
  {
    m_disk = std::make_unique<zvtest::SmallDisk_C>(m_home.Path() / "data", "2m");
    FrameCmds::SetUp();
    GetFrameServices().addRasterMapImage = [](const zqStrW_C& file, int32_t& status) {
      int code = 0;
      qorvMap_C* map = AddRasterMapImage(PrjMgr_C::GetInstance(), fs::path(file.ToUtf8()), code);
      // The real status code goes back to the command unchanged.
      status = code;
      return map;
    };
  }
  void TearDown() override
  {
    // The disk goes only after the shell has shut down.
    FrameCmds::TearDown();
    m_disk.reset();
  }
  std::unique_ptr<zvtest::SmallDisk_C> m_disk;
};

// Insert Map onto a full disk says that the disk is full and names the grid folder it
// could not fill, where it said "Failed to create map - <picture>!"; no view opens, the
// project is not marked modified, nothing of the refused grid stays and the map inserted
// before keeps its tiles. Once there is room the same picture goes in.
TEST_F(FrameCmdsOnSmallDisk, InsertMapOntoAFullDiskSaysSoAndWhere)
{
  // Skips the test where the small disk cannot be mounted.
  ZV_MOUNT_OR_SKIP(*m_disk);
  zvtest::TempDir pictures;
  const fs::path picture = pictures / "town.png";
  // Draws a 640x480 picture with ImageMagick; the test fails if the tool fails.
  const auto made = zvtest::RunCaptured({"convert", "-size", "640x480", "plasma:fractal", picture.string()});
  ASSERT_EQ(made.exitCode, 0) << made.err;
  RecordingViews views;
  PrjDoc_C* doc = PrjDoc_C::GetInstance();
  PrjDocViews_V* before = doc->GetViews();
  doc->SetViews(&views);
  m_ui.m_files = {picture.string()};
  FrameCmds_C::Run(kIdInsertMap);
  // The view is named after the picture's stem, town.
  ASSERT_EQ(views.calls.back(), "open:town");
  std::string grids = PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8();
  // Normalised, because the full-disk message is compared against this exact text.
  grids = (fs::path(grids) / "imagegrid").lexically_normal().string();
  // Maps each file name in a folder to its bytes, so comparing two results shows that every tile
  // is unchanged byte for byte.
  auto files = [](const fs::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
      out[e.path().filename().string()] = zvtest::ReadFileBytes(e.path());
    return out;
  };
  const auto town = files(fs::path(grids) / "town");
  ASSERT_GT(town.size(), 3u);

  // Leaves 16 KiB (16 << 10 = 16384 bytes) free, too little for another grid.
  m_disk->FillLeaving(16 << 10);
  doc->SetModifiedFlag(false);
  views.calls.clear();
  m_ui.ClearRecords();
  FrameCmds_C::Run(kIdInsertMap);
  // The second grid of the same picture is written to town1; the message names that folder.
  EXPECT_EQ(Records().back(), "The disk is full: there is no room left to write " + grids +
                                "/town1. Please free some space on it and try again.");
  EXPECT_EQ(views.calls, (std::vector<std::string>{"hidePopups"}));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(files(fs::path(grids) / "town1").empty());
  EXPECT_EQ(files(fs::path(grids) / "town"), town);

  // Frees the disk; the next insert of the same picture opens town2, as checked below.
  m_disk->Empty();
  FrameCmds_C::Run(kIdInsertMap);
  EXPECT_EQ(views.calls.back(), "open:town2");
  EXPECT_TRUE(doc->IsModified());
  doc->SetViews(before);
}

// A project with photos and no track still exports: a photo-only page or KMZ.
TEST_F(FrameCmds, ExportWizardNeedsATrackOrAPhoto)
{
  // A default state apart from the open project: no tracks and no photos, so export is off until
  // there is one photo.
  FrameState_S st;
  st.projectOpen = true;
  EXPECT_FALSE(FrameCmds_C::IsEnabled(kIdExportWizard, st));
  st.photoCount = 1;
  EXPECT_TRUE(FrameCmds_C::IsEnabled(kIdExportWizard, st));
}

// Columns: no project, empty project, two tracks, two tracks with photos (one
// selected), and the last state without any service installed.
TEST_F(FrameCmds, EnabledStatesFollowTheProjectTracksPhotosAndServices)
{
  // One character per column, '1' meaning enabled; e.g. kIdFileSave "01111" is off only without a
  // project, and kIdRemovePhoto "00010" is on only with a selected photo and the services
  // installed.
  const std::map<int32_t, std::string> expected = {
    {kIdImportWizard, "11110"},   {kIdExportWizard, "00110"},   {kIdExportHtml, "01110"},   {kIdReadDeviceLog, "11111"},
    {kIdClearDeviceLog, "11111"}, {kIdConfigGps, "11110"},      {kIdDownloadAgps, "11110"},
    {kIdRawDataManager, "11110"}, {kIdFileNew, "11111"},        {kIdFileOpen, "11111"},
    {kIdFileSave, "01111"},       {kIdFileSaveAs, "01111"},     {kIdAppExit, "11110"},
    {kIdAddFromFolder, "01110"},  {kIdAddFromFiles, "01110"},   {kIdRemovePhoto, "00010"},
    {kIdPhotoGeoTag, "00010"},    {kIdFlickrUpload, "00010"},   {kIdLocrUpload, "00010"},
    {kIdShiftPhotoTime, "00010"}, {kIdSplitTrack, "11110"},     {kIdMergeTracks, "00110"},
    {kIdRemoveSelected, "11110"}, {kIdProperties, "11110"},     {kIdOptions, "11110"},
    {kIdUsersManual, "11111"},    {kIdOnlineSupport, "11111"},  {kIdSoftwareUpdate, "11111"},
    {kIdAppAbout, "11111"},
    {kIdInsertMap, "01110"},      {kIdAddPoi, "11110"},         {kIdFitToWindow, "11110"},  {kIdAreaZoom, "11110"},
    {kIdAddRoute, "11110"},       {kIdAddCalibPoint, "11110"},  {kIdToggleCalibPoints, "11110"},
    {kIdToggleExternalPoi, "11110"}, {kIdToggleInfoTip, "11110"}, {kIdInvokeIconManager, "11110"},
    {kIdImportIcons, "11110"},
  };
  // Together with the count check in the loop, this keeps the table and the command ids one to
  // one.
  ASSERT_EQ(GetFrameCommandIds().size(), expected.size());
  std::vector<FrameState_S> states;
  // Closed first, so column 0 has no project.
  PrjMgr_C::GetInstance()->CloseActiveProject();
  states.push_back(FrameCmds_C::GatherState());
  ASSERT_TRUE(PrjDoc_C::GetInstance()->NewProject(u"Walk"));
  states.push_back(FrameCmds_C::GatherState());
  AddTrack(u"one");
  AddTrack(u"two");
  states.push_back(FrameCmds_C::GatherState());
  EXPECT_EQ(states.back().trackCount, 2);
  // Two photos with one selected, answered by the fakes.
  m_fake.photos = 2;
  m_fake.selected = true;
  states.push_back(FrameCmds_C::GatherState());

  for (int col = 0; col < 5; ++col) {
    // Column 4 empties the service table and gathers a fresh state from the same project with two
    // tracks.
    if (col == 4)
      GetFrameServices() = FrameServices_S{};
    // Columns 0 to 3 use the states gathered above while the fakes were installed.
    const FrameState_S st = col == 4 ? FrameCmds_C::GatherState() : states[static_cast<size_t>(col)];
    for (int32_t id : GetFrameCommandIds()) {
      ASSERT_TRUE(expected.count(id)) << id;
      EXPECT_EQ(FrameCmds_C::IsEnabled(id, st), expected.at(id)[static_cast<size_t>(col)] == '1')
        << "id " << id << " state " << col;
    }
  }
}

// Media files but no photos: only time shifting is enabled.
TEST_F(FrameCmds, MediaFilesAloneEnableShiftTimeOnly)
{
  m_fake.media = 1;
  const FrameState_S st = FrameCmds_C::GatherState();
  EXPECT_TRUE(FrameCmds_C::IsEnabled(kIdShiftPhotoTime, st));
  EXPECT_FALSE(FrameCmds_C::IsEnabled(kIdPhotoGeoTag, st));
  EXPECT_FALSE(FrameCmds_C::IsEnabled(kIdFlickrUpload, st));
}

TEST_F(FrameCmds, LoggerItemsJournalTheirCommandsClearOnlyAfterYes)
{
  FrameCmds_C::Run(kIdReadDeviceLog);
  EXPECT_NE(Journal().find("gpsReadLog("), std::string::npos) << Journal();

  // Answering No to the confirmation leaves the journal without a clear command.
  m_ui.m_answer = kIdNo;
  FrameCmds_C::Run(kIdClearDeviceLog);
  EXPECT_EQ(Journal().find("gpsClearLog("), std::string::npos);
  // The confirmation's text is recorded whatever the answer.
  EXPECT_EQ(Records().back(), "Are you sure you want to clear all data?");
  m_ui.m_answer = kIdYes;
  FrameCmds_C::Run(kIdClearDeviceLog);
  EXPECT_NE(Journal().find("gpsClearLog("), std::string::npos);
}

TEST_F(FrameCmds, FileAndHelpItemsJournalTheirCommands)
{
  // The Save As dialog answers with this path.
  const fs::path file = m_home.Path() / "Walk.qjm";
  m_ui.m_files = {file.string()};
  FrameCmds_C::Run(kIdFileSaveAs);
  ASSERT_TRUE(fs::is_regular_file(file));
  // Open uses the same scripted file, so the project saved as Walk.qjm is reopened and named Walk.
  FrameCmds_C::Run(kIdFileNew);
  FrameCmds_C::Run(kIdFileOpen);
  EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "Walk");
  for (int32_t id : {kIdUsersManual, kIdOnlineSupport, kIdSoftwareUpdate, kIdAppAbout, kIdOptions,
                     kIdAppExit})
    EXPECT_TRUE(FrameCmds_C::Run(id));
  const std::string j = Journal();
  size_t at = 0;
  // Each command is searched for from the last match onward, so the journal must keep this order;
  // a missing one leaves the position where it was, so the rest are still checked.
  for (const char* cmd : {"exportProject(", "newProject(", "openProject(", "showUserManual(",
                          "showOnlineSupport(", "showSoftwareUpdate(", "aboutProg("}) {
    const size_t next = j.find(cmd, at);
    EXPECT_NE(next, std::string::npos) << cmd << " in " << j;
    at = next == std::string::npos ? at : next;
  }
  // Options and exit go to the services, not to the journal.
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"options", "exit"}));
}

// The saved project file is a zip archive; the database inside must open in the sqlite3 tool.
TEST_F(FrameCmds, SaveAsWritesAProjectFileWhoseDatabaseSqliteReads)
{
  AddTrack(u"Morning walk");
  const fs::path file = m_home.Path() / "Trip.qjm";
  m_ui.m_files = {file.string()};
  FrameCmds_C::Run(kIdFileSaveAs);
  ASSERT_TRUE(fs::is_regular_file(file));
  zvtest::TempDir out;
  std::string err;
  ASSERT_EQ(zvtest::RunCaptured({"/usr/bin/unzip", "-o", "-q", file.string(), "-d", out.Path().string()}).exitCode, 0);
  fs::path db;
  // The last file found with either extension is taken as the database.
  for (const auto& e : fs::recursive_directory_iterator(out.Path()))
    if (e.path().extension() == ".poi" || e.path().extension() == ".qjx")
      db = e.path();
  ASSERT_FALSE(db.empty());
  const zvtest::RunResult_S r = zvtest::RunCaptured({"/usr/bin/sqlite3", db.string(), "SELECT count(*) FROM sqlite_master;"});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // A count of schema objects above zero shows that the database has at least one table or index.
  EXPECT_GT(std::atoi(r.out.c_str()), 0);
}

TEST_F(FrameCmds, ServiceItemsPassTheirArguments)
{
  AddTrack(u"one");
  AddTrack(u"two");
  FrameCmds_C::Run(kIdExportWizard);
  // One id for each of the two tracks.
  EXPECT_EQ(m_fake.exportIds.size(), 2u);

  m_ui.m_files = {(m_home.Path() / "out.kmz").string()};
  FrameCmds_C::Run(kIdExportKmz);
  // 240 is the photo size passed when no maximum has been saved.
  EXPECT_EQ(m_fake.kmzSize, 240);
  EXPECT_EQ(m_fake.kmzTracks, 2u);
  EXPECT_EQ(m_ui.m_lastDialog.filter.ToUtf8(), "Google Earth KMZ File (*.kmz)|*.kmz||");
  SaveMaxKMZPhotoSizeToReg(800);
  // The second KMZ command passes the saved maximum; m_files still names out.kmz.
  FrameCmds_C::Run(kIdExportKmz2);
  EXPECT_EQ(m_fake.kmzSize, 800);

  // With no scripted files or folder, all three dialogs are cancelled and no service is called.
  m_ui.m_files.clear(); // cancelled dialogs call nothing
  m_fake.calls.clear();
  FrameCmds_C::Run(kIdExportKmz);
  FrameCmds_C::Run(kIdAddFromFiles);
  FrameCmds_C::Run(kIdAddFromFolder);
  EXPECT_TRUE(m_fake.calls.empty());

  m_ui.m_files = {"/a.jpg", "/b.jpg"};
  m_ui.m_folder = "/photos";
  // Takes both scripted files; the folder command then gets /photos.
  FrameCmds_C::Run(kIdAddFromFiles2);
  FrameCmds_C::Run(kIdAddFromFolder);
  // The last file dialog, from adding files, allowed multiple selection.
  EXPECT_TRUE(m_ui.m_lastDialog.multiSelect);
  // The second split command forwards to the same view command as kIdSplitTrack, 33021.
  FrameCmds_C::Run(kIdSplitTrack2);
  FrameCmds_C::Run(kIdViewInGoogleEarth);
  FrameCmds_C::Run(kIdExportHtml);
  EXPECT_EQ(m_fake.calls,
            (std::vector<std::string>{"files:2", "folder:/photos", "view:33021", "googleEarth", "exportHtml"}));
}

TEST_F(FrameCmds, MergeNeedsTwoCheckedTracks)
{
  AddTrack(u"one");
  AddTrack(u"two");
  // Only one track is checked, so the merge fails before the service is called.
  m_ui.m_keep = {true, false};
  FrameCmds_C::Run(kIdMergeTracks);
  EXPECT_EQ(Records().back(), "Failed to merge tracks!");
  EXPECT_TRUE(m_fake.mergedNames.empty());

  // A cancelled selection records only its prompt, with no failure message.
  m_ui.m_keep = {}; // cancelled
  m_ui.ClearRecords();
  FrameCmds_C::Run(kIdMergeTracks);
  EXPECT_EQ(Records(), (std::vector<std::string>{"Please select two or more tracks to merge into one track:"}));

  m_ui.m_keep = {true, true};
  FrameCmds_C::Run(kIdMergeTracks);
  // The checked tracks reach the service in project order.
  EXPECT_EQ(m_fake.mergedNames, (std::vector<std::u16string>{u"one", u"two"}));
  // A failing service gives the same message as too few tracks.
  m_fake.mergeOk = false;
  FrameCmds_C::Run(kIdMergeTracks);
  EXPECT_EQ(Records().back(), "Failed to merge tracks!");
}

TEST_F(FrameCmds, UploadsSignInFirstAndStopWhenSignInIsCancelled)
{
  // A cancelled sign-in stops each upload before its wizard.
  m_fake.authOk = false;
  FrameCmds_C::Run(kIdFlickrUpload);
  FrameCmds_C::Run(kIdLocrUpload);
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"flickrAuth", "locrAuth"}));

  LocrAccount_S locr;
  locr.username = u"me";
  // With a saved Locr account "me" set as current, the upload skips sign-in and goes straight to
  // the wizard, and its success is reported as "Complete".
  SaveLocrAccountsToReg({locr}, u"me");
  m_fake.calls.clear();
  m_ui.ClearRecords();
  FrameCmds_C::Run(kIdLocrUpload);
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"locrWizard"}));
  EXPECT_EQ(Records(), (std::vector<std::string>{"Complete"}));
}

TEST_F(FrameCmds, RemovePhotoMessageNeedsASelectedPhoto)
{
  // Returns 1 without a selected photo too, but calls no service then.
  EXPECT_EQ(FrameCmds_C::OnRemovePhotoMessage(), 1);
  EXPECT_TRUE(m_fake.calls.empty());
  m_fake.selected = true;
  EXPECT_EQ(FrameCmds_C::OnRemovePhotoMessage(), 1);
  FrameCmds_C::Run(kIdRemovePhoto);
  EXPECT_EQ(m_fake.calls, (std::vector<std::string>{"removePhoto", "removePhoto"}));
  // An id that no command handles gives false.
  EXPECT_FALSE(FrameCmds_C::Run(12345));
}

// Start-up's import wizard: run after the new project when ImportWizardOnStartup is
// set (its default) and a wizard is installed; with the option 0 only the project.
TEST(StartUpWizard, RunsOnceAfterTheNewProjectUnlessSwitchedOff)
{
  // Each round starts from a fresh home; only the second turns the start-up wizard off.
  for (const bool on : {true, false}) {
    shelltest::FreshHome home;
    ShellApp_C::Get().ResetForTest();
    if (!on)
      SaveImportWizardOnStartupToReg(false);
    int runs = 0;
    std::string projectAtWizard;
    GetFrameServices().importWizard = [&] {
      ++runs;
      // Taken inside the wizard, to prove that the new project exists before the wizard runs.
      projectAtWizard = PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8();
    };
    CCmdLineParser args;
    args.ParseArgs(std::vector<std::string>{});
    EXPECT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
    EXPECT_EQ(runs, on ? 1 : 0);
    EXPECT_EQ(PrjMgr_C::GetInstance()->GetActiveProjectName().ToUtf8(), "New Project");
    if (on)
      EXPECT_EQ(projectAtWizard, "New Project");
    // Services, project, shell, command files and debug log are all closed before the next round's
    // fresh home.
    GetFrameServices() = FrameServices_S{};
    PrjMgr_C::GetInstance()->CloseActiveProject();
    ShellApp_C::Get().ResetForTest();
    cmdMgr_C::GetInstance()->CloseFiles();
    CloseDebugLog();
  }
}
