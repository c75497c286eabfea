// HelpDesktop_test.cpp: the help commands through the window form's desktop opener,
// with a stand-in xdg-open on PATH that writes down what it was given: German
// without its own manual opens the shared manual; the support page is the built-in
// web address.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "app/shell/helpCmdObj_C.h"
#include "platform/ZvPaths.h"
#include "tests/app/shell/ShellTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;

namespace
{

class HelpDesktop : public shelltest::StartedShellTest
{
protected:
  void SetUp() override
  {
    zvtest::EnsureUiApp();
    StartedShellTest::SetUp();
    m_bin = m_home.Path() / "bin";
    fs::create_directories(m_bin);
    m_out = m_home.Path() / "opened.txt";
    std::ofstream(m_bin / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << m_out.string() << "'\n";
    ::chmod((m_bin / "xdg-open").c_str(), 0755);
    m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (m_bin.string() + ":" + m_oldPath).c_str(), 1);
  }
  void TearDown() override
  {
    setenv("PATH", m_oldPath.c_str(), 1);
    StartedShellTest::TearDown();
  }

  // The lines the stand-in received, once it has written count of them.
  std::vector<std::string> Opened(size_t count)
  {
    std::vector<std::string> lines;
    zvtest::PumpUntil([&] {
      lines.clear();
      std::ifstream in(m_out);
      for (std::string l; std::getline(in, l);)
        lines.push_back(l);
      return lines.size() >= count;
    }, 5000);
    return lines;
  }

  fs::path m_bin, m_out;
  std::string m_oldPath;
};

} // namespace

TEST_F(HelpDesktop, GermanWithoutItsManualOpensTheSharedOneAndAddressesAreWeb)
{
  zvtest::TestShellUiScope_C ui;
  SaveDisplayLanguageToReg(1031);
  helpCmdObj_C::GetInstance()->ShowUserManual();
  helpCmdObj_C::GetInstance()->ShowOnlineSupport();
  std::vector<std::string> opened = Opened(2); // two processes: either may write first
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ(opened, (std::vector<std::string>{(ZvPaths::ShareDir() / "Zelvoran-UsersManual.pdf").string(),
                                              "https://www.example.com/zelvoran/support"}));
}
