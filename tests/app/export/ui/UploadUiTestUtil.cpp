// UploadUiTestUtil.cpp: helpers of the upload window tests (UploadUiTestUtil.h).
#include "tests/app/export/ui/UploadUiTestUtil.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>

#include "app/export/ui/CThumbListCtrl.h"
#include "tests/support/ui/UiDriver.h"

namespace uploadtest
{

FakePhoto_C::FakePhoto_C(std::string fileName, std::string name, double lat, double lon)
  : m_fileName(std::move(fileName)), m_name(std::move(name)), m_lat(lat), m_lon(lon)
{
  m_thumb.width = 100;
  m_thumb.height = 75;
  m_thumb.rgb.assign(100 * 75 * 3, 0);
  for (size_t i = 0; i < m_thumb.rgb.size(); i += 3)
    m_thumb.rgb[i] = 200; // red
}

zqStrW_C FakePhoto_C::GetFileName() const
{
  return zqStrW_C::FromUtf8(m_fileName);
}

zqStrW_C FakePhoto_C::GetName() const
{
  return zqStrW_C::FromUtf8(m_name);
}

bool FakePhoto_C::GetPlacemarkPosition(double& latitude, double& longitude) const
{
  if (m_lat == 0 && m_lon == 0)
    return false;
  latitude = m_lat;
  longitude = m_lon;
  return true;
}

// Ignores the size argument and hands out the same member picture each time, counting every call
// so tests can tell which photos' thumbnails were read.
const ZvImage::Image_S* FakePhoto_C::GetThumbnail(int32_t)
{
  ++thumbnailsAsked;
  return &m_thumb;
}

namespace
{
void i_LeftDown(CThumbListCtrl* list, const wxPoint& at, bool ctrl, bool shift)
{
  wxMouseEvent e(wxEVT_LEFT_DOWN);
  e.SetEventObject(list);
  e.SetPosition(at);
  e.SetControlDown(ctrl);
  e.SetShiftDown(shift);
  list->ProcessWindowEvent(e);
}
} // namespace

void ClickItem(CThumbListCtrl* list, int item, bool ctrl, bool shift)
{
  // The mouse-down then lands 60 pixels right of and 40 below the cell's top-left corner, well
  // inside the cell.
  list->SetHotItem(item); // scrolled into view first
  const wxRect r = list->GetItemRect(item);
  i_LeftDown(list, wxPoint(r.GetLeft() + 60, r.GetTop() + 40), ctrl, shift);
}

void ClickCheckBox(CThumbListCtrl* list, int item)
{
  list->SetHotItem(item);
  const wxRect r = list->GetCheckRect(item);
  i_LeftDown(list, wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2), false, false);
}

void PressNow(wxWindow* top, int id)
{
  // When no control has this id, nothing is pressed; otherwise its handlers run at once, so the
  // press's effect is visible when this returns.
  wxWindow* c = zvtest::NeedCtrl(top, id);
  if (!c)
    return;
  wxCommandEvent ev(wxEVT_BUTTON, id);
  ev.SetEventObject(c);
  c->ProcessWindowEvent(ev);
}

namespace
{
// Sets a radio button or check box and handles its event at once.
template <class Ctrl_T>
void i_SetNow(wxWindow* top, int id, wxEventType type, bool value)
{
  // wxDynamicCast gives null for a missing control or one of another class, and then nothing
  // happens.
  auto* ctrl = wxDynamicCast(zvtest::NeedCtrl(top, id), Ctrl_T);
  if (!ctrl)
    return;
  // SetValue sends no event by itself, so the matching event is built by hand, its int mirroring
  // the new value.
  ctrl->SetValue(value);
  wxCommandEvent ev(type, id);
  ev.SetEventObject(ctrl);
  ev.SetInt(value ? 1 : 0);
  ctrl->ProcessWindowEvent(ev);
}
} // namespace

void PickRadioNow(wxWindow* top, int id)
{
  // Always picks the button; a radio button is cleared only by picking another in its group.
  i_SetNow<wxRadioButton>(top, id, wxEVT_RADIOBUTTON, true);
}

void SetCheckNow(wxWindow* top, int id, bool checked)
{
  i_SetNow<wxCheckBox>(top, id, wxEVT_CHECKBOX, checked);
}

} // namespace uploadtest
