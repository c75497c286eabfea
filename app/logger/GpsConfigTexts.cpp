// GpsConfigTexts.cpp: the texts of the logger commands and progress steps by string id
// (GpsConfigTexts.h).  Headless logger layer.  The English texts are the program's own
// and stay as they are in res/strings/en.po (spacing, punctuation and the odd trailing
// quote included).
#include "app/logger/GpsConfigTexts.h"

#include "app/shell/LocalizedString.h"

zqStrW_C GpsString(int32_t id)
{
  return id < 0 ? zqStrW_C() : LoadLocalizedString(static_cast<uint32_t>(id));
}
