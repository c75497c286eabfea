// PhotoPanes.cpp: page factories and frame services of the photo windows (PhotoPanes.h).
#include "app/photos/ui/PhotoPanes.h"

#include <wx/app.h>
#include <wx/aui/auibook.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/photos/ui/CPhotoListDlg.h"
#include "app/photos/ui/CPhotoMgrDlg.h"
#include "app/shell/FrameServices.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ui/CPane_V.h"

void RegisterPhotoPanes()
{
  // Both show the photo collection again whenever they become the shown page.
  RegisterPaneFactory(kPanePhotoMgr, [](wxWindow* parent) -> wxWindow* { return new CPhotoMgrDlg(parent); },
                      PaneBuild_E::kOnFirstShow);
  RegisterPaneFactory(kPanePhotoList, [](wxWindow* parent) -> wxWindow* { return new CPhotoListDlg(parent); },
                      PaneBuild_E::kOnFirstShow);
}

bool RunShiftPhotoTimeDialog(wxWindow* parent)
{
  CShiftPhotoTimeDlg dlg(parent);
  if (dlg.ShowModal() != wxID_OK)
    return false;
  const ShiftTimeFields_S& f = dlg.Fields();
  photoCmdObj_C::GetInstance()->ShiftPhotoTime(f.rule, f.camera, f.forward, f.days, f.hours, f.minutes, f.seconds);
  return true;
}

namespace
{

// Selects the page of the right tab container at that position (after photos or media
// files were added, the command shows their list).
void i_ShowRightPage(int32_t page)
{
  for (const PaneInfo_S& info : GetPaneTable()) {
    if (info.container != PaneContainer::kWndTabs || info.page != page)
      continue;
    wxWindow* pane = wxWindow::FindWindowByName(info.name);
    auto* book = pane ? dynamic_cast<wxAuiNotebook*>(pane->GetParent()) : nullptr;
    const int index = book ? book->GetPageIndex(pane) : wxNOT_FOUND;
    if (index != wxNOT_FOUND)
      book->SetSelection(size_t(index));
  }
}

} // namespace

void InstallPhotoFrameServices()
{
  photoCmdObj_C::GetInstance()->SetShowPageHook(&i_ShowRightPage);
  FrameServices_S& s = GetFrameServices();
  s.hasSelectedPhoto = [] { return CPhotoManager::GetInstance()->GetSelectedPhoto() != nullptr; };
  s.removeSelectedPhoto = [] {
    if (CPhoto* photo = CPhotoManager::GetInstance()->GetSelectedPhoto())
      photoCmdObj_C::GetInstance()->RemovePhoto(photo);
  };
  s.shiftPhotoTime = [] { RunShiftPhotoTimeDialog(wxTheApp ? wxTheApp->GetTopWindow() : nullptr); };
}
