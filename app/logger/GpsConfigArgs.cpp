// GpsConfigArgs.cpp: the journal form of a logger configuration and its reading back
// (GpsConfigArgs.h).  Headless logger layer.  Numbers are read and written without the
// process locale.
#include "app/logger/GpsConfigArgs.h"

#include <charconv>
#include <memory>
#include <string>

#include "app/shell/cmdObj_V.h"

namespace
{

// The member, or null when args is not an object holding it.
const JsonValue_C* i_Member(JsonValue_C* args, const char16_t* name)
{
  // Null when args is null or not an object (no member map); names are matched exactly.
  const JsonObject_T* members = args ? args->GetMembers() : nullptr;
  if (!members)
    return nullptr;
  auto it = members->find(name);
  return it == members->end() ? nullptr : it->second.get();
}

zqStrW_C i_Digits(int32_t value)
{
  zqStrW_C text;
  text.Format(u"%d", value);
  return text;
}

bool i_IsTrue(JsonValue_C* args, const char16_t* name)
{
  // Only the exact text "true" counts; "1", "TRUE" or a missing member read as false.
  return CmdArgText(args, name) == u"true";
}

// "General".."Hiking", or a number; -1 for anything else.
int32_t i_ReadLogMode(JsonValue_C* args)
{
  // A name is tried first, then a number, so "2" and 2 both read as Cycling. A string matching no
  // name falls through to number parsing, and fails there unless it holds digits.
  const JsonValue_C* m = i_Member(args, u"logMode");
  if (!m)
    return -1;
  if (m->GetType() == kJsonString) {
    for (int32_t mode = 0; mode < kLogModeCount; ++mode) {
      if (m->GetStr() == GpsLogModeName(mode))
        return mode;
    }
  }
  int64_t n = -1;
  // Out-of-range numbers such as 4 or -1 give -1.
  if (!GpsArgNumber(args, u"logMode", n) || n < 0 || n >= kLogModeCount)
    return -1;
  return static_cast<int32_t>(n);
}

// "overwrite" 0, "stop" 1, a number as it is; anything else stops when full.
int32_t i_ReadFullMode(JsonValue_C* args)
{
  // "stop" is not tested by name: it fails number parsing and falls to the final return of 1. A
  // number reads 0 as overwrite and any other value as stop.
  const zqStrW_C text = CmdArgText(args, u"logFullMode");
  if (text == u"overwrite")
    return 0;
  int64_t n = 0;
  if (GpsArgNumber(args, u"logFullMode", n))
    return n == 0 ? 0 : 1;
  return 1;
}

// A criterion: on when the member is there, with its value (0 when not a number).
void i_ReadCriterion(JsonValue_C* args, const char16_t* name, bool& checked, int32_t& value)
{
  // Presence alone switches the criterion on; a non-number or a value outside int32 gives 0. When
  // the member is missing, value is left as it was.
  checked = i_Member(args, name) != nullptr;
  int64_t n = 0;
  if (checked && GpsArgNumber(args, name, n) && n >= INT32_MIN && n <= INT32_MAX)
    value = static_cast<int32_t>(n);
  else if (checked)
    value = 0;
}

} // namespace

bool GpsArgNumber(JsonValue_C* args, const char16_t* name, int64_t& out)
{
  const JsonValue_C* m = i_Member(args, name);
  if (!m)
    return false;
  if (m->GetType() == kJsonInteger || m->GetType() == kJsonDouble) {
    // JSON integers and doubles both go through GetInt64 with 0 as its default.
    out = m->GetInt64(0);
    return true;
  }
  if (m->GetType() != kJsonString)
    return false;
  std::string text = zqStrW_C(m->GetStr()).ToUtf8();
  // Only blanks and tabs are trimmed; an all-blank text is refused.
  const std::size_t first = text.find_first_not_of(" \t");
  const std::size_t last = text.find_last_not_of(" \t");
  if (first == std::string::npos)
    return false;
  text = text.substr(first, last - first + 1);
  // A leading '+' is skipped, since from_chars does not take it; a leading '-' is parsed. The
  // whole trimmed text must be consumed, so "12a" fails, and overflow also fails through ec.
  const char* begin = text.c_str() + (text[0] == '+' ? 1 : 0);
  const char* end = text.c_str() + text.size();
  int64_t value = 0;
  const auto [p, ec] = std::from_chars(begin, end, value);
  if (ec != std::errc() || p != end)
    return false;
  out = value;
  return true;
}

JsonValue_C GpsConfigToArgs(const GpsConfigRequest_S& request)
{
  JsonValue_C args;
  // Every value is written as text, so GpsConfigFromArgs reads each of them back through its text
  // branch.
  args.SetObject();
  CmdArgAddText(args, u"autoScan", request.autoScan ? u"true" : u"false");
  if (!request.autoScan)
    CmdArgAddText(args, u"comPort", i_Digits(request.comPort).GetText());
  // A mode that is none is kept as its number, so that its replay is refused too.
  const char16_t* mode = GpsLogModeName(request.logMode);
  CmdArgAddText(args, u"logMode", mode ? mode : i_Digits(request.logMode).GetText());
  CmdArgAddText(args, u"logFullMode", request.fullMode == 0 ? u"overwrite" : u"stop");
  // Criteria are written only for a named mode with an option array, so indexing by the mode is
  // within range.
  if (mode && request.logOptions) {
    const DataLogOption_S& o = request.logOptions[request.logMode];
    if (o.periodChecked)
      CmdArgAddText(args, u"minTime", i_Digits(o.period).GetText());
    if (o.distanceChecked)
      CmdArgAddText(args, u"minDist", i_Digits(o.distance).GetText());
    if (o.speedChecked)
      CmdArgAddText(args, u"minSpeed", i_Digits(o.speed).GetText());
  }
  CmdArgAddText(args, u"autoHotStart", request.autoHotStart ? u"true" : u"false");
  CmdArgAddText(args, u"supportDeviceName", request.nameSupported ? u"true" : u"false");
  if (request.nameSupported)
    CmdArgAddText(args, u"deviceName", request.name.GetText());
  return args;
}

bool GpsConfigFromArgs(JsonValue_C* args, DataLogOption_S* options, GpsConfigRequest_S& out)
{
  // Starts from defaults, so smartLog and the speeds stay off and zero.
  out = GpsConfigRequest_S();
  out.autoScan = i_IsTrue(args, u"autoScan");
  if (!out.autoScan) {
    int64_t port = 0;
    GpsArgNumber(args, u"comPort", port);
    // A missing or unparsable port stays 0; a value outside int32 also becomes 0.
    out.comPort = port >= INT32_MIN && port <= INT32_MAX ? static_cast<int32_t>(port) : 0;
  }
  out.logMode = i_ReadLogMode(args);
  out.fullMode = i_ReadFullMode(args);
  out.logOptions = options;
  // Always true for a replay, whatever was journalled.
  out.connected = true;
  out.autoHotStart = i_IsTrue(args, u"autoHotStart");
  out.nameSupported = i_IsTrue(args, u"supportDeviceName");
  if (out.nameSupported)
    out.name = CmdArgText(args, u"deviceName");
  // The checks come after the other fields are filled, so out keeps them even when false is
  // returned; the options array is not touched in that case.
  if (out.logMode < 0 || !options)
    return false;
  DataLogOption_S& o = options[out.logMode];
  i_ReadCriterion(args, u"minTime", o.periodChecked, o.period);
  i_ReadCriterion(args, u"minDist", o.distanceChecked, o.distance);
  i_ReadCriterion(args, u"minSpeed", o.speedChecked, o.speed);
  return true;
}
