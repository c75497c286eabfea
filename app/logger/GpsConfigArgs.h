// GpsConfigArgs.h: the journal form of a logger configuration (the arguments of a
// "gpsConfigGPS" line) and its reading back.  Headless logger layer; used by the GPS
// command object's body (writing) and its registered entry (reading).
// Lines are written with texts ("General", "overwrite", "5"); older or hand-made lines
// may hold numbers; both read back to the same request.
#pragma once

#include <cstdint>

#include "app/logger/GpsConfig.h"
#include "base/util/JsonValue_C.h"

// The argument object: "autoScan" ("true"/"false"); "comPort" ("%d", without auto-scan
// only); "logMode" (the mode's name, or its number as text when it is no mode);
// "logFullMode" ("overwrite" for 0, "stop" otherwise); "minTime", "minDist",
// "minSpeed" ("%d" of the chosen mode's period, distance and speed, each only when its
// criterion is on); "autoHotStart"; "supportDeviceName"; "deviceName" (only when
// supported).
JsonValue_C GpsConfigToArgs(const GpsConfigRequest_S& request);

// Reads a journalled argument object into out, over the four log-option records of
// options (the chosen mode's record takes minTime/minDist/minSpeed: present switches the
// criterion on with the member's value, missing switches it off).  Numbers and texts of
// numbers both read; "logMode" also reads a mode's name, "logFullMode" "overwrite" and
// "stop".  out.connected is set (a replay writes to the device); smart log stays off;
// the name applies only when "supportDeviceName" is "true".  False when the log mode is
// missing from 0..3 (out.logMode is then -1 and options are left as they were).
bool GpsConfigFromArgs(JsonValue_C* args, DataLogOption_S* options, GpsConfigRequest_S& out);

// A member read as an integer: a JSON number, or a text holding a decimal number
// (blanks around it allowed).  False when missing or not a number.
bool GpsArgNumber(JsonValue_C* args, const char16_t* name, int64_t& out);
