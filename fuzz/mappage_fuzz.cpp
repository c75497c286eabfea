// mappage_fuzz.cpp: libFuzzer target for what the map page sends the program: the
// event fields, the six-field state text and the event dispatch (no project open, a
// browser that records nothing). The input is read as UTF-16LE units. Invariants: no
// field is empty and none holds ':'; a state either sets all six fields or none, and
// the options it gives stay in range. Any crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/map/GoogleMapView_C.h"
#include "app/map/MapPageOption.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

class NullBrowser_C final : public MapBrowser_V {
public:
    void Navigate(const std::string&) override {}
    bool RunScript(const std::string&) override { return true; }
    bool IsMapTabActive() const override { return true; }
    void GetClientSize(int& w, int& h) const override { w = h = 100; }
    bool SetPositionText(const std::u16string&) override { return true; }
    void ShowTip(const std::u16string&) override {}
    void HideTip() override {}
    void SetBusy(bool) override {}
};

class NullActions_C final : public MapPageActions_V {
public:
    bool EditPlacemark(qorvPOI_C*) override { return false; }
    bool EditDestination(qorvPOI_C*, int32_t) override { return false; }
    qorvPOI_C* AddDestination(const std::u16string&, const std::u16string&, double, double) override
    {
        return nullptr;
    }
    void RemoveDestination(qorvPOI_C*) override {}
    void CentreAreaMap(double lat, double lon, int32_t) override
    {
        Check(lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0);
    }
    void SetEarthMapType(bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    std::u16string text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

    for (const std::u16string& f : SplitPageFields(text))
        Check(!f.empty() && f.find(u':') == std::u16string::npos);

    MapPageState_S state;
    state.Parse(text);
    int set = 0;
    for (const std::u16string& f : state.m_fields)
        set += f.empty() ? 0 : 1;
    Check(set == 0 || set == 6);
    MapPageOption_S option;
    state.ApplyTo(option);
    Check(option.m_zoomLevel <= 20);
    Check(option.m_startLat >= -90.0 && option.m_startLat <= 90.0);

    static NullBrowser_C browser;
    static NullActions_C actions;
    static GoogleMapView_C view(&browser, &actions);
    view.SetStatusText(text);
    view.DispatchPageCommand(text);
    return 0;
}
