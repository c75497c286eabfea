// CGoogleMapView.cpp: the map page view's window. Navigations the page asks for arrive
// refused and after WebKit's callback (CWebBrowser2), so the dialogs they open run
// outside WebKit; only "cmd:" events of the main frame of the page this view loaded
// are taken. Window layer of the map views (wx).
#include "app/map/ui/CGoogleMapView.h"

#include <wx/aui/aui.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/logger/DestMgr_C.h"
#include "app/logger/DestRecord_C.h"
#include "app/map/MapPageHook.h"
#include "app/map/MapPageStartView.h"
#include "app/map/ZoomProjection_C.h"
#include "app/map/ui/CMainAreaMapWnd.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CXInfoTip.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ui/CThinFrame.h"
#include "platform/ui/CWebBrowser2.h"

std::function<bool(wxWindow* parent, qorvPOI_C* poi)> MapPagePlacemarkDialogHook;
std::function<bool(wxWindow* parent, qorvPOI_C* poi, int mode)> MapPageDestinationDialogHook;
std::function<void(bool earth)> MapPageEarthTypeHook;

namespace {

constexpr int kBrowserId = 1069;
constexpr int kTipTimerId = 1070;
constexpr int kTipDelayMs = 500;
CGoogleMapView* g_view = nullptr;

wxString Wx(const std::u16string& text)
{
    return wxString::FromUTF8(SysUtf16ToUtf8(text).c_str());
}

std::u16string U16(const wxString& text)
{
    return SysUtf8ToUtf16(std::string(text.utf8_str()));
}

// The area map view that is the editor page now (the others are hidden views).
CMainAreaMapWnd* ActiveAreaMap()
{
    CMainFrame* frame = CMainFrame::Get();
    return frame ? dynamic_cast<CMainAreaMapWnd*>(frame->GetAreaMapView()) : nullptr;
}

// The view shows a geo-referenced map (not a picture on its own image plane).
bool ShowsGeoMap(CMainAreaMapWnd* map)
{
    const qorvMap_C* shown = map ? map->GetView().GetMapObject() : nullptr;
    return shown && shown->IsGeoReferenced();
}

// The area map's centre is a place on the Earth: a geo-referenced map, given a size.
// Without an area map the projection's own view decides.
bool AreaMapShowsEarth()
{
    CMainAreaMapWnd* map = ActiveAreaMap();
    return !map || (ShowsGeoMap(map) && !map->GetView().GetViewRect().IsEmpty());
}

}  // namespace

CGoogleMapView::CGoogleMapView(wxWindow* parent) : wxPanel(parent, wxID_ANY)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(sizer);
    m_browser = new CWebBrowser2();
    // WebKit starts once the page is on screen, after the main window first shows.
    if (m_browser->CreateDeferred(this, kBrowserId)) {
        sizer->Add(m_browser, 1, wxEXPAND);
        (new CThinFrame())->WrapWindow(m_browser);
    }
    m_browser->SetNavigationHandler([this](const BrowserNavigation_S& nav) { i_OnNavigation(nav); });
    m_browser->AddScriptMessageHandler("zvStatus", [this](const wxString& text) { m_core->SetStatusText(U16(text)); });
    m_tip = new CXInfoTip();
    m_tip->Create(this);
    m_tip->SetDelayMs(0);
    m_tipTimer.SetOwner(this, kTipTimerId);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_tip->ShowTip(Wx(m_tipText)); }, kTipTimerId);
    m_core = std::make_unique<GoogleMapView_C>(this, this);
    g_view = this;
    if (auto* tabs = dynamic_cast<wxAuiNotebook*>(parent)) {
        tabs->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, [this, tabs](wxAuiNotebookEvent& event) {
            event.Skip();
            if (event.GetSelection() >= 0)
                i_OnPageShown(tabs->GetPage(static_cast<size_t>(event.GetSelection())));
        });
    }
    m_core->ShowFirstPage();
}

CGoogleMapView::~CGoogleMapView()
{
    if (g_view == this)
        g_view = nullptr;
    m_tipTimer.Stop();
    m_core.reset();
    if (m_tip)
        m_tip->Destroy();
}

CGoogleMapView* CGoogleMapView::GetInstance()
{
    return g_view;
}

void CGoogleMapView::RefreshIfActive()
{
    m_core->RequestMapPage(true);
}

void CGoogleMapView::ClearContents()
{
    m_core->ShowFirstPage();
}

void CGoogleMapView::i_OnPageShown(wxWindow* page)
{
    if (page == this)
        m_core->OnSetFocus();
}

void CGoogleMapView::i_OnNavigation(const BrowserNavigation_S& nav)
{
    const std::u16string url = U16(nav.url);
    if (!GoogleMapView_C::IsPageCommand(url))
        return;  // an ordinary link of the page: refused, nothing else
    // Events only from the page itself: its main frame, the page this view loaded.
    if (!nav.target.empty() || nav.newWindow || m_core->GetPageUrl().empty() ||
        std::string(m_browser->GetCurrentURL().utf8_str()) != m_core->GetPageUrl())
        return;
    m_core->DispatchPageCommand(url);
}

// ---- MapBrowser_V ----

void CGoogleMapView::Navigate(const std::string& url)
{
    m_browser->Navigate(wxString::FromUTF8(url.c_str()));
}

bool CGoogleMapView::RunScript(const std::string& script)
{
    return m_browser->RunScript(wxString::FromUTF8(script.c_str()));
}

bool CGoogleMapView::IsMapTabActive() const
{
    auto* tabs = dynamic_cast<wxAuiNotebook*>(GetParent());
    if (!tabs)
        return true;
    const int selected = tabs->GetSelection();
    return selected >= 0 && tabs->GetPage(static_cast<size_t>(selected)) == this;
}

void CGoogleMapView::GetClientSize(int& width, int& height) const
{
    wxPanel::GetClientSize(&width, &height);
}

bool CGoogleMapView::SetPositionText(const std::u16string& text)
{
    CMainFrame* frame = CMainFrame::Get();
    if (!frame)
        return false;
    frame->SetLocationText(Wx(text));
    return true;
}

void CGoogleMapView::ShowTip(const std::u16string& text)
{
    m_tipText = text;
    m_tipTimer.StartOnce(kTipDelayMs);
}

void CGoogleMapView::HideTip()
{
    m_tipTimer.Stop();
    m_tip->Hide();
}

void CGoogleMapView::RunLater(std::function<void()> fn)
{
    CallAfter(std::move(fn));
}

void CGoogleMapView::SetBusy(bool busy)
{
    m_busy += busy ? 1 : -1;
    if (busy && m_busy == 1)
        wxBeginBusyCursor();
    else if (!busy && m_busy == 0)
        wxEndBusyCursor();
}

// ---- MapPageActions_V ----

bool CGoogleMapView::EditPlacemark(qorvPOI_C* poi)
{
    return MapPagePlacemarkDialogHook ? MapPagePlacemarkDialogHook(this, poi) : true;
}

bool CGoogleMapView::EditDestination(qorvPOI_C* poi, int32_t mode)
{
    return MapPageDestinationDialogHook && MapPageDestinationDialogHook(this, poi, mode);
}

qorvPOI_C* CGoogleMapView::AddDestination(const std::u16string& name, const std::u16string& description, double lat,
                                          double lon)
{
    DestMgr_C* dests = DestMgr_C::GetInstance();
    DestRecord_C* record = dests->AddDest(zqStrW_C(name.c_str()), dests->GetCategoryName(0), zqStrW_C(u""), 0,
                                          zqStrW_C(u""), zqStrW_C(description.c_str()), lat, lon);
    return record ? record->GetPlacemark() : nullptr;
}

void CGoogleMapView::RemoveDestination(qorvPOI_C* poi)
{
    DestMgr_C* dests = DestMgr_C::GetInstance();
    if (DestRecord_C* record = dests->FindByPlacemark(poi))
        dests->RemoveDest(record);
}

void CGoogleMapView::CentreAreaMap(double lat, double lon, int32_t level)
{
    // A picture without geo-reference has no place the page could give it.
    CMainAreaMapWnd* map = ActiveAreaMap();
    if (!ShowsGeoMap(map))
        return;
    const MapRect_S r = map->GetClientRect();
    map->GetView().GetProjection()->SetView(lon, lat, level, r.Width(), r.Height());
    map->Invalidate(false);
}

void CGoogleMapView::SetEarthMapType(bool earth)
{
    if (MapPageEarthTypeHook && CMainFrame::Get())
        MapPageEarthTypeHook(earth);
}

// ---- Start-up ----

void RegisterGoogleMapPane()
{
    InstallMapPageDataHook();
    SetAreaMapPlaceQuery(AreaMapShowsEarth);
    RegisterPaneFactory(kPaneGoogleMap, [](wxWindow* parent) -> wxWindow* { return new CGoogleMapView(parent); });
}

void ReloadGoogleMapPage(bool force)
{
    if (CGoogleMapView* view = CGoogleMapView::GetInstance())
        view->GetCore().RequestMapPage(force);
}
