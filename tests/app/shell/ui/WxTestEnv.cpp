// WxTestEnv.cpp: the toolkit for the shell's window tests (WxTestEnv.h): a global
// test environment that starts wxWidgets before the first test and ends it after
// the last.
#include "tests/app/shell/ui/WxTestEnv.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/debug.h>

#include <gtest/gtest.h>

namespace
{

class WxEnvironment : public testing::Environment
{
public:
  void SetUp() override
  {
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    // A failed toolkit check fails the test rather than opening a dialog.
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
      ADD_FAILURE() << "wx assertion " << cond.utf8_str() << " " << msg.utf8_str() << " in "
                    << func.utf8_str() << " at " << file.utf8_str() << ":" << line;
    });
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc, argv));
    wxTheApp->CallOnInit();
  }
  void TearDown() override
  {
    wxtest::Pump();
    wxEntryCleanup();
  }
};

[[maybe_unused]] testing::Environment* const g_env = testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

namespace wxtest
{

void Pump()
{
  for (int i = 0; i < 5; ++i) {
    while (wxTheApp->Pending())
      wxTheApp->Dispatch();
    wxTheApp->ProcessIdle();
  }
}

} // namespace wxtest
