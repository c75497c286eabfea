// HelpDesktop_test.cpp: the help commands through the window form's desktop opener,
// with a stand-in xdg-open on PATH that writes down what it was given: Users Manual
// hands it the shipped manual of the language (an existing file), English for a
// language without one; support without an address opens nothing.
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

TEST_F(HelpDesktop, UsersManualHandsTheDesktopTheShippedManualOfTheLanguageElseTheEnglishOne)
{
  zvtest::TestShellUiScope_C ui;
  const fs::path english = ZvPaths::ShareDir() / "res" / "manual" / "en" / "index.html";
  SaveDisplayLanguageToReg(1033);
  helpCmdObj_C::GetInstance()->ShowUserManual();
  std::vector<std::string> opened = Opened(1);
  ASSERT_EQ(opened, std::vector<std::string>{english.string()});
  EXPECT_TRUE(fs::is_regular_file(opened[0]));

  // Japanese has no manual of its own: the English one opens.
  SaveDisplayLanguageToReg(1041);
  helpCmdObj_C::GetInstance()->ShowUserManual();
  opened = Opened(2);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], helpCmdObj_C::ShippedManual(1041, ZvPaths::ShareDir()).string());
  EXPECT_TRUE(fs::is_regular_file(opened[1]));
}

TEST_F(HelpDesktop, SupportWithoutAnAddressTellsTheUserAndOpensNothing)
{
  zvtest::TestShellUiScope_C ui;
  ui.Ui().QueueBoxAnswer(kIdOk);
  helpCmdObj_C::GetInstance()->ShowOnlineSupport();
  ASSERT_EQ(ui.Ui().GetAnsweredBoxes().size(), 1u);
  EXPECT_NE(ui.Ui().GetAnsweredBoxes()[0].ToUtf8().find("\"OnlineSupport\""), std::string::npos);
  helpCmdObj_C::GetInstance()->ShowUserManual(); // the stand-in's first line, when support opened nothing
  const std::vector<std::string> opened = Opened(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_NE(opened[0].find("index.html"), std::string::npos);
}
