// gpsCmdObj_C.h: the GPS command object: the named logger commands gpsReadLog,
// gpsClearLog, gpsConfigGPS, gpsReconnect and gpsResetDevice.  Headless logger layer;
// its bodies are called by the menu, tool bar, logger dialogs and import wizard, its
// entries by journal replay.  Each body journals itself, runs one logger session with
// a progress display, shows a failure by its code, and reports "true" or "false".
// gpsReadLog is the program's main road: the logger's memory becomes tracks.
#pragma once

#include <cstdint>
#include <functional>

#include <memory>

#include "app/logger/LogProgress_S.h"
#include "app/shell/cmdObj_V.h"

class LoggerSession_C;
class UiProgress_V;
class zqPtrList_C;
struct GpsConfigRequest_S;

class gpsCmdObj_C : public cmdObj_V
{
public:
  // The process's object, made on first use; it owns a sender id on the bus.
  static gpsCmdObj_C* GetInstance();
  void RegisterCmds() override;

  // Reads the logger's memory into the open project.  newLines receives the lines kept;
  // with selectTracks the user chooses which new lines stay (the import wizard passes
  // false and handles its lines itself).  "false" on a device failure (shown by its
  // code), without an open project, or when the selection is cancelled (every new line
  // is removed then).  On success the port that worked is stored, the photos are bound,
  // a logger 81 % full or more offers to clear it, and event 1 is broadcast.
  CmdResult_S* ReadLog(zqPtrList_C& newLines, bool selectTracks);
  // Erases the logger's memory; "false" (with the message) when it failed.
  CmdResult_S* ClearLog();
  // Stores the request's options and, when its connected flag is set, writes the chosen
  // mode's settings to the logger.  "false" for a log mode outside 0..3 (nothing is
  // stored or written) and when the device write failed (the user saw the message).
  CmdResult_S* ConfigGPS(const GpsConfigRequest_S& request);
  // Erases the logger and re-initialises its log (its log name emptied).  connected
  // tells whether that worked.
  CmdResult_S* ResetDevice(int32_t comPort, bool autoScan, bool& connected);
  // Journals itself and reports "true"; touches no device.
  CmdResult_S* Reconnect();
  // Shows the message of a session result code (nothing for 0, 12 and unknown codes).
  static void ShowError(int32_t code);

  int32_t GetNotifyId() const { return m_notifyId; }

  // Filled by the photo subsystem: binds the project's photos and media to the tracks
  // after a log read.  Until then no photo is bound.
  using PhotoBindHook = std::function<void()>;
  static void SetPhotoBindHook(PhotoBindHook hook);
  // Called with every session right after its Init (tests: a faster clock, fake ports).
  using SessionSetup = std::function<void(LoggerSession_C&)>;
  static void SetSessionSetup(SessionSetup setup);

  // What every logger action with a progress display starts with (the commands and the
  // logger dialogs): a display titled by string id (also its first line) over 0..100,
  // and a session of device type 5 on the stored GPSAutoScan and GPSComPort reporting
  // through callback to that display, with the session setup applied.
  static std::unique_ptr<UiProgress_V> BeginProgress(int32_t titleId);
  static void InitSession(LoggerSession_C& session, UiProgress_V* progress, LogProgressFn callback);
  // The port the session used (after a search, the one that answered) and 115200
  // become the stored GPSComPort and GPSBaudRate.
  static void SaveSessionPort(LoggerSession_C& session);

  gpsCmdObj_C(const gpsCmdObj_C&) = delete;
  gpsCmdObj_C& operator=(const gpsCmdObj_C&) = delete;
  ~gpsCmdObj_C() override;

private:
  gpsCmdObj_C();

  int32_t m_notifyId = 0;
  bool m_bRegistered = false;
};
