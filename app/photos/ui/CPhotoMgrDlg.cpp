// CPhotoMgrDlg.cpp: the photo manager pane (CPhotoMgrDlg.h).
#include "app/photos/ui/CPhotoMgrDlg.h"

#include <wx/bmpbuttn.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/map/MapEvents.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoEvents.h"
#include "app/photos/PhotoGridModel_C.h"
#include "app/photos/ui/CImgViewer.h"
#include "app/photos/ui/CPhotoListWnd.h"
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

// The listener is registered first so m_listener holds this pane's id before any broadcast.
// m_anchors uses a 309 x 322 dialog-unit design, and m_watch runs i_RunPending whenever the page
// is shown or gets the focus.
CPhotoMgrDlg::CPhotoMgrDlg(wxWindow* parent)
  : wxPanel(parent, wxID_ANY),
    m_listener(NotifyHub_C::GetInstance()->AddListener(&CPhotoMgrDlg::i_OnNotify, this)),
    m_strip(new CPhotoListWnd(this, kIdStrip, this)),
    m_preview(new CImgViewer(this, kIdPreview)),
    m_prev(i_Button(kIdPrev, "go-previous", 16)),
    m_next(i_Button(kIdNext, "go-next", 16)),
    m_rotateLeft(i_Button(kIdRotateLeft, "object-rotate-left", 16)),
    m_rotateRight(i_Button(kIdRotateRight, "object-rotate-right", 16)),
    m_remove(i_Button(kIdRemove, "edit-delete", 24)),
    m_name(new wxStaticText(this, kIdName, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE)),
    m_date(new wxStaticText(this, kIdDate, wxString(), wxDefaultPosition, wxDefaultSize,
                            wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE)),
    m_titleCaption(new wxStaticText(this, kIdTitleCaption, wxString())),
    m_title(new wxTextCtrl(this, kIdTitle, wxString(), wxDefaultPosition, wxDefaultSize,
                           wxTE_MULTILINE | wxVSCROLL | wxTE_PROCESS_ENTER)),
    m_timer(this, kTitleTimer),
    m_anchors(this, 309, 322),
    m_watch(this, [this] { i_RunPending(); })
{
  m_preview->SetPictureBackground(*wxBLACK);
  // Each rectangle is in dialog units against that design. Apply places the controls for the
  // current size, and PaneAnchors_C repeats it on every resize.
  m_anchors.Add(m_strip, 1, 2, 306, 51, {0, 0, 100, 0});
  m_anchors.Add(m_preview, 1, 58, 306, 186, {0, 0, 100, 100});
  m_anchors.Add(m_prev, 1, 247, 26, 17, {0, 100, 0, 100});
  m_anchors.Add(m_next, 33, 247, 26, 17, {0, 100, 0, 100});
  m_anchors.Add(m_name, 64, 244, 148, 10, {0, 100, 100, 100});
  m_anchors.Add(m_date, 64, 256, 148, 8, {0, 100, 100, 100});
  m_anchors.Add(m_rotateLeft, 216, 247, 26, 17, {100, 100, 100, 100});
  m_anchors.Add(m_rotateRight, 243, 247, 26, 17, {100, 100, 100, 100});
  m_anchors.Add(m_remove, 281, 247, 26, 17, {100, 100, 100, 100});
  m_anchors.Add(m_titleCaption, 1, 267, 83, 8, {0, 100, 0, 100});
  m_anchors.Add(m_title, 1, 280, 306, 40, {0, 100, 100, 100});
  m_anchors.Apply();

  m_prev->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrevPhoto(); });
  m_next->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnNextPhoto(); });
  m_rotateLeft->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRotateLeft(); });
  m_rotateRight->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRotateRight(); });
  m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemovePhoto(); });
  m_title->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { i_TitleChanged(); });
  // Skip lets the edit's own focus handling run. The store broadcasts, so other panes see the new
  // title. During teardown m_closing makes StoreTitle do nothing.
  m_title->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    StoreTitle(true);
  });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTitleTimer(); }, kTitleTimer);
  // The buttons start disabled unless the collection already has a selected photo.
  ResetLocalizedResources();
  UpdateButtons();
}

CPhotoMgrDlg::~CPhotoMgrDlg()
{
  // The timer stops so no tick arrives during teardown. m_closing is set before DestroyChildren
  // because destroying the title edit can send it a kill-focus event.
  m_timer.Stop();
  m_closing = true;
  DestroyChildren();
  NotifyHub_C::GetInstance()->RemoveListener(m_listener);
}

wxBitmapButton* CPhotoMgrDlg::i_Button(int id, const char* icon, int size)
{
  // The icon is square, size pixels on a side, taken from the theme or from the program's own
  // icons.
  return new wxBitmapButton(this, id, ThemeIcon(icon, size));
}

void CPhotoMgrDlg::ResetLocalizedResources()
{
  m_titleCaption->SetLabel(WxString(144));
  m_prev->SetToolTip(WxString(129));
  m_next->SetToolTip(WxString(128));
  m_rotateLeft->SetToolTip(WxString(130));
  m_rotateRight->SetToolTip(WxString(131));
  m_remove->SetToolTip(WxString(132));
}

void CPhotoMgrDlg::ClearContents()
{
  // Stopping the timer drops a delayed store. ChangeValue sends no text event, so clearing the
  // edit does not restart the timer. With m_titlePath empty, the next StoreTitle finds no photo
  // and stores nothing.
  m_timer.Stop();
  m_name->SetLabel(wxString());
  m_date->SetLabel(wxString());
  m_title->ChangeValue(wxString());
  m_titlePath = zqStrW_C();
  m_preview->Redraw();
  m_strip->ClearCache();
  UpdateButtons();
}

void CPhotoMgrDlg::RefreshIfActive(bool forced)
{
  // While the page is hidden, only the flag is set. i_RunPending repeats this call forced once the
  // page is shown. With no selection, the first photo is shown.
  if (!forced && !IsActiveTabPage()) {
    m_refreshPending = true;
    return;
  }
  CPhoto* photo = i_Photos()->GetSelectedPhoto();
  ShowPhoto(photo ? photo : i_Photos()->GetFirstPhoto(), false);
  m_refreshPending = false;
}

void CPhotoMgrDlg::ShowPhoto(CPhoto* photo, bool forced)
{
  UiWaitCursor_C wait;
  // What was typed belongs to the photo shown until now, not to the next one.
  if (photo && photo->GetPath() != m_titlePath)
    StoreTitle(false);
  // The selection changes even when the page is hidden, so a later pending show picks it up
  // through GetSelectedPhoto.
  i_Photos()->SetSelectedPhoto(photo);
  if (!forced && !IsActiveTabPage()) {
    m_showPending = true;
    return;
  }
  m_preview->Redraw();
  m_strip->Redraw();
  // With a null photo, the labels, the title edit and m_titlePath keep what they held; only the
  // buttons change.
  if (photo) {
    m_name->SetLabel(Wx(photo->GetFileName()));
    m_date->SetLabel(Wx(PhotoDateTimeText(*photo)));
    // ChangeValue sends no text event, so showing a photo never starts the title timer.
    if (Zq(m_title->GetValue()) != photo->GetName())
      m_title->ChangeValue(Wx(photo->GetName()));
    m_titlePath = photo->GetPath();
  }
  UpdateButtons();
  m_showPending = false;
}

void CPhotoMgrDlg::UpdateButtons()
{
  CPhoto* photo = i_Photos()->GetSelectedPhoto();
  // Previous and next follow the photo's neighbour links. For the first photo m_pPrev is null, so
  // only next is enabled.
  m_prev->Enable(photo && photo->m_pPrev);
  m_next->Enable(photo && photo->m_pNext);
  for (wxWindow* w : {m_rotateLeft, m_rotateRight, m_remove})
    w->Enable(photo != nullptr);
}

void CPhotoMgrDlg::i_RunPending()
{
  // Focus events can still arrive while children are being destroyed.
  if (m_closing)
    return;
  // The refresh calls ShowPhoto itself, which clears m_showPending when the page is active, so the
  // second step then does nothing.
  if (m_refreshPending)
    RefreshIfActive(true);
  if (m_showPending)
    ShowPhoto(i_Photos()->GetSelectedPhoto(), true);
}

void CPhotoMgrDlg::i_Step(bool next)
{
  CPhoto* photo = i_Photos()->GetSelectedPhoto();
  if (!photo)
    return;
  // Example: with A, B, C linked and B selected, next shows C; on C, next returns without any
  // change.
  CPhoto* to = next ? photo->m_pNext : photo->m_pPrev;
  if (!to)
    return;
  ShowPhoto(to, false);
  // The broadcast carries this pane's id, so its own i_OnNotify ignores it and the photo is not
  // shown twice.
  NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyPhotoSelected, to);
}

void CPhotoMgrDlg::OnPrevPhoto()
{
  i_Step(false);
}

void CPhotoMgrDlg::OnNextPhoto()
{
  i_Step(true);
}

void CPhotoMgrDlg::i_Rotate(bool left)
{
  CPhoto* photo = i_Photos()->GetSelectedPhoto();
  if (!photo)
    return;
  {
    UiWaitCursor_C wait;
    // The wait cursor covers only the rotation of the file.
    i_Photos()->RotatePhoto(photo, left ? kRotateLeft : kRotateRight);
  }
  // The file was turned, so the strip's cached thumbnail no longer matches and is made again.
  m_strip->DropThumbnail(photo);
  RefreshIfActive(false);
  int32_t changed = 2;
  NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyPhotoListChanged, &changed);
}

void CPhotoMgrDlg::OnRemovePhoto()
{
  // A typed title reaches its photo before the frame's removal runs, without a broadcast.
  StoreTitle(false);
  FrameCmds_C::OnRemovePhotoMessage();
}

void CPhotoMgrDlg::i_TitleChanged()
{
  // Each keystroke restarts the one-shot timer. The store therefore happens kTitleDelayMs (2000
  // ms) after the last keystroke.
  m_timer.StartOnce(kTitleDelayMs);
}

void CPhotoMgrDlg::OnTitleTimer()
{
  // Stopping also covers a direct call while the timer still runs, so no second tick follows.
  m_timer.Stop();
  StoreTitle(true);
}

bool CPhotoMgrDlg::StoreTitle(bool broadcast)
{
  if (m_closing)
    return false;
  // The photo is found again by the path each time, so no photo pointer is kept across edits. An
  // empty path finds none.
  CPhoto* photo = m_titlePath.IsEmpty() ? nullptr : i_Photos()->FindPhotoByPath(m_titlePath);
  const zqStrW_C text = Zq(m_title->GetValue());
  // False both when there is no photo and when the text equals the current name, so an unchanged
  // edit neither marks the project nor broadcasts.
  if (!photo || text == photo->GetName())
    return false;
  photo->SetName(text);
  SetProjectModified();
  if (broadcast) {
    PhotoObjChange_S change{kObjChangedMany, photo->GetPlacemark()};
    NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyObjectChanged, &change);
  }
  return true;
}

int32_t CPhotoMgrDlg::i_OnNotify(int32_t sender, int32_t code, void* data, void* user)
{
  // user is the this given to AddListener in the constructor.
  auto* self = static_cast<CPhotoMgrDlg*>(user);
  // This pane's own broadcasts are skipped. The callback returns 0 in every case.
  if (sender != self->m_listener)
    self->i_Notify(code, data);
  return 0;
}

void CPhotoMgrDlg::i_Notify(int32_t code, void* data)
{
  switch (code) {
  case kNotifyProjectChanged:
    // The old contents are cleared before refreshing from the new project.
    ClearContents();
    RefreshIfActive(false);
    break;
  case kNotifyPhotoListChanged:
  case kNotifyObjectChanged:
  case kNotifyDispTimeZone: RefreshIfActive(false); break;
  case kNotifyPhotoSelected: ShowPhoto(static_cast<CPhoto*>(data), false); break;
  case kNotifyPlacemarkSelected: {
    qorvPOI_C* placemark = data ? static_cast<PlacemarkSelectedMsg_S*>(data)->m_placemark : nullptr;
    CPhoto* selected = i_Photos()->GetSelectedPhoto();
    // A null placemark, or the selected photo's own placemark, re-shows the current selection.
    // Otherwise the placemark's linked photo is shown, and with no link nothing changes.
    if (!placemark || (selected && selected->GetPlacemark() == placemark)) {
      ShowPhoto(selected, false);
    } else if (CPhoto* photo = GetPlacemarkPhotoLink(placemark)) {
      ShowPhoto(photo, false);
    }
    break;
  }
  default: break;
  }
}
