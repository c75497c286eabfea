// CExportHtmlDlg.h: the export-HTML dialog: the preview of the whole project's map page
// in the browser, and Save..., which writes the page with its files folder or one MHT
// file.  A failed save shows a message and keeps the dialog open; the preview's private
// folder is removed when the dialog goes.  Window export layer over CWebBrowser2; the
// work is ExportHtmlDlgModel's.
#pragma once

#include <string>

#include "app/export/ExportHtmlDlgModel.h"
#include "platform/ui/ZvDialog_C.h"

class CWebBrowser2;

class CExportHtmlDlg : public ZvDialog_C
{
public:
  enum : int { kIdPreviewLabel = 1335, kIdBrowser = 1069, kIdSave = 1334 };

  explicit CExportHtmlDlg(wxWindow* parent);

  int ShowModal() override;
  const HtmlPreview_C& Preview() const { return m_preview; }
  CWebBrowser2* GetBrowser() const { return m_browser; }

private:
  void i_OnSave();

  CWebBrowser2* m_browser = nullptr;
  HtmlPreview_C m_preview;
};

// Shows a written preview page as HTML in the browser.  Its text is handed over with
// the page's own address as base: a file address alone lets the desktop's type guess,
// which takes the page's XHTML document type for XML and shows a parse error.
void ShowPreviewPage(CWebBrowser2* browser, const std::string& pagePath);

// Opens the dialog over the open project.
void ShowExportHtmlDialog(wxWindow* parent);
