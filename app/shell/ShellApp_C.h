// ShellApp_C.h: the window-free part of the program's start-up and exit, shared by
// zelvoran (which runs its window steps between these) and zvtool (which runs them
// alone): journal and dump files, the crash marker, the workspace, the options, the
// command tables, the project named on the command line or a new one, and the replay.
// Headless shell layer.  Each step writes its ">>" line to debug.log.  The crash
// marker "preRunningFile.tmp" in the state folder is held with flock while the
// program runs: it makes the program the one running on this home, and a second
// start hands its project file over (InstanceChannel_C) and ends before it touches
// anything.  After a run that ended abnormally, its journal is kept beside the new
// one and its unsaved changes are offered back.  UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/InstanceChannel_C.h"
#include "app/shell/cmdMgr_C.h"
#include "base/zqSys/zqStrW_C.h"

class CCmdLineParser;
class IconPoolListHdl_C;
struct UnsavedCopy_S;

// The time options pushed into the photo manager at start-up.
struct TimeOptions_S {
  int32_t photoBias = 0;   // minutes, of PresetPhotoTimeZone
  int32_t dispBias = 0;    // minutes, of PresetDispTimeZone (+ daylight bias when DaylightSaving is 1)
  int32_t maxDiffPhotoTime = 0;
  int32_t groupPhotoDistance = 0;
};

// The workspace folder: the option Workspace_Location; when empty,
// "ZelvoranV4_Workspace" in the documents folder (the home folder when there is none),
// which is then stored as Workspace_Location.  No trailing '/'.
zqStrW_C GetWorkspaceFolder();

// The application's icon list over the system icon pool (its images come from the
// window layer; without one it stays empty).
IconPoolListHdl_C& GetAppIconPoolList();

class ShellApp_C
{
public:
  static ShellApp_C& Get();

  // ---- Start-up steps, in the order the program runs them ----------------------
  // Takes the crash marker and listens for second starts; false (nothing else done)
  // when another program on this home holds it.  Learns whether the last run ended
  // abnormally.  Runs once; later calls answer whether the marker is held.
  bool TakeRunMarker();
  // A second start: hands the project file named on the command line (absolute) to the
  // running program, and says the program runs unless the running program took a file.
  void HandToRunningProgram(const CCmdLineParser& args);
  // Journal "cmdLog.cmd" and dump "dump.log" in the workspace unless the switches
  // "log" and "dump" name others ("-log:" with no value turns the journal off); the
  // "play" file is read here, before the journal is opened, so it may be the journal.
  // Creates the workspace folder when missing.  After an abnormal end the last run's
  // journal is first renamed "<name>-<its time, UTC>.<ext>" beside it (KeepCrashedJournal).
  void ProcessRegressCmdArgs(const CCmdLineParser& args);
  // Deletes the recent-file list (every start) and, when the last run did not end
  // normally, the whole window profile; then takes the crash marker.
  void CheckPreRunningFile();
  // Hands the project layer its folders.
  void InitPrjMgr();
  void LoadViewOptionFromReg();
  void LoadUnitOptionFromReg();
  void LoadTimeOptionFromReg();
  // Offers back the unsaved changes a run left in its working copy (newest first): Recover
  // opens the copy as the project, modified; Discard deletes it.  True when a project
  // was recovered.  An unattended run (PrjMgr_C::SetUnattended: zvtool) offers nothing
  // and leaves the copies for the window program.
  bool OfferUnsavedChanges();
  // Opens a recovered project, else the project named on the command line, else the
  // last saved state of a project whose changes were discarded, else a new "New
  // Project"; false (after the error message) when the named project cannot be opened.
  bool OpenStartProject();
  // Replays the "play" journal (nothing when none was named).
  PlayReport_S PlayStartJournal();

  // Runs every step above in order (RegisterCmdTable between the option steps and
  // the project) with their trace lines; report (when given) receives what the replay
  // did.  False when start-up must end the program (another program runs on this home,
  // or the named project cannot be opened).
  bool RunHeadlessStartUp(const CCmdLineParser& args, PlayReport_S* report = nullptr);
  // The same in two halves, for a program that makes its main window in between:
  // the steps up to RegisterCmdTable, then the start project (with the import wizard
  // when ImportWizardOnStartup is set and a wizard is installed) and the replay.
  // The first half is false, with nothing done but the hand-over, for a second start.
  bool RunStartUpBeforeFrame(const CCmdLineParser& args);
  bool RunStartUpAfterFrame(PlayReport_S* report = nullptr);

  // ---- Exit --------------------------------------------------------------------
  // The program's exit: the exitProg command (journalled), which runs DoExitInstance.
  int32_t ExitInstance();
  // Saves the view and unit options (only when start-up loaded them, so a start that
  // failed early never writes defaults over them) and lets go of the crash marker;
  // returns 0.  Runs once.
  int32_t DoExitInstance();
  void SaveViewOptionToReg();
  void SaveUnitOptionToReg();
  void DeletePreRunningFile();

  // ---- State -----------------------------------------------------------------------
  const zqStrW_C& GetPlayFile() const { return m_strPlayFile; }
  bool HasPlayText() const { return m_bPlayRead; }
  // False when start-up could not write the journal or the dump file (the previous
  // run's files are then kept and the user was told).
  bool AreJournalFilesOpen() const { return m_bJournalOpen; }
  const zqStrW_C& GetProjectFile() const { return m_strProjectFile; }
  const zqStrW_C& GetJournalPath() const { return m_strJournal; }
  const zqStrW_C& GetDumpPath() const { return m_strDump; }
  const TimeOptions_S& GetTimeOptions() const { return m_time; }
  bool GetShowCalibPoint() const { return m_bShowCalibPoint; }
  bool GetShowExternalPOI() const { return m_bShowExternalPOI; }
  bool GetShowPOIInfoTip() const { return m_bShowPOIInfoTip; }
  void SetViewOptions(bool calib, bool externalPoi, bool infoTip);
  int32_t GetNotifyId() const { return m_nNotifyId; }
  // True while this process holds the crash marker.
  bool HoldsRunMarker() const { return m_markerFd >= 0; }
  // The marker was left by a run that did not end normally.
  bool PreviousRunCrashed() const { return m_bPrevCrashed; }
  static std::filesystem::path RunMarkerPath();
  // Another program held the marker when this one started.
  bool IsAnotherProgramRunning() const { return m_bOtherRunning; }
  // The journal of the run that ended abnormally, as kept ("" when none was kept).
  const zqStrW_C& GetKeptJournalPath() const { return m_strKeptJournal; }
  // One request of a second start (a project file, "" for "show yourself"), or none.
  std::optional<std::string> TakeSecondStartRequest() { return m_channel.TakeRequest(); }

  // Back to the state after construction (tests run start-up more than once).
  void ResetForTest();

  ShellApp_C(const ShellApp_C&) = delete;
  ShellApp_C& operator=(const ShellApp_C&) = delete;

private:
  ShellApp_C();
  ~ShellApp_C();
  void i_KeepCrashedJournal();
  bool i_OpenSavedState(const UnsavedCopy_S& copy);

  zqStrW_C m_strPlayFile;
  std::u16string m_playText; // the play journal, read before the journal opened
  bool m_bPlayRead = false;
  bool m_bJournalOpen = true;
  zqStrW_C m_strProjectFile;
  zqStrW_C m_strJournal;
  zqStrW_C m_strDump;
  bool m_bShowCalibPoint = false;
  bool m_bShowExternalPOI = true;
  bool m_bShowPOIInfoTip = false;
  bool m_bViewLoaded = false;
  bool m_bUnitsLoaded = false;
  TimeOptions_S m_time;
  int32_t m_nNotifyId = 0;
  int m_markerFd = -1;
  bool m_bPrevCrashed = false;
  bool m_bOtherRunning = false;
  bool m_bProfileChecked = false;
  zqStrW_C m_strKeptJournal;
  // The project whose unsaved changes the user discarded last at this start.
  std::unique_ptr<UnsavedCopy_S> m_discarded;
  InstanceChannel_C m_channel;
  bool m_bExited = false;
};
