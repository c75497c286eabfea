// PhotoStrings.h: the string-table texts the photo commands show, with their English
// texts for when the table has none.  Headless photo layer.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

enum : uint32_t {
  kStrGeneratingKmz = 116,
  kStrShiftingTimes = 117,
  kStrWritingGps = 118,
  kStrAddPhotos = 138,
  kStrCancel = 61196,
};

zqStrW_C PhotoString(uint32_t id);
