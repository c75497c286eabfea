// LoggerConfigForm.cpp: the configuration dialog's decisions and device actions
// (LoggerConfigForm.h).
#include "app/logger/LoggerConfigForm.h"

#include <climits>

#include "app/logger/GpsConfigTexts.h"
#include "app/logger/LoggerDlgSession.h"
#include "app/logger/gpsCmdObj_C.h"

namespace
{

zqStrW_C i_Number(int32_t value)
{
  zqStrW_C s;
  s.Format(u"%d", value);
  return s;
}

zqStrW_C i_FormatId(int32_t id, int32_t a)
{
  zqStrW_C s;
  s.Format(GpsString(id).GetText(), a);
  return s;
}

} // namespace

// More than 32 characters fails before any character is looked at, so a long name is refused even
// when every character is allowed.
bool IsValidDeviceName(const zqStrW_C& name)
{
  if (name.GetLength() > kDeviceNameMax)
    return false;
  for (char16_t c : name.View()) {
    // The range from blank to tilde is printable ASCII, so any character outside ASCII fails as
    // well.
    if (c < u' ' || c > u'~' || c == u',' || c == u'*' || c == u'$')
      return false;
  }
  return true;
}

zqStrW_C DeviceNameToSend(const zqStrW_C& name)
{
  // This returns before the blank-to-underscore pass, so the empty name goes out as a blank, not
  // as "_".
  if (name.IsEmpty())
    return zqStrW_C(u" ");
  std::u16string s = name.Std();
  for (char16_t& c : s) {
    if (c == u' ')
      c = u'_';
  }
  return zqStrW_C(std::u16string_view(s));
}

zqStrW_C DeviceNameInvalidText()
{
  return i_FormatId(kStrDeviceNameInvalid, kDeviceNameMax);
}

// The digits stop at the first non-digit: "12ab" gives 12, and "-5" or "" gives 0.
int32_t CriteriaValue(const zqStrW_C& text)
{
  int64_t value = 0;
  for (char16_t c : text.View()) {
    if (c < u'0' || c > u'9')
      break;
    // The 64-bit sum lets the check see the overflow before the cast: "99999999999" passes
    // INT32_MAX and returns it.
    value = value * 10 + (c - u'0');
    if (value > INT32_MAX)
      return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

ModeCriteria_S ModeCriteriaOf(const DataLogOption_S* options, int32_t mode)
{
  // The mode is not range-checked, so options must hold four records and mode must be 0..3.
  const DataLogOption_S& o = options[mode];
  ModeCriteria_S c;
  c.periodOn = o.periodChecked;
  c.distanceOn = o.distanceChecked;
  c.speedOn = o.speedChecked;
  c.period = i_Number(o.period);
  c.distance = i_Number(o.distance);
  c.speed = i_Number(o.speed);
  return c;
}

void StoreModeCriteria(DataLogOption_S* options, int32_t mode, const ModeCriteria_S& edits)
{
  DataLogOption_S& o = options[mode];
  o.periodChecked = edits.periodOn;
  o.distanceChecked = edits.distanceOn;
  o.speedChecked = edits.speedOn;
  o.period = CriteriaValue(edits.period);
  o.distance = CriteriaValue(edits.distance);
  o.speed = CriteriaValue(edits.speed);
}

GpsConfigRequest_S BuildConfigRequest(const LoggerConfigState_S& state, int32_t comPort,
                                      const zqStrW_C& name, int32_t lowSpeed, int32_t highSpeed)
{
  GpsConfigRequest_S r;
  r.autoScan = state.autoScan;
  r.comPort = comPort;
  r.logMode = state.logMode;
  r.fullMode = state.fullMode;
  r.logOptions = state.logOptions;
  r.connected = state.connected;
  // A request built here never asks for auto hot start.
  r.autoHotStart = false;
  r.nameSupported = state.nameSupported;
  // Without name support, r.name keeps the value the request starts with; the same holds for the
  // speeds without smart log.
  if (state.nameSupported)
    r.name = DeviceNameToSend(name);
  r.smartLog = state.smartLog;
  if (state.smartLog) {
    r.lowSpeed = lowSpeed;
    r.highSpeed = highSpeed;
  }
  return r;
}

zqStrW_C MemoryUsedText(int32_t percent)
{
  zqStrW_C s;
  s.Format(GpsString(kStrMemoryUsed).GetText(), percent < 0 ? 0 : percent, u"%");
  if (percent < 0)
    s.Replace(u"0", u"??");
  return s;
}

SmartLogTexts_S SmartLogTexts(int32_t low, int32_t high)
{
  SmartLogTexts_S t;
  t.lowValue = i_FormatId(kStrSpeedValue, low);
  t.highValue = i_FormatId(kStrSpeedValue, high);
  t.below = i_FormatId(kStrSpeedBelow, low);
  // This text takes two numbers, so it is formatted here rather than through i_FormatId.
  t.between.Format(GpsString(kStrSpeedBetween).GetText(), low, high);
  t.above = i_FormatId(kStrSpeedAbove, high);
  return t;
}

ConfigReadResult ReadConfigDeviceStatus(LoggerConfigState_S& state, LoggerStatus_S& status)
{
  // The frame opens the progress display and the session; both close when the frame goes out of
  // scope on any return.
  LoggerDlgSession_C frame(GpsConfigProgressCallback);
  status.Reset();
  int32_t code = frame.Session().QueryStatus(status);
  if (code != kLoggerOk) {
    // Only connected changes on this path; the other state fields stay as they were.
    state.connected = false;
    frame.HideProgress();
    gpsCmdObj_C::ShowError(code);
    return ConfigReadResult::kStatusFailed;
  }
  LogFormat_S format;
  code = frame.Session().ReadLogFormat(format);
  // The display is hidden whatever the result, and before any message box.
  frame.HideProgress();
  if (code != kLoggerOk) {
    gpsCmdObj_C::ShowError(code);
    return ConfigReadResult::kFormatFailed;
  }
  // The state and the saved port change only once both reads have succeeded.
  state.logFormat = format;
  state.nameSupported = status.m_logNameSupported == 1;
  state.smartLog = status.m_smartLogMode != LoggerStatus_S::kUnknownFlag;
  gpsCmdObj_C::SaveSessionPort(frame.Session());
  state.connected = true;
  // A device answer of 1 means overwrite (0); any other value, including an unknown one, maps to
  // stop (1).
  state.fullMode = status.m_overwriteWhenFull == 1 ? 0 : 1;
  return ConfigReadResult::kOk;
}

int32_t WriteLogFormatWithProgress(LogFormat_S& format)
{
  LoggerDlgSession_C frame(GpsConfigProgressCallback);
  const int32_t code = frame.Session().WriteLogFormat(format);
  frame.HideProgress();
  if (code != kLoggerOk)
    gpsCmdObj_C::ShowError(code);
  return code;
}
