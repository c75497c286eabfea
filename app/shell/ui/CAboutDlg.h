// CAboutDlg.h: the about box: product picture, product line, build date, two notice
// lines, and the installer's logo, company name and web address (each hidden when the
// installation gives none).  The address opens through the desktop only when it is
// an http or https address.  Window shell layer; the about command shows it.
#pragma once

#include "app/shell/ShellDialogText.h"
#include "platform/ui/ZvDialog_C.h"

class CAboutDlg : public ZvDialog_C
{
public:
  enum : int {
    kIdProduct = 1008, kIdNotice1 = 1009, kIdNotice2 = 1010, kIdPicture = 1011, kIdBuildDate = 1073,
    kIdLogo = 1222, kIdCompanyUrl = 1224, kIdCompanyName = 1225,
  };

  explicit CAboutDlg(const AboutFacts_S& facts);

private:
  void i_AddCompany(wxSizer* col, const AboutFacts_S& facts);
};
