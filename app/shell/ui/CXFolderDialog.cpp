// CXFolderDialog.cpp: the folder picker (CXFolderDialog.h).
#include "app/shell/ui/CXFolderDialog.h"

#include <filesystem>

#include <wx/button.h>
#include <wx/defs.h> // before dirctrl.h, which tests wxUSE_DIRDLG
#include <wx/dirctrl.h>
#include <wx/filefn.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/CHistoryCombo.h"
#include "app/shell/ui/WxText.h"

namespace
{

// The most entries the folder history keeps; it is set on the history before ReadHistory fills it.
constexpr int32_t kHistoryLimit = 50;

// True only for a non-empty path that names an existing directory; the error_code overload makes a
// missing or unreadable path give false instead of throwing.
bool i_IsFolder(const zqStrW_C& path)
{
  std::error_code ec;
  return !path.IsEmpty() && std::filesystem::is_directory(path.ToUtf8(), ec);
}

} // namespace

CXFolderDialog::CXFolderDialog(wxWindow* parent, const zqStrW_C& initial)
  : ZvDialog_C(parent, "CXFolderDialog", Wx(LoadLocalizedText("text:SelectFolder")))
{
  // An initial folder that is empty or no longer exists falls back to the process's current
  // directory.
  const wxString start = i_IsFolder(initial) ? Wx(initial) : wxGetCwd();
  // wxDIRCTRL_DIR_ONLY hides files, so every path the tree reports is a folder.
  m_tree = new wxGenericDirCtrl(this, kIdTree, start, wxDefaultPosition, FromDIP(wxSize(460, 320)),
                                wxDIRCTRL_DIR_ONLY | wxDIRCTRL_3D_INTERNAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, kIdLabel, Wx(LoadLocalizedText("text:FolderName"))), 0,
           wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  m_history = new CHistoryCombo(this, kIdHistory);
  row->Add(m_history, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  auto* ok = new wxButton(this, wxID_OK, ZvUiText(kUiStrOk));
  ok->SetDefault();
  row->Add(ok, 0, wxRIGHT, 6);
  row->Add(new wxButton(this, wxID_CANCEL, ZvUiText(kUiStrCancel)));

  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(m_tree, 1, wxEXPAND | wxALL, 8);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(col);

  // The limit and the skip-missing rule are set before ReadHistory runs.
  m_history->GetHistory().SetLimit(kHistoryLimit);
  m_history->GetHistory().SetSkipMissing(true);
  m_history->ReadHistory(u"FolderHistory", u"Folder", true, nullptr);
  // Selecting entry 0 puts the first history entry into the row, so OK without typing answers with
  // it.
  if (!m_history->GetHistory().GetEntries().empty())
    m_history->SetSelection(0);
  m_history->SetFocus();

  // A tree click writes its path into the row, and a history pick moves the tree, so the two stay
  // in step in both directions.
  m_tree->Bind(wxEVT_DIRCTRL_SELECTIONCHANGED, [this](wxTreeEvent&) { i_OnTreeSelection(); });
  m_history->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { i_OnHistoryPick(); });
}

void CXFolderDialog::SetCaption(const zqStrW_C& caption)
{
  // An empty caption restores the default select-folder title.
  SetTitle(caption.IsEmpty() ? Wx(LoadLocalizedText("text:SelectFolder")) : Wx(caption));
}

void CXFolderDialog::i_OnTreeSelection()
{
  const wxString path = m_tree->GetPath();
  // An empty path means the tree has no selection; the row keeps its text then.
  if (path.empty())
    return;
  m_strChosenFolder = Zq(path);
  // ChangeValue writes the row without a text event.
  m_history->ChangeValue(path);
}

// A picked entry whose folder still exists opens in the tree; a deleted one changes
// nothing.
void CXFolderDialog::i_OnHistoryPick()
{
  const int sel = m_history->GetSelection();
  // No entry is selected in the combo, so there is nothing to open.
  if (sel == wxNOT_FOUND)
    return;
  const zqStrW_C entry = Zq(m_history->GetString(sel));
  if (i_IsFolder(entry))
    m_tree->SetPath(Wx(entry));
}

bool CXFolderDialog::TransferDataFromWindow()
{
  // Surrounding blanks are stripped, so "  /tmp " is checked as "/tmp".
  zqStrW_C text = Zq(m_history->GetValue().Strip(wxString::both));
  // An empty row (a first use, nothing typed or picked yet): the folder the tree shows
  // selected is the answer.
  if (text.IsEmpty()) {
    text = Zq(m_tree->GetPath());
    m_history->ChangeValue(Wx(text)); // the history keeps what was chosen
  }
  if (!i_IsFolder(text)) {
    zqStrW_C message;
    message.Format(LoadLocalizedText("text:FolderNotAccessible").GetText(), text.GetText());
    ShellMessageBox(message.GetText(), kMbOk | kMbIconWarning);
    // Returning false from TransferDataFromWindow keeps the picker open after the warning, so the
    // user can correct the row.
    return false;
  }
  // Only a folder that passed the check is written to the history, and only on OK.
  m_history->WriteHistory(true);
  // GetPath returns this; a tree click sets it earlier too, so after Cancel it holds the last tree
  // selection, if any.
  m_strChosenFolder = text;
  return true;
}
