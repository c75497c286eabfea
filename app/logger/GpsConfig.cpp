// GpsConfig.cpp: the configuration request's checks and device settings, and the
// progress texts and callback of logger sessions (GpsConfig.h).  Headless logger layer.
#include "app/logger/GpsConfig.h"

#include <iterator>

#include "app/logger/GpsConfigTexts.h"
#include "app/logger/LoggerStatus_S.h"
#include "app/shell/ShellUi_V.h"

namespace
{

// One progress code: its string and how many integer arguments its text takes.
struct i_Step_S {
  int32_t code;
  int32_t stringId;
  int32_t argCount;
};

// GpsProgressText scans this list in order; a code that is not listed (110 is handled separately)
// gets no text. argCount decides how many integers are passed to Format.
const i_Step_S kSteps[] = {
  {101, 223, 0}, {102, 224, 1}, {103, 225, 1}, {104, 226, 1}, {105, 227, 1},
  {106, 228, 0}, {107, 229, 0}, {108, 230, 0}, {109, 231, 0}, {111, 284, 0},
  {112, 277, 2}, {113, 288, 0}, {114, 310, 0},
};
constexpr int32_t kNarrowTextCode = 110;

// Indexed by GpsLogMode; GpsLogModeName bounds-checks the index first.
const char16_t* const kModeNames[kLogModeCount] = {u"General", u"Car", u"Cycling", u"Hiking"};

} // namespace

const char16_t* GpsLogModeName(int32_t mode)
{
  // Example: -1 and 4 give null.
  return mode >= 0 && mode < kLogModeCount ? kModeNames[mode] : nullptr;
}

bool IsValidGpsConfigRequest(const GpsConfigRequest_S& request)
{
  // Only the option array and the mode are checked; every other field is accepted as it is.
  return request.logOptions && GpsLogModeName(request.logMode);
}

bool GpsConfigToStatus(const GpsConfigRequest_S& request, LoggerStatus_S& status)
{
  // Reset comes before validation, so an invalid request leaves the status reset and nothing more.
  status.Reset();
  if (!IsValidGpsConfigRequest(request))
    return false;
  // The index is within 0..3 because the request was validated just above.
  const DataLogOption_S& o = request.logOptions[request.logMode];
  status.m_periodOption = o.periodWord;
  // A criterion that is off sends 0 but keeps its option word.
  status.m_logPeriod = o.periodChecked ? o.period : 0;
  status.m_distanceOption = o.distanceWord;
  status.m_logDistance = o.distanceChecked ? o.distance : 0;
  status.m_speedOption = o.speedWord;
  status.m_logSpeed = o.speedChecked ? o.speed : 0;
  // Any nonzero full mode means stop, which clears the flag.
  status.m_overwriteWhenFull = request.fullMode == 0 ? 1 : 0;
  if (request.nameSupported) {
    status.m_logName = zqStrA_C(request.name.ToUtf8());
    status.m_logNameSupported = 1;
  }
  if (!request.smartLog) {
    status.m_smartLogMode = LoggerStatus_S::kUnknownFlag;
  } else if (request.logMode == kLogModeGeneral) {
    status.m_smartLogMode = 1;
    status.m_smartLowSpeed = request.lowSpeed;
    status.m_smartHighSpeed = request.highSpeed;
  } else {
    status.m_smartLogMode = 0;
  }
  return true;
}

bool GpsProgressText(int32_t code, int32_t arg1, int32_t arg2, const char* narrow, zqStrW_C& out)
{
  // Emptied first, so every false return leaves out empty.
  out.Empty();
  if (code == kNarrowTextCode) {
    // A null narrow text gives an empty line; the callback always passes null.
    out = zqStrW_C::FromUtf8(narrow ? narrow : "");
    return true;
  }
  for (const i_Step_S& s : kSteps) {
    if (s.code != code)
      continue;
    const zqStrW_C text = GpsString(s.stringId);
    if (s.argCount == 0)
      out = text;
    else if (s.argCount == 1)
      out.Format(text.GetText(), arg1);
    else
      out.Format(text.GetText(), arg1, arg2);
    return true;
  }
  return false;
}

bool GpsConfigProgressCallback(int32_t position, void* user, int32_t code, int32_t arg1,
                               int32_t arg2)
{
  // user may be null: the text is still built and the result is true, but nothing is shown.
  auto* progress = static_cast<UiProgress_V*>(user);
  if (progress && progress->IsCancelled())
    return false;
  zqStrW_C text;
  // An unknown code returns false, the same answer as a cancel.
  if (!GpsProgressText(code, arg1, arg2, nullptr, text))
    return false;
  if (progress) {
    progress->SetLine(2, text.GetText());
    progress->SetPos(position);
  }
  return true;
}
