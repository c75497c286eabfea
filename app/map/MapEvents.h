// MapEvents.h: the bus records the area map reads for event 7 (placemark selected) and
// event 13 (a position to show, from the track panes and the photo views).  Headless map
// layer; senders fill them on their stack for the length of the broadcast.
#pragma once

#include <cstdint>

class qorvPOI_C;
class qorvWayPoint_C;

struct PlacemarkSelectedMsg_S {
  qorvPOI_C* m_placemark = nullptr;
  uint8_t m_flag = 0;
};

struct CursorPosMsg_S {
  qorvWayPoint_C* m_wayPoint = nullptr;
  double m_lon = 0.0;
  double m_lat = 0.0;
};
