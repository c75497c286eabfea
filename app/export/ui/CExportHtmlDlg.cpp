// CExportHtmlDlg.cpp: the export-HTML dialog (CExportHtmlDlg.h).  The preview is written
// when the dialog opens, with every line and photo of the project at the dialog's photo
// size; saving as MHT packs that preview.
#include "app/export/ui/CExportHtmlDlg.h"

#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "platform/ui/CWebBrowser2.h"

namespace
{

enum : uint32_t { kStrTitle = 363, kStrPreview = 364, kStrSave = 365 };

} // namespace

// A heading, the browser taking the spare height, and a row of Save and Cancel pushed to the
// right. Only Save has a handler; the Cancel button's standard id closes the dialog.
CExportHtmlDlg::CExportHtmlDlg(wxWindow* parent) : ZvDialog_C(parent, "CExportHtmlDlg", WxString(kStrTitle))
{
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(this, kIdPreviewLabel, WxString(kStrPreview)), 0, wxALL, 8);
  m_browser = new CWebBrowser2();
  m_browser->Create(this, kIdBrowser, wxDefaultPosition, FromDIP(wxSize(760, 520)));
  col->Add(m_browser, 1, wxEXPAND | wxLEFT | wxRIGHT, 8);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->AddStretchSpacer();
  row->Add(new wxButton(this, kIdSave, WxString(kStrSave)), 0, wxRIGHT, 8);
  row->Add(new wxButton(this, wxID_CANCEL, ZvUiText(kUiStrCancel)), 0);
  col->Add(row, 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(col);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { i_OnSave(); }, kIdSave);
}

int CExportHtmlDlg::ShowModal()
{
  {
    wxBusyCursor wait;
    // Every ShowModal writes the preview again with null lists, so every line and photo is
    // included. A failed write still opens the dialog, with the browser left empty. The busy
    // cursor ends before the modal loop starts.
    if (m_preview.Write(nullptr, nullptr, kExportHtmlPhotoSize))
      ShowPreviewPage(m_browser, m_preview.PagePath());
  }
  return ZvDialog_C::ShowModal();
}

void CExportHtmlDlg::i_OnSave()
{
  switch (SaveExportHtml(m_preview))
  {
  case HtmlSaveResult::kNotChosen:
    return; // the dialog stays for another try
  case HtmlSaveResult::kFailed:
    // The message is shown and the dialog stays open, so the user can try again.
    ShellMessageBox(WriteFailureMessage(LoadLocalizedText("text:ExportHtmlFailed")).GetText(), kMbOk | kMbIconError);
    return;
  case HtmlSaveResult::kSaved:
    EndModal(wxID_OK);
    return;
  }
}

void ShowPreviewPage(CWebBrowser2* browser, const std::string& pagePath)
{
  wxFFile file(wxString::FromUTF8(pagePath), "rb");
  wxString text;
  // When the page cannot be opened or read as UTF-8, the browser is left as it was.
  if (file.IsOpened() && file.ReadAll(&text, wxConvUTF8))
    browser->LoadHtml(text, CWebBrowser2::FileUrl(pagePath));
}

void ShowExportHtmlDialog(wxWindow* parent)
{
  // The dialog lives on the stack for the call, and its result is not used.
  CExportHtmlDlg dlg(parent);
  dlg.ShowModal();
}
