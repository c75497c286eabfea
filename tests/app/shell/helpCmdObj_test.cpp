// helpCmdObj_test.cpp: the help commands: which manual each interface language opens,
// which addresses are handed to the desktop, and that each command journals itself
// and replays to the same requests.
#include "app/shell/helpCmdObj_C.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "app/shell/cmdMgr_C.h"
#include "tests/app/shell/FrameTestUtil.h"

namespace
{

class HelpCmd : public shelltest::StartedShell
{
};

// The installation facts of a test.
helpCmdObj_C::BundleLookup Bundle(std::map<std::u16string, std::u16string> values)
{
  return [values](const char16_t* name) {
    auto it = values.find(name);
    return it == values.end() ? zqStrW_C() : zqStrW_C(it->second);
  };
}

} // namespace

TEST(HelpManual, LanguageChoosesItsOwnManualElseTheSharedOne)
{
  const auto bundle = Bundle({{u"UsersManual_EN", u"/doc/en.pdf"}, {u"UsersManual_Polish", u"/doc/pl.pdf"}});
  struct Case {
    int32_t lang;
    const char* path;
  } cases[] = {
    {1033, "/doc/en.pdf"},
    {1045, "/doc/pl.pdf"},
    {1031, "/share/Zelvoran-UsersManual.pdf"}, // no German manual: not the English one either
    {0, "/doc/en.pdf"},
    {2057, "/doc/en.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpCmdObj_C::ChooseUserManual(c.lang, bundle, "/share").ToUtf8(), c.path) << c.lang;
  EXPECT_STREQ(reinterpret_cast<const char*>(helpCmdObj_C::ManualValueName(1028)),
               reinterpret_cast<const char*>(u"UsersManual_TC"));
  EXPECT_EQ(helpCmdObj_C::ChooseUserManual(1033, Bundle({}), "/share").ToUtf8(),
            "/share/Zelvoran-UsersManual.pdf");
}

TEST(HelpManual, OnlyWebAddressesAreTakenFromTheBundle)
{
  const char16_t* def = u"https://def.example/";
  struct Case {
    const char16_t* value;
    const char* used;
  } cases[] = {
    {u"https://support.example.org/forum", "https://support.example.org/forum"},
    {u"HTTP://x.example/", "HTTP://x.example/"},
    {u"", "https://def.example/"},
    {u"file:///etc/passwd", "https://def.example/"},
    {u"/usr/bin/xterm", "https://def.example/"},
    {u"https://", "https://def.example/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpCmdObj_C::ChooseWebAddress(zqStrW_C(c.value), def).ToUtf8(), c.used);
}

TEST_F(HelpCmd, EachCommandJournalsItselfAndReplaysToTheSameRequests)
{
  SaveDisplayLanguageToReg(1031);
  helpCmdObj_C* help = helpCmdObj_C::GetInstance();
  EXPECT_TRUE(help->ShowUserManual()->IsTrue());
  EXPECT_TRUE(help->ShowOnlineSupport()->IsTrue());
  EXPECT_TRUE(help->ShowSoftwareUpdate()->IsTrue());
  EXPECT_TRUE(help->AboutProg()->IsTrue());
  const std::vector<UiRecord_S> first = m_ui.GetRecords();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].kind, UiRecord_S::kOpenWithDesktop);
  EXPECT_EQ(first[0].text.ToUtf8(), (std::string(ZV_SOURCE_DIR) + "/Zelvoran-UsersManual.pdf"));
  EXPECT_EQ(first[1].text.ToUtf8(), "https://www.example.com/zelvoran/support");
  EXPECT_EQ(first[2].text.ToUtf8(), "https://www.example.com/zelvoran/download");
  EXPECT_EQ(first[3].kind, UiRecord_S::kAboutBox);
  EXPECT_EQ(Journal(), "showUserManual();\r\r\nshowOnlineSupport();\r\r\nshowSoftwareUpdate();\r\r\n"
                       "aboutProg();\r\r\n");

  m_ui.ClearRecords();
  cmdMgr_C::GetInstance()->PlayText(shelltest::ReadUtf16File(Workspace() / "cmdLog.cmd"));
  ASSERT_EQ(m_ui.GetRecords().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(m_ui.GetRecords()[i].text.ToUtf8(), first[i].text.ToUtf8());
}
