// ZvWebView_V.h: one web view as the browser wrapper (CWebBrowser2) drives it.  The
// WebKit implementation lives in a module of its own (webkit/, libzvwebkit.so) that is
// opened the first time a web view is made (ZvWebViewModule.h), so the program starts
// without loading WebKit.  Window layer; nothing but CWebBrowser2 and its tests use it.
#pragma once

#include <functional>

#include <wx/string.h>

class wxWindow;
class wxWebView;

// What the page tells its owner; each is called inside WebKit's callback.
struct ZvWebViewEvents_S {
  // A navigation is starting: false refuses it.
  std::function<bool(const wxString& url, const wxString& target)> navigating;
  std::function<void(const wxString& url, const wxString& target)> newWindow;
  std::function<void(const wxString& url)> loaded;
  std::function<void(const wxString& text)> message;
};

class ZvWebView_V
{
public:
  virtual ~ZvWebView_V() = default;

  // The view's window (a child of the parent it was made in) and the wx web view itself.
  virtual wxWindow* Window() = 0;
  virtual wxWebView* View() = 0;
  // Replaces the handlers; an empty set leaves the view deaf.
  virtual void Listen(ZvWebViewEvents_S events) = 0;

  virtual void LoadURL(const wxString& url) = 0;
  virtual void SetPage(const wxString& html, const wxString& baseUrl) = 0;
  virtual wxString GetCurrentURL() const = 0;
  // Both wait for the page's answer in a nested event loop (see CWebBrowser2).
  virtual bool AddScriptMessageHandler(const wxString& name) = 0;
  virtual bool RunScript(const wxString& javascript, wxString* result) = 0;
  virtual void SetEditable(bool on) = 0;
  virtual bool IsEditable() const = 0;
  // Page scripts on or off from the next load (scripts run with RunScript always run).
  virtual void EnableScripts(bool on) = 0;
};

// The module's one entry point: a view filling nothing yet, made in parent; null when no
// web view can be made (WebKit missing or failing).
extern "C" {
using ZvWebKitNewView_T = ZvWebView_V* (*)(wxWindow* parent);
}
#define ZV_WEBKIT_NEW_VIEW "ZvWebKitNewView"
