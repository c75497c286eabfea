// helpCmdObj_test.cpp: the help commands: which manual each interface language opens,
// that the shipped manual is whole, which addresses are handed to the desktop (and
// that a missing one is told), and that each command journals itself and replays to
// the same requests.
#include "app/shell/helpCmdObj_C.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/cmdMgr_C.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ZvTest.h"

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

// A share folder whose shipped manuals are those of the languages given.
struct ShareWithManuals {
  explicit ShareWithManuals(std::initializer_list<const char*> langs)
  {
    for (const char* l : langs) {
      std::filesystem::create_directories(dir.Path() / "res" / "manual" / l);
      std::ofstream(dir.Path() / "res" / "manual" / l / "index.html") << "<html></html>";
    }
  }
  std::string Manual(const char* lang) const { return (dir.Path() / "res" / "manual" / lang / "index.html").string(); }
  zvtest::TempDir dir;
};

TEST(HelpManual, LanguageChoosesItsBundleManualElseItsShippedOneElseTheEnglishOne)
{
  const ShareWithManuals share({"en", "pl"});
  const auto bundle = Bundle({{u"UsersManual_EN", u"/doc/en.pdf"}, {u"UsersManual_Czech", u"/doc/cs.pdf"}});
  struct Case {
    int32_t lang;
    std::string path;
  } cases[] = {
    {1033, "/doc/en.pdf"},
    {1029, "/doc/cs.pdf"},
    {1045, share.Manual("pl")}, // no Polish Bundle value: the shipped Polish manual
    {1031, share.Manual("en")}, // neither: the shipped English one, not the Bundle's English one
    {0, "/doc/en.pdf"},
    {2057, "/doc/en.pdf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpCmdObj_C::ChooseUserManual(c.lang, bundle, share.dir.Path()).ToUtf8(), c.path) << c.lang;
  EXPECT_STREQ(reinterpret_cast<const char*>(helpCmdObj_C::ManualValueName(1028)),
               reinterpret_cast<const char*>(u"UsersManual_TC"));
  EXPECT_EQ(helpCmdObj_C::ChooseUserManual(1033, Bundle({}), share.dir.Path()).ToUtf8(), share.Manual("en"));
}

TEST(HelpManual, EveryShippedManualIsWholeEveryPictureAndLinkItNamesIsThere)
{
  const std::filesystem::path english = helpCmdObj_C::ShippedManual(1033, ZV_SOURCE_DIR);
  ASSERT_TRUE(std::filesystem::is_regular_file(english)) << english;
  EXPECT_EQ(helpCmdObj_C::ShippedManual(1031, ZV_SOURCE_DIR), english.parent_path().parent_path() / "de" / "index.html");
  size_t manuals = 0;
  for (const auto& lang : std::filesystem::directory_iterator(english.parent_path().parent_path())) {
    const std::filesystem::path manual = lang.path() / "index.html";
    if (!std::filesystem::is_regular_file(manual))
      continue;
    ++manuals;
    std::ifstream in(manual);
    const std::string html((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(html.find("<title>"), std::string::npos) << manual;
    const std::regex ref(R"re((?:src|href)="([^"#:]+)")re");
    size_t pictures = 0;
    for (std::sregex_iterator it(html.begin(), html.end(), ref), end; it != end; ++it) {
      const std::string target = (*it)[1];
      EXPECT_TRUE(std::filesystem::is_regular_file(manual.parent_path() / target)) << manual << ": " << target;
      pictures += target.ends_with(".png") ? 1 : 0;
    }
    EXPECT_GE(pictures, 4u) << manual; // the main window, the options and the raw data windows at least
  }
  EXPECT_GE(manuals, 2u);
}

TEST(HelpManual, OnlyWebAddressesAreTakenFromTheBundle)
{
  struct Case {
    const char16_t* value;
    const char* used;
  } cases[] = {
    {u"https://support.example.org/forum", "https://support.example.org/forum"},
    {u"HTTP://x.example/", "HTTP://x.example/"},
    {u"", ""},
    {u"file:///etc/passwd", ""},
    {u"/usr/bin/xterm", ""},
    {u"https://", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpCmdObj_C::ChooseWebAddress(zqStrW_C(c.value)).ToUtf8(), c.used);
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
  EXPECT_EQ(first[0].text.ToUtf8(), helpCmdObj_C::ShippedManual(1031, ZV_SOURCE_DIR).string());
  // No support or update address in the installation facts: the user is told so.
  EXPECT_EQ(first[1].kind, UiRecord_S::kMessage);
  EXPECT_EQ(first[1].text.ToUtf8(), LoadLocalizedText("text:NoSupportAddress").ToUtf8());
  EXPECT_NE(first[1].text.ToUtf8().find("\"OnlineSupport\""), std::string::npos);
  EXPECT_EQ(first[2].kind, UiRecord_S::kMessage);
  EXPECT_EQ(first[2].text.ToUtf8(), LoadLocalizedText("text:NoUpdateAddress").ToUtf8());
  EXPECT_EQ(first[3].kind, UiRecord_S::kAboutBox);
  EXPECT_EQ(Journal(), "showUserManual();\r\r\nshowOnlineSupport();\r\r\nshowSoftwareUpdate();\r\r\n"
                       "aboutProg();\r\r\n");

  m_ui.ClearRecords();
  cmdMgr_C::GetInstance()->PlayText(shelltest::ReadUtf16File(Workspace() / "cmdLog.cmd"));
  ASSERT_EQ(m_ui.GetRecords().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(m_ui.GetRecords()[i].text.ToUtf8(), first[i].text.ToUtf8());
}
