// CIconMgrDlg.h: the icon manager: the icon pool as a list of names with their
// pictures; Import... copies chosen image files into the pool (asking before one
// replaces a pooled file), the delete button deletes the selected icons without a
// question, and editing an item's label renames the icon's file.  Close ends it with 8;
// its place and size are kept.  Window map layer; the main frame's "Invoke icon manager"
// (ShowIconManager) and "Import icons" (ImportIconsThenShowIconManager) open it.
// Nothing here is journalled: the pool is per-user data outside any project.
#pragma once

#include <cstdint>
#include <vector>

#include "app/shell/ui/CIconImageList.h"
#include "platform/ui/ZvDialog_C.h"

class IconMgr;
class IconPoolListHdl_C;
class wxBitmapButton;
class wxButton;
class wxListCtrl;
class wxListEvent;

class CIconMgrDlg : public ZvDialog_C
{
public:
  enum : int {
    kIdPoolLabel = 1047, kIdIcons = 1046, kIdImport = 1053, kIdDelete = 1054, kIdLine = 1002, kIdClose = 8,
  };

  // pool: the icons edited; icons: the icon list over that pool whose pictures the list
  // shows (its image list must be a CIconImageList; without one the dialog lends it its
  // own while it is open).  Neither is owned.
  CIconMgrDlg(wxWindow* parent, IconMgr* pool, IconPoolListHdl_C* icons);
  ~CIconMgrDlg() override;

  // With import first set the import runs before the dialog, which is not shown when
  // the file dialog was cancelled (wxID_CANCEL).
  void SetImportFirst(bool importFirst) { m_bImportFirst = importFirst; }
  int ShowModal() override;

  // Fills the icon list.
  bool TransferDataToWindow() override;

  wxListCtrl* GetIconList() const { return m_list; }

private:
  void i_Build();
  void i_Fill();
  void i_UpdateDelete();
  void i_OnImport();
  void i_OnDelete();
  void i_OnEndLabelEdit(wxListEvent& event);
  void i_ReopenEditor(long item);
  std::vector<zqStrW_C> i_SelectedNames() const;

  IconMgr* m_pool;
  IconPoolListHdl_C* m_icons;
  IconImageList_V* m_pOldImages = nullptr;
  CIconImageList m_ownImages;
  bool m_bLentImages = false;
  bool m_bImportFirst = false;
  wxListCtrl* m_list = nullptr;
  wxButton* m_import = nullptr;
  wxBitmapButton* m_delete = nullptr;
};

// Command 32863: the icon manager over the system pool and the application's icon list.
int ShowIconManager(wxWindow* parent);
// Command 32861: the import, then (unless its file dialog was cancelled) the manager.
int ImportIconsThenShowIconManager(wxWindow* parent);
