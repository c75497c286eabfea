// GoogleMapView_C.h: the map page view without its window: writes the project's page
// and sends the browser to it, defers rewrites, selections and zoom changes while the
// tab is hidden, reacts to the notification bus with page calls, and dispatches the
// page's "cmd" events. Headless map layer; CGoogleMapView (ui/) owns one and supplies
// the browser through MapBrowser_V, the dialogs through MapPageActions_V.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/map/MapPageOption.h"

class CPhoto;
class PrjDB_C;
class ZoomProjection_C;
class qorvLine_C;
class qorvObject_C;
class qorvPOI_C;

// What the view needs of the embedded browser and the window around it.
class MapBrowser_V {
public:
    virtual ~MapBrowser_V() = default;
    // Sends the browser to a file:// address or about:blank.
    virtual void Navigate(const std::string& url) = 0;
    // Runs script text in the loaded page; false when it could not run.
    virtual bool RunScript(const std::string& script) = 0;
    // The view's tab is selected, or the view has no tab container.
    virtual bool IsMapTabActive() const = 0;
    virtual void GetClientSize(int& width, int& height) const = 0;
    // The main window's status pane of the map position; false when there is none.
    virtual bool SetPositionText(const std::u16string& text) = 0;
    // The track point tip at the mouse cursor, after the tip's delay.
    virtual void ShowTip(const std::u16string& text) = 0;
    // Hides the tip, and one still waiting for its delay never appears.
    virtual void HideTip() = 0;
    // The wait cursor during a page rewrite.
    virtual void SetBusy(bool busy) = 0;
    // Runs fn once the event being handled now is over (the window posts it to its event
    // queue); without an event loop it runs at once.
    virtual void RunLater(std::function<void()> fn) { fn(); }
};

// The windows and services that page events open or reach.
class MapPageActions_V {
public:
    virtual ~MapPageActions_V() = default;
    // The placemark properties dialog, modal; true for OK.
    virtual bool EditPlacemark(qorvPOI_C* poi) = 0;
    // The destination dialog, modal, in mode 0 (existing) or 1 (new); true for OK.
    virtual bool EditDestination(qorvPOI_C* poi, int32_t mode) = 0;
    // A new destination of category 0; its placemark, or null when none was made.
    virtual qorvPOI_C* AddDestination(const std::u16string& name, const std::u16string& description, double lat,
                                      double lon) = 0;
    virtual void RemoveDestination(qorvPOI_C* poi) = 0;
    // Centres the area map view on the position at that level.
    virtual void CentreAreaMap(double lat, double lon, int32_t level) = 0;
    // The track list's map-type flag (the page shows "Earth").
    virtual void SetEarthMapType(bool earth) = 0;
};

// Bus event 17: the playback shows or closes a photo.
struct PhotoPopupMsg_S {
    uint8_t m_show = 0;
    CPhoto* m_photo = nullptr;
};

inline constexpr int32_t kMapPageFileCount = 5;

class GoogleMapView_C {
public:
    // Registers on the notification bus; neither pointer is owned.
    GoogleMapView_C(MapBrowser_V* browser, MapPageActions_V* actions);
    ~GoogleMapView_C();
    GoogleMapView_C(const GoogleMapView_C&) = delete;
    GoogleMapView_C& operator=(const GoogleMapView_C&) = delete;

    // The start page installed with the program, or about:blank.
    void ShowFirstPage();
    // Writes the page for the open project and navigates to it; hidden and not forced:
    // only records the request (the last state text wins). state null: not called by reload.
    void LoadMapPage(bool force, const std::u16string* state);
    // The rewrite the bus and the document ask for: the requests made while one event is
    // handled give one page (forced when any was), written once that event is over. When
    // the shown page was asked for its state in the same event (appReload), the page's
    // answer (RefreshStatus) writes it instead, so the user's centre and zoom stay.
    void RequestMapPage(bool force);
    // The tab got the focus: a pending rewrite, the zoom and the remembered selection.
    void OnSetFocus();

    // ---- Page events ----
    // True for a navigation the view must veto (its first field is exactly "cmd").
    static bool IsPageCommand(std::u16string_view url);
    // Dispatches a vetoed "cmd" navigation; true when a handler took it.
    bool DispatchPageCommand(std::u16string_view url);
    // The event text the page posts before navigating (the browser's status text).
    void SetStatusText(std::u16string text) { m_statusText = std::move(text); }
    // The address of the page the view sent the browser to last ("" before the first).
    const std::string& GetPageUrl() const { return m_pageUrl; }

    // ---- Page calls ----
    void JsSelectPOI(qorvPOI_C* poi, bool force);
    void JsSelectLine(qorvLine_C* line, bool force);
    void JsZoomTo(double lat, double lon, int32_t level, bool force);
    void JsPosition(double lon, double lat);
    void JsUpdatePoiInfoWindow(qorvPOI_C* poi);
    void JsAddPOI(qorvPOI_C* poi);
    void JsEditPOI(qorvPOI_C* poi);
    void JsDelPOI(int32_t id);
    void JsAddLine(qorvLine_C* line);
    void JsEditLine(qorvLine_C* line);
    void JsDelLine(int32_t id);
    void JsPhotoShow(bool show, CPhoto* photo);
    void JsAppReload();

    // ---- State, for the window and tests ----
    int32_t GetListenerId() const { return m_listenerId; }
    bool IsReloadPending() const { return m_reloadPending; }
    const std::u16string& GetPendingState() const { return m_pendingState; }
    bool IsMapPageShown() const { return m_mapPageShown; }
    qorvPOI_C* GetRememberedPOI() const { return m_rememberedPOI; }
    qorvLine_C* GetRememberedLine() const { return m_rememberedLine; }
    // The options of the last page written.
    const MapPageOption_S& GetLastOptions() const { return m_lastOptions; }

private:
    static int32_t i_OnBus(int32_t sender, int32_t code, void* data, void* user);
    void i_OnNotify(int32_t code, void* data);
    void i_Reload();
    bool i_Call(const char* function, const std::vector<std::u16string>& args);
    void i_PostFlush();
    void i_FlushMapPage();
    void i_CallMarker(const char* function, qorvPOI_C* poi);
    void i_CallLine(const char* function, qorvLine_C* line);
    bool i_Visible() const;
    void i_Navigate(const std::string& url);

    bool i_MapMouseMove(const std::vector<std::u16string>& f);
    bool i_BalloonShown(const std::vector<std::u16string>& f);
    bool i_MapTypeChanged(const std::vector<std::u16string>& f);
    bool i_SelectObject(const std::vector<std::u16string>& f);
    bool i_ZoomTo(const std::vector<std::u16string>& f);
    bool i_RefreshStatus(const std::vector<std::u16string>& f);
    bool i_EditObject(const std::vector<std::u16string>& f, bool dest);
    bool i_UserAdd(bool dest);

    MapBrowser_V* m_pBrowser;
    MapPageActions_V* m_pActions;
    ZoomProjection_C* m_pProjection;
    bool m_reloadPending = false;
    std::u16string m_pendingState;
    qorvPOI_C* m_rememberedPOI = nullptr;
    qorvLine_C* m_rememberedLine = nullptr;
    bool m_mapPageShown = false;
    std::u16string m_statusText;
    std::string m_pageUrl;
    // The page shows a balloon (or its own menu): no track point tip meanwhile.
    bool m_balloonShown = false;
    int32_t m_listenerId = 0;
    MapPageOption_S m_lastOptions;
    // RequestMapPage: a rewrite asked for (and forced), its flush posted, the page asked
    // for its state.
    bool m_requested = false;
    bool m_requestForced = false;
    bool m_flushPosted = false;
    bool m_pageAsked = false;
    // A flush that ran while the page was being asked held its rewrite back (forced).
    bool m_heldBack = false;
    bool m_heldForced = false;
    // Page calls running now; a flush that came during one waits for its end.
    int32_t m_scriptDepth = 0;
    bool m_flushAfterScript = false;
};

// The area map view changed its centre or zoom: the map page view follows (not forced).
void FollowAreaMapView(const ZoomProjection_C& projection);

// A script call "name(arg, ...)" guarded against a page without that function; each
// argument is a double-quoted script string keeping every character.
std::string MapPageCallText(const char* function, const std::vector<std::u16string>& args);
// The page file of counter value n in the folder: "<folder>/GoogleMapTempFile<n>.htm".
std::string MapPageFileName(const std::string& folder, int32_t n);
// Takes the process-wide page file counter's value and advances it (0 to 4 in turn).
int32_t NextMapPageFileIndex();
