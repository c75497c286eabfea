// ServiceAuthDlg_test.cpp: the Flickr and locr sign-in dialogs under Xvfb against the
// loopback stand-in: Flickr's "Authorize..." -> "Continue" -> "Complete" with the code
// read from the authorisation page the browser was given, the stored active account,
// failures ending the dialog; locr's empty field (411, nothing sent), a wrong password
// keeping the dialog and its texts, and a good one storing the account.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/export/ui/CFlickrAuthDlg.h"
#include "app/export/ui/CLocrAuthDlg.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CShellUi_C.h"
#include "platform/HttpRequest.h"
#include "tests/app/export/PhotoServiceStandIn.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;

namespace
{

// The window form, with the browser replaced by a reader of the pages it is given.
class SignInUi_C : public TestShellUi_C
{
public:
  bool OpenWithDesktop(const char16_t* target) override
  {
    opened.push_back(zqStrW_C(target).ToUtf8());
    ZvHttp::HttpRequest_S page;
    page.url = opened.back();
    page.allowPlainHttp = true;
    const std::string html = ZvHttp::PerformRequest(page).body;
    // The marker `id="verifier">` is 14 characters long, so at + 14 is the code's first character
    // and the length runs to the next '<': for `<b id="verifier">abc</b>` that gives "abc". A page
    // without the marker leaves verifier at its earlier value.
    const size_t at = html.find("id=\"verifier\">");
    if (at != std::string::npos)
      verifier = html.substr(at + 14, html.find('<', at + 14) - at - 14);
    return true;
  }
  // opened holds every target in the order it was opened; verifier holds the last code found.
  std::vector<std::string> opened;
  std::string verifier;
};

class SignInWindow : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    InstallWindowShellUi();
    SetShellUi(&m_ui);
    ASSERT_TRUE(m_stand.Running());
    // Each test starts with no stored account: an earlier test in this process may
    // have signed in.
    SaveFlickrAccountsToReg({}, u"");
    SaveLocrAccountsToReg({}, u"");
  }
  // The shell UI points at m_ui, which goes away with the fixture, so the pointer is cleared
  // first.
  void TearDown() override { SetShellUi(nullptr); }

  // The Flickr dialog relabels its OK button at each step, so this label tells which step is
  // showing.
  static wxString ButtonText(wxWindow* dlg) { return static_cast<wxButton*>(NeedCtrl(dlg, wxID_OK))->GetLabel(); }
  // False both for a control the dialog does not have and for one it hides.
  static bool Shown(wxWindow* dlg, int id) { return FindCtrl(dlg, id) && FindCtrl(dlg, id)->IsShown(); }
  // The texts of the message boxes answered so far, converted to UTF-8.
  std::vector<std::string> BoxTexts() const
  {
    std::vector<std::string> out;
    for (const zqStrW_C& t : m_ui.GetAnsweredBoxes())
      out.push_back(t.ToUtf8());
    return out;
  }

  SignInUi_C m_ui;
  PhotoServiceStandIn m_stand;
};

} // namespace

TEST_F(SignInWindow, FlickrGoesAuthorizeContinueCompleteAndStoresTheAccount)
{
  CFlickrAuthDlg dlg(nullptr, m_stand.Flickr());
  const wxString caption = dlg.GetTitle();
  EXPECT_EQ(caption, "Flickr Authorization");
  UiDriver_C drv;
  drv.OnWindow(caption, [&](wxWindow* w) {
       EXPECT_EQ(ButtonText(w), "Authorize...");
       EXPECT_FALSE(Shown(w, CFlickrAuthDlg::kIdVerifier));
       EXPECT_TRUE(ScreenshotAs("flickr_auth_1_authorize", w));
       Click(w, wxID_OK);
     })
      .OnWindowWhere("Continue", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && ButtonText(w) == "Continue"; },
                     [&](wxWindow* w) {
                       EXPECT_TRUE(Shown(w, CFlickrAuthDlg::kIdVerifier));
                       EXPECT_FALSE(NeedCtrl(w, wxID_OK)->IsEnabled()); // no code typed yet
                       // The step tells the user to copy the code the service shows.
                       wxString told = static_cast<wxStaticText*>(NeedCtrl(w, CFlickrAuthDlg::kIdText1))->GetLabelText();
                       told.Replace("\n", " ");
                       EXPECT_NE(told.Find("copy it into the field below"), wxNOT_FOUND) << told;
                       // The code is typed with a space on each side; the flow still reaching
                       // "Complete" shows that surrounding spaces do not spoil it.
                       SetText(w, CFlickrAuthDlg::kIdVerifier, wxString::FromUTF8(" " + m_ui.verifier + " "));
                     })
      .OnWindowWhere("Continue enabled", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && FindCtrl(w, wxID_OK)->IsEnabled(); },
                     [&](wxWindow* w) {
                       EXPECT_TRUE(ScreenshotAs("flickr_auth_2_continue", w));
                       Click(w, wxID_OK);
                     })
      .OnWindowWhere("Complete", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && ButtonText(w) == "Complete"; },
                     [&](wxWindow* w) {
                       EXPECT_FALSE(Shown(w, CFlickrAuthDlg::kIdVerifier));
                       EXPECT_TRUE(ScreenshotAs("flickr_auth_3_complete", w));
                       Click(w, wxID_OK);
                     });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  // On failure, Pending names the steps the driver never reached.
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  // The browser got the authorisation page, then the user's map page.
  ASSERT_EQ(m_ui.opened.size(), 2u);
  EXPECT_NE(m_ui.opened[0].find("/services/oauth/authorize?oauth_token="), std::string::npos);
  EXPECT_EQ(m_ui.opened[1], m_stand.Url("/12037949754%40N01/map/"));
  zqStrW_C active;
  // The loaded list is dereferenced, so it must hold a value here; exactly one account was stored.
  const std::vector<FlickrAccount_S> stored = *LoadFlickrAccountsFromReg(active);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(active.ToUtf8(), "alice");
  EXPECT_FALSE(stored[0].token.IsEmpty());
  EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SignInWindow, FlickrFailuresEndTheDialogWithTheirMessage)
{
  struct Case {
    const char* fault; // stand-in control, "" for a refused key
    int step;          // 1: "Authorize...", 2: "Continue"
    std::vector<std::string> boxes;
  };
  const Case cases[] = {
      {"request_token=drop", 1, {}}, // no reply: no message
      {"", 1, {"Failed to do Flickr authorization!"}},
      {"access_token=drop", 2, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    FlickrService_S service = m_stand.Flickr();
    if (!*c.fault)
      service.consumerSecret = "0000000000000000";
    else
      m_stand.Control(c.fault);
    // Answered boxes pile up across the cases, so only those added by this case are compared; one
    // answer is queued per expected message.
    const size_t boxesBefore = m_ui.GetAnsweredBoxes().size();
    for (size_t i = 0; i < c.boxes.size(); ++i)
      m_ui.QueueBoxAnswer(kIdOk);
    CFlickrAuthDlg dlg(nullptr, service);
    UiDriver_C drv;
    drv.OnWindow("Flickr Authorization", [](wxWindow* w) { Click(w, wxID_OK); });
    // Only a fault at the access step needs the "Continue" step with the verifier typed in.
    if (c.step == 2)
      drv.OnWindowWhere("Continue", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && ButtonText(w) == "Continue"; },
                        [&](wxWindow* w) {
                          SetText(w, CFlickrAuthDlg::kIdVerifier, wxString::FromUTF8(m_ui.verifier));
                          Click(w, wxID_OK);
                        });
    drv.Start();
    // Every case ends the dialog with kAuthFailed, whether or not a message was shown.
    EXPECT_EQ(dlg.ShowModal(), CFlickrAuthDlg::kAuthFailed);
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    const std::vector<std::string> all = BoxTexts();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(boxesBefore), all.end()), c.boxes);
  }
  zqStrW_C active;
  // No failure, at either step, stores an account.
  EXPECT_TRUE(LoadFlickrAccountsFromReg(active)->empty());
}

// Cancelling at "Complete" leaves the account stored, so it is stored by the "Continue" step
// rather than by the last click.
TEST_F(SignInWindow, FlickrCancelAfterContinueKeepsTheStoredAccount)
{
  CFlickrAuthDlg dlg(nullptr, m_stand.Flickr());
  UiDriver_C drv;
  drv.OnWindow("Flickr Authorization", [](wxWindow* w) { Click(w, wxID_OK); })
      .OnWindowWhere("Continue", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && ButtonText(w) == "Continue"; },
                     [&](wxWindow* w) {
                       SetText(w, CFlickrAuthDlg::kIdVerifier, wxString::FromUTF8(m_ui.verifier));
                       Click(w, wxID_OK);
                     })
      .OnWindowWhere("Complete", [](wxWindow* w) { return w->GetLabel() == "Flickr Authorization" && ButtonText(w) == "Complete"; },
                     [](wxWindow* w) { Click(w, wxID_CANCEL); });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
  zqStrW_C active;
  EXPECT_EQ(LoadFlickrAccountsFromReg(active)->size(), 1u);
  EXPECT_EQ(active.ToUtf8(), "alice");
}

TEST_F(SignInWindow, LocrChecksTheFieldsAndTheAccountBeforeStoringIt)
{
  const wxString user = wxString::FromUTF8(PhotoServiceStandIn::kLocrUser);
  CLocrAuthDlg dlg(nullptr, m_stand.Locr());
  EXPECT_EQ(dlg.GetTitle(), "Please input Locr account name and password");
  // Two answers are queued, one for the empty-field message and one for the wrong-password
  // message.
  m_ui.QueueBoxAnswer(kIdOk);
  m_ui.QueueBoxAnswer(kIdOk);
  UiDriver_C drv;
  drv.OnWindow(dlg.GetTitle(), [&](wxWindow* w) {
       SetText(w, CLocrAuthDlg::kIdName, user); // no password
       Click(w, wxID_OK);
     })
      .OnWindowWhere("first message", [&](wxWindow* w) { return w == &dlg && BoxTexts().size() == 1; },
                     [&](wxWindow* w) {
                       EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Account name or password can not be empty."}));
                       EXPECT_EQ(m_stand.Count("/api/get_api_signature.php"), 0); // nothing sent
                       SetText(w, CLocrAuthDlg::kIdPassword, "not it");
                       EXPECT_TRUE(ScreenshotAs("locr_auth_filled", w));
                       Click(w, wxID_OK);
                     })
      .OnWindowWhere("second message", [&](wxWindow* w) { return w == &dlg && BoxTexts().size() == 2; },
                     [&](wxWindow* w) {
        EXPECT_EQ(BoxTexts().back(), "INVALID ACCOUNT");
        EXPECT_EQ(GetText(w, CLocrAuthDlg::kIdName), user); // kept for correcting
        SetText(w, CLocrAuthDlg::kIdPassword, wxString::FromUTF8(PhotoServiceStandIn::kLocrPassword));
        Click(w, wxID_OK);
      });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  // The good password brings no third message, and the dialog closes with OK.
  EXPECT_EQ(BoxTexts().size(), 2u);
  zqStrW_C active;
  const std::vector<LocrAccount_S> stored = *LoadLocrAccountsFromReg(active);
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].password.ToUtf8(), PhotoServiceStandIn::kLocrPassword);
  EXPECT_EQ(active.ToUtf8(), PhotoServiceStandIn::kLocrUser);
}
