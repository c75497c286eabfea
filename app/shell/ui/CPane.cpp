// CPane.cpp: the pane factories and the placeholder pane (CPane_V.h).  Shell window layer.
#include "app/shell/ui/CPane_V.h"

#include <filesystem>
#include <map>
#include <string>

#include <wx/artprov.h>
#include <wx/aui/auibook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/FrameCmds.h"
#include "app/shell/PaneTable.h"
#include "app/shell/ui/CAreaMapView_V.h"
#include "app/shell/ui/WxText.h"
#include "platform/ZvPaths.h"

namespace
{

// A registered factory and when the frame makes its pane; build defaults to kWithFrame.
struct i_Factory_S {
  PaneFactory make;
  PaneBuild_E build = PaneBuild_E::kWithFrame;
};

// Built on first use, so registrations do not depend on the order in which translation units
// initialize.
std::map<std::string, i_Factory_S>& i_Factories()
{
  static std::map<std::string, i_Factory_S> s_factories;
  return s_factories;
}

MapViewFactory& i_MapViewFactory()
{
  static MapViewFactory s_factory;
  return s_factory;
}

// A map view without the map layer: the placeholder pane that remembers its map.
class i_PlaceholderMapView : public CPlaceholderPane, public CAreaMapView_V
{
public:
  // Named kPaneTrackEditor so the placeholder shows the track editor's caption, and it keeps the
  // map it is given, so GetCurMap returns it even without a map layer.
  explicit i_PlaceholderMapView(wxWindow* parent) : CPlaceholderPane(parent, kPaneTrackEditor) {}
  void SetMapObject(qorvMap_C* map) override { m_map = map; }
  qorvMap_C* GetCurMap() const override { return m_map; }

private:
  qorvMap_C* m_map = nullptr;
};

} // namespace

void RegisterMapViewFactory(MapViewFactory factory)
{
  i_MapViewFactory() = std::move(factory);
}

wxWindow* CreateMapView(wxWindow* parent, qorvMap_C* map)
{
  // An unset factory, or one that returns null, falls back to the placeholder; either way the view
  // is named kPaneTrackEditor.
  wxWindow* view = i_MapViewFactory() ? i_MapViewFactory()(parent, map) : nullptr;
  if (!view)
    view = new i_PlaceholderMapView(parent);
  view->SetName(kPaneTrackEditor);
  return view;
}

bool IsPaneShown(const wxWindow* page)
{
  // Walks up to the nearest wxAuiNotebook; a page that notebook does not list (index < 0) counts
  // as shown, the same as a page in no notebook.
  for (wxWindow* w = page->GetParent(); w; w = w->GetParent())
    if (auto* book = dynamic_cast<wxAuiNotebook*>(w)) {
      const int index = book->GetPageIndex(const_cast<wxWindow*>(page));
      return index < 0 || index == book->GetSelection();
    }
  return true;
}

wxBitmap ThemeIcon(const char* name, int size)
{
  const wxSize want(size, size);
  // Tries the theme's name, then its "-symbolic" form, then the program's own PNG, which gives a
  // bitmap that is not ok when that file is absent.
  wxBitmap bmp = wxArtProvider::GetBitmap(name, wxART_BUTTON, want);
  if (!bmp.IsOk())
    bmp = wxArtProvider::GetBitmap(wxString(name) + "-symbolic", wxART_BUTTON, want);
  if (!bmp.IsOk())
    bmp = OwnIcon(name);
  return bmp;
}

wxBitmap OwnIcon(const char* name)
{
  const std::filesystem::path own = ZvPaths::ShareDir() / "res" / "icons" / (std::string(name) + ".png");
  return wxBitmap(own.string(), wxBITMAP_TYPE_PNG);
}

void RegisterPaneFactory(const char* name, PaneFactory factory, PaneBuild_E build)
{
  // operator[] replaces an earlier registration under the same name.
  i_Factories()[name] = i_Factory_S{std::move(factory), build};
}

bool IsPaneBuiltOnFirstShow(const char* name)
{
  const auto it = i_Factories().find(name);
  // A name registered with an empty factory counts as made with the frame, not on first show.
  return it != i_Factories().end() && it->second.make && it->second.build == PaneBuild_E::kOnFirstShow;
}

void ClearPaneFactories()
{
  i_Factories().clear();
  // Also clears the map view factory, so CreateMapView falls back to the placeholder.
  i_MapViewFactory() = nullptr;
}

wxWindow* CreatePane(const char* name, wxWindow* parent)
{
  auto it = i_Factories().find(name);
  if (it != i_Factories().end() && it->second.make)
    if (wxWindow* w = it->second.make(parent)) {
      w->SetName(name); // the frame finds its pages by name
      return w;
    }
  return new CPlaceholderPane(parent, name);
}

CPendingPane::CPendingPane(wxWindow* parent, const char* name) : wxPanel(parent, wxID_ANY), m_name(name)
{
  // Only the name pointer is kept, so the string must outlive the pane.
  SetName(name);
}

CPlaceholderPane::CPlaceholderPane(wxWindow* parent, const char* name)
  : wxPanel(parent, wxID_ANY), m_name(name)
{
  SetName(name);
  m_label = new wxStaticText(this, wxID_ANY, wxString());
  m_label->SetForegroundColour(wxColour(128, 128, 128));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->AddStretchSpacer();
  sizer->Add(m_label, 0, wxALIGN_CENTER_HORIZONTAL);
  sizer->AddStretchSpacer();
  SetSizer(sizer);
  ResetLocalizedResources();
}

void CPlaceholderPane::ResetLocalizedResources()
{
  // A name FindPane does not know leaves the label empty.
  if (const PaneInfo_S* info = FindPane(m_name))
    m_label->SetLabel(Wx(TextOr(info->captionId, info->caption)));
  Layout();
}
