// CPhotoListDlg.cpp: the photo list pane (CPhotoListDlg.h).
#include "app/photos/ui/CPhotoListDlg.h"

#include <wx/bmpbuttn.h>

#include "app/map/MapEvents.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoEvents.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/photos/ui/CImgViewer.h"
#include "app/photos/ui/CPhotoGridListWnd.h"
#include "app/shell/FrameCmds.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

CPhotoManager* i_Photos()
{
  return CPhotoManager::GetInstance();
}

} // namespace

// The members are built in the order they are declared, so the listener id exists before any child
// is built.
CPhotoListDlg::CPhotoListDlg(wxWindow* parent)
  : wxPanel(parent, wxID_ANY),
    m_listener(NotifyHub_C::GetInstance()->AddListener(&CPhotoListDlg::i_OnNotify, this)),
    m_grid(new CPhotoGridListWnd(this, kIdGrid)),
    m_props(new CPhotoPropGridWnd(this, kIdProps)),
    m_preview(new CImgViewer(this, kIdPreview)),
    m_remove(new wxBitmapButton(this, kIdRemove, ThemeIcon("edit-delete", 24))),
    m_anchors(this, 339, 303),
    m_watch(this, [this] { i_RunPending(); })
{
  m_preview->SetPictureBackground(*wxBLACK);
  m_anchors.Add(m_grid, 1, 2, 336, 148, {0, 0, 100, 100});
  m_anchors.Add(m_preview, 1, 153, 170, 147, {0, 100, 100, 100});
  m_anchors.Add(m_props, 178, 177, 159, 119, {100, 100, 100, 100});
  m_anchors.Add(m_remove, 312, 153, 25, 17, {100, 100, 100, 100});
  m_anchors.Apply();
  // Every selection change re-reads the selected count for the remove button; Skip leaves the
  // list's default handling in place.
  m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveSelected(); });
  m_grid->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    e.Skip();
    i_UpdateRemoveButton();
  });
  m_grid->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) {
    e.Skip();
    i_UpdateRemoveButton();
  });
  // The grid is filled here even on a hidden page. The pending flags start true and are not
  // cleared here, so the first show or focus of the page runs the work again through m_watch.
  m_grid->FillPhotos();
  m_props->ShowPhoto(i_Photos()->GetSelectedPhoto());
  ResetLocalizedResources();
  i_UpdateRemoveButton();
  // The command of rule 1 ("Selected photos") reads the rows selected here.
  photoCmdObj_C::GetInstance()->SetSelectedPhotosProvider([this] { return m_grid->SelectedPhotos(); });
}

// m_closing is set first, so focus events raised while the children are destroyed do nothing. The
// provider is then cleared, so the command object no longer calls the lambda that holds this pane.
CPhotoListDlg::~CPhotoListDlg()
{
  m_closing = true;
  DestroyChildren();
  photoCmdObj_C::GetInstance()->SetSelectedPhotosProvider(nullptr);
  NotifyHub_C::GetInstance()->RemoveListener(m_listener);
}

void CPhotoListDlg::ResetLocalizedResources()
{
  m_grid->ResetLocalizedResources();
  m_props->ResetLocalizedResources();
  m_remove->SetToolTip(WxString(334));
}

// The pending flags are left as they are.
void CPhotoListDlg::ClearContents()
{
  m_grid->ClearRows(true);
  m_preview->Redraw();
}

// When the collection has no selected photo, the first photo is shown. m_refreshPending is cleared
// only after SelectPhoto has run.
void CPhotoListDlg::RefreshIfActive(bool forced)
{
  if (!forced && !IsActiveTabPage()) {
    m_refreshPending = true;
    return;
  }
  m_grid->FillPhotos();
  CPhoto* photo = i_Photos()->GetSelectedPhoto();
  if (!photo)
    photo = i_Photos()->GetFirstPhoto();
  SelectPhoto(photo, false);
  m_refreshPending = false;
  i_UpdateRemoveButton();
}

// The collection's selected photo is set even on a hidden page, so other panes see the change;
// only the display waits. A null photo empties the facts and leaves the grid's selection alone.
void CPhotoListDlg::SelectPhoto(CPhoto* photo, bool forced)
{
  UiWaitCursor_C wait;
  i_Photos()->SetSelectedPhoto(photo);
  if (!forced && !IsActiveTabPage()) {
    m_showPending = true;
    return;
  }
  m_preview->Redraw();
  if (photo) {
    m_grid->SelectPhotoRow(photo);
    m_props->ShowPhoto(photo);
  } else {
    m_props->ResetGrid();
  }
  i_UpdateRemoveButton();
  m_showPending = false;
}

// When the refresh runs on a shown page, its SelectPhoto clears m_showPending. Otherwise the
// second step forces the selected photo onto the page.
void CPhotoListDlg::i_RunPending()
{
  if (m_closing)
    return;
  if (m_refreshPending)
    RefreshIfActive(true);
  if (m_showPending)
    SelectPhoto(i_Photos()->GetSelectedPhoto(), true);
}

void CPhotoListDlg::i_UpdateRemoveButton()
{
  m_remove->Enable(m_grid->GetSelectedItemCount() > 0);
}

// For several photos: each is removed, the grid is rebuilt (or marked pending), and both events go
// out under this pane's own id, which i_OnNotify ignores. The project is then marked modified.
void CPhotoListDlg::OnRemoveSelected()
{
  const std::vector<CPhoto*> photos = m_grid->SelectedPhotos();
  if (photos.empty())
    return;
  if (photos.size() == 1) {
    // The frame removes the collection's selected photo: make it the row's photo, which
    // another pane may have changed since the row was announced.
    i_Photos()->SetSelectedPhoto(photos.front());
    FrameCmds_C::OnRemovePhotoMessage();
    return;
  }
  if (ShellMessageBox(LoadLocalizedString(308).GetText(), kMbYesNo) != kIdYes)
    return;
  for (CPhoto* photo : photos)
    i_Photos()->RemovePhoto(photo);
  RefreshIfActive(false);
  PhotoObjChange_S change{kObjChangedMany, nullptr};
  NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyObjectChanged, &change);
  int32_t removed = 1;
  NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyPhotoListChanged, &removed);
  SetProjectModified();
}

// Drops the pane's own broadcasts and returns 0 for every event.
int32_t CPhotoListDlg::i_OnNotify(int32_t sender, int32_t code, void* data, void* user)
{
  auto* self = static_cast<CPhotoListDlg*>(user);
  if (sender != self->m_listener)
    self->i_Notify(code, data);
  return 0;
}

void CPhotoListDlg::i_Notify(int32_t code, void* data)
{
  switch (code) {
  case kNotifyProjectChanged:
  case kNotifyPhotoListChanged:
  case kNotifyObjectChanged:
  case kNotifyDistanceUnit:
  case kNotifyDispTimeZone: RefreshIfActive(false); break;
  case kNotifyPhotoSelected: SelectPhoto(static_cast<CPhoto*>(data), false); break;
  // The event is ignored when it has no placemark, or when the selected photo already carries that
  // placemark. This keeps the photo already shown from being selected again.
  case kNotifyPlacemarkSelected: {
    qorvPOI_C* placemark = data ? static_cast<PlacemarkSelectedMsg_S*>(data)->m_placemark : nullptr;
    CPhoto* selected = i_Photos()->GetSelectedPhoto();
    if (!placemark || (selected && selected->GetPlacemark() == placemark))
      break;
    if (CPhoto* photo = GetPlacemarkPhotoLink(placemark))
      SelectPhoto(photo, false);
    break;
  }
  default: break;
  }
}
