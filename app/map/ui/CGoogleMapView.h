// CGoogleMapView.h: the map page view, the main frame's "googleMap" page: the embedded
// browser (CWebBrowser2 in a CThinFrame) under the headless GoogleMapView_C, which it
// serves as MapBrowser_V (navigation, page calls, the tab's visibility, the frame's
// position field, the track point tip) and MapPageActions_V (the destination dialog,
// the area map, the track list's map type). Window layer of the map views (wx).
#pragma once

#include <functional>
#include <memory>

#include <wx/panel.h>
#include <wx/timer.h>

#include "app/map/GoogleMapView_C.h"
#include "app/shell/ui/CPane_V.h"

class CWebBrowser2;
class CXInfoTip;
struct BrowserNavigation_S;

// The placemark properties dialog (modal; true for OK), installed by its subsystem.
// Without one a placemark added on the page is kept as it is and edits do nothing.
extern std::function<bool(wxWindow* parent, qorvPOI_C* poi)> MapPagePlacemarkDialogHook;
// The destination dialog (modal, mode 0 existing or 1 new; true for OK), installed at
// start-up.
extern std::function<bool(wxWindow* parent, qorvPOI_C* poi, int mode)> MapPageDestinationDialogHook;
// The track list's map-type flag ("Earth" shown), installed by the track panes.
extern std::function<void(bool earth)> MapPageEarthTypeHook;

class CGoogleMapView : public wxPanel, public CPane_V, public MapBrowser_V, public MapPageActions_V {
public:
    explicit CGoogleMapView(wxWindow* parent);
    ~CGoogleMapView() override;

    // The view of the main frame (null before it is made and after it is gone).
    static CGoogleMapView* GetInstance();

    GoogleMapView_C& GetCore() { return *m_core; }
    CWebBrowser2* GetBrowser() const { return m_browser; }
    CXInfoTip* GetTip() const { return m_tip; }

    // CPane_V: the document shows the project again (forced rewrite).
    void RefreshIfActive() override;
    void ClearContents() override;

private:
    // MapBrowser_V
    void Navigate(const std::string& url) override;
    bool RunScript(const std::string& script) override;
    bool IsMapTabActive() const override;
    void GetClientSize(int& width, int& height) const override;
    bool SetPositionText(const std::u16string& text) override;
    void ShowTip(const std::u16string& text) override;
    void HideTip() override;
    void SetBusy(bool busy) override;
    void RunLater(std::function<void()> fn) override;
    // MapPageActions_V
    bool EditPlacemark(qorvPOI_C* poi) override;
    bool EditDestination(qorvPOI_C* poi, int32_t mode) override;
    qorvPOI_C* AddDestination(const std::u16string& name, const std::u16string& description, double lat,
                              double lon) override;
    void RemoveDestination(qorvPOI_C* poi) override;
    void CentreAreaMap(double lat, double lon, int32_t level) override;
    void SetEarthMapType(bool earth) override;

    void i_OnNavigation(const BrowserNavigation_S& nav);
    void i_OnPageShown(wxWindow* page);

    CWebBrowser2* m_browser = nullptr;
    CXInfoTip* m_tip = nullptr;
    // The tip's delay is kept here, so that a hidden tip still waiting never appears.
    wxTimer m_tipTimer;
    std::u16string m_tipText;
    std::unique_ptr<GoogleMapView_C> m_core;
    int m_busy = 0;
};

// The frame's factory of the page "googleMap", the page file writer, and the main
// frame's map page reload (the toolOptions and options dialog hook).
void RegisterGoogleMapPane();
void ReloadGoogleMapPage(bool force);
