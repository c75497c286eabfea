// WizardSheet_C.cpp: the wizard window (WizardSheet_C.h).  Back returns to the page
// the wizard came from (a history, so pages added on the way are walked back in the
// order they were shown); Next goes to the page after the shown one.  Escape and
// the close box take the Cancel path.
#include "platform/ui/WizardSheet_C.h"

#include <utility>

#include <wx/button.h>
#include <wx/font.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "platform/ui/ZvUiText.h"

WizardSheet_C::WizardSheet_C(wxWindow* parent, const std::string& className, const wxString& caption,
                             const WizardButtonTexts_S& texts)
  : ZvDialog_C(parent, className, caption)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  m_title = new wxStaticText(this, wxID_ANY, "");
  m_title->SetFont(m_title->GetFont().Bold());
  col->Add(m_title, 0, wxEXPAND | wxALL, 8);
  m_book = new wxSimplebook(this, wxID_ANY);
  col->Add(m_book, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  col->Add(new wxStaticLine(this), 0, wxEXPAND | wxTOP | wxBOTTOM, 8);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  m_back = new wxButton(this, kIdBack, texts.back);
  m_next = new wxButton(this, kIdNext, texts.next);
  m_finish = new wxButton(this, kIdFinish, texts.finish);
  row->Add(m_back, 0, wxRIGHT, 2);
  row->Add(m_next, 0, wxRIGHT, 8);
  row->Add(m_finish, 0, wxRIGHT, 8);
  row->Add(new wxButton(this, wxID_CANCEL, ZvUiText(kUiStrCancel)), 0);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(col);
  SetEscapeId(wxID_CANCEL);
  SetButtons(m_buttons);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveBack(); }, kIdBack);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MoveNext(); }, kIdNext);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(); }, kIdFinish);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Cancel(); }, wxID_CANCEL);
  Bind(wxEVT_CLOSE_WINDOW, &WizardSheet_C::i_OnClose, this);
}

WizardSheet_C::~WizardSheet_C() = default;

wxWindow* WizardSheet_C::GetPageParent() const
{
  return m_book;
}

int WizardSheet_C::AddPage(wxWindow* page, const wxString& title, WizardPageHooks_S hooks)
{
  m_pages.push_back({title, std::move(hooks)});
  m_book->AddPage(page, title, false);
  // A page added while the wizard is shown may be larger than the ones before.
  if (IsShown())
  {
    GetSizer()->SetSizeHints(this);
    Layout();
  }
  return static_cast<int>(m_pages.size()) - 1;
}

int WizardSheet_C::GetPageCount() const
{
  return static_cast<int>(m_pages.size());
}

int WizardSheet_C::GetCurrentPage() const
{
  return m_book->GetSelection();
}

wxWindow* WizardSheet_C::GetPage(int index) const
{
  if (index < 0 || index >= GetPageCount())
    return nullptr;
  return m_book->GetPage(static_cast<size_t>(index));
}

void WizardSheet_C::SetButtons(unsigned flags)
{
  m_buttons = flags;
  m_back->Enable((flags & kWizBack) != 0);
  m_next->Enable((flags & kWizNext) != 0);
  m_finish->Enable((flags & kWizFinish) != 0);
  wxButton* def = (flags & kWizNext) ? m_next : (flags & kWizFinish) ? m_finish : nullptr;
  if (def)
    def->SetDefault();
}

void WizardSheet_C::SetFinishHook(std::function<bool()> hook)
{
  m_onFinish = std::move(hook);
}

void WizardSheet_C::SetCancelHook(std::function<void()> hook)
{
  m_onCancel = std::move(hook);
}

bool WizardSheet_C::MoveBack()
{
  if (m_bEnded || !(m_buttons & kWizBack) || m_history.empty() || !i_Leave(WizardMove::kBack))
    return false;
  const int to = m_history.back();
  m_history.pop_back();
  i_Show(to);
  return true;
}

bool WizardSheet_C::MoveNext()
{
  const int from = GetCurrentPage();
  if (m_bEnded || !(m_buttons & kWizNext) || !i_Leave(WizardMove::kNext))
    return false;
  // The leave hook may have added the page that follows.
  if (from + 1 >= GetPageCount())
    return false;
  m_history.push_back(from);
  i_Show(from + 1);
  return true;
}

bool WizardSheet_C::Finish()
{
  if (m_bEnded || !(m_buttons & kWizFinish) || !i_Leave(WizardMove::kFinish))
    return false;
  if (m_onFinish && !m_onFinish())
    return false;
  m_bEnded = true;
  if (IsModal())
    EndModal(wxID_OK);
  else
    Hide();
  return true;
}

void WizardSheet_C::Cancel()
{
  if (m_bEnded)
    return;
  // A page cannot keep the wizard from being cancelled; its hook only learns of it.
  i_Leave(WizardMove::kCancel);
  m_bEnded = true;
  if (m_onCancel)
    m_onCancel();
  if (IsModal())
    EndModal(wxID_CANCEL);
  else
    Hide();
}

int WizardSheet_C::ShowModal()
{
  m_bEnded = false;
  m_history.clear();
  if (GetPageCount() > 0)
    i_Show(0);
  GetSizer()->SetSizeHints(this);
  return ZvDialog_C::ShowModal();
}

bool WizardSheet_C::i_Leave(WizardMove move)
{
  const int cur = GetCurrentPage();
  if (cur < 0)
    return true;
  // Copied: a hook may add pages, which moves the vector.
  const auto hook = m_pages[static_cast<size_t>(cur)].hooks.onLeave;
  return !hook || hook(move);
}

void WizardSheet_C::i_Show(int index)
{
  m_book->ChangeSelection(static_cast<size_t>(index));
  m_title->SetLabel(m_pages[static_cast<size_t>(index)].title);
  Layout();
  const auto hook = m_pages[static_cast<size_t>(index)].hooks.onEnter;
  if (hook)
    hook();
}

void WizardSheet_C::i_OnClose(wxCloseEvent& event)
{
  if (!event.CanVeto() || !IsModal())
  {
    event.Skip();
    return;
  }
  Cancel();
}
