// ShellTestUtil.cpp: helpers of the shell tests (ShellTestUtil.h).
#include "tests/app/shell/ShellTestUtil.h"

#include <cstdlib>

#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/project/PrjMgr_C.h"

namespace shelltest
{

// Resets the shell and clears the headless UI's records before start-up, so nothing from an
// earlier test is seen. The empty argument list runs start-up with no command-line options. A
// failed start-up is a fatal failure here, so the test body does not run.
void StartedShellTest::SetUp()
{
  ShellApp_C::Get().ResetForTest();
  GetHeadlessUi()->ClearRecords();
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{});
  ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
}

// Clears the modified flag and the project path as well as closing the project, so the next test's
// start-up does not inherit them. It then closes the command files and the debug log.
void StartedShellTest::TearDown()
{
  PrjMgr_C::GetInstance()->CloseActiveProject();
  PrjDoc_C::GetInstance()->SetModifiedFlag(false);
  PrjDoc_C::GetInstance()->SetProjectFilePath(u"");
  ShellApp_C::Get().ResetForTest();
  cmdMgr_C::GetInstance()->CloseFiles();
  CloseDebugLog();
}

// Checks the FF FE mark, then joins each byte pair low byte first. For example, FF FE 61 00 gives
// u"a". The i + 1 bound drops a trailing odd byte. On a missing mark it records a non-fatal
// failure and returns empty, so the calling test continues.
std::u16string ReadUtf16File(const std::filesystem::path& p)
{
  const std::string bytes = zvtest::ReadFileBytes(p);
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE') {
    ADD_FAILURE() << p << " does not start with FF FE";
    return u"";
  }
  std::u16string out;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                        static_cast<unsigned char>(bytes[i + 1]) << 8));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view s)
{
  return SysUtf16ToUtf8(s);
}

// Writes each UTF-16 unit as its low byte, then its high byte, with no mark. A surrogate pair
// comes out as four bytes.
std::string Utf16LeBytes(std::u16string_view s)
{
  std::string out;
  for (char16_t u : s) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

} // namespace shelltest
