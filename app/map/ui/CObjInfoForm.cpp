// CObjInfoForm.cpp: the info balloon's form (CObjInfoForm.h).
#include "app/map/ui/CObjInfoForm.h"

#include <wx/arrstr.h>
#include <wx/sizer.h>

#include "app/map/ObjInfoPage.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/project/PrjMgr_C.h"

CObjInfoForm::CObjInfoForm() = default;

bool CObjInfoForm::Create(wxWindow* parent)
{
  if (!wxPanel::Create(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE))
    return false;
  m_pBrowser = new CMyHtmlEditCtrl;
  // If the browser cannot be created it is destroyed and Create fails, leaving m_pBrowser null.
  if (!m_pBrowser->Create(this, kBrowserId)) {
    m_pBrowser->Destroy();
    m_pBrowser = nullptr;
    return false;
  }
  m_pBrowser->EnableJavaScript(false);
  // A navigation the page asks for is only recorded in m_lastUrl.
  m_pBrowser->SetNavigationHandler([this](const BrowserNavigation_S& nav) { m_lastUrl = nav.url; });
  m_pBrowser->SetLoadedHandler([this](const wxString&) { i_OnLoaded(); });
  auto* fill = new wxBoxSizer(wxVERTICAL);
  fill->Add(m_pBrowser, 1, wxEXPAND);
  SetSizer(fill);
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    // Escape calls the close handler when one is set; otherwise the key goes on as usual.
    if (e.GetKeyCode() == WXK_ESCAPE && m_onClose)
      m_onClose();
    else
      e.Skip();
  });
  return true;
}

void CObjInfoForm::i_OnLoaded()
{
  // Design mode is turned off after every load.
  m_pBrowser->SetDesignMode(false);
  if (!m_onMeasure)
    return;
  // The page's own scripts are off; the program's measuring script still runs.
  wxString sizes;
  // The script returns four comma-separated numbers, such as "420,310,300,200": scroll width and
  // height, then view width and height.
  if (!m_pBrowser->RunScript("(function(){var e=document.documentElement;"
                             "return [e.scrollWidth,e.scrollHeight,window.innerWidth,window.innerHeight].join(',');})()",
                             &sizes))
    return;
  long v[4] = {0, 0, 0, 0};
  wxArrayString parts = wxSplit(sizes, ',');
  if (parts.size() != 4)
    return;
  for (std::size_t i = 0; i < 4; ++i)
    if (!parts[i].ToLong(&v[i]) || v[i] < 0 || v[i] > 100000)
      return;
  m_onMeasure(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

void CObjInfoForm::BuildInfoPage(bool navigate)
{
  std::u16string page;
  if (!m_pObject || !RenderObjInfoPage(m_pObject, page))
    return;
  const std::u16string folder = PrjMgr_C::GetInstance()->GetActiveProjectFolder().Std();
  // Cleared first, so a failed write or a missing project folder leaves it empty.
  m_pageFile.clear();
  if (!folder.empty()) {
    const std::filesystem::path file = NextObjInfoPageFile(std::filesystem::path(SysUtf16ToUtf8(folder)));
    if (WriteObjInfoPageFile(file, page))
      m_pageFile = file;
  }
  if (!navigate || !m_pBrowser)
    return;
  // With no page file the browser shows a blank page.
  if (m_pageFile.empty())
    m_pBrowser->Navigate("about:blank");
  else
    m_pBrowser->LoadFile(m_pageFile);
}
