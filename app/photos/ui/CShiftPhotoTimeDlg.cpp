// CShiftPhotoTimeDlg.cpp: the shift-photo-time dialog (CShiftPhotoTimeDlg.h).
#include "app/photos/ui/CShiftPhotoTimeDlg.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valtext.h>

#include "app/photos/CPhotoManager.h"
#include "app/shell/ui/WxText.h"

namespace
{

// The label strings of the four boxes.
constexpr uint32_t kUnitStrings[4] = {169, 170, 61188, 158};

} // namespace

// The dialog's title and its controls' strings come from WxString ids, and ResetLocalizedResources
// sets them again.
CShiftPhotoTimeDlg::CShiftPhotoTimeDlg(wxWindow* parent)
  : ZvDialog_C(parent, "CShiftPhotoTimeDlg", WxString(117), wxDEFAULT_DIALOG_STYLE)
{
  // The font is set before any ConvertDialogToPixels, because dialog units follow the window
  // font's character size, so every placement uses this font.
  SetFont(wxFont(10, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  SetClientSize(ConvertDialogToPixels(wxSize(228, 108)));
  // The group box first, so that the buttons inside it lie above it.
  m_group = new wxStaticBox(this, kIdGroup, wxString());
  i_Place(m_group, 3, 27, 222, 56);
  // "+" and "-" are one exclusive pair; the rules are the next group.
  m_plus = new wxRadioButton(this, kIdPlus, "+", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_minus = new wxRadioButton(this, kIdMinus, "-");
  i_Place(m_plus, 3, 3, 23, 10);
  i_Place(m_minus, 3, 16, 23, 10);
  // Box i sits at boxX[i] with width boxW[i], and its label at labelX[i]. For example, the days
  // box ends at 26 + 28 = 54, where its label starts.
  const int boxX[4] = {26, 75, 117, 168}, boxW[4] = {28, 19, 19, 19};
  const int labelX[4] = {54, 94, 137, 193}, labelW[4] = {21, 22, 31, 32};
  for (size_t i = 0; i < 4; ++i) {
    // The ids run kIdDays + i, so the boxes are days, hours, minutes and seconds in order. The
    // validator lets only digits be typed.
    m_boxes[i] = new wxTextCtrl(this, kIdDays + int(i), wxString(), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT,
                                wxTextValidator(wxFILTER_DIGITS));
    i_Place(m_boxes[i], boxX[i], 10, boxW[i], 12);
    m_labels[i] = new wxStaticText(this, kIdDaysLabel + int(i), wxString());
    i_Place(m_labels[i], labelX[i], 12, labelW[i], 8);
  }
  m_rules[0] = new wxRadioButton(this, kIdAll, wxString(), wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
  m_rules[1] = new wxRadioButton(this, kIdSelected, wxString());
  m_rules[2] = new wxRadioButton(this, kIdByCamera, wxString());
  i_Place(m_rules[0], 11, 39, 157, 10);
  i_Place(m_rules[1], 11, 52, 157, 10);
  i_Place(m_rules[2], 11, 67, 83, 10);
  m_camera = new wxChoice(this, kIdCamera);
  i_Place(m_camera, 94, 65, 127, 14);
  i_Place(new wxStaticLine(this, kIdLine), 3, 87, 222, 1);
  auto* ok = new wxButton(this, wxID_OK, WxString(61195));
  ok->SetDefault();
  i_Place(ok, 144, 91, 37, 14);
  i_Place(new wxButton(this, wxID_CANCEL, WxString(61196)), 183, 91, 42, 14);

  // Each handler writes m_fields.forward, then sets both buttons from it, so the pair and the
  // fields agree.
  m_plus->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_fields.forward = m_plus->GetValue();
    UpdateSignButtons();
  });
  m_minus->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
    m_fields.forward = !m_minus->GetValue();
    UpdateSignButtons();
  });
  // The rule index captured by value matches the m_rules order: all, selected, by camera.
  for (int32_t rule = 0; rule < 3; ++rule)
    m_rules[size_t(rule)]->Bind(wxEVT_RADIOBUTTON, [this, rule](wxCommandEvent&) { i_SetRule(rule); });
  ResetLocalizedResources();
}

void CShiftPhotoTimeDlg::i_Place(wxWindow* control, int x, int y, int w, int h)
{
  // Both corner and size are converted from dialog units to pixels.
  control->SetSize(wxRect(ConvertDialogToPixels(wxPoint(x, y)), ConvertDialogToPixels(wxSize(w, h))));
}

void CShiftPhotoTimeDlg::ResetLocalizedResources()
{
  SetTitle(WxString(117));
  for (size_t i = 0; i < 4; ++i)
    m_labels[i]->SetLabel(WxString(kUnitStrings[i]));
  m_group->SetLabel(WxString(368));
  for (size_t i = 0; i < 3; ++i)
    m_rules[i]->SetLabel(WxString(369 + uint32_t(i)));
  if (auto* ok = FindWindow(wxID_OK))
    ok->SetLabel(WxString(61195));
  if (auto* cancel = FindWindow(wxID_CANCEL))
    cancel->SetLabel(WxString(61196));
}

bool CShiftPhotoTimeDlg::TransferDataToWindow()
{
  // The start state comes from m_fields and the photo manager: the four box texts, the camera
  // models and which one to select.
  const ShiftTimeStart_S start = ShiftTimeStartState(m_fields, *CPhotoManager::GetInstance());
  for (size_t i = 0; i < 4; ++i)
    m_boxes[i]->ChangeValue(Wx(start.boxes[i]));
  m_camera->Clear();
  for (const zqStrW_C& model : start.cameras)
    m_camera->Append(Wx(model));
  // A negative selection leaves the freshly cleared choice unselected.
  if (start.cameraSelection >= 0)
    m_camera->SetSelection(start.cameraSelection);
  UpdateSignButtons();
  UpdateRuleButtons();
  return true;
}

bool CShiftPhotoTimeDlg::TransferDataFromWindow()
{
  // The base class runs first; if it fails, m_fields stays as it was and the dialog stays open.
  if (!ZvDialog_C::TransferDataFromWindow())
    return false;
  std::array<zqStrW_C, 4> boxes;
  for (size_t i = 0; i < 4; ++i)
    boxes[i] = Zq(m_boxes[i]->GetValue());
  const int selected = m_camera->GetSelection();
  const zqStrW_C camera = selected != wxNOT_FOUND ? Zq(m_camera->GetString(unsigned(selected))) : zqStrW_C();
  // A null camera pointer means nothing was chosen, which ShiftTimeReadBack can tell apart from a
  // chosen model with an empty name.
  ShiftTimeReadBack(m_fields, boxes, selected != wxNOT_FOUND ? &camera : nullptr);
  return true;
}

void CShiftPhotoTimeDlg::UpdateSignButtons()
{
  m_plus->SetValue(m_fields.forward);
  m_minus->SetValue(!m_fields.forward);
}

void CShiftPhotoTimeDlg::UpdateRuleButtons()
{
  const auto buttons = ShiftTimeRuleButtons(m_fields.rule);
  // When ShiftTimeRuleButtons gives nothing for the rule, the buttons and the choice stay as they
  // are.
  if (!buttons)
    return;
  for (size_t i = 0; i < 3; ++i)
    if (buttons->checked[i])
      m_rules[i]->SetValue(true);
  m_camera->Enable(buttons->comboEnabled);
}

// The rule is stored first, so UpdateRuleButtons works from the new value.
void CShiftPhotoTimeDlg::i_SetRule(int32_t rule)
{
  m_fields.rule = rule;
  UpdateRuleButtons();
}
