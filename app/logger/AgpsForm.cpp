// AgpsForm.cpp: the AGPS dialog's texts and device actions (AgpsForm.h).
#include "app/logger/AgpsForm.h"

#include <ctime>

#include "app/logger/GpsConfig.h"
#include "app/logger/GpsConfigTexts.h"
#include "app/logger/LoggerDlgSession.h"
#include "app/logger/gpsCmdObj_C.h"
#include "app/shell/ShellUi_V.h"

namespace
{

// Used to split the time left into whole days and hours.
constexpr uint64_t kFileTimeHour = 36000000000ULL;
constexpr uint64_t kFileTimeDay = 24 * kFileTimeHour;

// "%s: %d/%d/%d %.2d:%.2d" of a UTC file time.
zqStrW_C i_TimeLine(int32_t labelId, const zqTime_S& t)
{
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // Seconds are read but not shown, since the format stops at minutes.
  t.GetUtcFields(year, month, day, hour, minute, second, 0);
  zqStrW_C s;
  s.Format(u"%s: %d/%d/%d %.2d:%.2d", GpsString(labelId).GetText(), year, month, day, hour,
           minute);
  return s;
}

zqStrW_C i_NoTimeLine(int32_t labelId)
{
  zqStrW_C s;
  s.Format(u"%s: --", GpsString(labelId).GetText());
  return s;
}

void i_Message(int32_t id)
{
  ShellMessageBox(GpsString(id).GetText(), kMbOk);
}

} // namespace

bool AgpsProgressCallback(int32_t position, void* user, int32_t code, int32_t arg1, int32_t arg2)
{
  // Every other code goes to the configuration callback unchanged.
  if (code != kLoggerProgressAgps)
    return GpsConfigProgressCallback(position, user, code, arg1, arg2);
  auto* progress = static_cast<UiProgress_V*>(user);
  // Returning false on cancel stops the session. Without a progress object the callback just
  // returns true.
  if (progress && progress->IsCancelled())
    return false;
  if (progress) {
    progress->SetLine(2, u"AGPS ...");
    progress->SetPos(position);
  }
  return true;
}

AgpsLabels_S AgpsValidityLabels(const EpoValidity_S& validity, const zqTime_S& now)
{
  AgpsLabels_S l;
  zqTime_S start;
  zqTime_S end;
  // If either time is missing, both lines show "--".
  if (!validity.GetStartFileTime(start) || !validity.GetEndFileTime(end)) {
    l.start = i_NoTimeLine(kStrAgpsStart);
    l.end = i_NoTimeLine(kStrAgpsEnd);
    l.validity = GpsString(kStrAgpsNoData);
    return l;
  }
  l.start = i_TimeLine(kStrAgpsStart, start);
  l.end = i_TimeLine(kStrAgpsEnd, end);
  // An end equal to now already counts as expired.
  if (end <= now) {
    l.validity = GpsString(kStrAgpsExpired);
    return l;
  }
  // end is after now here, so the subtraction cannot wrap. Example: 1 day 5.5 hours left gives
  // days 1 and hours 5, with the rest dropped.
  const uint64_t left = end.GetCount() - now.GetCount();
  const uint64_t days = left / kFileTimeDay;
  const uint64_t hours = (left - days * kFileTimeDay) / kFileTimeHour;
  l.validity.Format(GpsString(kStrAgpsExpiresIn).GetText(), static_cast<int32_t>(days),
                    static_cast<int32_t>(hours));
  return l;
}

AgpsLabels_S AgpsValidityLabelsNow(const EpoValidity_S& validity)
{
  zqTime_S now;
  zqTime_S::FromUnixTime(static_cast<int64_t>(std::time(nullptr)), now);
  return AgpsValidityLabels(validity, now);
}

bool RunAgpsAction(AgpsAction action, EpoValidity_S& validity)
{
  // The validity is cleared first, so after a failure it holds no stale state.
  validity.Clear();
  LoggerDlgSession_C frame(AgpsProgressCallback);
  LoggerSession_C& session = frame.Session();
  int32_t code = kLoggerOk;
  switch (action) {
  case AgpsAction::kRead: code = session.ReadAgpsState(validity); break;
  case AgpsAction::kDownload: code = session.UpdateAgps(validity); break;
  case AgpsAction::kClear: code = session.ClearAgpsData(); break;
  }
  // The progress display is hidden before any message box appears.
  frame.HideProgress();
  // kLoggerNoAgps gets its own message only on a read; on download or clear, it goes to ShowError
  // like any other error.
  if (code == kLoggerNoAgps && action == AgpsAction::kRead) {
    i_Message(kStrAgpsUnsupported);
  } else if (code != kLoggerOk) {
    gpsCmdObj_C::ShowError(code);
  } else if (action == AgpsAction::kDownload) {
    i_Message(kStrAgpsDownloaded);
  } else if (action == AgpsAction::kClear) {
    validity.Clear();
    i_Message(kStrAgpsCleared);
  }
  // Returns true only for kLoggerOk, whatever message was shown.
  return code == kLoggerOk;
}
