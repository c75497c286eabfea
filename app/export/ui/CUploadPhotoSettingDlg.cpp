// CUploadPhotoSettingDlg.cpp: the upload wizards' per-photo page
// (CUploadPhotoSettingDlg.h).  The rules of what the edits show live in
// UploadPageRules (UpdateEditFields, AssignEditField).
#include "app/export/ui/CUploadPhotoSettingDlg.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/export/UploadPageRules.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/export/ui/UploadPageParts.h"
#include "app/shell/ui/WxText.h"

namespace
{
// String ids of the heading and the three field labels.
enum : uint32_t { kStrHeading = 197, kStrTitle = 198, kStrDescription = 199, kStrTags = 200 };
} // namespace

CUploadPhotoSettingDlg::CUploadPhotoSettingDlg(wxWindow* parent, UploadQueue_C& queue)
  : wxPanel(parent, wxID_ANY), m_queue(queue)
{
  m_list = new CThumbListCtrl(this, kIdList, wxDefaultPosition, FromDIP(wxSize(400, 300)));
  // The page works on the selection only, so the list shows no check boxes.
  m_list->EnableCheckBoxes(false);
  m_count = MakeBoldLabel(this, kIdCount, wxString());
  auto* left = new wxBoxSizer(wxVERTICAL);
  left->Add(MakeBoldLabel(this, kIdHeading, WxString(kStrHeading)), 0, wxBOTTOM, 6);
  left->Add(m_list, 1, wxEXPAND);
  left->Add(m_count, 0, wxALIGN_RIGHT | wxTOP, 6);

  struct Field_S {
    int check, label, edit;
    uint32_t text;
    long style;
    int proportion;
  };
  // One row per edit, in the index order 0 title, 1 description, 2 tags that m_checks, m_edits,
  // UpdateEditFields and AssignEditField share. Proportions 0, 3 and 2 keep the single-line title
  // at its height and split extra height 3:2 between description and tags.
  const Field_S fields[3] = {
      {kIdTitleCheck, kIdTitleLabel, kIdTitle, kStrTitle, wxTE_PROCESS_ENTER, 0},
      {kIdDescriptionCheck, kIdDescriptionLabel, kIdDescription, kStrDescription, wxTE_MULTILINE, 3},
      {kIdTagsCheck, kIdTagsLabel, kIdTags, kStrTags, wxTE_MULTILINE, 2},
  };
  auto* right = new wxBoxSizer(wxVERTICAL);
  for (size_t f = 0; f < 3; ++f) {
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    m_checks[f] = new wxCheckBox(this, fields[f].check, wxString());
    head->Add(m_checks[f], 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    head->Add(new wxStaticText(this, fields[f].label, WxString(fields[f].text)), 0, wxALIGN_CENTER_VERTICAL);
    m_edits[f] = new wxTextCtrl(this, fields[f].edit, wxString(), wxDefaultPosition, FromDIP(wxSize(260, -1)),
                                fields[f].style);
    right->Add(head, 0, wxTOP, f == 0 ? 0 : 8);
    right->Add(m_edits[f], fields[f].proportion, wxEXPAND | wxTOP, 4);
    m_checks[f]->Bind(wxEVT_CHECKBOX, &CUploadPhotoSettingDlg::i_OnCheck, this);
    m_edits[f]->Bind(wxEVT_KILL_FOCUS, &CUploadPhotoSettingDlg::i_OnEditKillFocus, this);
  }
  // The title's wxTE_PROCESS_ENTER style is what makes it send this event; Enter assigns the title
  // without the focus leaving the edit.
  m_edits[0]->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { i_AssignField(0); });

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // The list gets 7 parts of any extra width, the edits 3.
  row->Add(left, 7, wxEXPAND | wxALL, 8);
  row->Add(right, 3, wxEXPAND | wxALL, 8);
  SetSizer(row);
  m_list->Bind(zvEVT_THUMB_ITEM_CHANGED, &CUploadPhotoSettingDlg::i_OnItemChanged, this);
  // Calling OnSetActive here fills the page once on creation; it runs again each time the page is
  // shown.
  OnSetActive();
}

void CUploadPhotoSettingDlg::OnSetActive()
{
  // Defaults are written before the list is filled, so the edits shown below already hold them.
  m_queue.WriteDefaultsOnce();
  i_FillPhotoList();
  i_UpdateSelectionCount();
  i_UpdateEditFields();
}

void CUploadPhotoSettingDlg::OnKillActive()
{
  // When the page is left the focused edit has not lost its focus yet, so its kill-focus handler
  // has not assigned the text; this does it here. A disabled edit gives nothing.
  for (size_t f = 0; f < 3; ++f)
    if (m_edits[f]->HasFocus() && m_edits[f]->IsEnabled())
      i_AssignField(static_cast<int>(f));
}

void CUploadPhotoSettingDlg::i_FillPhotoList()
{
  std::vector<ThumbListEntry_S> entries;
  // Each entry carries the queue item's address as its data, which i_UpdateEditFields and
  // i_AssignField cast back to UploadItem_S.
  for (UploadItem_S& item : m_queue.Items())
    entries.push_back({item.photo, &item});
  FillThumbList(*m_list, entries, false, nullptr);
}

void CUploadPhotoSettingDlg::i_UpdateSelectionCount()
{
  // This page counts selected photos, not checked ones.
  m_count->SetLabel(SelectedCountText(static_cast<int32_t>(m_list->GetSelectedItems().size()), m_list->GetItemCount()));
  Layout();
}

void CUploadPhotoSettingDlg::i_UpdateEditFields()
{
  std::vector<const FlickrUploadParam_S*> selected;
  for (int i : m_list->GetSelectedItems())
    selected.push_back(&static_cast<UploadItem_S*>(m_list->GetItemData(i))->param);
  const EditFields_S fields = UpdateEditFields(selected);
  for (size_t f = 0; f < 3; ++f) {
    // ChangeValue sends no text event, so filling the edits triggers nothing.
    m_edits[f]->ChangeValue(Wx(fields.text[f]));
    m_checks[f]->Show(fields.showChecks);
    m_checks[f]->SetValue(fields.checked[f]);
    m_edits[f]->Enable(fields.enabled[f]);
  }
  Layout();
}

void CUploadPhotoSettingDlg::i_AssignField(int field)
{
  std::vector<FlickrUploadParam_S*> selected;
  for (int i : m_list->GetSelectedItems())
    selected.push_back(&static_cast<UploadItem_S*>(m_list->GetItemData(i))->param);
  // The text goes to every selected photo; with none selected the vector is empty.
  AssignEditField(selected, field, Zq(m_edits[static_cast<size_t>(field)]->GetValue()));
}

void CUploadPhotoSettingDlg::i_OnItemChanged(wxCommandEvent&)
{
  i_UpdateSelectionCount();
  i_UpdateEditFields();
}

void CUploadPhotoSettingDlg::i_OnCheck(wxCommandEvent& event)
{
  // Ticking a box only enables its edit; nothing is assigned until the focus leaves the edit or
  // Enter is pressed in the title.
  for (size_t f = 0; f < 3; ++f)
    if (event.GetEventObject() == m_checks[f])
      m_edits[f]->Enable(m_checks[f]->GetValue());
}

void CUploadPhotoSettingDlg::i_OnEditKillFocus(wxFocusEvent& event)
{
  for (size_t f = 0; f < 3; ++f)
    if (event.GetEventObject() == m_edits[f] && m_edits[f]->IsEnabled())
      i_AssignField(static_cast<int>(f));
  // Skip lets the focus change continue to the default handling.
  event.Skip();
}
