// LoggerDlgTestUtil.cpp: the logger dialog tests' helpers (LoggerDlgTestUtil.h).  The
// local HTTP server of the logger tests is compiled in from there (the simulator
// harness comes with LoggerTestHelpers.cpp).
#include "LoggerDlgTestUtil.h"

#include <cstdlib>
#include <ctime>
#include <fstream>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include "../LocalHttpServer.cpp"
#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/Options.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CXMessageBox.h"
#include "platform/ui/CPDlg.h"
#include "projdb/project/PrjMgr_C.h"

namespace loggerui
{

// SetValue sends no event in wxWidgets, so the radio event is built and passed to the button's
// handlers to act like a click; ASSERT_TRUE returns early if the control is not a radio button.
void SetRadio(wxWindow* top, int id)
{
  auto* r = wxDynamicCast(zvtest::NeedCtrl(top, id), wxRadioButton);
  ASSERT_TRUE(r);
  r->SetValue(true);
  wxCommandEvent e(wxEVT_RADIOBUTTON, id);
  e.SetEventObject(r);
  e.SetInt(1);
  r->HandleWindowEvent(e);
}

// Same as SetRadio, with the slider's new value carried in the event.
void SetSlider(wxWindow* top, int id, int value)
{
  auto* s = wxDynamicCast(zvtest::NeedCtrl(top, id), wxSlider);
  ASSERT_TRUE(s);
  s->SetValue(value);
  wxCommandEvent e(wxEVT_SLIDER, id);
  e.SetEventObject(s);
  e.SetInt(value);
  s->HandleWindowEvent(e);
}

// Same again for a choice, with the index carried in the event.
void SetChoice(wxWindow* top, int id, int index)
{
  auto* c = wxDynamicCast(zvtest::NeedCtrl(top, id), wxChoice);
  ASSERT_TRUE(c);
  c->SetSelection(index);
  wxCommandEvent e(wxEVT_CHOICE, id);
  e.SetEventObject(c);
  e.SetInt(index);
  c->HandleWindowEvent(e);
}

// Works for radio buttons and check boxes; any other control fails the test and counts as
// unchecked.
bool IsChecked(wxWindow* top, int id)
{
  wxWindow* w = zvtest::NeedCtrl(top, id);
  if (auto* r = dynamic_cast<wxRadioButton*>(w))
    return r->GetValue();
  if (auto* c = dynamic_cast<wxCheckBox*>(w))
    return c->GetValue();
  ADD_FAILURE() << "control " << id << " has no check";
  return false;
}

bool IsShownCtrl(wxWindow* top, int id)
{
  wxWindow* w = zvtest::NeedCtrl(top, id);
  return w && w->IsShown();
}

bool IsEnabledCtrl(wxWindow* top, int id)
{
  wxWindow* w = zvtest::NeedCtrl(top, id);
  return w && w->IsEnabled();
}

std::string Label(wxWindow* top, int id)
{
  wxWindow* w = zvtest::NeedCtrl(top, id);
  return w ? w->GetLabel().ToStdString(wxConvUTF8) : std::string();
}

// A step matches only when the app has no pending events and no CPDlg or CXMessageBox is shown, so
// it never acts while a click's results are still arriving or while another dialog is in front.
zvtest::UiDriver_C::Match Ready(const std::string& prefix)
{
  return [prefix](wxWindow* w) {
    // Events posted by the last step (a click) are handled first.
    if (wxTheApp->HasPendingEvents())
      return false;
    for (wxWindow* t : wxTopLevelWindows) {
      if (t->IsShown() && (dynamic_cast<CPDlg*>(t) || dynamic_cast<CXMessageBox*>(t)))
        return false;
    }
    // rfind at position 0 is a prefix test: the label must begin with the given text.
    return w->IsEnabled() && w->GetLabel().ToStdString(wxConvUTF8).rfind(prefix, 0) == 0;
  };
}

bool IsMessageBox(wxWindow* w)
{
  return dynamic_cast<CXMessageBox*>(w) != nullptr && w->IsShown();
}

std::string BoxText(wxWindow* box)
{
  wxWindow* t = zvtest::FindCtrl(box, CXMessageBox::kIdText);
  return t ? t->GetLabel().ToStdString(wxConvUTF8) : std::string();
}

// Returns the first block's hour: hours since the GPS epoch rounded down to a multiple of 6, so
// 100003 becomes 100002. 28 blocks of 32 records of 60 bytes follow; block b carries that hour
// plus 6 × b in bytes 0 to 2, low byte first, and byte 3 holds the low byte of the record's index.
int64_t WriteEpoFile(const std::filesystem::path& file)
{
  const int64_t gpsEpoch = 315964800;
  const int64_t hour = (static_cast<int64_t>(std::time(nullptr)) - gpsEpoch) / 3600 / 6 * 6;
  std::string out;
  for (int r = 0; r < 28 * 32; ++r) {
    std::string rec(60, '\x11');
    const int64_t h = hour + (r / 32) * 6;
    rec[0] = static_cast<char>(h & 0xFF);
    rec[1] = static_cast<char>((h >> 8) & 0xFF);
    rec[2] = static_cast<char>((h >> 16) & 0xFF);
    rec[3] = static_cast<char>(r & 0xFF);
    rec[10] = rec[11] = 0;
    out += rec;
  }
  std::ofstream(file, std::ios::binary) << out;
  return hour;
}

std::vector<std::string> SimArgs(std::vector<std::string> extra)
{
  // Extra arguments are appended after these defaults.
  std::vector<std::string> a = {"--memory", zvtest::FixturePath("logger/mtk_logger.bin").string(),
                                "--speedup", "64", "--nmea-ms", "200", "--erase-ms", "100"};
  a.insert(a.end(), extra.begin(), extra.end());
  return a;
}

std::string ReadText(const std::filesystem::path& p)
{
  // The simulator writes its state file before it sends the reply to the command that
  // changed it, so once the program has its reply the file says what the change did.
  return zvtest::ReadFileBytes(p);
}

std::string StateValue(const std::filesystem::path& state, const std::string& key)
{
  const std::string text = ReadText(state);
  // A newline is put before the text and the key is matched after a newline, so a key on the first
  // line is found and a key can only match at the start of a line, never inside a longer key such
  // as maxused=.
  const std::string k = "\n" + key + "=";
  const std::string all = "\n" + text;
  const std::size_t at = all.find(k);
  if (at == std::string::npos)
    return "(none)";
  const std::size_t from = at + k.size();
  // On a last line without a newline, find returns npos and substr takes the rest of the text.
  return all.substr(from, all.find('\n', from) - from);
}

std::string JournalText(const std::filesystem::path& p)
{
  const std::string bytes = zvtest::ReadFileBytes(p);
  std::string out;
  // The journal is read as 16-bit little-endian units after its first two bytes; a unit whose high
  // byte is nonzero becomes '?', and an odd last byte is dropped.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    out.push_back(bytes[i + 1] == 0 ? bytes[i] : '?');
  return out;
}

int CountOf(const std::string& text, const std::string& what)
{
  int n = 0;
  // The search restarts one past each hit, so overlapping hits count: "aa" occurs twice in "aaa".
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

// Each test runs with its own home and no port mapping; auto scan off and port 5 are stored last,
// so the dialog tests open on port 5.
void LoggerUiTest::SetUp()
{
  zvtest::EnsureUiApp();
  m_oldHome = std::getenv("ZELVORAN_HOME") ? std::getenv("ZELVORAN_HOME") : "";
  setenv("ZELVORAN_HOME", m_home.Path().c_str(), 1);
  unsetenv("ZELVORAN_PORTS");
  ReloadOptions();
  ShellApp_C::Get().ResetForTest();
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{});
  ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
  m_ui = std::make_unique<zvtest::TestShellUiScope_C>();
  SaveGPSAutoScanToReg(false);
  SaveGPSComPortToReg(5);
}

void LoggerUiTest::TearDown()
{
  // Undoes SetUp roughly in reverse: the UI scope first, then the project, the shell, the command
  // files and the debug log, and last the environment, with the options reloaded.
  m_ui.reset();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  ShellApp_C::Get().ResetForTest();
  cmdMgr_C::GetInstance()->CloseFiles();
  CloseDebugLog();
  unsetenv("ZELVORAN_PORTS");
  setenv("ZELVORAN_HOME", m_oldHome.c_str(), 1);
  ReloadOptions();
}

std::filesystem::path LoggerUiTest::Journal() const
{
  // The command journal the tests read lies in the workspace folder under the test home.
  return m_home.Path() / "ZelvoranV4_Workspace" / "cmdLog.cmd";
}

// A simulator that failed to start is still returned, with the failure recorded, and is never
// bound to a port.
std::unique_ptr<zvtest::LoggerSim> LoggerUiTest::StartSim(std::vector<std::string> extra, int port)
{
  auto sim = std::make_unique<zvtest::LoggerSim>(SimArgs(std::move(extra)));
  EXPECT_TRUE(sim->Started());
  if (sim->Started())
    sim->Bind(port);
  return sim;
}

} // namespace loggerui
