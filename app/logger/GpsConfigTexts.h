// GpsConfigTexts.h: the string-table texts of the logger commands and their progress
// display (error messages, captions, questions, progress steps), by string id.
// Headless logger layer; used by the GPS command object, the progress callback and the
// logger dialogs.  The texts live in the string tables (res/strings) and come in the
// interface language through LoadLocalizedString.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

// String ids used by the logger commands.
enum GpsStringId : int32_t {
  kStrConnectFailed = 119,    // "Failed to connect GPS module!"
  kStrWriteFailed = 120,      // "Failed to write data into GPS module!"
  kStrReadFailed = 122,       // "Failed to read data from GPS module!"
  kStrProjectWriteFailed = 123,
  kStrTempFileFailed = 124,
  kStrConnecting = 125,       // "Connecting to GPS module..."
  kStrNoData = 136,           // "No data in device."
  kStrClearing = 141,         // "Clearing GPS log..."
  kStrConnectNotice = 168,    // shown before a log read
  kStrSelectTracks = 254,     // the track selection's prompt after a read
  kStrNoDevice = 257,         // "Switch is not turned on or incompatible GPS device!"
  kStrLogEmpty = 269,         // "Data log storage is empty now!"
  kStrResetting = 279,        // "Resetting device..."
  kStrAgpsDownloadFailed = 286,
  kStrAgpsUploadFailed = 287,
  kStrDestWriteFailed = 309,
  kStrDontShowAgain = 328,    // "Don't show again"
  kStrMemoryFullCaption = 366, // "Device memory is nearly full..."
  kStrMemoryFullQuestion = 367, // "%d%s used": the percentage and "%"
  kStrCancel = 61196,
};

// The text of a string id in the interface language, or "" for an unknown id.
zqStrW_C GpsString(int32_t id);
