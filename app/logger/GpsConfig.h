// GpsConfig.h: what the logger configuration dialog, the GPS commands and the logger
// session share: the configuration request a dialog hands to gpsCmdObj_C::ConfigGPS,
// the device settings built from it, and the progress callback that turns a session's
// progress codes into the texts of a progress display.  Headless logger layer.
// The logging criteria of one log mode (DataLogOption_S) live with the options
// (app/shell/Options.h), which keep four of them.
#pragma once

#include <cstdint>

#include "app/shell/Options.h"
#include "base/zqSys/zqStrW_C.h"

struct LoggerStatus_S;

// Log modes: which of the four DataLogOption_S records applies.
enum GpsLogMode : int32_t {
  kLogModeGeneral = 0,
  kLogModeCar = 1,
  kLogModeCycling = 2,
  kLogModeHiking = 3,
};

// The configuration the logger configuration dialog asks for.
struct GpsConfigRequest_S {
  bool autoScan = false;
  int32_t comPort = 0;          // the combo selection + 1; used without auto-scan
  int32_t logMode = kLogModeGeneral; // 0..3; anything else is refused
  int32_t fullMode = 0;         // 0 overwrite, 1 stop
  DataLogOption_S* logOptions = nullptr; // the four records (the options' array)
  bool connected = false;       // write the settings to the device (else only store)
  bool autoHotStart = false;    // journalled only
  bool nameSupported = false;   // the device keeps a log name
  zqStrW_C name;                // the log name, when supported
  bool smartLog = false;        // the device has the smart-log mode
  int32_t lowSpeed = 0;         // km/h, smart log only
  int32_t highSpeed = 0;        // km/h, smart log only
};

// "General", "Car", "Cycling", "Hiking"; null for any other mode.
const char16_t* GpsLogModeName(int32_t mode);
// True when the request can be applied: a mode of 0..3 and four log-option records.
bool IsValidGpsConfigRequest(const GpsConfigRequest_S& request);

// The device settings of a valid request: the status is reset, then takes the chosen
// mode's period, distance and speed (0 where the criterion is off) with its three option
// words, overwrite-when-full (full mode 0), the log name (when supported) and the
// smart-log mode (1 with both speeds for mode 0 when the device has it, 0 for other
// modes; 0xFF when the device has none).  False (status only reset) for an invalid one.
bool GpsConfigToStatus(const GpsConfigRequest_S& request, LoggerStatus_S& status);

// The progress callback of every logger session run with a progress display: user is
// the UiProgress_V (app/shell/ShellUi_V.h).  False when the display was cancelled or the
// code has no text; else the code's text (with the extra arguments) becomes message
// line 2, the bar moves to position, and the answer is true.
bool GpsConfigProgressCallback(int32_t position, void* user, int32_t code, int32_t arg1,
                               int32_t arg2);

// The text of progress codes 101..114 with their extra arguments; code 110 shows
// `narrow` (a narrow text, which the integer arguments of a session cannot carry, so
// the callback shows an empty line).  False for any other code (out emptied).
bool GpsProgressText(int32_t code, int32_t arg1, int32_t arg2, const char* narrow,
                     zqStrW_C& out);
