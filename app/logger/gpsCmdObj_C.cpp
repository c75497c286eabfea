// gpsCmdObj_C.cpp: the GPS command object's bodies, entries and table (gpsCmdObj_C.h).
// Headless logger layer.  Every device action runs in one LoggerSession_C made with
// device type 5 and the options GPSAutoScan and GPSComPort as they stand, reporting
// to a progress display through GpsConfigProgressCallback.
#include "app/logger/gpsCmdObj_C.h"

#include <iterator>
#include <memory>
#include <vector>

#include "app/logger/GpsConfig.h"
#include "app/logger/GpsConfigArgs.h"
#include "app/logger/GpsConfigTexts.h"
#include "app/logger/LoggerSession_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/track/qorvLine_C.h"

namespace
{

// The "Don't show again" keys of the notice before a read and of the memory question.
constexpr int32_t kMsgIdConnectNotice = 1234;
constexpr int32_t kMsgIdMemoryFull = 1236;
// The notice presses OK by itself after this many seconds.
constexpr int32_t kConnectNoticeSeconds = 10;
// A logger this full (percent of its memory) is offered to be cleared after a read.
constexpr int32_t kMemoryNearlyFull = 81;

gpsCmdObj_C::PhotoBindHook& i_PhotoBindHook()
{
  static gpsCmdObj_C::PhotoBindHook s_hook;
  return s_hook;
}

gpsCmdObj_C::SessionSetup& i_SessionSetup()
{
  static gpsCmdObj_C::SessionSetup s_setup;
  return s_setup;
}

cmdMgr_C* i_Mgr()
{
  return cmdMgr_C::GetInstance();
}

std::unique_ptr<UiProgress_V> i_BeginProgress(int32_t titleId)
{
  return gpsCmdObj_C::BeginProgress(titleId);
}

// Init with the given logger options and the command's display.
void i_InitSession(LoggerSession_C& session, UiProgress_V* progress, bool autoScan, int32_t port)
{
  session.Init(kLoggerDeviceType, autoScan, port, GpsConfigProgressCallback, progress);
  if (i_SessionSetup())
    i_SessionSetup()(session);
}

void i_InitSession(LoggerSession_C& session, UiProgress_V* progress)
{
  gpsCmdObj_C::InitSession(session, progress, GpsConfigProgressCallback);
}

// The port that worked and the line rate become the stored ones.
void i_SavePort(LoggerSession_C& session)
{
  gpsCmdObj_C::SaveSessionPort(session);
}

// Lets the user pick the new lines to keep and deletes the others; false (every new
// line deleted, the list emptied) when the selection was cancelled.
bool i_SelectTracks(PrjDB_C* prj, zqPtrList_C& newLines)
{
  std::vector<qorvLine_C*> lines;
  for (void* data : newLines)
    lines.push_back(static_cast<qorvLine_C*>(data));
  std::vector<bool> keep;
  const bool ok = GetShellUi()->SelectTracks(GpsString(kStrSelectTracks).GetText(), lines, keep);
  newLines.RemoveAll();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (ok && i < keep.size() && keep[i])
      newLines.AddTail(lines[i]);
    else
      DeleteLineTree(lines[i], true);
  }
  prj->Commit();
  return ok;
}

void i_AskToClearFullLogger(int32_t percentUsed)
{
  zqStrW_C text;
  text.Format(GpsString(kStrMemoryFullQuestion).GetText(), percentUsed, u"%");
  XMsgBoxParams_S params;
  params.messageId = kMsgIdMemoryFull;
  params.checkText = GpsString(kStrDontShowAgain);
  // Cancel is the default: an answer nobody gave (a replay, a run without windows) never
  // erases the logger. A user's OK is journalled as its own gpsClearLog line.
  const uint32_t style = kMbOkCancel | kMbDefButton2 | kMbIconInfo | kMbCheckDontShow;
  if (ShellXMessageBox(text.GetText(), GpsString(kStrMemoryFullCaption).GetText(), style, params) == kIdOk)
    gpsCmdObj_C::GetInstance()->ClearLog();
}

void i_ShowConnectNotice()
{
  XMsgBoxParams_S params;
  params.messageId = kMsgIdConnectNotice;
  params.checkText = GpsString(kStrDontShowAgain);
  params.timeoutSec = kConnectNoticeSeconds;
  ShellXMessageBox(GpsString(kStrConnectNotice).GetText(), GpsString(kStrConnecting).GetText(),
                   kMbOk | kMbIconInfo | kMbCheckDontShow, params);
}

zqStrW_C i_Digits(int32_t value)
{
  zqStrW_C text;
  text.Format(u"%d", value);
  return text;
}

// ---- Entries: read the named arguments, call the body -----------------------------------

CmdResult_S* i_ReadLogEntry(JsonValue_C*)
{
  zqPtrList_C lines;
  return gpsCmdObj_C::GetInstance()->ReadLog(lines, true);
}

CmdResult_S* i_ClearLogEntry(JsonValue_C*)
{
  return gpsCmdObj_C::GetInstance()->ClearLog();
}

// A replayed configuration always goes to the device; a line whose log mode is none
// still reaches the body, which journals it and refuses it.
CmdResult_S* i_ConfigGPSEntry(JsonValue_C* args)
{
  DataLogOption_S* options = LoadGPSLogOptionsFromReg();
  GpsConfigRequest_S request;
  GpsConfigFromArgs(args, options, request);
  return gpsCmdObj_C::GetInstance()->ConfigGPS(request);
}

CmdResult_S* i_ReconnectEntry(JsonValue_C*)
{
  return gpsCmdObj_C::GetInstance()->Reconnect();
}

CmdResult_S* i_ResetDeviceEntry(JsonValue_C* args)
{
  const bool autoScan = CmdArgText(args, u"autoScan") == u"true";
  int64_t port = 0;
  if (!autoScan)
    GpsArgNumber(args, u"comPort", port);
  bool connected = false;
  const int32_t comPort = port >= 0 && port <= INT32_MAX ? static_cast<int32_t>(port) : 0;
  return gpsCmdObj_C::GetInstance()->ResetDevice(comPort, autoScan, connected);
}

const CmdEntry_S kGpsCmdTable[] = {
  {u"gpsReadLog", i_ReadLogEntry},
  {u"gpsClearLog", i_ClearLogEntry},
  {u"gpsConfigGPS", i_ConfigGPSEntry},
  {u"gpsReconnect", i_ReconnectEntry},
  {u"gpsResetDevice", i_ResetDeviceEntry},
};

} // namespace

gpsCmdObj_C::gpsCmdObj_C()
{
  m_notifyId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

gpsCmdObj_C::~gpsCmdObj_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_notifyId);
}

gpsCmdObj_C* gpsCmdObj_C::GetInstance()
{
  static gpsCmdObj_C s_obj;
  return &s_obj;
}

void gpsCmdObj_C::RegisterCmds()
{
  if (m_bRegistered)
    return;
  m_bRegistered = true;
  i_Mgr()->AddCmdTable(static_cast<int32_t>(std::size(kGpsCmdTable)), kGpsCmdTable);
}

void gpsCmdObj_C::SetPhotoBindHook(PhotoBindHook hook)
{
  i_PhotoBindHook() = std::move(hook);
}

void gpsCmdObj_C::SetSessionSetup(SessionSetup setup)
{
  i_SessionSetup() = std::move(setup);
}

std::unique_ptr<UiProgress_V> gpsCmdObj_C::BeginProgress(int32_t titleId)
{
  const zqStrW_C title = GpsString(titleId);
  std::unique_ptr<UiProgress_V> p =
    GetShellUi()->BeginProgress(title.GetText(), GpsString(kStrCancel).GetText());
  p->SetLine(1, title.GetText());
  p->SetRange(0, 100);
  return p;
}

void gpsCmdObj_C::InitSession(LoggerSession_C& session, UiProgress_V* progress,
                              LogProgressFn callback)
{
  session.Init(kLoggerDeviceType, LoadGPSAutoScanFromReg(), LoadGPSComPortFromReg(), callback,
               progress);
  if (i_SessionSetup())
    i_SessionSetup()(session);
}

void gpsCmdObj_C::SaveSessionPort(LoggerSession_C& session)
{
  int32_t port = 0;
  int32_t baud = 0;
  session.ProbePort(port, baud, false);
  SaveGPSComPortToReg(port);
  SaveGPSBaudRateToReg(baud);
}

void gpsCmdObj_C::ShowError(int32_t code)
{
  struct Row_S {
    int32_t code;
    int32_t stringId;
    uint32_t icon;
  };
  static const Row_S kRows[] = {
    {kLoggerNoLink, kStrConnectFailed, kMbIconError},
    {kLoggerNoReply, kStrWriteFailed, kMbIconError},
    {kLoggerIncomplete, kStrReadFailed, kMbIconError},
    {kLoggerLineRefused, kStrProjectWriteFailed, kMbIconError},
    {kLoggerTempFileFailed, kStrTempFileFailed, kMbIconError},
    {kLoggerNoData, kStrNoData, kMbIconWarning},
    {kLoggerNoDevice, kStrNoDevice, kMbIconError},
    {kLoggerAgpsDownload, kStrAgpsDownloadFailed, kMbIconError},
    {kLoggerAgpsUpload, kStrAgpsUploadFailed, kMbIconError},
    {kLoggerDestWrite, kStrDestWriteFailed, kMbIconError},
  };
  for (const Row_S& r : kRows) {
    if (r.code == code) {
      ShellMessageBox(GpsString(r.stringId).GetText(), kMbOk | r.icon);
      return;
    }
  }
}

// ---- Bodies --------------------------------------------------------------------------------

CmdResult_S* gpsCmdObj_C::ReadLog(zqPtrList_C& newLines, bool selectTracks)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Mgr()->RecordCmd(u"gpsReadLog", JsonValue_C());
  ClearDiskFullNote();
  i_ShowConnectNotice();
  UiWaitCursor_C wait;
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  PrjDB_C* prj = mgr->GetPrjDB();
  if (!prj) {
    // Nothing to read into: the device is left alone.
    ShowError(kLoggerLineRefused);
    return CmdEnd(s_result, false);
  }
  std::unique_ptr<UiProgress_V> progress = i_BeginProgress(kStrConnecting);
  LoggerSession_C session;
  i_InitSession(session, progress.get());
  // The dumps stay in the open project's working folder (the raw-log folder).
  zqStrW_C rawFolder;
  PathWithBackslash(rawFolder, mgr->GetActiveProjectFolder().GetText(), true);
  LoggerStatus_S status;
  const int32_t code = session.DownloadLog(prj, GetRouteType(prj), newLines,
                                           LoadSeparateTrackMinuteFromReg(), &status, rawFolder);
  if (code != kLoggerOk) {
    progress->Hide();
    // A dump or tracks the disk had no room for: say so, with the path.
    if (code == kLoggerLineRefused)
      NoteIfWorkingCopyFull();
    if (!ReportDiskFullNote())
      ShowError(code);
    return CmdEnd(s_result, false);
  }
  progress.reset();
  i_SavePort(session);
  if (selectTracks && newLines.GetCount() > 0 && !i_SelectTracks(prj, newLines))
    return CmdEnd(s_result, false);
  if (i_PhotoBindHook())
    i_PhotoBindHook()();
  if (status.m_memoryUsed >= kMemoryNearlyFull)
    i_AskToClearFullLogger(status.m_memoryUsed);
  GetShellUi()->ShowFirstMapPage();
  int32_t zero = 0;
  NotifyHub_C::GetInstance()->Broadcast(m_notifyId, kNotifyContentImported, &zero);
  return CmdEnd(s_result, true);
}

CmdResult_S* gpsCmdObj_C::ClearLog()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Mgr()->RecordCmd(u"gpsClearLog", JsonValue_C());
  UiWaitCursor_C wait;
  std::unique_ptr<UiProgress_V> progress = i_BeginProgress(kStrClearing);
  LoggerSession_C session;
  i_InitSession(session, progress.get());
  const int32_t code = session.EraseLog();
  progress.reset();
  if (code != kLoggerOk) {
    ShowError(code);
    return CmdEnd(s_result, false);
  }
  ShellMessageBox(GpsString(kStrLogEmpty).GetText(), kMbOk | kMbIconInfo);
  i_SavePort(session);
  return CmdEnd(s_result, true);
}

CmdResult_S* gpsCmdObj_C::ConfigGPS(const GpsConfigRequest_S& request)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  i_Mgr()->RecordCmd(u"gpsConfigGPS", GpsConfigToArgs(request));
  LoggerStatus_S desired;
  if (!GpsConfigToStatus(request, desired))
    return CmdEnd(s_result, false);
  SaveGPSAutoScanToReg(request.autoScan);
  if (!request.autoScan)
    SaveGPSComPortToReg(request.comPort);
  SaveGPSLogModeToReg(request.logMode);
  SaveGPSLogOptionsToReg(request.logOptions);
  if (!request.connected)
    return CmdEnd(s_result, true);
  std::unique_ptr<UiProgress_V> progress = i_BeginProgress(kStrConnecting);
  LoggerSession_C session;
  i_InitSession(session, progress.get());
  const int32_t code = session.WriteSettings(desired);
  if (code != kLoggerOk) {
    progress->Hide();
    ShowError(code);
  }
  return CmdEnd(s_result, code == kLoggerOk);
}

CmdResult_S* gpsCmdObj_C::ResetDevice(int32_t comPort, bool autoScan, bool& connected)
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"autoScan", autoScan ? u"true" : u"false");
  if (!autoScan)
    CmdArgAddText(args, u"comPort", i_Digits(comPort).GetText());
  i_Mgr()->RecordCmd(u"gpsResetDevice", args);
  SaveGPSAutoScanToReg(autoScan);
  if (!autoScan)
    SaveGPSComPortToReg(comPort);
  std::unique_ptr<UiProgress_V> progress = i_BeginProgress(kStrResetting);
  LoggerSession_C session;
  i_InitSession(session, progress.get(), autoScan, comPort);
  const int32_t code = session.ResetDevice();
  connected = code == kLoggerOk;
  if (!connected) {
    progress->Hide();
    ShowError(code);
  }
  return CmdEnd(s_result, connected);
}

CmdResult_S* gpsCmdObj_C::Reconnect()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  JsonValue_C args;
  args.SetObject();
  i_Mgr()->RecordCmd(u"gpsReconnect", args);
  return CmdEnd(s_result, true);
}
