// PrjDoc_C.h: the project document without its windows: where project operations
// meet the user.  It creates, opens, saves, imports and exports projects through the
// project manager, turns the manager's error codes into messages, keeps the title and
// the modified flag, and listens on the bus to mark itself modified.
// Headless shell layer; the project commands call it, the window document (main
// frame) adds its views through PrjDocViews_V.  It holds no project data: the open
// project lives in the project manager.  UI thread only.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"
#include "projdb/project/PrjMgr_C.h"

class qorvMap_C;

// What the window form does when the document's project changes; the headless
// document runs without one.
class PrjDocViews_V
{
public:
  virtual ~PrjDocViews_V() = default;
  // The map views of the project again (reloadDest: the destinations too).
  virtual void RefreshViews(bool reloadDest) = 0;
  virtual void CloseMapViews() = 0;
  // After an open: the right tab container shows its first page.
  virtual void ShowFirstRightPage() = 0;
  // Content was imported (bus event 1): zoom to the map or refresh.
  virtual void OnContentImported() = 0;
  virtual void SetTitle(const zqStrW_C& title) = 0;
  // The Google Maps page reloads (force: even when unchanged).
  virtual void ReloadMapPage(bool force) = 0;
  // A map just added to the project gets its view, with its image, as the editor page.
  virtual void OpenNewMapView(qorvMap_C* /*map*/) {}
  // The map view's popup info window and tip go (a dialog is opening).
  virtual void HideMapPopups() {}
};

class PrjDoc_C : public PrjMgrDoc_V
{
public:
  // The program's document (registered with the project manager by start-up).
  static PrjDoc_C* GetInstance();
  PrjDoc_C();
  ~PrjDoc_C() override;
  PrjDoc_C(const PrjDoc_C&) = delete;
  PrjDoc_C& operator=(const PrjDoc_C&) = delete;

  void SetViews(PrjDocViews_V* views) { m_pViews = views; }
  PrjDocViews_V* GetViews() const { return m_pViews; }

  // ---- Project operations (errors are shown; false on failure) ----
  // Creates and opens an empty project; the manager may pick a free name.
  bool NewProject(const char16_t* name);
  // Opens the workspace project of that name (asking first to save a modified one).
  bool OpenProject(const char16_t* name);
  // Opens the working copy a run left with unsaved changes as the project, modified
  // (its project file becomes the document's); errors are shown.
  bool RecoverProject(const UnsavedCopy_S& copy);
  // Saves the open project to its workspace folder; false without a message.
  bool SaveProject();
  bool SaveProjectAs(const char16_t* newName);
  // Unpacks a project file into the workspace; the project's name, empty on failure.
  zqStrW_C ImportProjectFile(const char16_t* path);
  // Packs project name into the file. When it is the open project, the project then
  // takes the file's title as its name (saved, or saved under that name replacing a
  // workspace project); any other workspace project is only packed.
  bool ExportProjectFile(const char16_t* path, const char16_t* name);
  // With useCurrentPath and a known project file: the exportProject command to it;
  // otherwise a save dialog asks for the file (Cancel does nothing).
  void SaveToProjectFile(const char16_t* name, bool useCurrentPath);

  // ---- Modified flag and title ----
  bool IsModified() const override { return m_bModified; }
  // Stores the flag; the title becomes the project's name, with "*" when modified,
  // or "Untitled" without a project.
  void SetModifiedFlag(bool modified) override;
  const zqStrW_C& GetTitle() const { return m_title; }
  // The project file last opened, imported or exported; empty for a new project.
  const zqStrW_C& GetProjectFilePath() const { return m_projectFile; }
  void SetProjectFilePath(const char16_t* path) { m_projectFile = path; }

  // Asks "Save changes to %s?" when modified: Yes saves (false when the save did not
  // happen), No discards, Cancel or no answer (the box ended by a quit signal) gives
  // false.
  bool SaveModified();
  bool SaveModifiedAndClear();
  // The Save command: SaveToProjectFile(open project, use the current path); true once
  // nothing is left unsaved (false when its file dialog was cancelled or it failed).
  bool DoFileSave();
  // Before another project comes: asks to save (when askSave), closes the map views.
  // False when the user cancelled.
  bool DeleteContents(bool askSave);

  // ---- File menu (window form and tests) ----
  // New Project: after SaveModifiedAndClear, the newProject command with "Untitled".
  void OnFileNew();
  // Open Project: after SaveModifiedAndClear, a file dialog, then openProject.
  void OnFileOpen();
  // Insert Map: an image file dialog (the filter chosen last time offered first); the
  // image becomes a raster map of the open project (the installed map insertion), gets
  // its view and marks the project modified.  A failure is reported with the path.
  void OnInsertMap();
  int32_t GetInsertMapFilter() const { return m_nInsertMapFilter; }

  int32_t GetNotifyId() const { return m_nNotifyId; }

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  // After a failed replacement: the views show the project still open, if any.
  void i_RefreshViewsOfWhatIsOpen();
  void i_RefreshViews(bool reloadDest);
  void i_MigrateDescriptions();
  int32_t i_FinishExport(const zqStrW_C& title);

  PrjDocViews_V* m_pViews = nullptr;
  bool m_bModified = false;
  zqStrW_C m_title;
  zqStrW_C m_projectFile;
  int32_t m_nNotifyId = 0;
  int32_t m_nInsertMapFilter = 0; // the insert-map dialog's filter chosen last
};

// The localized "Untitled" (string 341).
zqStrW_C UntitledText();
