// CShiftPhotoTimeDlg.h: the modal dialog that asks how far to shift the capture times
// of photos and media files (direction, days, hours, minutes, seconds) and which photos
// to shift (all, those selected in the photo list pane, or one camera model's).  It
// changes nothing itself: after OK the caller passes Fields() to the shiftPhotoTime
// command.  Photo window layer; start state and read-back are ShiftTimeDlgModel's.
#pragma once

#include <array>

#include "app/photos/ShiftTimeDlgModel.h"
#include "platform/ui/ZvDialog_C.h"

class wxChoice;
class wxRadioButton;
class wxStaticBox;
class wxStaticText;
class wxTextCtrl;

class CShiftPhotoTimeDlg : public ZvDialog_C
{
public:
  enum : int { kIdPlus = 1157, kIdMinus = 1158, kIdDays = 1159, kIdHours = 1160, kIdMinutes = 1161,
               kIdSeconds = 1162, kIdDaysLabel = 1164, kIdHoursLabel = 1165, kIdMinutesLabel = 1166,
               kIdSecondsLabel = 1167, kIdGroup = 1336, kIdAll = 1337, kIdSelected = 1267, kIdByCamera = 1268,
               kIdCamera = 1232, kIdLine = 1079 };

  explicit CShiftPhotoTimeDlg(wxWindow* parent);

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;
  void ResetLocalizedResources();
  void UpdateSignButtons();
  void UpdateRuleButtons();

  const ShiftTimeFields_S& Fields() const { return m_fields; }
  ShiftTimeFields_S& Fields() { return m_fields; }

private:
  void i_Place(wxWindow* control, int x, int y, int w, int h);
  void i_SetRule(int32_t rule);

  ShiftTimeFields_S m_fields;
  wxRadioButton* m_plus;
  wxRadioButton* m_minus;
  std::array<wxTextCtrl*, 4> m_boxes{};
  std::array<wxStaticText*, 4> m_labels{};
  wxStaticBox* m_group;
  std::array<wxRadioButton*, 3> m_rules{};
  wxChoice* m_camera;
};
