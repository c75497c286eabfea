// CWebBrowser2.cpp: the embedded web browser (CWebBrowser2.h) over a web view of the
// WebKit module (ZvWebView_V).
#include "platform/ui/CWebBrowser2.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/time.h>
#include <wx/weakref.h>

#include "platform/MhtArchive.h"
#include "platform/PercentText.h"
#include "platform/ui/ZvWebView_V.h"
#include "platform/ui/ZvWebViewModule.h"

namespace
{

// The same address, once percent-decoded and without a trailing '/' (WebKit may encode
// or complete an address it was given).
bool SameAddress(const wxString& a, const wxString& b)
{
  auto plain = [](const wxString& url) {
    std::string text = ZvText::PercentDecode(std::string(url.utf8_str()), false);
    if (!text.empty() && text.back() == '/')
      text.pop_back();
    return text;
  };
  return a == b || plain(a) == plain(b);
}

// wx waits this long for WebKit's answer to a script call, then gives up.
constexpr long kScriptWaitMs = 10000;

// The hidden window that holds views whose browser went while a script answer was due.
// It keeps no program running: closing the last real window ends the event loop, and
// the program's own close of every window leaves it (and its views) until exit.
class ParkingFrame_C final : public wxFrame
{
public:
  ParkingFrame_C() : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(1, 1), wxFRAME_NO_TASKBAR)
  {
    Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent&) {});
  }
  bool ShouldPreventAppExit() const override { return false; }
};

wxFrame*& ParkingFrame()
{
  static wxFrame* frame = nullptr;
  return frame;
}

// The parked views' objects: one may still be inside its script call.
std::vector<std::unique_ptr<ZvWebView_V>>& ParkedViews()
{
  static std::vector<std::unique_ptr<ZvWebView_V>> views;
  return views;
}

} // namespace

CWebBrowser2::CWebBrowser2() = default;

CWebBrowser2::~CWebBrowser2()
{
  // A view asked for at the first paint must not come while the window's bases are
  // being torn down (their teardown may dispatch pending events).
  DeletePendingEvents();
  if (m_pView && (m_bAnswerDue || m_scriptWaits > 0))
    i_ParkView();
}

// WebKit delivers a late script answer into the view it was asked of: a view that gave
// up waiting outlives its browser, hidden and deaf, until the program ends.
void CWebBrowser2::i_ParkView()
{
  wxFrame*& parking = ParkingFrame();
  if (!parking)
    parking = new ParkingFrame_C;
  m_pView->Listen({});
  wxWindow* view = m_pView->Window();
  if (GetSizer())
    GetSizer()->Detach(view);
  view->Hide();
  view->Reparent(parking);
  ParkedViews().push_back(std::move(m_pView));
}

void CWebBrowser2::ReleaseParkedViews()
{
  ParkedViews().clear();
  wxFrame*& parking = ParkingFrame();
  delete parking;
  parking = nullptr;
}

bool CWebBrowser2::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
  if (!wxPanel::Create(parent, id, pos, size, wxBORDER_NONE))
    return false;
  return CreateView();
}

bool CWebBrowser2::CreateDeferred(wxWindow* parent, wxWindowID id)
{
  if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE))
    return false;
  if (!ZvWebViewModuleFound())
    return false;
  m_bDeferred = true;
  Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
    wxPaintDC dc(this);
    i_OnFirstPaint();
  });
  return true;
}

// The page is on screen: the view comes once this paint is over, so the window shows
// before WebKit starts.
void CWebBrowser2::i_OnFirstPaint()
{
  if (m_pView || m_bViewAsked)
    return;
  m_bViewAsked = true;
  CallAfter([this] { CreateView(); });
}

bool CWebBrowser2::CreateView()
{
  if (m_pView)
    return true;
  // A window on its way out (its frame closed after the first paint) starts no WebKit.
  // A closed frame is only scheduled for deletion, which comes after the pending events:
  // the view asked at the first paint would otherwise start WebKit's processes and wait
  // for their answers in the middle of the program's exit.
  wxWindow* top = wxGetTopLevelParent(this);
  if (IsBeingDeleted() || (top && (top->IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(top)))))
    return false;
  m_expected.push_back("about:blank");
  m_pView = ZvNewWebView(this);
  if (!m_pView) {
    m_expected.clear();
    return false;
  }
  auto* fill = new wxBoxSizer(wxVERTICAL);
  fill->Add(m_pView->Window(), 1, wxEXPAND);
  SetSizer(fill);
  ZvWebViewEvents_S events;
  events.navigating = [this](const wxString& url, const wxString& target) { return i_OnNavigating(url, target); };
  events.newWindow = [this](const wxString& url, const wxString& target) { i_OnNewWindow(url, target); };
  events.loaded = [this](const wxString& url) { i_OnLoaded(url); };
  events.message = [this](const wxString& text) { i_OnMessage(text); };
  m_pView->Listen(std::move(events));
  if (!m_bDeferred)
    return true;
  // What was asked while there was no view.
  Layout();
  bool gone = false;
  if (!m_messageName.empty() && !i_AddMessageHandler(m_messageName, gone)) {
    if (gone)
      return false;
    m_messageName.clear();
    m_onMessage = nullptr;
  }
  i_ApplyScripts();
  if (m_bEditable)
    m_pView->SetEditable(true);
  if (m_pendingLoad) {
    const i_Load_S load = *m_pendingLoad;
    m_pendingLoad.reset();
    i_Load(load);
  }
  return true;
}

void CWebBrowser2::i_Load(const i_Load_S& load)
{
  m_bLoaded = false;
  if (!m_pView) {
    if (m_bDeferred)
      m_pendingLoad = load; // only the last one matters to a page not yet shown
    return;
  }
  if (load.html) {
    m_expected.push_back(load.baseUrl);
    m_pView->SetPage(load.text, load.baseUrl);
  } else {
    m_expected.push_back(load.text);
    m_pView->LoadURL(load.text);
  }
}

void CWebBrowser2::Navigate(const wxString& url)
{
  i_Load({false, url, wxString()});
}

void CWebBrowser2::LoadFile(const std::filesystem::path& path)
{
  Navigate(FileUrl(path));
}

void CWebBrowser2::LoadHtml(const wxString& html, const wxString& baseUrl)
{
  i_Load({true, html, baseUrl});
}

wxString CWebBrowser2::FileUrl(const std::filesystem::path& path)
{
  return wxString::FromUTF8("file://" + ZvMht::PercentEncode(path.string(), "/"));
}

wxString CWebBrowser2::GetCurrentURL() const
{
  return m_pView ? m_pView->GetCurrentURL() : wxString();
}

bool CWebBrowser2::AddScriptMessageHandler(const wxString& name, MessageHandler handler)
{
  if (!m_messageName.empty() || name.empty() || (!m_pView && !m_bDeferred))
    return false;
  // A deferred view gets the handler when it is made.
  bool gone = false;
  if (m_pView && !i_AddMessageHandler(name, gone))
    return false;
  m_messageName = name;
  m_onMessage = std::move(handler);
  return true;
}

// wx adds a message handler by running a script on the page and waiting for its answer
// (the handler's own result does not tell whether that wait gave up).
bool CWebBrowser2::i_AddMessageHandler(const wxString& name, bool& gone)
{
  return i_ScriptWait([&](ZvWebView_V& view) { return view.AddScriptMessageHandler(name); }, gone);
}

// wx waits for a script's answer in a nested event loop, and WebKit delivers the answer
// to the view it was asked of, however late.  An event handled in that loop may destroy
// this browser: its view is then parked, not destroyed, and gone is set.  A wait that
// gave up leaves its answer due.
bool CWebBrowser2::i_ScriptWait(const std::function<bool(ZvWebView_V&)>& call, bool& gone)
{
  const wxWeakRef<CWebBrowser2> self(this);
  ZvWebView_V& view = *m_pView;
  ++m_scriptWaits;
  const wxLongLong started = wxGetLocalTimeMillis();
  const bool ok = call(view);
  gone = !self;
  if (gone)
    return false;
  --m_scriptWaits;
  if (wxGetLocalTimeMillis() - started >= kScriptWaitMs)
    m_bAnswerDue = true;
  return ok;
}

bool CWebBrowser2::RunScript(const wxString& javascript, wxString* result)
{
  if (!m_pView || !m_bLoaded)
    return false;
  wxLogNull quiet;  // a failed script is the caller's answer, not a message box
  bool gone = false;
  return i_ScriptWait([&](ZvWebView_V& view) { return view.RunScript(javascript, result); }, gone);
}

void CWebBrowser2::SetEditable(bool on)
{
  m_bEditable = on;
  if (m_pView)
    m_pView->SetEditable(on);
}

bool CWebBrowser2::IsEditable() const
{
  return m_pView ? m_pView->IsEditable() : m_bEditable;
}

void CWebBrowser2::EnableJavaScript(bool on)
{
  m_bScripts = on;
  i_ApplyScripts();
}

void CWebBrowser2::i_ApplyScripts()
{
  if (m_pView)
    m_pView->EnableScripts(m_bScripts);
}

bool CWebBrowser2::i_OnNavigating(const wxString& url, const wxString& target)
{
  for (std::size_t i = 0; i < m_expected.size(); ++i) {
    if (SameAddress(url, m_expected[i])) {
      m_expected.erase(m_expected.begin(), m_expected.begin() + long(i) + 1);
      m_bLoaded = false;
      return true;
    }
  }
  BrowserNavigation_S nav{url, target, false};
  CallAfter([this, nav] {
    if (m_onNavigate)
      m_onNavigate(nav);
  });
  return false;
}

void CWebBrowser2::i_OnNewWindow(const wxString& url, const wxString& target)
{
  BrowserNavigation_S nav{url, target, true};
  CallAfter([this, nav] {
    if (m_onNavigate)
      m_onNavigate(nav);
  });
}

void CWebBrowser2::i_OnLoaded(const wxString& url)
{
  if (!m_expected.empty())
    return;  // an earlier load ending before the program's own has started
  m_bLoaded = true;
  CallAfter([this, url] {
    if (m_onLoaded)
      m_onLoaded(url);
  });
}

void CWebBrowser2::i_OnMessage(const wxString& text)
{
  // The toolkit does not always name the handler a message came to: with one handler
  // per browser every message is that handler's.
  CallAfter([this, text] {
    if (m_onMessage)
      m_onMessage(text);
  });
}

wxWebView* CWebBrowser2::GetWebView() const
{
  return m_pView ? m_pView->View() : nullptr;
}
