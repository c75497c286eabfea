// LogToTracks.cpp: log points to lines, waypoints and push-to-log placemarks (see
// LogToTracks.h). Headless logger layer. The loop keeps only local state; the object
// model writes every row inside the project's open transaction, and the commit at the
// end makes the whole run land at once.
#include "app/logger/LogToTracks.h"

#include <algorithm>

#include "app/logger/LogPointList_C.h"
#include "app/logger/LogProgress_S.h"
#include "base/zqSys/zqStrW_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace
{

constexpr TrackColor_S kPalette[10] = {
    {85, 0, 255, 255},  {255, 0, 127, 255},  {85, 85, 0, 255},  {170, 85, 255, 255}, {0, 170, 127, 255},
    {170, 170, 0, 255}, {85, 255, 255, 255}, {255, 255, 127, 255}, {85, 0, 0, 255},  {0, 85, 127, 255},
};

constexpr int64_t kTicksPerMinute = 60LL * 10000000LL;
constexpr int64_t kAutoKeepTicks = 20 * kTicksPerMinute;
constexpr int64_t kAutoBreakTicks = 5 * 60 * kTicksPerMinute;
constexpr double kAutoBreakKm = 1.0;

qorvType_C* i_PlaceMarkType(PrjDB_C* prj)
{
  zqPtrList_C types;
  prj->ListTypes(types, nullptr);
  for (void* data : types) {
    auto* type = static_cast<qorvObject_C*>(data)->As<qorvType_C>();
    if (type && type->GetTargetType() == 9 && type->GetName() &&
        std::u16string_view(type->GetName()) == u"Place Mark")
      return type;
  }
  return PrjDB_C::AddType(prj, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
}

// Loop state of one run.
struct Run_S {
  Run_S(PrjDB_C* p, qorvType_C* t, const char* n, int32_t s, const LogProgress_S& r)
      : prj(p), parent(t), prefix(n), separate(s), progress(r)
  {
  }

  PrjDB_C* prj;
  qorvType_C* parent;
  const char* prefix;
  int32_t separate;
  const LogProgress_S& progress;
  int32_t lineCount = 0;
  zqPtrList_C lines;         // this run's lines, in order
  qorvLine_C* line = nullptr;
  qorvWayPoint_C* lastWayPoint = nullptr;
  zqTime_S lastTime;
  GeoPoint_S lastPos;
  int32_t lastReported = 0;
  int32_t used = 0;
};

void i_PointName(const LogPoint_S& p, zqStrW_C& name)
{
  name.Format(u"Lat:%f, Lon:%f, Ele:%f", p.m_lat, p.m_lon, static_cast<double>(p.m_height));
}

// Starts a new line; the result code, 0 to go on.
int32_t i_StartLine(Run_S& run, zqTime_S time, int32_t position)
{
  if (run.line)
    run.line->ComputeWayPointLevels();
  zqStrW_C name;
  FormatTrackName(run.prefix, time, name);
  qorvLine_C* line = CreateTrackLine(run.prj, run.parent, name.GetText(), time, run.lineCount);
  if (!line)
    return kTracksLineRefused;
  run.line = line;
  run.lastWayPoint = nullptr;
  run.lines.AddTail(line);
  run.lastReported = position;
  return run.progress.Report(position, kProgressBuildTracks, run.lineCount) ? 0 : kTracksCancelled;
}

// One point of the log; the result code, 0 to go on.
int32_t i_TakePoint(Run_S& run, const LogPointList_C& points, int32_t j, int32_t position)
{
  const LogPoint_S& p = points.At(j);
  zqTime_S time;
  if (p.m_time == 0 || p.m_speed < 0.0f || !p.GetFileTime(time))
    return 0;
  ++run.used;
  const bool waypointMark = p.m_waypointMark != 0;
  const bool button = p.m_button != 0 && (j == 0 || points.At(j - 1).m_button == 0);
  const GeoPoint_S pos(p.m_lon, p.m_lat, p.m_height);
  if (!waypointMark && (!run.line || IsTrackBreak(run.lastTime, run.lastPos, time, pos, run.separate))) {
    if (const int32_t code = i_StartLine(run, time, position))
      return code;
  }
  if (position - run.lastReported >= 5) {
    run.lastReported = position;
    if (!run.progress.Report(position, kProgressBuildTracks, run.lineCount))
      return kTracksCancelled;
  }
  zqStrW_C name;
  if (waypointMark) {
    i_PointName(p, name);
    CreatePushLogPOI(run.prj, name.GetText(), nullptr, pos, &time);
    return 0;
  }
  qorvWayPoint_C* wp = CreateTrackWayPoint(run.prj, run.line, pos, time, p.m_speed, run.lastWayPoint);
  if (wp)
    run.lastWayPoint = wp;
  if (button) {
    i_PointName(p, name);
    CreatePushLogPOI(run.prj, name.GetText(), wp, pos, &time);
  }
  run.lastTime = time;
  run.lastPos = pos;
  return 0;
}

} // namespace

TrackColor_S TrackPaletteColor(int32_t lineCount)
{
  const int32_t i = lineCount % 10;
  return kPalette[i < 0 ? i + 10 : i];
}

qorvLine_C* CreateTrackLine(PrjDB_C* prj, qorvType_C* parent, const char16_t* name, zqTime_S time,
                            int32_t& lineCount)
{
  if (!prj || !parent || !name)
    return nullptr;
  qorvLine_C* line = CreateLineObject(prj, name, parent, nullptr, nullptr);
  if (!line)
    return nullptr;
  qorvVStyle_C* style = CreateObjectVStyle(prj, line);
  if (!style) {
    DeleteLineTree(line, true);
    return nullptr;
  }
  const TrackColor_S c = TrackPaletteColor(lineCount);
  style->SetFColor(c.r, c.g, c.b, c.a);
  style->SetWidth(kTrackLineWidth);
  style->SetPattern(0);
  line->SetStartTime(time);
  ++lineCount;
  return line;
}

qorvWayPoint_C* CreateTrackWayPoint(PrjDB_C* prj, qorvLine_C* line, const GeoPoint_S& pos, zqTime_S time,
                                    double speed, qorvWayPoint_C* pred)
{
  if (!prj || !line)
    return nullptr;
  return CreateWayPointInLineWithLog(prj, line, IntPoint_S(), pos, nullptr, pred, time, speed);
}

qorvPOI_C* CreatePushLogPOI(PrjDB_C* prj, const char16_t* name, qorvWayPoint_C* wayPoint, const GeoPoint_S& pos,
                            const zqTime_S* time)
{
  if (!prj || !prj->IsOpen() || !name)
    return nullptr;
  qorvType_C* type = i_PlaceMarkType(prj);
  if (!type)
    return nullptr;
  qorvPOI_C* poi = CreatePOIObject(prj, name, type, IntPoint_S(), pos, nullptr, false);
  if (!poi)
    return nullptr;
  if (wayPoint) {
    if (qorvLine_C* line = wayPoint->GetLine())
      PrjDB_C::AddVPAtWayPoint(prj, nullptr, nullptr, line, poi, wayPoint);
  }
  if (qorvVStyle_C* style = CreateObjectVStyle(prj, poi))
    style->SetIconName(kPushLogIcon);
  if (time)
    poi->SetTime(*time);
  return poi;
}

void DeleteNewLines(zqPtrList_C& lines)
{
  while (void* data = lines.PopHead())
    DeleteLineTree(static_cast<qorvLine_C*>(data), true);
}

bool IsTrackBreak(zqTime_S lastTime, const GeoPoint_S& lastPos, zqTime_S time, const GeoPoint_S& pos,
                  int32_t separateMinutes)
{
  if (time.GetCount() < lastTime.GetCount())
    return true;
  const auto gap = static_cast<int64_t>(time.GetCount() - lastTime.GetCount());
  if (separateMinutes >= 1)
    return gap > int64_t{separateMinutes} * kTicksPerMinute;
  if (gap <= kAutoKeepTicks)
    return false;
  if (gap > kAutoBreakTicks)
    return true;
  const double km = GeoDistanceKm(static_cast<float>(lastPos.m_lon), static_cast<float>(lastPos.m_lat),
                                  static_cast<float>(pos.m_lon), static_cast<float>(pos.m_lat));
  return km >= kAutoBreakKm;
}

void FormatTrackName(const char* namePrefix, zqTime_S time, zqStrW_C& out)
{
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!time.GetLocalFields(year, month, day, hour, minute, second))
    time.GetUtcFields(year, month, day, hour, minute, second, 0);
  if (namePrefix && *namePrefix) {
    const zqStrW_C prefix = zqStrW_C::FromUtf8(namePrefix);
    out.Format(u"%s%d/%02d/%02d_%02d:%02d", prefix.GetText(), year, month, day, hour, minute);
  } else {
    out.Format(u"Track%d/%02d/%02d_%02d:%02d", year, month, day, hour, minute);
  }
}

int32_t BuildTracks(PrjDB_C* prj, qorvType_C* parent, const LogPointList_C& points, const char* namePrefix,
                    zqPtrList_C& newLines, int32_t separateMinutes, const LogProgress_S& progress)
{
  if (!prj || !prj->IsOpen())
    return kTracksLineRefused;
  Run_S run(prj, parent, namePrefix, separateMinutes, progress);
  zqPtrList_C existing;
  run.lineCount = prj->ListLines(existing, nullptr, true);
  const int32_t count = points.GetCount();
  const int32_t start = progress.m_current;
  const int32_t end = progress.m_end;
  const double step = count > 0 ? static_cast<double>(end - start) / count : 0.0;
  run.lastReported = start;
  int32_t code = 0;
  for (int32_t j = 0; j < count && code == 0; ++j) {
    const int32_t position = std::min(start + static_cast<int32_t>((j + 1) * step), end - 1);
    code = i_TakePoint(run, points, j, position);
  }
  if (run.used == 0) {
    code = kTracksNoData;
  } else if (code != 0) {
    DeleteNewLines(run.lines);
  } else {
    if (run.line)
      run.line->ComputeWayPointLevels();
    while (void* data = run.lines.PopHead())
      newLines.AddTail(data);
  }
  prj->Commit();
  return code;
}
