// ShellApp_C.cpp: the window-free start-up and exit steps (ShellApp_C.h).
// Headless shell layer.  The trace texts are the program's own step names; the window
// steps between them (graphics, controls, frame) belong to zelvoran's application
// object and are not run here.
#include "app/shell/ShellApp_C.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/CmdTables.h"
#include "app/shell/DebugLog.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/prjCmdObj_C.h"
#include "base/util/Registry.h"
#include "platform/ZvPaths.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjPaths.h"

namespace fs = std::filesystem;

namespace
{

// The window profile of the framework (layout, bars, recent files).
constexpr const char16_t* kProfileKey = u"Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4";
constexpr const char16_t* kAppTitle = u"Vornix GPS Zelvoran RA Vurazuz O5";

fs::path i_Path(const zqStrW_C& s)
{
  return fs::path(s.ToUtf8());
}

zqStrW_C i_Str(const fs::path& p)
{
  return zqStrW_C::FromUtf8(p.string());
}

void i_DeleteKeyTree(const zqStrW_C& path)
{
  if (!CRegistry::CanOpenKey(path.GetText(), RegRoot::kCurrentUser))
    return;
  CRegistry reg(0);
  reg.Open(path.GetText(), RegRoot::kCurrentUser, kRegKeyQueryValue | kRegKeySetValue);
  reg.DeleteKey();
}

} // namespace

zqStrW_C GetWorkspaceFolder()
{
  zqStrW_C folder = LoadWorkspaceLocationFromReg();
  if (!folder.IsEmpty())
    return folder;
  fs::path base = ZvPaths::DocumentsDir();
  if (base.empty())
    base = ZvPaths::HomeDir();
  folder = i_Str(base / "ZelvoranV4_Workspace");
  SaveWorkspaceLocationToReg(folder.GetText());
  return folder;
}

IconPoolListHdl_C& GetAppIconPoolList()
{
  static IconPoolListHdl_C s_list(GetSystemPoolIconMgr());
  return s_list;
}

ShellApp_C& ShellApp_C::Get()
{
  static ShellApp_C s_app;
  return s_app;
}

ShellApp_C::ShellApp_C()
{
  m_nNotifyId = NotifyHub_C::GetInstance()->AddListener(EmptyHandler, this);
}

ShellApp_C::~ShellApp_C()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_nNotifyId);
  if (m_markerFd >= 0)
    ::close(m_markerFd); // an exit that skipped DoExitInstance leaves the marker behind
}

void ShellApp_C::ResetForTest()
{
  DeletePreRunningFile();
  m_strPlayFile.Empty();
  m_playText.clear();
  m_bPlayRead = false;
  m_strProjectFile.Empty();
  m_strJournal.Empty();
  m_strDump.Empty();
  SetViewOptions(false, true, false);
  m_time = TimeOptions_S{};
  m_bPrevCrashed = false;
  m_bOtherRunning = false;
  m_bProfileChecked = false;
  m_strKeptJournal.Empty();
  m_discarded.reset();
  m_bJournalOpen = true;
  m_bExited = false;
  m_bViewLoaded = false;
  m_bUnitsLoaded = false;
}

void ShellApp_C::SetViewOptions(bool calib, bool externalPoi, bool infoTip)
{
  m_bShowCalibPoint = calib;
  m_bShowExternalPOI = externalPoi;
  m_bShowPOIInfoTip = infoTip;
}

fs::path ShellApp_C::RunMarkerPath()
{
  return ZvPaths::StateDir() / "preRunningFile.tmp";
}

// ---- Start-up -----------------------------------------------------------------------------

void ShellApp_C::ProcessRegressCmdArgs(const CCmdLineParser& args)
{
  const zqStrW_C workspace = GetWorkspaceFolder();
  zqStrW_C base = workspace;
  if (base.IsEmpty() || base.GetAt(base.GetLength() - 1) != u'/')
    base.AppendChar(u'/');
  m_strJournal = base;
  m_strJournal.AppendText(u"cmdLog.cmd");
  m_strDump = base;
  m_strDump.AppendText(u"dump.log");
  args.GetSwitchValue(u"log", m_strJournal);
  args.GetSwitchValue(u"dump", m_strDump);
  args.GetSwitchValue(u"play", m_strPlayFile);
  m_strProjectFile = args.GetFirstPlainArg();

  // Made here rather than by the project layer, so that the first run's journal is
  // kept like every other run's.
  std::error_code ec;
  fs::create_directories(i_Path(workspace), ec);

  // The journal to replay is read whole before the journal is opened: the two may be
  // the same file, which opening would empty.
  if (!m_strPlayFile.IsEmpty())
    m_bPlayRead = cmdMgr_C::ReadJournalText(m_strPlayFile.GetText(), m_playText);
  if (m_bPrevCrashed)
    i_KeepCrashedJournal();
  m_bJournalOpen = cmdMgr_C::GetInstance()->Open(m_strJournal.GetText(), m_strDump.GetText(), 0, nullptr);
  if (!m_bJournalOpen) {
    std::u16string text = u"Cannot write the command journal - ";
    text += m_strJournal.Std();
    text += u" (or its dump file). The previous files are kept.";
    GetShellUi()->MessageBox(text.c_str(), nullptr, kMbOk | kMbIconWarning);
  }
}

// The journal of a run that ended abnormally tells what it did: it stays beside the
// new one, named after its last write.
void ShellApp_C::i_KeepCrashedJournal()
{
  const fs::path journal = i_Path(m_strJournal);
  std::error_code ec;
  if (m_strJournal.IsEmpty() || !fs::is_regular_file(journal, ec) || fs::file_size(journal, ec) <= 2)
    return; // no journal, or only its byte-order mark
  const auto written = std::chrono::file_clock::to_sys(fs::last_write_time(journal, ec));
  const std::time_t t = std::chrono::system_clock::to_time_t(written);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &utc);
  fs::path kept = journal;
  kept.replace_filename(journal.stem().string() + stamp + journal.extension().string());
  for (int n = 2; fs::exists(kept, ec) && n < 100; ++n)
    kept.replace_filename(journal.stem().string() + stamp + "-" + std::to_string(n) + journal.extension().string());
  fs::rename(journal, kept, ec);
  if (!ec)
    m_strKeptJournal = i_Str(kept);
}

bool ShellApp_C::TakeRunMarker()
{
  if (m_markerFd >= 0)
    return true;
  std::error_code ec;
  // Our own folders are made, or closed again, to the user alone.
  ZvPaths::EnsurePrivateDir(ZvPaths::ConfigDir(), ec);
  ZvPaths::EnsurePrivateDir(ZvPaths::StateDir(), ec);
  const fs::path marker = RunMarkerPath();
  const bool existed = fs::exists(marker, ec);
  const int fd = ::open(marker.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0)
    return true; // no marker can be had here: nothing tells of another program either
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Another program runs on this home and holds it: leave its marker alone.
    ::close(fd);
    m_bOtherRunning = true;
    return false;
  }
  m_markerFd = fd;
  m_bPrevCrashed = existed;
  if (::ftruncate(fd, 0) == 0) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    [[maybe_unused]] ssize_t n = ::write(fd, pid.data(), pid.size());
  }
  m_channel.Listen(InstanceChannel_C::SocketPath());
  return true;
}

void ShellApp_C::HandToRunningProgram(const CCmdLineParser& args)
{
  std::string file;
  const zqStrW_C named = args.GetFirstPlainArg();
  std::error_code ec;
  if (!named.IsEmpty())
    file = fs::absolute(i_Path(named), ec).lexically_normal().string();
  const bool handed = InstanceChannel_C::Send(InstanceChannel_C::SocketPath(), file);
  // A file the running program takes is answer enough: its window comes up with it.
  if (handed && !file.empty())
    return;
  GetShellUi()->MessageBox(LoadLocalizedText("text:AlreadyRunning").GetText(), nullptr,
                           kMbOk | kMbIconInfo);
}

void ShellApp_C::CheckPreRunningFile()
{
  zqStrW_C recent(kProfileKey);
  recent.AppendText(u"\\");
  recent.AppendText(kAppTitle);
  recent.AppendText(u"\\Recent File List");
  i_DeleteKeyTree(recent);

  if (!TakeRunMarker() || m_bProfileChecked)
    return;
  m_bProfileChecked = true;
  if (m_bPrevCrashed)
    i_DeleteKeyTree(zqStrW_C(kProfileKey));
}

namespace
{

// One trace line per step of the project layer, like the program's own steps.
void i_PrjMgrTrace(const char16_t* step)
{
  std::u16string line = u">>";
  line += step ? step : u"";
  line += u"\n";
  WriteDebugLog(line.c_str());
}

void i_PrjMgrMessage(const char16_t* text)
{
  GetShellUi()->MessageBox(text, nullptr, kMbOk);
}

} // namespace

void ShellApp_C::InitPrjMgr()
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  // The manager makes the workspace folder; its code is not looked at (a workspace
  // that cannot be had shows up as the first project failing).
  mgr->InitPrjMgr(GetWorkspaceFolder().GetText());
  PrjMgrTraceHook = i_PrjMgrTrace;
  PrjMgrMessageHook = i_PrjMgrMessage;
  mgr->SetActiveDoc(PrjDoc_C::GetInstance());
}

void ShellApp_C::LoadViewOptionFromReg()
{
  WriteDebugLog(u">>LoadViewOptionFromReg\n");
  if (CRegEntry* e = FindOptionEntry(u"AppViewOptions_ShowCalibPoint"))
    m_bShowCalibPoint = RegEntryToBool(e);
  if (CRegEntry* e = FindOptionEntry(u"AppViewOptions_ShowExternalPOI"))
    m_bShowExternalPOI = RegEntryToBool(e);
  if (CRegEntry* e = FindOptionEntry(u"AppViewOptions_ShowPOIInfoTip"))
    m_bShowPOIInfoTip = RegEntryToBool(e);
  m_bViewLoaded = true;
}

void ShellApp_C::LoadUnitOptionFromReg()
{
  WriteDebugLog(u">>LoadUnitOptionFromReg\n");
  SetAppUnits(LoadDistanceUnitFromReg(), LoadLatLongUnitFromReg());
  m_bUnitsLoaded = true;
}

void ShellApp_C::LoadTimeOptionFromReg()
{
  WriteDebugLog(u">>LoadTimeOptionFromReg\n");
  const zqStrW_C photoZone = LoadOptionText(u"PresetPhotoTimeZone", u"");
  const zqStrW_C dispZone = LoadOptionText(u"PresetDispTimeZone", u"");
  m_time.photoBias = GetTimeZoneBias(photoZone.GetText(), false);
  m_time.dispBias = GetTimeZoneBias(dispZone.GetText(), LoadDaylightSavingFromReg() == 1);
  m_time.maxDiffPhotoTime = LoadMaxDiffPhotoTimeFromReg();
  m_time.groupPhotoDistance = LoadGroupPhotoDistanceFromReg();
}

bool ShellApp_C::OfferUnsavedChanges()
{
  PrjMgr_C* mgr = PrjMgr_C::GetInstance();
  // A run nobody watches (zvtool) has no one to ask: the copies wait for the window
  // program's next start.
  if (mgr->IsUnattended())
    return false;
  for (const UnsavedCopy_S& copy : mgr->FindUnsavedCopies()) {
    WriteDebugLog(u">>offer unsaved changes\n");
    zqStrW_C question;
    question.Format(LoadLocalizedText("text:RecoverUnsaved").GetText(), copy.name.GetText());
    const std::vector<zqStrW_C> choices{LoadLocalizedText("text:Recover"), LoadLocalizedText("text:Discard")};
    if (GetShellUi()->AskChoice(question.GetText(), choices, 0) != 0) {
      mgr->DiscardUnsavedCopy(copy);
      m_discarded = std::make_unique<UnsavedCopy_S>(copy);
    } else if (PrjDoc_C::GetInstance()->RecoverProject(copy))
      return true;
    // A copy that would not open stays for the next start.
  }
  return false;
}

bool ShellApp_C::OpenStartProject()
{
  if (OfferUnsavedChanges())
    return true;
  if (!m_strProjectFile.IsEmpty()) {
    WriteDebugLog(u">>import qjm file\n");
    if (prjCmdObj_C::GetInstance()->OpenProject(m_strProjectFile.GetText())->status != kCmdOk) {
      ReportPrjMgrError(m_strProjectFile.GetText(), kPrjErrOpenProject);
      return false;
    }
    return true;
  }
  if (m_discarded && i_OpenSavedState(*m_discarded))
    return true;
  WriteDebugLog(u">>create a new project\n");
  prjCmdObj_C::GetInstance()->NewProject(u"New Project", false);
  const FrameServices_S& services = GetFrameServices();
  if (services.importWizard && LoadImportWizardOnStartupFromReg()) {
    WriteDebugLog(u">>run the import wizard\n");
    services.importWizard();
  }
  return true;
}

// Unsaved changes the user discarded leave the project as it was last saved: its project
// file opened as File > Open does (the openProject command), else, when the file is
// gone or it never had one, its folder in the workspace.  False when neither is left
// (the user is told) or the open failed (its error was shown).
bool ShellApp_C::i_OpenSavedState(const UnsavedCopy_S& copy)
{
  if (!copy.projectFile.IsEmpty() && IsFileExist(copy.projectFile.GetText())) {
    WriteDebugLog(u">>import qjm file\n");
    return prjCmdObj_C::GetInstance()->OpenProject(copy.projectFile.GetText())->status == kCmdOk;
  }
  if (PrjMgr_C::GetInstance()->IsProjectExist(copy.name.GetText())) {
    WriteDebugLog(u">>open the saved project\n");
    if (!PrjDoc_C::GetInstance()->OpenProject(copy.name.GetText()))
      return false;
    // A save writes the project file it came from again.
    PrjDoc_C::GetInstance()->SetProjectFilePath(copy.projectFile.GetText());
    return true;
  }
  zqStrW_C text;
  text.Format(LoadLocalizedText("text:SavedProjectMissing").GetText(), copy.name.GetText());
  GetShellUi()->MessageBox(text.GetText(), nullptr, kMbOk | kMbIconWarning);
  return false;
}

PlayReport_S ShellApp_C::PlayStartJournal()
{
  PlayReport_S report;
  if (m_strPlayFile.IsEmpty() || !m_bPlayRead)
    return report;
  const std::u16string text = std::move(m_playText);
  m_playText.clear();
  m_bPlayRead = false;
  return cmdMgr_C::GetInstance()->PlayText(text);
}

bool ShellApp_C::RunHeadlessStartUp(const CCmdLineParser& args, PlayReport_S* report)
{
  return RunStartUpBeforeFrame(args) && RunStartUpAfterFrame(report);
}

bool ShellApp_C::RunStartUpBeforeFrame(const CCmdLineParser& args)
{
  // Before anything is written: the journal, the trace and the workspace belong to the
  // program that runs on this home already.
  if (!TakeRunMarker()) {
    HandToRunningProgram(args);
    return false;
  }
  ProcessRegressCmdArgs(args);
  WriteDebugLog(u">>After ProcessRegressCmdArgs\n");
  CheckPreRunningFile();
  WriteDebugLog(u">>InitPrjMgr\n");
  InitPrjMgr();
  LoadViewOptionFromReg();
  LoadUnitOptionFromReg();
  LoadTimeOptionFromReg();
  WriteDebugLog(u">>RegisterCmdTable\n");
  RegisterCmdTable();
  return true;
}

bool ShellApp_C::RunStartUpAfterFrame(PlayReport_S* report)
{
  if (!OpenStartProject())
    return false;
  PlayReport_S played = PlayStartJournal();
  if (report)
    *report = std::move(played);
  WriteDebugLog(u">>return CRovinaApp::InitInstance\n");
  return true;
}

// ---- Exit --------------------------------------------------------------------------------

int32_t ShellApp_C::ExitInstance()
{
  return prjCmdObj_C::GetInstance()->ExitProg();
}

int32_t ShellApp_C::DoExitInstance()
{
  if (!m_bExited) {
    m_bExited = true;
    if (m_bViewLoaded)
      SaveViewOptionToReg();
    if (m_bUnitsLoaded)
      SaveUnitOptionToReg();
    DeletePreRunningFile();
  }
  return 0;
}

void ShellApp_C::SaveViewOptionToReg()
{
  WriteDebugLog(u">>SaveViewOptionToReg\n");
  SaveOptionNumber(u"AppViewOptions_ShowCalibPoint", m_bShowCalibPoint ? 1 : 0);
  SaveOptionNumber(u"AppViewOptions_ShowExternalPOI", m_bShowExternalPOI ? 1 : 0);
  SaveOptionNumber(u"AppViewOptions_ShowPOIInfoTip", m_bShowPOIInfoTip ? 1 : 0);
}

void ShellApp_C::SaveUnitOptionToReg()
{
  WriteDebugLog(u">>SaveUnitOptionToReg\n");
  SaveDistanceUnitToReg(GetAppDistanceUnit());
  SaveLatLongUnitToReg(GetAppLatLongUnit());
}

void ShellApp_C::DeletePreRunningFile()
{
  if (m_markerFd < 0)
    return;
  m_channel.Close();
  m_bProfileChecked = false;
  // Removed while still locked, so no other instance can take a marker on its way out.
  std::error_code ec;
  fs::remove(RunMarkerPath(), ec);
  ::close(m_markerFd);
  m_markerFd = -1;
}
