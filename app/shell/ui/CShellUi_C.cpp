// CShellUi_C.cpp: the window form of the user-interface requests (CShellUi_C.h).
#include "app/shell/ui/CShellUi_C.h"

#include <wx/app.h>
#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "app/shell/ShellDialogText.h"
#include "app/shell/ui/CAboutDlg.h"
#include "app/shell/ui/CAskTextDlg.h"
#include "app/shell/ui/CProgressUi_C.h"
#include "app/shell/ui/CXFolderDialog.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/shell/ui/WxText.h"
#include "platform/DesktopOpen.h"
#include "platform/ui/CPDlg.h"

namespace
{

// Installed by InstallWindowShellUi as the text lookup, returning the localized string of an id as
// a std::u16string.
std::u16string i_Lookup(uint32_t id)
{
  return LoadLocalizedString(id).Std();
}

} // namespace

namespace
{
// A window that must not own a dialog on the stack: one already ending, or a progress
// window, which lingers after its operation and is then destroyed with its children
// (a box owned by it would be freed twice).
bool i_UnfitOwner(wxWindow* w)
{
  // wxPendingDelete lists windows already scheduled for deletion.
  return w && (w->IsBeingDeleted() || wxPendingDelete.Member(w) || dynamic_cast<CPDlg*>(w) != nullptr);
}
} // namespace

namespace
{
CShellUi_C::TrackSelectionForm& i_TrackSelectionForm()
{
  // Empty until SetTrackSelectionForm sets it; while it is empty, SelectTracks uses the base class
  // form.
  static CShellUi_C::TrackSelectionForm form;
  return form;
}
} // namespace

void CShellUi_C::SetTrackSelectionForm(TrackSelectionForm form)
{
  i_TrackSelectionForm() = std::move(form);
}

bool CShellUi_C::SelectTracks(const char16_t* prompt, const std::vector<qorvLine_C*>& lines,
                              std::vector<bool>& keep)
{
  if (const TrackSelectionForm& form = i_TrackSelectionForm())
    return form(prompt, lines, keep);
  return ShellUi_V::SelectTracks(prompt, lines, keep);
}

wxWindow* CShellUi_C::DialogOwner()
{
  wxWindow* active = wxGetActiveWindow();
  wxWindow* owner = active ? wxGetTopLevelParent(active) : nullptr;
  // Falls back to the app's top window; if that is unfit too, the dialog gets no owner.
  if (!owner || i_UnfitOwner(owner))
    owner = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
  return i_UnfitOwner(owner) ? nullptr : owner;
}

int32_t CShellUi_C::MessageBox(const char16_t* text, const char16_t* caption, uint32_t style)
{
  // A null caption becomes the app's display name; the style's upper 16 bits are dropped and so is
  // the upper half of the reply.
  const zqStrW_C title = caption ? zqStrW_C(caption) : Zq(wxTheApp->GetAppDisplayName());
  return XMessageBox(text, title.GetText(), style & 0xFFFF, XMsgBoxParams_S()) & 0xFFFF;
}

int32_t CShellUi_C::XMessageBox(const char16_t* text, const char16_t* caption, uint32_t style,
                                const XMsgBoxParams_S& params)
{
  zqStrW_C title(caption);
  // An empty caption becomes the localized "text:Error" title.
  if (title.IsEmpty())
    title = LoadLocalizedText("text:Error");
  CXMessageBox box(DialogOwner(), zqStrW_C(text), title, style, params);
  return box.Run();
}

bool CShellUi_C::AskFile(const FileDialog_S& dialog, std::vector<zqStrW_C>& paths)
{
  paths.clear();
  // Each flag applies only to its mode: the overwrite prompt to saving, must-exist and multiple
  // selection to opening.
  long style = dialog.save ? wxFD_SAVE : wxFD_OPEN;
  if (dialog.save && dialog.overwritePrompt)
    style |= wxFD_OVERWRITE_PROMPT;
  if (!dialog.save && dialog.mustExist)
    style |= wxFD_FILE_MUST_EXIST;
  if (!dialog.save && dialog.multiSelect)
    style |= wxFD_MULTIPLE;
  wxFileDialog dlg(DialogOwner(), Wx(dialog.title), wxString(), wxString(),
                   Wx(GtkFileFilter(dialog.filter)), style);
  if (!dialog.initialPath.IsEmpty())
    dlg.SetPath(Wx(dialog.initialPath));
  dlg.SetFilterIndex(dialog.filterIndex);
  if (dlg.ShowModal() != wxID_OK)
    return false;
  // chosenFilter is optional and gets the filter the user left selected.
  if (dialog.chosenFilter)
    *dialog.chosenFilter = dlg.GetFilterIndex();
  wxArrayString chosen;
  if (style & wxFD_MULTIPLE)
    dlg.GetPaths(chosen);
  else
    chosen.push_back(dlg.GetPath());
  for (const wxString& p : chosen) {
    zqStrW_C path = Zq(p);
    // GTK adds no extension by itself: a saved file gets the default one.
    if (dialog.save && !dialog.defaultExt.IsEmpty() && wxFileName(p).GetExt().empty()) {
      path.AppendChar(u'.');
      path.AppendText(dialog.defaultExt.GetText());
    }
    paths.push_back(path);
  }
  return !paths.empty();
}

bool CShellUi_C::AskFolder(const char16_t* title, const char16_t* initial, zqStrW_C& folder)
{
  CXFolderDialog dlg(DialogOwner(), zqStrW_C(initial));
  if (title && *title)
    dlg.SetCaption(zqStrW_C(title));
  if (dlg.ShowModal() != wxID_OK)
    return false;
  folder = dlg.GetPath();
  return true;
}

int32_t CShellUi_C::AskChoice(const char16_t* question, const std::vector<zqStrW_C>& choices, int32_t def)
{
  // With no choices the default comes back without asking.
  if (choices.empty())
    return def;
  // Up to kMaxCustom choices become message box buttons, their texts joined by newlines; more
  // choices use a list dialog.
  if (choices.size() <= std::size_t(XMsgBoxModel_C::kMaxCustom)) {
    XMsgBoxParams_S params;
    for (std::size_t i = 0; i < choices.size(); ++i) {
      if (i > 0)
        params.customButtons.AppendChar(u'\n');
      params.customButtons.AppendText(choices[i].GetText());
    }
    // The default button's index goes into bits 8 and up, e.g. def 2 gives 0x200; an out-of-range
    // def sets none.
    const uint32_t defBits = def >= 0 && def < int32_t(choices.size()) ? uint32_t(def) << 8 : 0;
    const int32_t id = XMessageBox(question, Zq(wxTheApp->GetAppDisplayName()).GetText(),
                                   kMbIconQuestion | defBits, params) & 0xFFFF;
    // A reply of kIdCustom1 + i gives choice i; any other reply, such as closing the box, gives
    // def.
    return id >= kIdCustom1 && id < kIdCustom1 + int32_t(choices.size()) ? id - kIdCustom1 : def;
  }
  wxArrayString items;
  for (const zqStrW_C& c : choices)
    items.push_back(Wx(c));
  wxSingleChoiceDialog dlg(DialogOwner(), Wx(question), wxTheApp->GetAppDisplayName(), items);
  if (def >= 0 && def < int32_t(choices.size()))
    dlg.SetSelection(def);
  // Cancel returns def rather than -1.
  return dlg.ShowModal() == wxID_OK ? dlg.GetSelection() : def;
}

bool CShellUi_C::AskText(const char16_t* prompt, zqStrW_C& text)
{
  CAskTextDlg dlg(DialogOwner(), zqStrW_C(prompt), text);
  if (dlg.ShowModal() != wxID_OK)
    return false;
  text = dlg.GetText();
  return true;
}

std::unique_ptr<UiProgress_V> CShellUi_C::BeginProgress(const char16_t* title, const char16_t* cancelText)
{
  return std::make_unique<CProgressUi_C>(title, cancelText);
}

void CShellUi_C::BeginWaitCursor()
{
  wxBeginBusyCursor();
}

void CShellUi_C::EndWaitCursor()
{
  wxEndBusyCursor();
}

void CShellUi_C::ShowAboutBox()
{
  CAboutDlg dlg(LoadAboutFacts());
  dlg.ShowModal();
}

bool CShellUi_C::OpenWithDesktop(const char16_t* target)
{
  // A null target returns false without asking the desktop.
  return target && ZvDesktop::OpenWithDesktop(zqStrW_C(target).ToUtf8());
}

CShellUi_C* GetWindowShellUi()
{
  // One instance for the program, made on first call.
  static CShellUi_C s_ui;
  return &s_ui;
}

void InstallWindowShellUi()
{
  // The text lookup is installed before the shell UI itself is set.
  SetUiTextLookup(i_Lookup);
  SetShellUi(GetWindowShellUi());
}
