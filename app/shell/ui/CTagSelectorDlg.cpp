// CTagSelectorDlg.cpp: the tag selector (CTagSelectorDlg.h).
#include "app/shell/ui/CTagSelectorDlg.h"

#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/frame.h>

#include "app/logger/DestMgr_C.h"
#include "app/shell/ShellDialogText.h"
#include "app/shell/ui/WxText.h"

namespace
{
// String ids of the Close button's caption and the window's title, looked up through WxString.
enum : uint32_t { kStrClose = 165, kStrTagSelector = 326 };
} // namespace

// m_target may be null; the window then still lists the tags, but a click on one changes nothing.
CTagSelectorDlg::CTagSelectorDlg(wxTextCtrl* target, wxWindow* parent)
  : ZvDialog_C(parent, "CTagSelectorDlg", WxString(kStrTagSelector),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxSTAY_ON_TOP | wxFRAME_TOOL_WINDOW),
    m_target(target)
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  // wxLC_LIST with wxLC_SINGLE_SEL allows at most one selected row, so the loop in i_OnPick
  // gathers at most one name per click.
  m_list = new wxListView(this, kIdList, wxDefaultPosition, wxSize(FromDIP(360), FromDIP(120)),
                          wxLC_LIST | wxLC_SINGLE_SEL);
  col->Add(m_list, 1, wxEXPAND | wxALL, 4);
  auto* close = new wxButton(this, kIdClose, WxString(kStrClose));
  col->Add(close, 0, wxALIGN_RIGHT | wxRIGHT | wxBOTTOM, 4);
  SetSizerAndFit(col);

  // The tag is added on selection, not activation, so a single click is enough.
  m_list->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { i_OnPick(); });
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); });
  // A close from the title bar only hides the window while the close can be vetoed, so the owner
  // can show the same window again; a forced close destroys it.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
    if (e.CanVeto())
      Hide();
    else
      Destroy();
  });
  // The list is filled once here; tags that come into use later appear only after another Reload.
  Reload();
}

void CTagSelectorDlg::Reload()
{
  std::vector<zqStrW_C> names;
  DestMgr_C::GetInstance()->ListUsedTags(names);
  // Clearing first keeps a second Reload from doubling the rows; row i holds names[i].
  m_list->DeleteAllItems();
  for (std::size_t i = 0; i < names.size(); ++i)
    m_list->InsertItem(long(i), Wx(names[i]));
}

void CTagSelectorDlg::i_OnPick()
{
  // With no target field, a click only selects the row.
  if (!m_target)
    return;
  std::vector<zqStrW_C> picked;
  for (long i = m_list->GetFirstSelected(); i != -1; i = m_list->GetNextSelected(i))
    picked.push_back(Zq(m_list->GetItemText(i)));
  // ChangeValue sets the field's text without sending a text-change event.
  m_target->ChangeValue(Wx(AppendTagsToText(Zq(m_target->GetValue()), picked)));
}
