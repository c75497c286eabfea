// ShiftTimeDlgModel.h: what the shift-photo-time dialog starts with and what it reads
// back, without windows: the result fields (direction, span, rule, camera model), the
// texts of the four number boxes, the camera models of the collection, and which rule
// buttons are checked with the combo box's state.  Headless photo layer; the dialog
// of app/photos/ui loads and reads its controls through it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class CPhotoManager;

struct ShiftTimeFields_S {
  bool forward = true;
  int32_t days = 0;
  int32_t hours = 0;
  int32_t minutes = 0;
  int32_t seconds = 0;
  int32_t rule = 0; // 0 all photos, 1 selected photos, 2 by camera
  zqStrW_C camera;
};

struct ShiftTimeRuleButtons_S {
  std::array<bool, 3> checked{}; // "All Photos", "Selected photos", "By camera:"
  bool comboEnabled = false;
};

struct ShiftTimeStart_S {
  std::array<zqStrW_C, 4> boxes;  // days, hours, minutes, seconds ("%d")
  std::vector<zqStrW_C> cameras;  // distinct non-empty models, in list order
  int cameraSelection = -1;       // the first one when there is any
  bool plusChecked = true;
  ShiftTimeRuleButtons_S rules;
};

// The rule buttons of a rule; none for a value other than 0, 1 and 2 (nothing changes).
std::optional<ShiftTimeRuleButtons_S> ShiftTimeRuleButtons(int32_t rule);
// The dialog's state when it opens over these fields and the collection.
ShiftTimeStart_S ShiftTimeStartState(const ShiftTimeFields_S& fields, CPhotoManager& photos);
// OK: the four box texts (empty gives 0), and the chosen camera when the rule is 2 and
// the combo box has a selection (otherwise the camera keeps its value).
void ShiftTimeReadBack(ShiftTimeFields_S& fields, const std::array<zqStrW_C, 4>& boxes, const zqStrW_C* camera);
