// CMediaListDlg.cpp: the media list page: grid, player, property rows, full screen and
// removal (CMediaListDlg.h).
#include "app/photos/ui/CMediaListDlg.h"

#include <algorithm>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/sizer.h>

#include "app/map/MapEvents.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/ui/CMediaPlayerHtmlCtrl.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PaneTable.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

CPhotoManager* i_Photos()
{
  return CPhotoManager::GetInstance();
}

// Does nothing; the grid adds it only to get a sender id for the selection notices it broadcasts.
int32_t i_Ignore(int32_t, int32_t, void*, void*)
{
  return 0;
}

// The pane's dialog-unit boxes: player 238 x 161, property rows 143 x 47, buttons 17 high.
constexpr int kPlayerHeightDu = 161;
constexpr int kSideWidthDu = 143;
constexpr int kPropHeightDu = 47;
// Width in pixels of the property rows' header column, put back as the splitter position.
constexpr int kHeaderWidth = 80;

} // namespace

// ---- The grid -------------------------------------------------------------------------------

CMediaGridListWnd::CMediaGridListWnd(wxWindow* parent, int id, MediaGridModel_C& model)
  : wxListView(parent, id, wxDefaultPosition, wxDefaultSize, wxLC_REPORT | wxLC_VIRTUAL),
    m_model(model),
    m_sender(NotifyHub_C::GetInstance()->AddListener(&i_Ignore, nullptr))
{
  for (int col = 0; col < MediaGridModel_C::kColCount; ++col)
    AppendColumn(WxString(MediaGridModel_C::kHeaderIds[col]), wxLIST_FORMAT_LEFT, MediaGridModel_C::kWidths[col]);
  // Deferred with CallAfter so the list has moved its focus to the clicked row by the time it is
  // read.
  Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
    e.Skip();
    CallAfter([this] { i_AnnounceFocus(); });
  });
  Bind(wxEVT_KEY_UP, [this](wxKeyEvent& e) {
    e.Skip();
    i_AnnounceFocus();
  });
}

CMediaGridListWnd::~CMediaGridListWnd()
{
  NotifyHub_C::GetInstance()->RemoveListener(m_sender);
}

void CMediaGridListWnd::FillGrid()
{
  UiWaitCursor_C wait;
  // Selections are cleared before refilling, since in a virtual list they are row numbers and
  // would land on whatever rows the new model puts there.
  for (long i = GetFirstSelected(); i >= 0; i = GetNextSelected(i))
    Select(i, false);
  m_model.Fill(*i_Photos(), LoadLatLongUnitFromReg());
  // The list asks OnGetItemText for each row's cells; only the count is set here.
  SetItemCount(long(m_model.Rows().size()));
  Refresh();
}

void CMediaGridListWnd::ResetLocalizedResources()
{
  for (int col = 0; col < GetColumnCount(); ++col) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT);
    item.SetText(WxString(MediaGridModel_C::kHeaderIds[col]));
    SetColumn(col, item);
  }
  Refresh();
}

wxString CMediaGridListWnd::OnGetItemText(long item, long column) const
{
  // Rows or columns outside the model give an empty text rather than an out-of-range read.
  if (item < 0 || size_t(item) >= m_model.Rows().size() || column < 0 || column >= MediaGridModel_C::kColCount)
    return wxString();
  return WxFromU16(m_model.Rows()[size_t(item)].m_cells[size_t(column)]);
}

CMediaFile* CMediaGridListWnd::FocusedMedia() const
{
  const long row = GetFocusedItem();
  // Resolve turns a row back into the media file; no focused row gives null.
  return row < 0 ? nullptr : m_model.Resolve(size_t(row));
}

std::vector<CMediaFile*> CMediaGridListWnd::SelectedMedia() const
{
  std::vector<CMediaFile*> out;
  for (long i = GetFirstSelected(); i >= 0; i = GetNextSelected(i))
    if (CMediaFile* media = m_model.Resolve(size_t(i)))
      out.push_back(media);
  return out;
}

bool CMediaGridListWnd::SelectMedia(const CMediaFile* media)
{
  // A media file not in the model returns false and leaves the selection as it was; otherwise
  // every other row is deselected so only this one stays selected and focused.
  const int row = m_model.RowOf(media);
  if (row < 0)
    return false;
  for (long i = GetFirstSelected(); i >= 0; i = GetNextSelected(i))
    if (i != row)
      Select(i, false);
  Select(row, true);
  Focus(row);
  return true;
}

void CMediaGridListWnd::i_AnnounceFocus()
{
  // The grid broadcasts under its own sender id, not the page's, so the page's filter does not
  // drop it and the page reacts as any other listener would.
  if (CMediaFile* media = FocusedMedia())
    NotifyHub_C::GetInstance()->Broadcast(m_sender, kNotifyMediaSelected, media);
}

// ---- The property rows ----------------------------------------------------------------------

CMediaPropGridWnd::CMediaPropGridWnd(wxWindow* parent, int id)
  : wxPropertyGrid(parent, id, wxDefaultPosition, wxDefaultSize, wxPG_DEFAULT_STYLE | wxPG_STATIC_SPLITTER | wxPG_HIDE_MARGIN)
{
  for (uint32_t header : kMediaPropHeaderIds) {
    wxPGProperty* row = Append(new wxStringProperty(WxString(header), wxPG_LABEL, wxString()));
    SetPropertyReadOnly(row, true);
  }
  SetSplitterPosition(kHeaderWidth);
  // The splitter is clamped to the width the grid has when it is set.
  Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    e.Skip();
    // Deferred so the grid has its new width when the splitter is set.
    CallAfter([this] { SetSplitterPosition(kHeaderWidth); });
  });
}

wxPGProperty* CMediaPropGridWnd::i_Row(int row) const
{
  // Rows 0 to 3 are the four property rows made in the constructor; any other number gives null.
  return row >= 0 && row < 4 ? GetRoot()->Item(unsigned(row)) : nullptr;
}

wxString CMediaPropGridWnd::GetRowValue(int row) const
{
  wxPGProperty* p = i_Row(row);
  return p ? p->GetValueAsString() : wxString();
}

void CMediaPropGridWnd::ResetGrid()
{
  m_shownPath.Empty();
  for (int row = 0; row < 4; ++row)
    i_Row(row)->SetValueFromString(wxString());
  Refresh();
}

void CMediaPropGridWnd::ShowMedia(const CMediaFile* media)
{
  // The same file shown again changes nothing, keeping the rows it already has, including those
  // SetMediaInfo set.
  if (media && media->GetPath() == m_shownPath)
    return;
  UiWaitCursor_C wait;
  ResetGrid();
  // Null leaves the rows cleared and the path empty, so the next non-null file is always shown.
  if (!media)
    return;
  m_shownPath = media->GetPath();
  const auto texts = MediaPropertyTexts(media);
  // Only rows 0 and 1 come from MediaPropertyTexts; rows 2 and 3 stay empty until SetMediaInfo
  // fills them.
  for (int row = 0; row < 2; ++row)
    i_Row(row)->SetValueFromString(Wx(texts[size_t(row)]));
  Refresh();
}

void CMediaPropGridWnd::SetMediaInfo(const wxString& size, const wxString& duration)
{
  i_Row(2)->SetValueFromString(size);
  i_Row(3)->SetValueFromString(duration);
  Refresh();
}

void CMediaPropGridWnd::ResetLocalizedResources()
{
  for (int row = 0; row < 4; ++row)
    i_Row(row)->SetLabel(WxString(kMediaPropHeaderIds[row]));
  Refresh();
}

// ---- The page -------------------------------------------------------------------------------

CMediaListDlg::CMediaListDlg(wxWindow* parent)
  : wxPanel(parent, wxID_ANY),
    m_listener(NotifyHub_C::GetInstance()->AddListener(&CMediaListDlg::i_OnNotify, this))
{
  m_grid = new CMediaGridListWnd(this, kIdGrid, m_model);
  m_player = new CMediaPlayerHtmlCtrl(this);
  m_player->Create(this, kIdPlayer);
  m_fullScreen = new wxBitmapButton(this, kIdFullScreen, wxArtProvider::GetBitmap(wxART_FULL_SCREEN, wxART_BUTTON));
  m_remove = new wxBitmapButton(this, kIdRemove, wxArtProvider::GetBitmap(wxART_DELETE, wxART_BUTTON));
  m_props = new CMediaPropGridWnd(this, kIdPropGrid);
  i_Layout();

  m_fullScreen->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FullScreen(); });
  m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RemoveSelected(); });
  m_grid->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& e) {
    e.Skip();
    CallAfter([this] { UpdateButtons(); });
  });
  m_grid->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent& e) {
    e.Skip();
    CallAfter([this] { UpdateButtons(); });
  });
  // wx gives notebook pages no focus of their own: a child's focus stands for it, and
  // the page being shown (selected) counts as well.
  Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    e.Skip();
    i_DoPending();
  });
  Bind(wxEVT_SHOW, [this](wxShowEvent& e) {
    e.Skip();
    if (e.IsShown())
      CallAfter([this] { i_DoPending(); });
  });

  m_grid->FillGrid();
  m_props->ShowMedia(i_Photos()->GetSelectedMedia());
  ResetLocalizedResources();
  UpdateButtons();
}

CMediaListDlg::~CMediaListDlg()
{
  // Full screen is left before the listener is removed.
  m_player->LeaveFullScreen();
  NotifyHub_C::GetInstance()->RemoveListener(m_listener);
}

// The grid takes the growth; the player keeps its height and takes the width; the
// buttons and the property rows keep their size at the bottom right.
void CMediaListDlg::i_Layout()
{
  // Dialog units keep the boxes in step with the font; only the player's height is fixed, and its
  // width is left to the sizer.
  const wxSize player = ConvertDialogToPixels(wxSize(238, kPlayerHeightDu));
  const wxSize side = ConvertDialogToPixels(wxSize(kSideWidthDu, kPropHeightDu));
  m_player->SetMinSize(wxSize(-1, player.y));
  m_props->SetMinSize(side);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(m_fullScreen, 0);
  buttons->AddStretchSpacer();
  buttons->Add(m_remove, 0);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(buttons, 0, wxEXPAND | wxBOTTOM, 2);
  column->Add(m_props, 0, wxEXPAND);
  auto* bottom = new wxBoxSizer(wxHORIZONTAL);
  bottom->Add(m_player, 1, wxEXPAND | wxRIGHT, 3);
  bottom->Add(column, 0, wxALIGN_TOP);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_grid, 1, wxEXPAND | wxTOP | wxBOTTOM, 2);
  sizer->Add(bottom, 0, wxEXPAND);
  SetSizer(sizer);
  // Narrower than the page was drawn for (the right tabs start narrow), the player and
  // the property rows share the width as drawn (238 : 143) instead of the player going.
  Bind(wxEVT_SIZE, [this, side](wxSizeEvent& e) {
    // Example: with the page 300 pixels wide the rows get 300 * 143 / 381 = 112 pixels by integer
    // division; once the page is wide enough that the share reaches side.x, the rows keep side.x.
    const int width = std::min(side.x, e.GetSize().x * kSideWidthDu / (238 + kSideWidthDu));
    // Layout runs only when the width changes, so resizes past the full width cost nothing extra.
    if (m_props->GetMinSize().x != width) {
      m_props->SetMinSize(wxSize(width, side.y));
      GetSizer()->Layout();
    }
    // Skipped last so the panel's own sizer still lays out on this size event.
    e.Skip();
  });
}

void CMediaListDlg::ResetLocalizedResources()
{
  m_grid->ResetLocalizedResources();
  m_props->ResetLocalizedResources();
  m_fullScreen->SetToolTip(WxString(274));
  m_remove->SetToolTip(WxString(334));
}

void CMediaListDlg::RefreshMediaList(bool force)
{
  // Hidden and not forced, the refill waits in m_refreshPending until i_DoPending runs on focus or
  // showing.
  if (!force && !IsPaneShown(this)) {
    m_refreshPending = true;
    return;
  }
  m_grid->FillGrid();
  CMediaFile* show = i_Photos()->GetSelectedMedia();
  // With nothing selected the first media file is shown, and null when the collection has none.
  if (!show)
    show = i_Photos()->GetFirstMedia();
  SelectMedia(show, false);
  m_refreshPending = false;
}

void CMediaListDlg::SelectMedia(CMediaFile* media, bool force)
{
  UiWaitCursor_C wait;
  // The collection's selection changes even while the pane is hidden; only the grid, player and
  // rows wait for the pending flag.
  i_Photos()->SetSelectedMedia(media);
  if (!force && !IsPaneShown(this)) {
    m_selectionPending = true;
    return;
  }
  if (media) {
    m_grid->SelectMedia(media);
    m_player->PlayMedia(*media);
    m_props->ShowMedia(media);
  } else {
    m_player->ShowEmptyPage();
    m_props->ResetGrid();
  }
  UpdateButtons();
  m_selectionPending = false;
}

void CMediaListDlg::i_DoPending()
{
  // Refresh comes first; its own SelectMedia clears m_selectionPending when the pane is shown.
  if (m_refreshPending)
    RefreshMediaList(true);
  if (m_selectionPending)
    SelectMedia(i_Photos()->GetSelectedMedia(), true);
}

void CMediaListDlg::RefreshIfActive()
{
  if (IsPaneShown(this))
    i_DoPending();
}

void CMediaListDlg::ClearContents()
{
  // Clearing is a refresh from the collection, deferred like any other when the pane is hidden.
  RefreshMediaList(false);
}

void CMediaListDlg::UpdateButtons()
{
  const CMediaFile* media = i_Photos()->GetSelectedMedia();
  // QuickTime kinds get no full-screen button; removal needs only a selected file.
  m_fullScreen->Enable(media && !media->IsQuickTimeKind());
  m_remove->Enable(media != nullptr);
}

void CMediaListDlg::FullScreen()
{
  m_player->SetFullScreen();
}

void CMediaListDlg::RemoveSelected()
{
  // Removal takes every selected row, not only the focused one, and asks for confirmation once for
  // all of them.
  const std::vector<CMediaFile*> files = m_grid->SelectedMedia();
  if (files.empty())
    return;
  if (ShellMessageBox(LoadLocalizedString(308).GetText(), kMbYesNo) != kIdYes)
    return;
  for (CMediaFile* media : files)
    i_Photos()->RemoveMedia(media);
  RefreshMediaList(false);
  int32_t removed = 1;
  // The page's own sender id is used, so its filter skips this notice; it has already refreshed
  // itself above.
  NotifyHub_C::GetInstance()->Broadcast(m_listener, kNotifyMediaChanged, &removed);
  PrjDoc_C::GetInstance()->SetModifiedFlag(true);
}

int32_t CMediaListDlg::i_OnNotify(int32_t sender, int32_t code, void* data, void* user)
{
  auto* self = static_cast<CMediaListDlg*>(user);
  // user is the page passed to AddListener in the constructor.
  if (sender != self->m_listener)
    self->i_Notify(code, data);
  return 0;
}

void CMediaListDlg::i_Notify(int32_t code, void* data)
{
  switch (code) {
  case kNotifyProjectChanged:
  case kNotifyMediaChanged:
  case kNotifyDistanceUnit:
  // These four all come down to refilling the grid, deferred while the pane is hidden.
  case kNotifyDispTimeZone: RefreshMediaList(false); break;
  case kNotifyMediaSelected: SelectMedia(static_cast<CMediaFile*>(data), false); break;
  case kNotifyPlacemarkSelected: {
    const auto* msg = static_cast<const PlacemarkSelectedMsg_S*>(data);
    // A placemark with no linked media file leaves the selection alone.
    if (msg && msg->m_placemark)
      if (CMediaFile* media = GetPlacemarkMediaLink(msg->m_placemark))
        SelectMedia(media, false);
    break;
  }
  default: break;
  }
}

wxWindow* CreateMediaListPane(wxWindow* parent)
{
  return new CMediaListDlg(parent);
}

void RegisterMediaPanes()
{
  // Made when its page is first shown: it fills itself from the collection then.
  RegisterPaneFactory(kPaneMediaList, &CreateMediaListPane, PaneBuild_E::kOnFirstShow);
}
