// TrackProperties.h: the texts of the track list's property table for one track: name,
// start and end time in the display zone, duration and total distance. Headless; the
// track list page shows them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class qorvLine_C;

// The string id of a row's header: 232, 233, 234, 247, 235.
uint32_t TrackPropertyLabelId(int row);
// The five values (all empty without a track). The duration is "h:mm:ss", 0 when a time
// is missing or the track ends before it starts; the distance "%s %s" in the unit system.
std::vector<std::u16string> TrackPropertyValues(qorvLine_C* line, int unitSystem);
