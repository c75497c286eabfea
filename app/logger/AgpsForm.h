// AgpsForm.h: what the AGPS dialog decides without a window: the progress callback of
// its sessions, the three label texts of an AGPS validity, and its device actions (read
// the state, download and load the data, clear it) with their messages.
// Headless logger layer; the dialog in app/logger/ui shows the results.
#pragma once

#include <cstdint>

#include "app/logger/LoggerStatus_S.h"
#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

// String ids of the AGPS dialog.
enum AgpsStringId : int32_t {
  kStrAgpsStart = 233,        // "Start Time"
  kStrAgpsEnd = 234,          // "End Time"
  kStrAgpsUnsupported = 422,  // "This device does not support AGPS"
  kStrAgpsTitle = 423,        // "AGPS Data"
  kStrAgpsExpiresIn = 424,    // "Expired in %d day %d hour"
  kStrAgpsExpired = 425,      // "AGPS Data Expired!"
  kStrAgpsNoData = 426,       // "No AGPS Data"
  kStrAgpsDownload = 428,     // "Download"
  kStrAgpsDownloaded = 429,   // "Successfully download AGPS"
  kStrAgpsCleared = 430,      // "Successfully clear AGPS"
  kStrAgpsClear = 431,        // "Clear AGPS"
  kStrAgpsClose = 165,        // "Close"
};

// The progress callback of the AGPS dialog's sessions: that of the configuration
// (GpsConfigProgressCallback), except that the upload (code 113) shows "AGPS ...".
bool AgpsProgressCallback(int32_t position, void* user, int32_t code, int32_t arg1,
                          int32_t arg2);

// The three labels of the dialog.
struct AgpsLabels_S {
  zqStrW_C start;    // "Start Time: 2026/12/13 06:00" or "Start Time: --"
  zqStrW_C end;
  zqStrW_C validity; // "Expired in 6 day 23 hour", "AGPS Data Expired!", "No AGPS Data"
};

// The labels of a validity (UTC), seen at `now`: without data (days 0) both times
// are "--" with text 426; an end not after now shows 425; otherwise 424 with the whole
// days and hours left.
AgpsLabels_S AgpsValidityLabels(const EpoValidity_S& validity, const zqTime_S& now);
// The same at the current time.
AgpsLabels_S AgpsValidityLabelsNow(const EpoValidity_S& validity);

enum class AgpsAction { kRead, kDownload, kClear };

// Runs one action with its progress display and shows its message: a failed read shows
// 422 for code 18 and the code's message otherwise; download and clear show their code's
// message, or 429 / 430 on success.  A cancel (12) shows nothing.  True on success;
// validity holds the state read or loaded (cleared by kClear).
bool RunAgpsAction(AgpsAction action, EpoValidity_S& validity);
