// CWebBrowser2.h: the embedded web browser (WebKitGTK through wxWebView) as the
// program's windows use it: load a URL, a file or an HTML text, run a script with its
// result, receive script messages, switch editing and page scripts on or off.  Only
// the program's own loads pass: every other navigation (a clicked link, a "cmd:"
// address the page sets) is refused at once and handed to the owner after WebKit's
// callback has returned, in the order the page asked, so no handler runs inside WebKit.
// A browser made with CreateDeferred starts its web view (and WebKit's processes) only
// when the panel is first painted, that is when its page is first shown; what is asked
// of it before then waits for the view.
// Window layer over wxWidgets; the map page view, the info form, the media player and
// the export preview build on it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <wx/panel.h>
#include <wx/string.h>

class wxWebView;
class ZvWebView_V;

// A navigation the page asked for and the browser refused.
struct BrowserNavigation_S {
  wxString url;
  wxString target;     // the frame name the page gave ("" for its own frame)
  bool newWindow = false; // the page asked for a new window
};

class CWebBrowser2 : public wxPanel
{
public:
  using NavigationHandler = std::function<void(const BrowserNavigation_S&)>;
  using LoadedHandler = std::function<void(const wxString& url)>;
  using MessageHandler = std::function<void(const wxString& text)>;

  CWebBrowser2();
  ~CWebBrowser2() override;

  // Creates the panel and the browser filling it.  False when no browser could be made
  // (the panel stays, empty).
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize);
  // Creates the panel now and the browser once the panel is first painted.  The last
  // load asked for, the script message handler, the script and editing switches are
  // given to the browser as it comes; until then RunScript is false and the current URL
  // empty.  False when no browser can be made here (the panel stays, empty).
  bool CreateDeferred(wxWindow* parent, wxWindowID id = wxID_ANY);
  // Makes a deferred browser now (nothing when it is there); false when none can be made.
  bool CreateView();
  // Frees the views kept after their browser went because a script answer was still to
  // come (see RunScript); the application calls it as it exits.
  static void ReleaseParkedViews();

  // ---- Loading: each opens the gate for one navigation of the program's own ----
  // url as given (https:, file:, about:).
  void Navigate(const wxString& url);
  // path (UTF-8 on disk) as a percent-encoded file URL.
  void LoadFile(const std::filesystem::path& path);
  // html with relative addresses read against baseUrl.
  void LoadHtml(const wxString& html, const wxString& baseUrl = "about:blank");
  // "file://" and the path percent-encoded ('/' kept).
  static wxString FileUrl(const std::filesystem::path& path);

  wxString GetCurrentURL() const;
  // True once a page has finished loading (and until the next load starts).
  bool IsLoaded() const { return m_bLoaded; }

  // ---- Events from the page (all delivered after WebKit's callbacks return) ----
  void SetNavigationHandler(NavigationHandler handler) { m_onNavigate = std::move(handler); }
  void SetLoadedHandler(LoadedHandler handler) { m_onLoaded = std::move(handler); }
  // The page posts with window.webkit.messageHandlers.<name>.postMessage(text).
  // Messages and refused navigations reach their handlers in the order they were sent.
  // One name per browser (the toolkit does not say which name a message came to):
  // false for a second one.
  bool AddScriptMessageHandler(const wxString& name, MessageHandler handler);

  // ---- Calls into the page ----
  // Runs javascript in the page; result gets its value as text.  False when no page
  // is loaded or the script failed.
  bool RunScript(const wxString& javascript, wxString* result = nullptr);
  // The document's editing (design) mode.
  void SetEditable(bool on);
  bool IsEditable() const;
  // Page scripts on or off (scripts the program runs with RunScript always run).
  // Takes effect from the next load.
  void EnableJavaScript(bool on);
  bool IsJavaScriptEnabled() const { return m_bScripts; }

  // The wx web view (null until it is made); only tests look at it.
  wxWebView* GetWebView() const;

private:
  struct i_Load_S {
    bool html = false;
    wxString text; // the address, or the HTML
    wxString baseUrl;
  };
  void i_OnFirstPaint();
  void i_Load(const i_Load_S& load);
  void i_ApplyScripts();
  bool i_OnNavigating(const wxString& url, const wxString& target);
  void i_OnNewWindow(const wxString& url, const wxString& target);
  void i_OnLoaded(const wxString& url);
  void i_OnMessage(const wxString& text);
  void i_ParkView();
  bool i_AddMessageHandler(const wxString& name, bool& gone);
  bool i_ScriptWait(const std::function<bool(ZvWebView_V&)>& call, bool& gone);

  std::unique_ptr<ZvWebView_V> m_pView;
  bool m_bAnswerDue = false;      // a script call gave up waiting: its answer may still come
  int m_scriptWaits = 0;          // wx calls waiting for a script answer right now
  std::vector<wxString> m_expected; // the program's own loads whose navigation is still to come
  bool m_bLoaded = false;
  bool m_bScripts = true;
  bool m_bDeferred = false;      // the view comes at the first paint
  bool m_bViewAsked = false;     // ... and has been asked for
  bool m_bEditable = false;      // for a view still to come
  std::optional<i_Load_S> m_pendingLoad;
  NavigationHandler m_onNavigate;
  LoadedHandler m_onLoaded;
  wxString m_messageName;
  MessageHandler m_onMessage;
};
