// ZvDialog_C.cpp: the dialog base (ZvDialog_C.h).  A place is stored as the text
// "x y width height" in screen pixels; a value that does not read back, or whose
// rectangle is on no screen, is ignored.
#include "platform/ui/ZvDialog_C.h"

#include <cstdio>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/sizer.h>

#include "platform/RegStore_C.h"
#include "platform/ui/ZvUiText.h"

namespace
{

// The registry section shared by every dialog; each dialog's value inside it is named by
// PlaceValueName.
constexpr const char* kPlaceKey =
  "Software\\Kelmora Tech - gpsQuillaneApp: 1.2.4\\Vornix GPS Zelvoran RA Vurazuz O5\\"
  "DuzuQuillaneApp-resizable-dialog-positions: 1.2.4";

std::function<void()>& i_OpeningHook()
{
  // One hook for all dialogs; an empty function is skipped in i_Opening.
  static std::function<void()> s_hook;
  return s_hook;
}

RegStore_C& i_Store()
{
  return RegStore_C::ForRoot(RegRoot::kCurrentUser);
}

} // namespace

ZvDialog_C::ZvDialog_C(wxWindow* parent, const std::string& className, const wxString& title, long style)
  : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, style), m_className(className)
{
}

ZvDialog_C::~ZvDialog_C() = default;

const char* ZvDialog_C::PlaceKeyPath()
{
  return kPlaceKey;
}

std::string ZvDialog_C::PlaceValueName() const
{
  return m_className + "-Saved-Position";
}

void ZvDialog_C::SetOpeningHook(std::function<void()> hook)
{
  i_OpeningHook() = std::move(hook);
}

bool ZvDialog_C::Show(bool show)
{
  // The hook runs only on a hidden-to-shown change. The saved place is applied only on the first
  // show, and the current place is saved before hiding, while GetScreenRect still describes the
  // shown dialog.
  if (show && !IsShown())
    i_Opening();
  if (show && !m_bPlaced)
    i_RestorePlace();
  else if (!show && IsShown())
    i_SavePlace();
  // Cleared on hide, so the next opening runs the hook again.
  if (!show)
    m_bOpening = false;
  return wxDialog::Show(show);
}

int ZvDialog_C::ShowModal()
{
  // Run before wxDialog::ShowModal, whose own Show then finds both guards already set.
  if (!IsShown())
    i_Opening();
  if (!m_bPlaced)
    i_RestorePlace();
  return wxDialog::ShowModal();
}

void ZvDialog_C::EndModal(int retCode)
{
  // Saved while the dialog is still shown; i_SavePlace ignores hidden ones.
  i_SavePlace();
  m_bOpening = false;
  wxDialog::EndModal(retCode);
}

// The toolkit's modal start shows the dialog again through Show: one call per opening.
void ZvDialog_C::i_Opening()
{
  if (m_bOpening)
    return;
  m_bOpening = true;
  if (const auto& hook = i_OpeningHook())
    hook();
}

wxSizer* ZvDialog_C::MakeOkCancelRow()
{
  auto* row = new wxStdDialogButtonSizer();
  auto* ok = new wxButton(this, wxID_OK, ZvUiText(kUiStrOk));
  ok->SetDefault();
  row->AddButton(ok);
  row->AddButton(new wxButton(this, wxID_CANCEL, ZvUiText(kUiStrCancel)));
  row->Realize();
  return row;
}

void ZvDialog_C::i_RestorePlace()
{
  // Set first, so a missing or bad value is not read again on later shows.
  m_bPlaced = true;
  if (m_className.empty())
    return;
  RegValue_S value;
  if (i_Store().GetValue(kPlaceKey, PlaceValueName(), value) != RegStatus::kOk || value.type != RegType::kSz)
    return;
  int x = 0, y = 0, w = 0, h = 0;
  // "100 80 640 480" gives x 100, y 80 and a size of 640 by 480. Fewer fields, or a zero or
  // negative size, keeps the default place.
  if (std::sscanf(value.text.c_str(), "%d %d %d %d", &x, &y, &w, &h) != 4 || w <= 0 || h <= 0)
    return;
  const wxRect rect(x, y, w, h);
  // Only the top-left corner must lie on a display.
  if (wxDisplay::GetFromPoint(rect.GetTopLeft()) == wxNOT_FOUND)
    return;
  wxSize size = rect.GetSize();
  // Grown to the minimum size: 300x200 saved with a minimum of 400x150 becomes 400x200.
  size.IncTo(GetMinSize());
  SetSize(size);
  Move(rect.GetTopLeft());
}

void ZvDialog_C::i_SavePlace()
{
  if (m_className.empty() || !IsShown())
    return;
  const wxRect r = GetScreenRect();
  char text[64];
  std::snprintf(text, sizeof text, "%d %d %d %d", r.x, r.y, r.width, r.height);
  // The key is created before the value, and the value is written only when creation succeeds.
  if (i_Store().CreateKey(kPlaceKey) == RegStatus::kOk)
    i_Store().SetValue(kPlaceKey, RegValue_S::Sz(PlaceValueName(), text));
}
