// PhotoPaneUtil.cpp: shared helpers of the photo windows (PhotoPaneUtil.h).
#include "app/photos/ui/PhotoPaneUtil.h"

#include <filesystem>

#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/image.h>
#include <wx/window.h>

#include "platform/ZvPaths.h"
#include "projdb/project/PrjMgr_C.h"

PaneAnchors_C::PaneAnchors_C(wxWindow* host, int designW, int designH)
  : m_host(host), m_design(host->ConvertDialogToPixels(wxSize(designW, designH)))
{
  host->Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
    // Skip lets the host's other size handlers run as well.
    e.Skip();
    Apply();
  });
}

void PaneAnchors_C::Add(wxWindow* control, int x, int y, int w, int h, const PaneAnchor_S& anchor)
{
  const wxPoint pos = m_host->ConvertDialogToPixels(wxPoint(x, y));
  const wxSize size = m_host->ConvertDialogToPixels(wxSize(w, h));
  // Add only records the pixel rectangle. Nothing moves until Apply.
  m_items.push_back(i_Item_S{control, PixRect_S{pos.x, pos.y, size.x, size.y}, anchor});
}

void PaneAnchors_C::Apply()
{
  const wxSize now = m_host->GetClientSize();
  for (const i_Item_S& item : m_items) {
    const PixRect_S r = PlacePaneRect(item.designed, item.anchor, m_design.x, m_design.y, now.x, now.y);
    // Width and height are kept at least 1, so a host shrunk far below the design never gives a
    // control a zero or negative size; a computed w of -5 becomes 1.
    item.control->SetSize(r.x, r.y, std::max(1, r.w), std::max(1, r.h));
  }
}

namespace
{

wxAuiNotebook* i_Book(const wxWindow* pane)
{
  // A page's parent is its notebook. Any other parent gives null.
  return pane ? dynamic_cast<wxAuiNotebook*>(pane->GetParent()) : nullptr;
}

} // namespace

bool IsShownTabPage(const wxWindow* pane)
{
  wxAuiNotebook* book = i_Book(pane);
  // A pane outside a notebook counts as shown, and so does one the notebook does not list as a
  // page.
  if (!book)
    return true;
  const int index = book->GetPageIndex(const_cast<wxWindow*>(pane));
  return index == wxNOT_FOUND || index == book->GetSelection();
}

TabPageWatch_C::TabPageWatch_C(wxWindow* pane, std::function<void()> fn)
  : m_pane(pane), m_book(i_Book(pane)), m_fn(std::move(fn))
{
  if (m_book)
    m_book->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &TabPageWatch_C::i_OnPageChanged, this);
  // The frame gives a selected page the focus; wx sends a panel's children the focus.
  pane->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent& e) {
    e.Skip();
    m_fn();
  });
  pane->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) {
    e.Skip();
    m_fn();
  });
}

TabPageWatch_C::~TabPageWatch_C()
{
  // The book binding captures this, so it is removed when the watch goes.
  if (m_book)
    m_book->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &TabPageWatch_C::i_OnPageChanged, this);
}

void TabPageWatch_C::i_OnPageChanged(wxEvent& e)
{
  e.Skip();
  auto& event = static_cast<wxAuiNotebookEvent&>(e);
  auto* book = static_cast<wxAuiNotebook*>(m_book);
  // Only a change to this pane's own page calls fn. A negative selection is ignored.
  if (event.GetSelection() >= 0 && book->GetPage(static_cast<size_t>(event.GetSelection())) == m_pane)
    m_fn();
}

wxBitmap ThemeIcon(const char* name, int size)
{
  const wxSize want(size, size);
  wxBitmap bmp = wxArtProvider::GetBitmap(name, wxART_BUTTON, want);
  // Order: the exact theme name, then its "-symbolic" form, then the PNG under the share
  // directory. The result can still be invalid if the file is absent.
  if (!bmp.IsOk())
    bmp = wxArtProvider::GetBitmap(wxString(name) + "-symbolic", wxART_BUTTON, want);
  if (!bmp.IsOk()) {
    const std::filesystem::path own = ZvPaths::ShareDir() / "res" / "icons" / (std::string(name) + ".png");
    bmp = wxBitmap(own.string(), wxBITMAP_TYPE_PNG);
  }
  return bmp;
}

void SetProjectModified()
{
  // With no active document, nothing is marked.
  if (PrjMgrDoc_V* doc = PrjMgr_C::GetInstance()->GetActiveDoc())
    doc->SetModifiedFlag(true);
}

wxBitmap ImageToBitmap(const ZvImage::Image_S& image, int w, int h)
{
  // An empty image or a non-positive size gives an invalid bitmap.
  if (image.IsEmpty() || w <= 0 || h <= 0)
    return wxBitmap();
  // wxImage takes a malloc'ed copy of the pixels.
  auto* data = static_cast<unsigned char*>(malloc(image.rgb.size()));
  std::copy(image.rgb.begin(), image.rgb.end(), data);
  // With static_data false, the wxImage owns data and frees it.
  wxImage img(image.width, image.height, data, false);
  // Rescaling happens only when the size differs, so an exact match keeps the pixels as they are.
  if (img.GetWidth() != w || img.GetHeight() != h)
    img.Rescale(w, h, wxIMAGE_QUALITY_BILINEAR);
  return wxBitmap(img);
}
