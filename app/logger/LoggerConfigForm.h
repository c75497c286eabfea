// LoggerConfigForm.h: what the logger configuration dialog decides without a window:
// the user-name rule, the criteria each log mode keeps, the request built on OK and
// Apply, the memory and smart-log texts, and the device actions it starts (the status
// read on opening and "Connect...", the log-format write of "Advanced...").
// Headless logger layer; the dialogs in app/logger/ui show and collect, this decides.
#pragma once

#include <array>
#include <cstdint>

#include "app/logger/GpsConfig.h"
#include "app/logger/LogFormat_S.h"
#include "app/logger/LoggerStatus_S.h"
#include "base/zqSys/zqStrW_C.h"

// String ids of the configuration dialog's messages.
enum LoggerConfigStringId : int32_t {
  kStrMemoryUsed = 261,        // "%d %s Memory Used"
  kStrDeviceNameInvalid = 372, // "... or more then %d characters. ..."
  kStrSpeedValue = 433,        // "%d km/h"
  kStrSpeedBelow = 434,
  kStrSpeedBetween = 435,
  kStrSpeedAbove = 436,
};

// The longest user name the logger takes.
inline constexpr int32_t kDeviceNameMax = 32;

// At most 32 characters, each printable ASCII other than ',', '*' and '$' (those would
// break the sentence the name travels in); blanks count as they become '_'.
bool IsValidDeviceName(const zqStrW_C& name);
// The name as sent: each blank becomes '_', an empty name a single blank.
zqStrW_C DeviceNameToSend(const zqStrW_C& name);
// Message 372 with the limit.
zqStrW_C DeviceNameInvalidText();

// The criteria edits of one mode as the dialog shows them.
struct ModeCriteria_S {
  bool periodOn = false;
  bool distanceOn = false;
  bool speedOn = false;
  zqStrW_C period;   // digits; empty reads as 0
  zqStrW_C distance;
  zqStrW_C speed;
};

// The value of a criteria edit: its leading digits (0 when there are none), at most
// INT32_MAX.
int32_t CriteriaValue(const zqStrW_C& text);
// The mode's record (mode 0..3) as edits ("%d").
ModeCriteria_S ModeCriteriaOf(const DataLogOption_S* options, int32_t mode);
// The edits become the mode's record (its three option words are kept).
void StoreModeCriteria(DataLogOption_S* options, int32_t mode, const ModeCriteria_S& edits);

// The dialog's own state besides its controls.
struct LoggerConfigState_S {
  bool autoScan = false;
  bool connected = false;
  bool nameSupported = false;
  bool smartLog = false;
  int32_t logMode = kLogModeGeneral;
  int32_t fullMode = 1;                  // 0 overwrite, 1 stop
  DataLogOption_S* logOptions = nullptr; // the options' four records (not owned)
  LogFormat_S logFormat;                 // preset 1 until a device format is read

  LoggerConfigState_S() { logFormat.SetPreset(1); }
};

// The request of OK and Apply: the state, the chosen port (list entry + 1), the name as
// sent (only when supported) and the slider speeds (only with smart log).
GpsConfigRequest_S BuildConfigRequest(const LoggerConfigState_S& state, int32_t comPort,
                                      const zqStrW_C& name, int32_t lowSpeed, int32_t highSpeed);

// Text 261 with the percentage and "%"; a percent below 0 (not known) shows "??".
zqStrW_C MemoryUsedText(int32_t percent);

// The smart-log texts of the two slider speeds.
struct SmartLogTexts_S {
  zqStrW_C lowValue;  // 433 with low
  zqStrW_C highValue; // 433 with high
  zqStrW_C below;     // 434 with low
  zqStrW_C between;   // 435 with low and high
  zqStrW_C above;     // 436 with high
};
SmartLogTexts_S SmartLogTexts(int32_t low, int32_t high);

// The outcome of the status read that opens the dialog (and follows "Connect...").
enum class ConfigReadResult {
  kStatusFailed, // the status query failed (its message was shown)
  kFormatFailed, // the status came, the log format did not (message shown)
  kOk,           // both read; the port that answered and 115200 are stored
};

// Runs the status read with its progress display: status, then log format, then the
// port that answered; messages by code.  On kOk the state is updated (connected, name
// and smart-log support, full mode, log format); kStatusFailed clears connected;
// kFormatFailed leaves the state as it was.
ConfigReadResult ReadConfigDeviceStatus(LoggerConfigState_S& state, LoggerStatus_S& status);

// The log-format write of "Advanced...": one session with its progress display; a
// failure is shown by its code.  The format's forced entries are set on return.
int32_t WriteLogFormatWithProgress(LogFormat_S& format);
