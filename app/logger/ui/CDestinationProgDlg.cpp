// CDestinationProgDlg.cpp: the destination editing dialog (CDestinationProgDlg.h).
// The checks and writes are DestEditForm's; this file moves the values between the
// controls and the form.
#include "app/logger/ui/CDestinationProgDlg.h"

#include <wx/artprov.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>

#include "app/logger/DestEditForm.h"
#include "app/logger/DestMgr_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CTagSelectorDlg.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/TrackEvents.h"
#include "base/util/GeoPoint_S.h"
#include "projdb/qorvPOI_C.h"

namespace
{

// String ids for the labels, the caption and the refusal message.
enum : uint32_t {
  kStrDescription = 199, kStrName = 238, kStrGpsInfo = 239, kStrLatitude = 241, kStrLongitude = 242,
  kStrCaption = 299, kStrBadName = 301, kStrBrief = 322, kStrTags = 323, kStrCategory = 324, kStrRating = 325,
  kStrSchedule = 439,
};

// This listener takes every notice and does nothing with it. Registering it only supplies
// m_listenerId, the sender id that i_OnOk broadcasts under.
int32_t i_Ignore(int32_t, int32_t, void*, void*)
{
  return 0;
}

// A null placemark gives null without asking DestMgr_C. Otherwise the result may still be null for
// a placemark that has no destination record.
DestRecord_C* i_Record(qorvPOI_C* placemark)
{
  return placemark ? DestMgr_C::GetInstance()->FindByPlacemark(placemark) : nullptr;
}

// The schedule as entered, as a time value without zone change.
zqTime_S i_WallClock(const wxDateTime& date, const wxDateTime& time)
{
  // The date picker supplies the day and the time picker the time of day. Both sets of fields go
  // in as UTC fields and come back out as UTC fields, so no zone shift happens either way.
  // wxDateTime months count from 0, so month index 2 becomes 3 here. If either picker is invalid,
  // a default zqTime_S is returned.
  zqTime_S out;
  if (date.IsValid() && time.IsValid())
    zqTime_S::FromUtcFields(date.GetYear(), date.GetMonth() + 1, date.GetDay(), time.GetHour(), time.GetMinute(),
                            time.GetSecond(), out);
  return out;
}

// This is the inverse of i_WallClock: month 3 becomes wxDateTime month index 2. A time whose
// fields cannot be read falls back to the current moment.
wxDateTime i_FromWallClock(zqTime_S t)
{
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (!t.GetUtcFields(y, mo, d, h, mi, s, 0))
    return wxDateTime::Now();
  return wxDateTime(wxDateTime::wxDateTime_t(d), wxDateTime::Month(mo - 1), y, wxDateTime::wxDateTime_t(h),
                    wxDateTime::wxDateTime_t(mi), wxDateTime::wxDateTime_t(s));
}

} // namespace

// i_Fill needs the controls that i_Build creates, so the order matters. The name is selected and
// focused last, so typing replaces it.
CDestinationProgDlg::CDestinationProgDlg(wxWindow* parent, qorvPOI_C* placemark, int mode)
  : ZvDialog_C(parent, "CDestinationProgDlg", WxString(kStrCaption)), m_placemark(placemark), m_mode(mode)
{
  m_listenerId = NotifyHub_C::GetInstance()->AddListener(i_Ignore, nullptr);
  i_Build();
  i_Fill();
  m_name->SelectAll();
  m_name->SetFocus();
}

// The tag selector exists only after the tags field has once opened it. It is a separate window,
// so it is destroyed here with the dialog.
CDestinationProgDlg::~CDestinationProgDlg()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_listenerId);
  if (m_tagSelector)
    m_tagSelector->Destroy();
}

void CDestinationProgDlg::i_Build()
{
  auto label = [this](int id, uint32_t text) { return new wxStaticText(this, id, WxString(text)); };
  m_name = new wxTextCtrl(this, kIdName);
  m_category = new wxChoice(this, kIdCategory);
  m_rating = new wxChoice(this, kIdRating);
  m_brief = new wxTextCtrl(this, kIdBrief);
  m_description = new wxTextCtrl(this, kIdDescription, wxString(), wxDefaultPosition, FromDIP(wxSize(-1, 70)),
                                 wxTE_MULTILINE);
  m_tags = new wxTextCtrl(this, kIdTags);

  // Labels fill column 0, and column 1 stretches with the dialog's width.
  auto* fields = new wxFlexGridSizer(2, FromDIP(6), FromDIP(8));
  fields->AddGrowableCol(1);
  fields->AddGrowableRow(5);
  fields->Add(label(kIdNameLabel, kStrName), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_name, 1, wxEXPAND);
  fields->Add(label(kIdCategoryLabel, kStrCategory), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_category, 1, wxEXPAND);
  fields->Add(label(kIdRatingLabel, kStrRating), 0, wxALIGN_CENTER_VERTICAL);
  auto* ratingRow = new wxBoxSizer(wxHORIZONTAL);
  ratingRow->Add(m_rating, 0);
  ratingRow->Add(new wxStaticBitmap(this, kIdIcon, wxArtProvider::GetBitmap(wxART_GO_HOME, wxART_OTHER)), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, FromDIP(8));
  fields->Add(ratingRow);
  fields->Add(label(kIdBriefLabel, kStrBrief), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_brief, 1, wxEXPAND);
  fields->Add(label(kIdDescriptionLabel, kStrDescription), 0, wxALIGN_TOP);
  fields->Add(m_description, 1, wxEXPAND);
  fields->Add(label(kIdTagsLabel, kStrTags), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_tags, 1, wxEXPAND);

  auto* gps = new wxStaticBoxSizer(new wxStaticBox(this, kIdGpsGroup, WxString(kStrGpsInfo)), wxHORIZONTAL);
  m_lat = new wxStaticText(gps->GetStaticBox(), kIdLat, wxString());
  m_lon = new wxStaticText(gps->GetStaticBox(), kIdLon, wxString());
  gps->Add(new wxStaticText(gps->GetStaticBox(), kIdLatLabel, WxString(kStrLatitude)), 0, wxALL, FromDIP(4));
  gps->Add(m_lat, 1, wxALL, FromDIP(4));
  gps->Add(new wxStaticText(gps->GetStaticBox(), kIdLonLabel, WxString(kStrLongitude)), 0, wxALL, FromDIP(4));
  gps->Add(m_lon, 1, wxALL, FromDIP(4));

  m_schedule = new wxCheckBox(this, kIdSchedule, WxString(kStrSchedule));
  m_date = new wxDatePickerCtrl(this, kIdScheduleDate, wxDateTime::Now());
  m_time = new wxTimePickerCtrl(this, kIdScheduleTime, wxDateTime::Now());
  auto* schedule = new wxBoxSizer(wxHORIZONTAL);
  schedule->Add(m_schedule, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(8));
  schedule->Add(m_date, 1, wxRIGHT, FromDIP(4));
  schedule->Add(m_time, 0);

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(fields, 1, wxEXPAND | wxALL, FromDIP(10));
  col->Add(gps, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
  col->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxALL, FromDIP(10));
  col->Add(schedule, 0, wxEXPAND | wxLEFT | wxRIGHT, FromDIP(10));
  col->Add(MakeOkCancelRow(), 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(col);
  // After fitting, the width is raised to at least 420 DIP. The fitted height is kept.
  SetSize(wxSize(std::max(GetSize().x, FromDIP(420)), GetSize().y));

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnOk(); }, wxID_OK);
  m_schedule->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { i_EnableSchedule(); });
  // Skip lets the focus change finish. CallAfter then opens the selector once the event has been
  // handled, not from inside the focus handler.
  m_tags->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    CallAfter([this] { i_OnTagsFocus(); });
  });
}

void CDestinationProgDlg::i_Fill()
{
  // The ratings 0 to 5 are appended in order, so a selection index equals the rating it shows.
  // This list is filled even without a placemark.
  for (int r = 0; r <= 5; ++r)
    m_rating->Append(wxString::Format("%d", r));
  // With no placemark, the coordinates stay empty and the category list stays empty. The pickers
  // are disabled because the schedule box starts unchecked.
  if (!m_placemark) {
    i_EnableSchedule();
    return;
  }
  const GeoPoint_S where = m_placemark->GetGeoPoint();
  const int32_t unit = LoadLatLongUnitFromReg();
  m_lat->SetLabelText(Wx(DestLatitudeText(where.GetLat(), unit)));
  m_lon->SetLabelText(Wx(DestLongitudeText(where.GetLon(), unit)));
  DestRecord_C* record = i_Record(m_placemark);
  // A placemark without a record gets only its name filled in. i_OnOk then reads nothing beyond
  // name and brief.
  if (!record) {
    m_name->ChangeValue(Wx(m_placemark->GetName()));
    i_EnableSchedule();
    return;
  }
  const DestEditForm_S form = ReadDestForm(*record);
  m_name->ChangeValue(Wx(form.name));
  DestMgr_C* mgr = DestMgr_C::GetInstance();
  std::vector<zqStrW_C> categories;
  for (int32_t i = 0; i < mgr->CountCategories(); ++i) {
    categories.push_back(mgr->GetCategoryName(i));
    m_category->Append(Wx(categories.back()));
  }
  m_category->SetSelection(FindEntryByPrefix(categories, form.category));
  // A stored rating outside 0 to 5 selects nothing. i_OnOk then keeps the stored rating.
  m_rating->SetSelection(form.rating >= 0 && form.rating <= 5 ? form.rating : wxNOT_FOUND);
  m_brief->ChangeValue(Wx(form.brief));
  m_description->ChangeValue(Wx(form.description));
  m_tags->ChangeValue(Wx(form.tags));
  m_schedule->SetValue(form.scheduled);
  // An unscheduled destination leaves both pickers at the time set in i_Build.
  if (form.scheduled) {
    const wxDateTime when = i_FromWallClock(form.schedule);
    m_date->SetValue(when);
    m_time->SetValue(when);
  }
  i_EnableSchedule();
}

void CDestinationProgDlg::i_EnableSchedule()
{
  m_date->Enable(m_schedule->GetValue());
  m_time->Enable(m_schedule->GetValue());
}

// The guard stops a nested call while the selector is being shown. A call queued by CallAfter that
// arrives during teardown is also dropped. With no used tags, no selector opens.
void CDestinationProgDlg::i_OnTagsFocus()
{
  if (m_bShowingTags || IsBeingDeleted())
    return;
  std::vector<zqStrW_C> tags;
  if (DestMgr_C::GetInstance()->ListUsedTags(tags) == 0)
    return;
  m_bShowingTags = true;
  if (!m_tagSelector)
    m_tagSelector = new CTagSelectorDlg(m_tags, this);
  else
    m_tagSelector->Reload();
  // The selector sits directly under the dialog, at the dialog's width, keeping its own height.
  // Focus then goes back to the tags field so typing continues there.
  const wxRect me = GetScreenRect();
  m_tagSelector->SetSize(me.GetLeft(), me.GetBottom() + 1, me.GetWidth(), m_tagSelector->GetSize().y);
  m_tagSelector->Show();
  m_tags->SetFocus();
  m_bShowingTags = false;
}

// The same kStrBadName text is shown whether the name or the brief was refused. Only the field
// that gets selected and focused differs.
void CDestinationProgDlg::i_Refuse(wxTextCtrl* field)
{
  ShellMessageBox(LoadLocalizedString(kStrBadName).GetText(), kMbOk);
  field->SelectAll();
  field->SetFocus();
}

// Name and brief are always checked. The remaining fields are read only when the placemark has a
// record. Without a record the check still runs, but nothing is stored.
void CDestinationProgDlg::i_OnOk()
{
  DestEditForm_S form;
  form.name = Zq(m_name->GetValue());
  form.brief = Zq(m_brief->GetValue());
  DestRecord_C* record = i_Record(m_placemark);
  if (record) {
    form.categoryEnabled = m_category->IsEnabled();
    // No entry selected (no categories, or none matched): the category stays.
    form.category = m_category->GetSelection() == wxNOT_FOUND ? record->GetCategoryName()
                                                               : Zq(m_category->GetStringSelection());
    // No rating selected (a stored rating outside 0..5): the stored one stays.
    form.rating = m_rating->GetSelection() == wxNOT_FOUND ? record->GetRating() : m_rating->GetSelection();
    form.description = Zq(m_description->GetValue());
    form.tags = Zq(m_tags->GetValue());
    form.scheduled = m_schedule->GetValue();
    // The schedule time is read even when the box is unchecked. form.scheduled tells ApplyDestForm
    // whether it counts.
    form.schedule = i_WallClock(m_date->GetValue(), m_time->GetValue());
  }
  const DestFormCheck_E check = CheckDestForm(form);
  if (check != DestFormCheck_E::kOk) {
    // kBadName points at the name field, and every other failed check points at the brief field.
    // The dialog stays open so the user can correct it.
    i_Refuse(check == DestFormCheck_E::kBadName ? m_name : m_brief);
    return;
  }
  // Without a record, ApplyDestForm is never called, so changed is false.
  const bool changed = record && ApplyDestForm(*record, form);
  // In mode 1 the change notice goes out even when nothing changed. In other modes it goes out
  // only when ApplyDestForm reports a change. Either way it requires a placemark.
  if (m_placemark && (changed || m_mode == 1)) {
    ObjChangedMsg_S data;
    data.m_subCode = kObjChangedMany;
    data.m_object = m_placemark;
    NotifyHub_C::GetInstance()->Broadcast(m_listenerId, kNotifyObjectChanged, &data);
  }
  EndModal(wxID_OK);
}

// The dialog lives on the stack for the duration of the modal loop. Its ShowModal result is
// returned as is: wxID_OK after an OK that passed the checks.
int EditDestination(wxWindow* parent, qorvPOI_C* placemark, int mode)
{
  CDestinationProgDlg dlg(parent, placemark, mode);
  return dlg.ShowModal();
}
