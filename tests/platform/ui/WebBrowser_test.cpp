// WebBrowser_test.cpp: the embedded browser and the thin frame under Xvfb with small
// local pages: loads of text, files and URLs, script results, the refusal of every
// navigation the program did not start (handed over after WebKit's callback, in order
// with the page's script messages), page scripts off, editing and the design-mode
// switch, and the thin frame's 2-pixel inset, focus and place in the parent's sizer.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/webview.h>
#include <wx/weakref.h>

#include "platform/ui/CHtmlEditCtrl2.h"
#include "platform/ui/CThinFrame.h"
#include "platform/ui/CWebBrowser2.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

constexpr int kWaitMs = 20000;

class WebBrowserTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
    EnsureUiApp();
  }

  void SetUp() override
  {
    m_frame = new wxFrame(nullptr, wxID_ANY, "Browser test", wxDefaultPosition, wxSize(400, 300));
    m_browser = new CWebBrowser2;
    ASSERT_TRUE(m_browser->Create(m_frame, 1069));
    auto* fill = new wxBoxSizer(wxVERTICAL);
    fill->Add(m_browser, 1, wxEXPAND);
    m_frame->SetSizer(fill);
    m_frame->Show();
    m_browser->SetLoadedHandler([this](const wxString&) { ++m_loads; });
    m_browser->SetNavigationHandler([this](const BrowserNavigation_S& nav) { m_events.push_back("nav " + nav.url); });
    // WebKit's own callback, seen before the browser's handler runs.
    m_browser->GetWebView()->Bind(wxEVT_WEBVIEW_NAVIGATING, [this](wxWebViewEvent& e) {
      m_webkitCalls.push_back(e.GetURL());
      e.Skip();
    });
  }

  void TearDown() override
  {
    m_frame->Destroy();
    PumpFor(50);
  }

  // Loads html and waits for it.
  void LoadAndWait(const wxString& html, const wxString& base = "about:blank")
  {
    const int before = m_loads;
    m_browser->LoadHtml(html, base);
    ASSERT_TRUE(PumpUntil([&] { return m_loads > before; }, kWaitMs));
  }

  std::string Events() const
  {
    std::string all;
    for (const wxString& e : m_events)
      all += e.utf8_string() + "\n";
    for (const wxString& e : m_webkitCalls)
      all += "webkit " + e.utf8_string() + "\n";
    return all;
  }

  wxString Run(const wxString& script)
  {
    wxString out;
    EXPECT_TRUE(m_browser->RunScript(script, &out)) << script;
    return out;
  }

  wxFrame* m_frame = nullptr;
  CWebBrowser2* m_browser = nullptr;
  int m_loads = 0;
  std::vector<wxString> m_events;
  std::vector<wxString> m_webkitCalls;
};

TEST_F(WebBrowserTest, LoadsTextAndFilesAndRunsScriptsWithResults)
{
  EXPECT_FALSE(m_browser->RunScript("1"));  // nothing loaded yet
  LoadAndWait("<html><head><title>T1</title></head><body><p id=a>x</p></body></html>");
  EXPECT_EQ(Run("document.title"), "T1");
  EXPECT_EQ(Run("6*7"), "42");
  wxString out;
  EXPECT_FALSE(m_browser->RunScript("throw new Error('no')", &out));

  // A file whose name needs percent-encoding, with a UTF-8 name.
  TempDir dir;
  const auto page = dir / "a page #1 \xC3\xA4.html";
  WriteFileBytes(page, "<html><head><title>From file</title></head><body></body></html>");
  const int before = m_loads;
  m_browser->LoadFile(page);
  ASSERT_TRUE(PumpUntil([&] { return m_loads > before; }, kWaitMs));
  EXPECT_EQ(Run("document.title"), "From file");
  EXPECT_TRUE(m_browser->GetCurrentURL().StartsWith("file://"));
  EXPECT_TRUE(m_browser->GetCurrentURL().Contains("a%20page%20%231%20%C3%A4.html"));
  EXPECT_TRUE(m_events.empty());
}

TEST_F(WebBrowserTest, PageNavigationsAreRefusedAndHandedOverInOrderAfterTheCallback)
{
  ASSERT_TRUE(m_browser->AddScriptMessageHandler("zvStatus", [this](const wxString& text) {
    m_events.push_back("msg " + text);
  }));
  // A handler may call into the page (no WebKit callback is running by then).
  m_browser->SetNavigationHandler([this](const BrowserNavigation_S& nav) {
    wxString title;
    EXPECT_TRUE(m_browser->RunScript("document.title", &title));
    m_events.push_back("nav " + nav.url);
  });
  EXPECT_FALSE(m_browser->AddScriptMessageHandler("other", nullptr));  // one name per browser
  LoadAndWait("<html><body><a id=l href='other.html'>link</a></body></html>", "file:///tmp/");
  const wxString url = m_browser->GetCurrentURL();

  // The page posts its status first, then navigates to a "cmd:" address.
  Run("window.webkit.messageHandlers.zvStatus.postMessage('cmd:onselectpoi:12'); "
      "location.href = 'cmd:onselectpoi:12'; 1");
  ASSERT_TRUE(PumpUntil([&] { return m_events.size() >= 2; }, kWaitMs)) << Events();
  EXPECT_EQ(m_events[0], "msg cmd:onselectpoi:12");
  EXPECT_EQ(m_events[1], "nav cmd:onselectpoi:12");
  EXPECT_EQ(m_webkitCalls.back(), "cmd:onselectpoi:12");

  // A clicked link is refused too: the page stays.
  Run("document.getElementById('l').click(); 1");
  ASSERT_TRUE(PumpUntil([&] { return m_events.size() >= 3; }, kWaitMs));
  EXPECT_EQ(m_events[2], "nav file:///tmp/other.html");
  PumpFor(300);
  EXPECT_EQ(m_browser->GetCurrentURL(), url);
  EXPECT_EQ(m_events.size(), 3u);

  // The program's own load still passes, once.
  LoadAndWait("<html><head><title>Next</title></head></html>");
  EXPECT_EQ(Run("document.title"), "Next");
}

// wx waits for a script's answer in a nested event loop; a timer there that closes the
// browser must not destroy the view the answer is coming to.
TEST_F(WebBrowserTest, BrowserClosedWhileAScriptAnswerIsAwaitedKeepsItsViewForTheAnswer)
{
  LoadAndWait("<html><body>busy</body></html>");
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    m_browser->Destroy();
    m_browser = nullptr;
  });
  closer.StartOnce(100);
  CWebBrowser2* browser = m_browser;
  wxWindow* view = browser->GetWebView();
  bool viewGone = false;
  view->Bind(wxEVT_DESTROY, [&](wxWindowDestroyEvent&) { viewGone = true; });
  EXPECT_FALSE(browser->RunScript("var t = Date.now(); while (Date.now() - t < 1000) {} 1"));
  EXPECT_EQ(m_browser, nullptr);
  ASSERT_FALSE(viewGone);
  // The hidden window holding it keeps no program running, and a close leaves the view.
  auto* holder = static_cast<wxTopLevelWindow*>(wxGetTopLevelParent(view));
  ASSERT_NE(holder, nullptr);
  EXPECT_NE(holder, m_frame);
  EXPECT_FALSE(holder->ShouldPreventAppExit());
  EXPECT_TRUE(holder->Close());
  PumpFor(50);
  EXPECT_FALSE(viewGone);
  CWebBrowser2::ReleaseParkedViews();
  EXPECT_TRUE(viewGone);
}

TEST_F(WebBrowserTest, PageScriptsOffLeaveTheProgramsScriptsWorking)
{
  const wxString page = "<html><head><title>before</title><script>document.title = 'ran';</script></head></html>";
  LoadAndWait(page);
  EXPECT_EQ(Run("document.title"), "ran");

  m_browser->EnableJavaScript(false);
  EXPECT_FALSE(m_browser->IsJavaScriptEnabled());
  LoadAndWait(page);
  EXPECT_EQ(Run("document.title"), "before");
  // An inline handler does not run either.
  LoadAndWait("<html><head><title>t</title></head><body onload=\"document.title='onload'\"></body></html>");
  EXPECT_EQ(Run("document.title"), "t");
}

TEST_F(WebBrowserTest, EditingSwitchesOnAndOff)
{
  LoadAndWait("<html><body><p id=p>text</p></body></html>");
  EXPECT_FALSE(m_browser->IsEditable());
  m_browser->SetEditable(true);
  EXPECT_TRUE(m_browser->IsEditable());
  m_browser->SetEditable(false);
  EXPECT_FALSE(m_browser->IsEditable());
}

TEST_F(WebBrowserTest, DesignModeNeedsALoadedDocumentAndAsksAgainEachTime)
{
  auto* edit = new CHtmlEditCtrl2;
  ASSERT_TRUE(edit->Create(m_frame, wxID_ANY, wxDefaultPosition, wxSize(200, 100)));
  EXPECT_FALSE(edit->SetDesignMode(true));
  EXPECT_FALSE(edit->GetLastResult());
  EXPECT_FALSE(edit->IsEditable());
  bool loaded = false;
  edit->SetLoadedHandler([&](const wxString&) { loaded = true; });
  edit->LoadHtml("<html><body><p>text</p></body></html>");
  ASSERT_TRUE(PumpUntil([&] { return loaded; }, kWaitMs));
  EXPECT_TRUE(edit->SetDesignMode(true));
  EXPECT_TRUE(edit->GetLastResult());
  EXPECT_TRUE(edit->IsEditable());
  EXPECT_TRUE(edit->SetDesignMode(false));
  EXPECT_FALSE(edit->IsEditable());
}

TEST_F(WebBrowserTest, ThinFrameTakesTheChildsPlaceAndKeepsItTwoPixelsInside)
{
  auto* panel = new wxPanel(m_frame);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* edit = new wxTextCtrl(panel, 1226, "x");
  column->Add(edit, 1, wxEXPAND);
  panel->SetSizer(column);
  panel->SetSize(300, 200);

  EXPECT_FALSE(CThinFrame().WrapWindow(m_frame));  // a window without a parent
  auto* frame = new CThinFrame;
  ASSERT_TRUE(frame->WrapWindow(edit));
  EXPECT_EQ(frame->GetId(), 1226);
  EXPECT_EQ(edit->GetParent(), frame);
  EXPECT_EQ(frame->GetChild(), edit);
  EXPECT_EQ(column->GetItem(frame) != nullptr, true);
  EXPECT_EQ(column->GetItem(edit), nullptr);

  panel->SetSize(320, 240);
  panel->Layout();
  PumpFor(100);
  const wxSize outer = frame->GetSize();
  EXPECT_EQ(outer, wxSize(320, 240));
  EXPECT_EQ(edit->GetPosition(), wxPoint(2, 2));
  EXPECT_EQ(edit->GetSize(), wxSize(outer.x - 4, outer.y - 4));

  frame->SetFocus();
  PumpUntil([&] { return wxWindow::FindFocus() == edit; }, 2000);
  EXPECT_EQ(wxWindow::FindFocus(), edit);
}

} // namespace

// A browser made with CreateDeferred on a page not shown: no web view (no WebKit
// process) while the window shows other pages; what it was asked meanwhile (the last
// load, the message handler) comes with the view once its page first shows.
TEST(WebBrowserDeferred, StartsWhenItsPageFirstShowsWithWhatItWasAsked)
{
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  EnsureUiApp();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Deferred browser test", wxDefaultPosition, wxSize(400, 300));
  auto* book = new wxNotebook(frame, wxID_ANY);
  auto* other = new wxPanel(book);
  bool otherPainted = false;
  other->Bind(wxEVT_PAINT, [&](wxPaintEvent&) {
    wxPaintDC dc(other);
    otherPainted = true;
  });
  auto* browser = new CWebBrowser2;
  ASSERT_TRUE(browser->CreateDeferred(book, 1069));
  book->AddPage(other, "other", true);
  book->AddPage(browser, "browser", false);
  int loads = 0;
  std::vector<wxString> messages;
  browser->SetLoadedHandler([&](const wxString&) { ++loads; });
  ASSERT_TRUE(browser->AddScriptMessageHandler("zvStatus", [&](const wxString& text) { messages.push_back(text); }));
  EXPECT_FALSE(browser->AddScriptMessageHandler("other", nullptr)); // still one name per browser
  browser->LoadHtml("<html><head><title>First</title></head></html>");
  browser->LoadHtml("<html><head><title>Last</title></head></html>");
  frame->Show();
  ASSERT_TRUE(PumpUntil([&] { return otherPainted; }, kWaitMs));
  PumpFor(100); // what the first paint posted has run
  EXPECT_EQ(browser->GetWebView(), nullptr);
  EXPECT_FALSE(browser->IsLoaded());
  EXPECT_FALSE(browser->RunScript("1"));

  book->SetSelection(1);
  wxString title;
  ASSERT_TRUE(PumpUntil([&] { return browser->RunScript("document.title", &title) && title == "Last"; }, kWaitMs))
    << title;
  EXPECT_GT(loads, 0);
  EXPECT_TRUE(browser->RunScript("window.webkit.messageHandlers.zvStatus.postMessage('shown')"));
  ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, kWaitMs));
  EXPECT_EQ(messages.front(), "shown");
  frame->Destroy();
  PumpFor(50);
}

// A frame closed after its deferred browser's first paint is only scheduled for deletion
// until the pending events have run: the view asked at that paint starts no WebKit then
// (the program's exit would wait for its processes).
TEST(WebBrowserDeferred, StartsNoViewOnceItsFrameIsClosed)
{
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 0);
  EnsureUiApp();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Closed browser test", wxDefaultPosition, wxSize(400, 300));
  auto* browser = new CWebBrowser2;
  ASSERT_TRUE(browser->CreateDeferred(frame, 1069));
  browser->LoadHtml("<html><head><title>Never</title></head></html>");
  const wxWeakRef<CWebBrowser2> alive(browser);
  frame->Destroy();
  ASSERT_TRUE(wxTheApp->IsScheduledForDestruction(frame));
  EXPECT_FALSE(browser->CreateView());
  EXPECT_EQ(browser->GetWebView(), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !alive; }, kWaitMs));
}
