// ShiftTimeDlgModel.cpp: start state and read-back of the shift dialog (ShiftTimeDlgModel.h).
#include "app/photos/ShiftTimeDlgModel.h"

#include "app/photos/CPhotoManager.h"

std::optional<ShiftTimeRuleButtons_S> ShiftTimeRuleButtons(int32_t rule)
{
  // Any other rule gives no buttons, so ShiftTimeStartState keeps its defaults: nothing checked
  // and the combo box disabled.
  if (rule < 0 || rule > 2)
    return std::nullopt;
  ShiftTimeRuleButtons_S out;
  out.checked[static_cast<size_t>(rule)] = true;
  // Rule 2 checks the third button and is the only rule that enables the combo box.
  out.comboEnabled = rule == 2;
  return out;
}

ShiftTimeStart_S ShiftTimeStartState(const ShiftTimeFields_S& fields, CPhotoManager& photos)
{
  ShiftTimeStart_S s;
  const int32_t values[4] = {fields.days, fields.hours, fields.minutes, fields.seconds};
  // Box i holds values[i] as a plain decimal, so hours 5 gives "5" in box 1.
  for (size_t i = 0; i < 4; ++i)
    s.boxes[i].Format(u"%d", values[i]);
  photos.ListCameraModels(s.cameras);
  s.cameraSelection = s.cameras.empty() ? -1 : 0;
  s.plusChecked = fields.forward;
  if (const auto rules = ShiftTimeRuleButtons(fields.rule))
    s.rules = *rules;
  return s;
}

void ShiftTimeReadBack(ShiftTimeFields_S& fields, const std::array<zqStrW_C, 4>& boxes, const zqStrW_C* camera)
{
  fields.days = boxes[0].ToInt();
  fields.hours = boxes[1].ToInt();
  fields.minutes = boxes[2].ToInt();
  fields.seconds = boxes[3].ToInt();
  if (fields.rule == 2 && camera)
    fields.camera = *camera;
}
