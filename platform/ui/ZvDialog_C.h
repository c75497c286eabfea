// ZvDialog_C.h: the base of the program's dialogs: resizable, without a size grip,
// with the standard OK and Cancel texts (string ids 61195 and 61196), and keeping its
// place and size between runs in the window profile under "<Class>-Saved-Position"
// of the section "DuzuQuillaneApp-resizable-dialog-positions: 1.2.4" (the profile is
// deleted when a start follows a crash, so the places are forgotten then).  Every
// dialog runs the installed opening hook as it opens.  Window layer over wxWidgets;
// every dialog of the program derives from it.
#pragma once

#include <functional>
#include <string>

#include <wx/dialog.h>

class wxSizer;

class ZvDialog_C : public wxDialog
{
public:
  // className names the saved place; empty: the place is not kept.
  ZvDialog_C(wxWindow* parent, const std::string& className, const wxString& title,
             long style = wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  ~ZvDialog_C() override;

  // The first show puts the dialog at its saved place (when it is on a screen).
  bool Show(bool show = true) override;
  int ShowModal() override;
  void EndModal(int retCode) override;

  // The registry path of the section and the value name of this dialog's place.
  static const char* PlaceKeyPath();
  std::string PlaceValueName() const;

  // Runs once each time any dialog goes from hidden to shown, before it shows (the
  // shell hides the map view's popups with it).  Empty: nothing runs.
  static void SetOpeningHook(std::function<void()> hook);

protected:
  // A row with OK (wxID_OK) and Cancel (wxID_CANCEL) captioned from the string table.
  wxSizer* MakeOkCancelRow();

private:
  void i_RestorePlace();
  void i_SavePlace();
  void i_Opening();

  std::string m_className;
  bool m_bPlaced = false;
  bool m_bOpening = false;
};
