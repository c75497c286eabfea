// TrackProperties.cpp: the property table's texts of a track.
#include "app/tracks/TrackProperties.h"

#include <cstdio>

#include "app/tracks/DisplayTime.h"
#include "base/util/UnitConv_C.h"
#include "projdb/track/qorvLine_C.h"

uint32_t TrackPropertyLabelId(int row)
{
  static const uint32_t ids[] = {232, 233, 234, 247, 235};
  // Rows outside 0 to 4 give id 0 instead of reading past the table.
  return row >= 0 && row < 5 ? ids[row] : 0;
}

std::vector<std::u16string> TrackPropertyValues(qorvLine_C* line, int unitSystem)
{
  std::vector<std::u16string> v(5);
  if (!line)
    return v;
  v[0] = line->GetName() ? line->GetName() : u"";
  zqTime_S start, end;
  // Both getters run up front; each reports whether its time exists, and a missing time leaves
  // that row's text empty.
  const bool hasStart = line->GetStartTime(start), hasEnd = line->GetEndTime(end);
  auto when = [](zqTime_S t) {
    return FormatLocalDateText(t).Std() + u" " + FormatTimeInDisplayZone(t).Std();
  };
  if (hasStart)
    v[1] = when(start);
  if (hasEnd)
    v[2] = when(end);
  long long seconds = 0;
  // A count of 0 counts as missing. The span divided by 10,000,000 gives whole seconds: a
  // 90-minute track gives 5400, printed "1:30:00".
  if (hasStart && hasEnd && start.GetCount() != 0 && end.GetCount() != 0 && end.GetCount() > start.GetCount())
    seconds = static_cast<long long>((end.GetCount() - start.GetCount()) / 10000000);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
  v[3] = std::u16string(buf, buf + std::char_traits<char>::length(buf));
  UnitConv_C& conv = UnitConv_C::GetInstance();
  // The converter is a shared instance, so the unit system is set on each call before formatting
  // and stays set afterwards.
  conv.SetUnitSystem(unitSystem);
  zqStrW_C value, unit;
  conv.FormatDistance(line->GetTotalDistance(), value, unit, false);
  v[4] = value.Std() + u" " + unit.Std();
  return v;
}
