// DebugLog_test.cpp: debug.log in the state folder is UTF-16LE with FF FE, opens with
// ">> Start debug dumping", has each step as written (lone LF) and, after a normal
// close, ends with ">> End of debug dumping"; a new start replaces the old file.
#include "app/shell/DebugLog.h"

#include <gtest/gtest.h>

#include "platform/ZvPaths.h"
#include "tests/app/shell/ShellTestUtil.h"

using shelltest::HomeTest;
using shelltest::ReadUtf16File;

class DebugLog : public HomeTest
{
protected:
  void TearDown() override { CloseDebugLog(); }
};

TEST_F(DebugLog, NormalRunHasHeaderStepsAndClosingLine)
{
  WriteDebugLog(u">>After ProcessRegressCmdArgs\n");
  WriteDebugLog(">>caf\xC3\xA9\n");
  EXPECT_EQ(GetDebugLogPath(), ZvPaths::StateDir() / "debug.log");
  // Every line is on disk at once, before the log is closed.
  EXPECT_EQ(ReadUtf16File(GetDebugLogPath()),
            u">> Start debug dumping\n>>After ProcessRegressCmdArgs\n>>caf\u00e9\n");
  CloseDebugLog();
  EXPECT_EQ(ReadUtf16File(GetDebugLogPath()),
            u">> Start debug dumping\n>>After ProcessRegressCmdArgs\n>>caf\u00e9\n"
            u">> End of debug dumping\n");
}

TEST_F(DebugLog, SecondStartReplacesTheFile)
{
  WriteDebugLog(u">>first run\n");
  CloseDebugLog();
  WriteDebugLog(u">>second run\n");
  EXPECT_EQ(ReadUtf16File(GetDebugLogPath()), u">> Start debug dumping\n>>second run\n");
}

TEST_F(DebugLog, UnwritableFolderMakesEveryCallSilent)
{
  // The state folder's place is taken by a file: the log cannot be created.
  std::filesystem::create_directories(m_home.Path());
  zvtest::WriteFileBytes(m_home.Path() / "state", "not a folder");
  WriteDebugLog(u">>step\n");
  EXPECT_FALSE(GetDebugLog()->IsOpen());
  CloseDebugLog();
  EXPECT_FALSE(std::filesystem::exists(GetDebugLogPath()));
}
