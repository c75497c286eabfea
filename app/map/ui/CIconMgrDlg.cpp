// CIconMgrDlg.cpp: the icon manager (CIconMgrDlg.h).  The pool edits are IconPoolEdit's;
// this file keeps the list in step with the pool folder.
#include "app/map/ui/CIconMgrDlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/map/IconPoolEdit.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "app/map/ui/MapUiIcons.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "projdb/project/StrPairArray_S.h"

namespace
{

// Text resource ids read through WxString: the caption, the pool label and the two buttons.
enum : uint32_t { kStrCaption = 162, kStrPool = 163, kStrImport = 164, kStrClose = 165 };
constexpr int kIconDelete = 251;


} // namespace

CIconMgrDlg::CIconMgrDlg(wxWindow* parent, IconMgr* pool, IconPoolListHdl_C* icons)
  : ZvDialog_C(parent, "CIconMgrDlg", WxString(kStrCaption)), m_pool(pool), m_icons(icons)
{
  // The list control shows pictures from a CIconImageList; when m_icons holds another kind, its
  // image list is set aside and m_ownImages is lent in its place until the destructor.
  if (!dynamic_cast<CIconImageList*>(m_icons->GetImageList())) {
    m_pOldImages = m_icons->GetImageList();
    m_icons->SetImageList(&m_ownImages);
    m_bLentImages = true;
  }
  i_Build();
}

CIconMgrDlg::~CIconMgrDlg()
{
  // The list control is detached from the images first, because they belong to m_icons or to
  // m_ownImages, not to the control.
  m_list->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
  if (m_bLentImages) {
    // Putting the old image list back and reloading from the pool means m_icons no longer points
    // at m_ownImages, which goes with the dialog.
    m_icons->SetImageList(m_pOldImages);
    m_icons->UpdateListFromIconMgr();
  }
}

void CIconMgrDlg::i_Build()
{
  const int margin = FromDIP(10);
  m_list = new wxListCtrl(this, kIdIcons, wxDefaultPosition, FromDIP(wxSize(360, 260)),
                          wxLC_LIST | wxLC_EDIT_LABELS | wxLC_ALIGN_LEFT | wxBORDER_SUNKEN);
  m_import = new wxButton(this, kIdImport, WxString(kStrImport));
  m_delete = new wxBitmapButton(this, kIdDelete, LoadResourceIcon(kIconDelete));
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  buttons->Add(m_import, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
  buttons->Add(m_delete, 0, wxALIGN_LEFT);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(m_list, 1, wxEXPAND | wxRIGHT, FromDIP(8));
  row->Add(buttons);

  auto* closeRow = new wxBoxSizer(wxHORIZONTAL);
  closeRow->AddStretchSpacer();
  closeRow->Add(new wxButton(this, kIdClose, WxString(kStrClose)));

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, kIdPoolLabel, WxString(kStrPool)), 0, wxLEFT | wxRIGHT | wxTOP, margin);
  col->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin / 2);
  col->Add(new wxStaticLine(this, kIdLine), 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, margin);
  col->Add(closeRow, 0, wxEXPAND | wxALL, FromDIP(8));
  SetSizerAndFit(col);
  // Escape acts as the Close button, so the dialog ends with kIdClose either way.
  SetEscapeId(kIdClose);

  m_import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnImport(); });
  m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnDelete(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(kIdClose); }, kIdClose);
  // Skip leaves the event to the list's own handling; the delete button follows the selection.
  auto selection = [this](wxListEvent& e) {
    e.Skip();
    i_UpdateDelete();
  };
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, selection);
  m_list->Bind(wxEVT_LIST_ITEM_DESELECTED, selection);
  m_list->Bind(wxEVT_LIST_END_LABEL_EDIT, &CIconMgrDlg::i_OnEndLabelEdit, this);
}

int CIconMgrDlg::ShowModal()
{
  // The flag is cleared first, so a second ShowModal on the same dialog skips the import. Only
  // kIdCancel stops the dialog; any other result goes on to show it.
  if (m_bImportFirst) {
    m_bImportFirst = false;
    if (RunIconImport(m_pool) == kIdCancel)
      return wxID_CANCEL;
  }
  return ZvDialog_C::ShowModal();
}

bool CIconMgrDlg::TransferDataToWindow()
{
  wxBusyCursor wait;
  i_Fill();
  return true;
}

void CIconMgrDlg::i_Fill()
{
  m_list->DeleteAllItems();
  // The icon list is reloaded from the pool before any item is made, so the icon indices taken
  // below match the pictures just set.
  m_icons->UpdateListFromIconMgr();
  auto* images = dynamic_cast<CIconImageList*>(m_icons->GetImageList());
  m_list->SetImageList(images ? &images->GetList() : nullptr, wxIMAGE_LIST_SMALL);
  StrPairArray_S names;
  m_pool->GetIconList(names);
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    const zqStrW_C name = names.GetFirst(i);
    // Each name is appended at the end, so the list keeps the pool's order.
    m_list->InsertItem(m_list->GetItemCount(), Wx(name), m_icons->GetIconIndex(name.GetText()));
  }
  // The list was just emptied, so nothing is selected and the delete button ends up disabled.
  i_UpdateDelete();
}

void CIconMgrDlg::i_UpdateDelete()
{
  m_delete->Enable(m_list->GetSelectedItemCount() > 0);
}

std::vector<zqStrW_C> CIconMgrDlg::i_SelectedNames() const
{
  std::vector<zqStrW_C> names;
  // GetNextItem from -1 finds the first selected item; a result of -1 ends the walk.
  for (long i = m_list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = m_list->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    names.push_back(Zq(m_list->GetItemText(i)));
  return names;
}

void CIconMgrDlg::i_OnImport()
{
  // The list is refilled only when the import reports kIdOk.
  if (RunIconImport(m_pool) != kIdOk)
    return;
  i_Fill();
  m_list->SetFocus();
}

void CIconMgrDlg::i_OnDelete()
{
  // The names are taken before i_Fill, which empties the list and with it the selection.
  DeleteIcons(m_pool, i_SelectedNames());
  i_Fill();
}

// The label is the icon's name: the edited item's old text names the file to rename.
void CIconMgrDlg::i_OnEndLabelEdit(wxListEvent& event)
{
  if (event.IsEditCancelled())
    return;
  const long item = event.GetIndex();
  const zqStrW_C oldName = Zq(m_list->GetItemText(item));
  // An item without text names no file, so nothing is renamed and the edit stands.
  if (oldName.IsEmpty())
    return;
  const zqStrW_C newName = Zq(event.GetLabel());
  // An empty name or a nonzero result from RenamePoolIcon vetoes the edit, which keeps the old
  // label, and opens the editor again on the same item.
  if (newName.IsEmpty() || RenamePoolIcon(m_pool, oldName, newName) != 0) {
    event.Veto();
    i_ReopenEditor(item);
    return;
  }
  i_UpdateDelete();
}

void CIconMgrDlg::i_ReopenEditor(long item)
{
  // After the finished editor has gone.
  CallAfter([this, item] {
    // The list may have been refilled by then, so the index is checked against the current item
    // count.
    if (item < m_list->GetItemCount())
      m_list->EditLabel(item);
  });
}

// Returns the modal result, kIdClose when Close or Escape ends the dialog.
int ShowIconManager(wxWindow* parent)
{
  CIconMgrDlg dialog(parent, GetSystemPoolIconMgr(), &GetAppIconPoolList());
  return dialog.ShowModal();
}

int ImportIconsThenShowIconManager(wxWindow* parent)
{
  CIconMgrDlg dialog(parent, GetSystemPoolIconMgr(), &GetAppIconPoolList());
  // Here the result is wxID_CANCEL, with the dialog never shown, when the import's file dialog is
  // cancelled.
  dialog.SetImportFirst(true);
  return dialog.ShowModal();
}
