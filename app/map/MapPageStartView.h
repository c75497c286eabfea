// MapPageStartView.h: where a map page opens. The area map's centre and zoom are a place
// to start from only while the area map shows the Earth: a picture without geo-reference
// lies on an image plane whose "degrees" are its pixels, and an area map that never had
// a view sits at 0, 0. Headless map layer; the live page (GoogleMapView_C) and the HTML
// export ask here; start-up installs the question to the area map window.
#pragma once

#include <cstdint>
#include <functional>

class ZoomProjection_C;

// Answers whether the area map shows the Earth now (a geo-referenced map at a size).
// An empty function removes the question again.
void SetAreaMapPlaceQuery(std::function<bool()> query);

// True when the projection's centre and level are a place on the Earth: it has been given
// a view (not its first 0, 0 at level 0) and the installed question, if any, says so.
bool AreaMapShowsPlace(const ZoomProjection_C& projection);

struct MapStartView_S {
    double m_lat = 0.0;
    double m_lon = 0.0;
    int32_t m_level = 2;
    // false: no centre to start from; the page shows its objects' box (centre 0, 0).
    bool m_place = false;
};

// The projection's centre and level when they are a place; otherwise centre 0, 0 at
// level 2, which the page script reads as "show the box of the tracks and placemarks"
// (the world when there is none).
MapStartView_S MapPageStartView(const ZoomProjection_C& projection);
