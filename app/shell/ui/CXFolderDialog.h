// CXFolderDialog.h: the folder picker: a folder tree (folders only) above the row
// "Folder name:" with a drop-down history of the folders chosen before (up to 50, kept
// in the window profile section "FolderHistory" as Folder0000...), OK and Cancel.
// The result is the row's text checked at OK (an empty row: the tree's selected
// folder): it must name an existing folder, else "The folder '%s' isn't accessible."
// is shown and the picker stays.  Window shell
// layer; the window form of AskFolder.
#pragma once

#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvDialog_C.h"

class CHistoryCombo;
class wxGenericDirCtrl;

class CXFolderDialog : public ZvDialog_C
{
public:
  enum : int { kIdLabel = 1001, kIdHistory = 1002, kIdTree = 1004 };

  // initial: the folder the tree opens in (empty: the current folder).
  CXFolderDialog(wxWindow* parent, const zqStrW_C& initial);

  void SetCaption(const zqStrW_C& caption);
  bool TransferDataFromWindow() override;
  zqStrW_C GetPath() const { return m_strChosenFolder; }

  CHistoryCombo* GetHistoryBox() const { return m_history; }
  wxGenericDirCtrl* GetTree() const { return m_tree; }

private:
  void i_OnTreeSelection();
  void i_OnHistoryPick();

  wxGenericDirCtrl* m_tree;
  CHistoryCombo* m_history;
  zqStrW_C m_strChosenFolder;
};
