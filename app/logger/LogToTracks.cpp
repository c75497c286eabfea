// LogToTracks.cpp: log points to lines, waypoints and push-to-log placemarks (see
// LogToTracks.h). Headless logger layer. The loop keeps only local state; the object
// model writes every row inside the project's open transaction, and the commit at the
// end makes the whole run land at once. A line's points wait in a run and go to the
// track model together; the run is written before anything that could look at its
// points (a placemark on one, the levels, a progress call that may cancel).
#include "app/logger/LogToTracks.h"

#include <algorithm>
#include <vector>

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
// Points written in one go at most: bounds the run's memory, costs one extra update each.
constexpr std::size_t kRunPoints = 8192;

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
  Run_S(PrjDB_C* p, qorvType_C* t, const char* n, int32_t s, const LogProgress_S& r, TrackWrite_E w)
      : prj(p), parent(t), prefix(n), separate(s), progress(r), write(w)
  {
  }

  PrjDB_C* prj;
  qorvType_C* parent;
  const char* prefix;
  int32_t separate;
  const LogProgress_S& progress;
  TrackWrite_E write;
  int32_t lineCount = 0;
  zqPtrList_C lines;         // this run's lines, in order
  qorvLine_C* line = nullptr;
  qorvWayPoint_C* lastWayPoint = nullptr;
  zqTime_S lastTime;
  GeoPoint_S lastPos;
  int32_t lastReported = 0;
  int32_t used = 0;
  std::vector<TrackPointIn_S> pending;  // the current line's points not written yet
  std::vector<qorvWayPoint_C*> written; // the waypoints of the last run written
};

void i_PointName(const LogPoint_S& p, zqStrW_C& name)
{
  name.Format(u"Lat:%f, Lon:%f, Ele:%f", p.m_lat, p.m_lon, static_cast<double>(p.m_height));
}

// Writes the points waiting for the current line; 0, or 10 when the project refused them.
int32_t i_WriteRun(Run_S& run)
{
  if (run.pending.empty())
    return 0;
  run.written.assign(run.pending.size(), nullptr);
  const bool ok = AppendWayPointsWithLog(run.prj, run.line, run.pending.data(), run.pending.size(), nullptr,
                                         run.written.data());
  run.pending.clear();
  return ok ? 0 : kTracksLineRefused;
}

// A progress call; the points before it are written first, as a cancel deletes them.
int32_t i_Report(Run_S& run, int32_t position)
{
  if (const int32_t code = i_WriteRun(run))
    return code;
  return run.progress.Report(position, kProgressBuildTracks, run.lineCount) ? 0 : kTracksCancelled;
}

// Adds a track point to the current line; wp is its waypoint when needed now (a button
// press), null otherwise or when the point was refused. The result code, 0 to go on.
int32_t i_AddWayPoint(Run_S& run, const GeoPoint_S& pos, zqTime_S time, double speed, bool needed,
                      qorvWayPoint_C*& wp)
{
  wp = nullptr;
  if (run.write == TrackWrite_E::kOneByOne) {
    wp = CreateTrackWayPoint(run.prj, run.line, pos, time, speed, run.lastWayPoint);
    if (wp)
      run.lastWayPoint = wp;
    return 0;
  }
  TrackPointIn_S& in = run.pending.emplace_back();
  in.m_coord = pos;
  in.m_time = time;
  in.m_speed = speed;
  if (!needed && run.pending.size() < kRunPoints)
    return 0;
  const int32_t code = i_WriteRun(run);
  if (code == 0 && needed)
    wp = run.written.back();
  return code;
}

// Starts a new line; the result code, 0 to go on.
int32_t i_StartLine(Run_S& run, zqTime_S time, int32_t position)
{
  if (const int32_t code = i_WriteRun(run))
    return code;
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
  return i_Report(run, position);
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
    if (const int32_t code = i_Report(run, position))
      return code;
  }
  zqStrW_C name;
  if (waypointMark) {
    if (const int32_t code = i_WriteRun(run))
      return code;
    i_PointName(p, name);
    CreatePushLogPOI(run.prj, name.GetText(), nullptr, pos, &time);
    return 0;
  }
  qorvWayPoint_C* wp = nullptr;
  if (const int32_t code = i_AddWayPoint(run, pos, time, p.m_speed, button, wp))
    return code;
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
                    zqPtrList_C& newLines, int32_t separateMinutes, const LogProgress_S& progress,
                    TrackWrite_E write)
{
  if (!prj || !prj->IsOpen())
    return kTracksLineRefused;
  Run_S run(prj, parent, namePrefix, separateMinutes, progress, write);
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
  if (code == 0)
    code = i_WriteRun(run);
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
