// GpsConfigTexts.cpp: the English texts of the logger commands and progress steps
// (GpsConfigTexts.h).  Headless logger layer.  The texts are the program's own and
// stay as they are (spacing, punctuation and the odd trailing quote included).
#include "app/logger/GpsConfigTexts.h"

#include <iterator>

namespace
{

struct i_Text_S {
  int32_t id;
  const char16_t* text;
};

const i_Text_S kTexts[] = {
  {119, u"Failed to connect GPS module!"},
  {120, u"Failed to write data into GPS module!"},
  {122, u"Failed to read data from GPS module!"},
  {123, u"Failed to write data into current project!"},
  {124, u"Failed to open temp file!"},
  {125, u"Connecting to GPS module..."},
  {136, u"No data in device."},
  {141, u"Clearing GPS log..."},
  {168, u"Please connect to data logger and turn on the switch before read log data."},
  {223, u"Please contact with your distributor for update firmware."},
  {224, u"Retrieve Log data #%d entry ..."},
  {225, u"Retrieve log data from %dth sector ..."},
  {226, u"Creating %dth line ... "},
  {227, u"Scan %dth comport ... "},
  {228, u"Read log ... "},
  {229, u"Read status ... "},
  {230, u"Clear log ... "},
  {231, u"Configure log ..."},
  {254, u"Please select tracks to add to current project:"},
  {257, u"Switch is not turned on or incompatible GPS device!"},
  {269, u"Data log storage is empty now!"},
  {277, u"Retrieve log data (%d bytes read / total: %d bytes) ..."},
  {279, u"Resetting device..."},
  {284, u"Initialize data logger ..."},
  {286, u"Can not download data from hot start server!"},
  {287, u"Can not upload hot start data to GPS device!"},
  {288, u"Always Hot Start..."},
  {309, u"Failed to write destination list into device!"},
  {310, u"Upload destination file to device ..."},
  {328, u"Don't show again"},
  {366, u"Device memory is nearly full..."},
  {367, u"The data logger is almost full (%d%s used) , do you want to clear log?\""},
  {61196, u"Cancel"},
};

} // namespace

const char16_t* GpsString(int32_t id)
{
  for (const i_Text_S& t : kTexts) {
    if (t.id == id)
      return t.text;
  }
  return u"";
}
