// CUploadSelPhotoDlg.cpp: the upload wizards' photo selection page
// (CUploadSelPhotoDlg.h).  The list's methods send no events, so the handlers here
// apply the page's rule (selected photos are checked) themselves after each change.
#include "app/export/ui/CUploadSelPhotoDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/export/UploadLoop.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/export/ui/UploadPageParts.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{
// String ids of the progress title and the two buttons; kStrCancel is the progress display's
// Cancel text.
enum : uint32_t { kStrPreparing = 182, kStrSelectAll = 194, kStrClear = 195 };
constexpr uint32_t kStrCancel = 61196;
} // namespace

CUploadSelPhotoDlg::CUploadSelPhotoDlg(wxWindow* parent, std::vector<UploadPhoto_V*> photos, bool withProgress,
                                       int headingId, uint32_t headingText)
  : wxPanel(parent, wxID_ANY), m_photos(std::move(photos))
{
  // Check boxes are on by default, so every photo shows one.
  m_list = new CThumbListCtrl(this, kIdList, wxDefaultPosition, FromDIP(wxSize(560, 300)));
  m_count = MakeBoldLabel(this, kIdCount, wxString());
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdSelectAll, WxString(kStrSelectAll)), 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, kIdClear, WxString(kStrClear)), 0);
  buttons->AddStretchSpacer();
  buttons->Add(m_count, 0, wxALIGN_CENTER_VERTICAL);

  auto* col = new wxBoxSizer(wxVERTICAL);
  m_heading = MakeBoldLabel(this, headingId, WxString(headingText));
  col->Add(m_heading, 0, wxALL, 8);
  col->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  col->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(col);

  m_list->Bind(zvEVT_THUMB_ITEM_CHANGED, &CUploadSelPhotoDlg::i_OnItemChanged, this);
  Bind(wxEVT_BUTTON, &CUploadSelPhotoDlg::i_OnSelectAll, this, kIdSelectAll);
  Bind(wxEVT_BUTTON, &CUploadSelPhotoDlg::i_OnClearSelection, this, kIdClear);
  i_FillPhotoList(withProgress);
  i_UpdateCheckedCount();
}

void CUploadSelPhotoDlg::i_FillPhotoList(bool withProgress)
{
  std::vector<ThumbListEntry_S> entries;
  for (UploadPhoto_V* photo : m_photos)
    entries.push_back({photo, photo});
  // Without progress the pointer stays null and FillThumbList gets nullptr.
  std::unique_ptr<UiProgress_V> progress;
  if (withProgress) {
    const zqStrW_C title = LoadLocalizedString(kStrPreparing);
    progress = GetShellUi()->BeginProgress(title.GetText(), LoadLocalizedString(kStrCancel).GetText());
    progress->SetLine(1, title.GetText());
  }
  FillThumbList(*m_list, entries, true, progress.get());
}

void CUploadSelPhotoDlg::i_UpdateCheckedCount()
{
  m_count->SetLabel(GetCountText());
  Layout();
}

wxString CUploadSelPhotoDlg::GetCountText() const
{
  return SelectedCountText(m_list->GetCheckedCount(), m_list->GetItemCount());
}

void CUploadSelPhotoDlg::i_OnItemChanged(wxCommandEvent&)
{
  // SetChecked sends no event, so checking here does not re-enter this handler. Items are only
  // checked here, never unchecked: a photo that loses its selection stays checked.
  for (int i = m_list->GetNextSelected(0); i >= 0; i = m_list->GetNextSelected(i + 1))
    m_list->SetChecked(i, true);
  i_UpdateCheckedCount();
}

void CUploadSelPhotoDlg::i_OnSelectAll(wxCommandEvent&)
{
  for (int i = 0; i < m_list->GetItemCount(); ++i) {
    m_list->SetChecked(i, true);
    // Making each item hot in turn leaves the last one hot and scrolled into view; an empty list
    // changes nothing.
    m_list->SetHotItem(i);
  }
  // SetChecked sends no event, so the count is refreshed here.
  i_UpdateCheckedCount();
}

void CUploadSelPhotoDlg::i_OnClearSelection(wxCommandEvent&)
{
  // Selected photos are checked again at once, as after any change.
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    m_list->SetChecked(i, m_list->IsSelected(i));
  i_UpdateCheckedCount();
}

void CUploadSelPhotoDlg::RefreshLayout()
{
  // InvalidateBestSize drops the cached best sizes, so Layout measures the bold texts again.
  m_heading->InvalidateBestSize();
  m_count->InvalidateBestSize();
  Layout();
}

std::vector<UploadPhoto_V*> CUploadSelPhotoDlg::CheckedPhotos() const
{
  std::vector<UploadPhoto_V*> checked;
  // List order is the order of m_photos, as i_FillPhotoList added them.
  for (int i = 0; i < m_list->GetItemCount(); ++i)
    if (m_list->IsChecked(i))
      checked.push_back(static_cast<UploadPhoto_V*>(m_list->GetItemData(i)));
  return checked;
}

void CUploadSelPhotoDlg::RebuildQueue(UploadQueue_C& queue) const
{
  // The queue is rebuilt from the checked photos alone.
  queue.Rebuild(CheckedPhotos());
}
