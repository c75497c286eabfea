// CPane.cpp: the pane factories and the placeholder pane (CPane_V.h).  Shell window layer.
#include "app/shell/ui/CPane_V.h"

#include <map>
#include <string>

#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/shell/FrameCmds.h"
#include "app/shell/PaneTable.h"

namespace
{

std::map<std::string, PaneFactory>& i_Factories()
{
  static std::map<std::string, PaneFactory> s_factories;
  return s_factories;
}

} // namespace

wxString ToWx(const zqStrW_C& s)
{
  return wxString::FromUTF8(s.ToUtf8());
}

zqStrW_C FromWx(const wxString& s)
{
  return zqStrW_C::FromUtf8(std::string(s.utf8_str()));
}

void RegisterPaneFactory(const char* name, PaneFactory factory)
{
  i_Factories()[name] = std::move(factory);
}

void ClearPaneFactories()
{
  i_Factories().clear();
}

wxWindow* CreatePane(const char* name, wxWindow* parent)
{
  auto it = i_Factories().find(name);
  if (it != i_Factories().end() && it->second)
    if (wxWindow* w = it->second(parent)) {
      w->SetName(name); // the frame finds its pages by name
      return w;
    }
  return new CPlaceholderPane(parent, name);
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
  if (const PaneInfo_S* info = FindPane(m_name))
    m_label->SetLabel(ToWx(TextOr(info->captionId, info->caption)));
  Layout();
}
