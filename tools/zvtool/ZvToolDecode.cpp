// ZvToolDecode.cpp: "zvtool decode DUMP [--family N] [--raw-csv FILE] [--columns LIST]
// [--offset MINUTES]": decodes a logger dump, prints every accepted point on one line and,
// when asked, writes the raw log CSV. Tool layer; tests and benchmarks compare it with
// the decoder. Numbers are written with std::to_chars (shortest text that reads back the
// same value), never through the process locale.
// Line: UTC time (YYYY-MM-DDTHH:MM:SSZ), latitude, longitude, height m, speed km/h, valid
// flag (1 fix), record reason ("button", "waypoint", "button+waypoint" or "auto").
#include "tools/zvtool/ZvTool.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/logger/DecodeDump.h"
#include "app/logger/LogDumpSource.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LogPointList_C.h"
#include "app/logger/RawLogStore_C.h"
#include "app/shell/Options.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqSys.h"
#include "tools/zvtool/ZvToolArgs.h"

namespace
{

struct FileCloser_S {
  void operator()(std::FILE* f) const
  {
    if (f)
      std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser_S>;

template <class T>
void i_AppendNumber(std::string& line, T value)
{
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  line.append(buf, r.ptr);
}

void i_AppendTime(std::string& line, int64_t unixSeconds)
{
  zqTime_S t;
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!zqTime_S::FromUnixTime(unixSeconds, t) || !t.GetUtcFields(y, mo, d, h, mi, s, 0)) {
    i_AppendNumber(line, unixSeconds);
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", y, mo, d, h, mi, s);
  line += buf;
}

const char* i_Reason(const LogPoint_S& p)
{
  if (p.m_button && p.m_waypointMark)
    return "button+waypoint";
  if (p.m_button)
    return "button";
  return p.m_waypointMark ? "waypoint" : "auto";
}

// Applies "--columns": preset names ("basic", "all") or value names of the raw data
// setting ("DateTime", "Latitude" ... "Distance", "Millisecond"), comma separated,
// letter case ignored. False for an unknown name.
bool i_ParseColumns(const std::string& list, LogFormat_S& columns)
{
  columns.SetPreset(LogFormat_S::kPresetNone);
  std::size_t pos = 0;
  while (pos <= list.size()) {
    const std::size_t comma = std::min(list.find(',', pos), list.size());
    const zqStrW_C name = zqStrW_C::FromUtf8(list.substr(pos, comma - pos));
    pos = comma + 1;
    if (name.IsEmpty())
      continue;
    if (SysWcsEqual(name.GetText(), u"all", true)) {
      columns.SetPreset(LogFormat_S::kPresetAll);
      continue;
    }
    if (SysWcsEqual(name.GetText(), u"basic", true)) {
      columns.SetPreset(LogFormat_S::kPresetBasic);
      continue;
    }
    int found = -1;
    for (int i = 0; i < kLogFieldCount && found < 0; ++i) {
      const char16_t* known = i == kLogMillisecond ? u"Millisecond" : RawDataSettingName(i);
      if (known && SysWcsEqual(name.GetText(), known, true))
        found = i;
    }
    if (found < 0)
      return false;
    columns.Set(found, true);
  }
  return true;
}

int i_WriteRawCsv(std::FILE* dump, const std::string& path, const LogFormat_S& columns, int32_t offset)
{
  RawLogStore_C store;
  store.LoadFromFile(dump);
  if (store.GetCount() == 0) {
    ZvToolError("no raw records in the dump; nothing written");
    return 1;
  }
  FilePtr out(std::fopen(path.c_str(), "wb"));
  if (!out) {
    ZvToolError("cannot write '" + path + "'");
    return 1;
  }
  const bool ok = store.ExportCsv(out.get(), columns, offset);
  if (std::fclose(out.release()) != 0 || !ok) {
    ZvToolError("writing '" + path + "' failed");
    return 1;
  }
  return 0;
}

} // namespace

int ZvToolDecode(const std::vector<std::string>& args)
{
  ZvToolArgs_C a(args, {"--family", "--raw-csv", "--columns", "--offset"});
  if (!a.Ok() || a.Plain().size() != 1)
    return ZvToolUsage("decode");
  int32_t family = 0, offset = 0;
  if (!a.GetInt("--family", family, 0, 3) || !a.GetInt("--offset", offset, -1440, 1440))
    return ZvToolUsage("decode");
  LogFormat_S columns = *LoadRawDataSettingFromReg();
  if (a.Has("--columns") && !i_ParseColumns(a.Get("--columns"), columns)) {
    ZvToolError("unknown column in '" + a.Get("--columns") + "'");
    return 2;
  }
  const std::string& dumpPath = a.Plain()[0];
  std::string why;
  FilePtr dump(OpenDumpFile(dumpPath, why));
  if (!dump) {
    ZvToolError("cannot read '" + dumpPath + "': " + why);
    return 1;
  }
  LogPointList_C points;
  DecodeDump(dump.get(), points, family);
  std::string line;
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint_S& p = points.At(i);
    line.clear();
    i_AppendTime(line, p.m_time);
    for (double v : {p.m_lat, p.m_lon}) {
      line += ',';
      i_AppendNumber(line, v);
    }
    for (float v : {p.m_height, p.m_speed}) {
      line += ',';
      i_AppendNumber(line, v);
    }
    line += ',';
    i_AppendNumber(line, p.m_valid);
    line += ',';
    line += i_Reason(p);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  if (std::fflush(stdout) != 0)
    return 1;
  if (a.Has("--raw-csv"))
    return i_WriteRawCsv(dump.get(), a.Get("--raw-csv"), columns, offset);
  return 0;
}
