// ZvWebKitView.cpp: the web view over wxWebView (WebKitGTK), built as the module
// libzvwebkit.so: the only code that links wx's web view library and so WebKit.  The
// program opens it when it makes its first web view (ZvWebViewModule.cpp).  Page scripts
// are switched through WebKit's own settings object (GObject properties), so no WebKit
// header is needed.
#include "platform/ui/ZvWebView_V.h"

#include <dlfcn.h>

#include <glib-object.h>
#include <wx/webview.h>
#include <wx/weakref.h>

namespace
{

// WebKit's settings object of a view (a new reference; null when there is none).  The
// view's "settings" property cannot be read, so WebKit's own getter is looked up in
// the already loaded library.
GObject* SettingsOf(wxWebView* view)
{
  using Getter = GObject* (*)(void*);
  static const auto getter = reinterpret_cast<Getter>(dlsym(RTLD_DEFAULT, "webkit_web_view_get_settings"));
  void* native = view->GetNativeBackend();
  if (!getter || !native)
    return nullptr;
  GObject* settings = getter(native);
  return settings ? static_cast<GObject*>(g_object_ref(settings)) : nullptr;
}

class WebKitView_C final : public ZvWebView_V
{
public:
  explicit WebKitView_C(wxWebView* view) : m_view(view)
  {
    view->Bind(wxEVT_WEBVIEW_NAVIGATING, &WebKitView_C::i_OnNavigating, this);
    view->Bind(wxEVT_WEBVIEW_NEWWINDOW, &WebKitView_C::i_OnNewWindow, this);
    view->Bind(wxEVT_WEBVIEW_LOADED, &WebKitView_C::i_OnLoaded, this);
    view->Bind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WebKitView_C::i_OnMessage, this);
  }
  // The view may outlive this object (its window belongs to its parent): it is left deaf.
  ~WebKitView_C() override
  {
    if (!m_view)
      return;
    m_view->Unbind(wxEVT_WEBVIEW_NAVIGATING, &WebKitView_C::i_OnNavigating, this);
    m_view->Unbind(wxEVT_WEBVIEW_NEWWINDOW, &WebKitView_C::i_OnNewWindow, this);
    m_view->Unbind(wxEVT_WEBVIEW_LOADED, &WebKitView_C::i_OnLoaded, this);
    m_view->Unbind(wxEVT_WEBVIEW_SCRIPT_MESSAGE_RECEIVED, &WebKitView_C::i_OnMessage, this);
  }

  wxWindow* Window() override { return m_view; }
  wxWebView* View() override { return m_view; }
  void Listen(ZvWebViewEvents_S events) override { m_events = std::move(events); }

  void LoadURL(const wxString& url) override { m_view->LoadURL(url); }
  void SetPage(const wxString& html, const wxString& baseUrl) override { m_view->SetPage(html, baseUrl); }
  wxString GetCurrentURL() const override { return m_view->GetCurrentURL(); }
  bool AddScriptMessageHandler(const wxString& name) override { return m_view->AddScriptMessageHandler(name); }
  bool RunScript(const wxString& javascript, wxString* result) override { return m_view->RunScript(javascript, result); }
  void SetEditable(bool on) override { m_view->SetEditable(on); }
  bool IsEditable() const override { return m_view->IsEditable(); }
  void EnableScripts(bool on) override;

private:
  void i_OnNavigating(wxWebViewEvent& event)
  {
    if (m_events.navigating && !m_events.navigating(event.GetURL(), event.GetTarget()))
      event.Veto();
  }
  void i_OnNewWindow(wxWebViewEvent& event)
  {
    if (m_events.newWindow)
      m_events.newWindow(event.GetURL(), event.GetTarget());
  }
  void i_OnLoaded(wxWebViewEvent& event)
  {
    if (m_events.loaded)
      m_events.loaded(event.GetURL());
  }
  void i_OnMessage(wxWebViewEvent& event)
  {
    if (m_events.message)
      m_events.message(event.GetString());
  }

  wxWeakRef<wxWebView> m_view;
  ZvWebViewEvents_S m_events;
};

void WebKitView_C::EnableScripts(bool on)
{
  GObject* settings = SettingsOf(m_view);
  if (!settings)
    return;
  // "enable-javascript-markup" stops the page's own scripts but leaves RunScript
  // working; older WebKits only have the switch for both.
  const char* name = g_object_class_find_property(G_OBJECT_GET_CLASS(settings), "enable-javascript-markup")
                         ? "enable-javascript-markup"
                         : "enable-javascript";
  g_object_set(settings, name, on ? TRUE : FALSE, nullptr);
  g_object_unref(settings);
}

} // namespace

extern "C" __attribute__((visibility("default"))) ZvWebView_V* ZvWebKitNewView(wxWindow* parent)
{
  if (!wxWebView::IsBackendAvailable(wxWebViewBackendDefault))
    return nullptr;
  wxWebView* view = wxWebView::New(parent, wxID_ANY, "about:blank");
  if (!view)
    return nullptr;
  view->EnableContextMenu(false);
  return new WebKitView_C(view);
}
