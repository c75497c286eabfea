// MapPageStartView.cpp: where a map page opens (MapPageStartView.h). Headless map layer.
#include "app/map/MapPageStartView.h"

#include <utility>

#include "app/map/ZoomProjection_C.h"

namespace {

// A function-local static exists before its first use, and this one question is shared by every
// caller in the process.
std::function<bool()>& Query()
{
    static std::function<bool()> query;
    return query;
}

}  // namespace

void SetAreaMapPlaceQuery(std::function<bool()> query)
{
    Query() = std::move(query);
}

bool AreaMapShowsPlace(const ZoomProjection_C& projection)
{
    const bool neverSet =
        projection.GetCenterLat() == 0.0 && projection.GetCenterLon() == 0.0 && projection.GetLevel() == 0;
    // A projection at exactly 0, 0 on level 0 counts as never given a view, even if that spot was
    // really chosen.
    if (neverSet)
        return false;
    const std::function<bool()>& query = Query();
    // With no question installed, the centre is taken as a place.
    return !query || query();
}

MapStartView_S MapPageStartView(const ZoomProjection_C& projection)
{
    MapStartView_S view;
    if (!AreaMapShowsPlace(projection))
        return view;
    view.m_lat = projection.GetCenterLat();
    view.m_lon = projection.GetCenterLon();
    view.m_level = projection.GetLevel();
    view.m_place = true;
    return view;
}
