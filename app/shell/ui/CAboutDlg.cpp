// CAboutDlg.cpp: the about box (CAboutDlg.h).  The product picture and the default
// logo are drawn here, for this program.
#include "app/shell/ui/CAboutDlg.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filefn.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{

// String-table ids of the build-date label and of the dialog title.
enum : uint32_t { kStrBuildDate = 58, kStrAbout = 149 };

// A track winding over a blue band, with the program's name.
wxBitmap i_ProductPicture(const wxSize& size)
{
  wxBitmap bmp(size);
  wxMemoryDC dc(bmp);
  dc.GradientFillLinear(wxRect(size), wxColour(18, 62, 110), wxColour(70, 150, 200), wxEAST);
  dc.SetPen(wxPen(wxColour(255, 200, 40), 3));
  wxPoint pts[8];
  // Eight points spread evenly from 12 pixels inside the left edge to 12 inside the right,
  // alternating below and above the middle with a swing of 8+3i; at 440 by 88 the first is (12,
  // 52), the second (71, 33) and the last (428, 15).
  for (int i = 0; i < 8; ++i)
    pts[i] = wxPoint(12 + i * (size.x - 24) / 7, size.y / 2 + ((i % 2) ? -1 : 1) * (8 + 3 * i));
  dc.DrawLines(8, pts);
  dc.SetTextForeground(*wxWHITE);
  wxFont font = wxFontInfo(18).Bold();
  dc.SetFont(font);
  dc.DrawText("Zelvoran", 14, 8);
  // Takes the bitmap out of the memory context so the drawing is complete in it before it is
  // returned.
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

// The default logo: a marker pin.
wxBitmap i_DefaultLogo(const wxSize& size)
{
  wxBitmap bmp(size);
  wxMemoryDC dc(bmp);
  dc.SetBackground(*wxWHITE_BRUSH);
  dc.Clear();
  dc.SetBrush(wxBrush(wxColour(200, 40, 40)));
  dc.SetPen(*wxTRANSPARENT_PEN);
  // The head sits a third of the way down with a radius of a third of the width; the triangle's
  // point is 2 pixels above the bottom, so at 32 by 30 the circle is at (16, 10) with radius 10
  // and the point at (16, 28).
  dc.DrawCircle(size.x / 2, size.y / 3, size.x / 3);
  const wxPoint tip[3] = {{size.x / 5, size.y / 3}, {size.x * 4 / 5, size.y / 3}, {size.x / 2, size.y - 2}};
  dc.DrawPolygon(3, tip);
  dc.SelectObject(wxNullBitmap);
  return bmp;
}

} // namespace

CAboutDlg::CAboutDlg(const AboutFacts_S& facts)
  : ZvDialog_C(nullptr, "CAboutDlg", WxString(kStrAbout), wxDEFAULT_DIALOG_STYLE)
{
  // One column, top to bottom: picture, product line, build date, the notices, a rule, the company
  // row and OK.
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticBitmap(this, kIdPicture, i_ProductPicture(FromDIP(wxSize(440, 88)))), 0, wxALL, 10);
  auto* product = new wxStaticText(this, kIdProduct, wxString());
  // SetLabelText shows an ampersand as itself instead of taking it as a mnemonic mark.
  product->SetLabelText(Wx(AboutProductLine()));
  col->Add(product, 0, wxLEFT | wxRIGHT, 10);
  wxString date = WxString(kStrBuildDate);
  date += Wx(AboutBuildDate());
  col->Add(new wxStaticText(this, kIdBuildDate, date), 0, wxLEFT | wxRIGHT | wxTOP, 10);
  // The two notices; a table without them leaves them out.
  const int noticeIds[] = {kIdNotice1, kIdNotice2};
  const char* noticeKeys[] = {"text:AboutNotice1", "text:AboutNotice2"};
  for (int i = 0; i < 2; ++i) {
    const zqStrW_C text = LoadLocalizedText(noticeKeys[i]);
    if (text.IsEmpty())
      continue;
    auto* notice = new wxStaticText(this, noticeIds[i], wxString());
    notice->SetLabelText(Wx(text));
    // Wrapped at the picture's width so a long notice grows the dialog down, not sideways.
    notice->Wrap(FromDIP(440));
    col->Add(notice, 0, wxLEFT | wxRIGHT | wxTOP, 10);
  }
  col->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 6);
  i_AddCompany(col, facts);
  auto* ok = new wxButton(this, wxID_OK, ZvUiText(kUiStrOk));
  ok->SetDefault();
  col->Add(ok, 0, wxALIGN_CENTER | wxALL, 10);
  SetSizerAndFit(col);
  CentreOnScreen();
}

void CAboutDlg::i_AddCompany(wxSizer* col, const AboutFacts_S& facts)
{
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  // Without a logo file there is no picture at all; with one, the drawn pin stays unless the file
  // exists and loads as a valid image.
  if (!facts.logoFile.IsEmpty()) {
    wxBitmap logo = i_DefaultLogo(FromDIP(wxSize(32, 30)));
    wxImage image;
    if (wxFileExists(Wx(facts.logoFile)) && image.LoadFile(Wx(facts.logoFile)) && image.IsOk())
      logo = wxBitmap(image);
    row->Add(new wxStaticBitmap(this, kIdLogo, logo), 0, wxRIGHT, 8);
  }
  auto* texts = new wxBoxSizer(wxVERTICAL);
  if (!facts.companyName.IsEmpty()) {
    auto* name = new wxStaticText(this, kIdCompanyName, wxString());
    name->SetLabelText(Wx(facts.companyName));
    texts->Add(name);
  }
  if (!facts.companyUrl.IsEmpty()) {
    // Copied into the handler by value, so a click still has the address after facts is gone.
    const zqStrW_C url = facts.companyUrl;
    auto* link = new wxHyperlinkCtrl(this, kIdCompanyUrl, Wx(url), Wx(url));
    link->Bind(wxEVT_HYPERLINK, [url](wxHyperlinkEvent&) {
      // Checked at click time: any other address shows as a link but does nothing.
      if (IsWebAddress(url))
        GetShellUi()->OpenWithDesktop(url.GetText());
    });
    texts->Add(link);
  }
  // The text column takes the row's spare width.
  row->Add(texts, 1);
  col->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
}
