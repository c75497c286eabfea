// CPane_V.h: what the main frame asks of the panes in its tab containers, and the
// registry that makes each pane from the factory its subsystem registered under the
// pane's fixed name ("googleMap", "trackList", ...; see PaneTable.h).
// Shell window layer; subsystems' ui libraries register factories, app/main runs
// the registrations before the frame is made.  A name without a factory gets an
// empty placeholder pane.  Also the helpers the panes share: whether a pane is the
// shown page, theme icons for their buttons.  UI thread only.
#pragma once

#include <cstdint>
#include <functional>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/stattext.h>


// Optional interface of a pane window (a pane that is not one is left alone).
class CPane_V
{
public:
  virtual ~CPane_V() = default;
  // Texts again in the interface language.
  virtual void ResetLocalizedResources() {}
  // Forgets what it shows (a new project).
  virtual void ClearContents() {}
  // Shows the project again when it is the visible page.
  virtual void RefreshIfActive() {}
};

using PaneFactory = std::function<wxWindow*(wxWindow* parent)>;

// When the frame makes a pane of a tab container: with the frame, or when its page is
// first shown or asked for (a pane that shows the document again whenever it becomes
// the shown page, so it catches up when made late; the window shows sooner).
enum class PaneBuild_E : uint8_t { kWithFrame, kOnFirstShow };

// Registers (or replaces) the factory of a pane name.
void RegisterPaneFactory(const char* name, PaneFactory factory, PaneBuild_E build = PaneBuild_E::kWithFrame);
// True when the pane of that name is made when its page is first shown.
bool IsPaneBuiltOnFirstShow(const char* name);
// Forgets every factory, the map views' too (tests).
void ClearPaneFactories();
// The pane of that name made by its factory, else a placeholder; never null.
wxWindow* CreatePane(const char* name, wxWindow* parent);

// True when page is the selected page of the tab container holding it, or is in none
// (work asked of a hidden page waits until it shows).
bool IsPaneShown(const wxWindow* page);

// The desktop theme's icon of that name for a pane's button (its symbolic form when the
// theme has only that), else the program's own picture res/icons/<name>.png.
wxBitmap ThemeIcon(const char* name, int size);
// The program's own picture res/icons/<name>.png, without asking the theme (whose
// first picture loads GTK's icon theme, tens of milliseconds).
wxBitmap OwnIcon(const char* name);

// The page that stands for a pane made on first show until the frame makes it (an
// empty panel under the pane's name).
class CPendingPane : public wxPanel
{
public:
  CPendingPane(wxWindow* parent, const char* name);
  const char* GetPaneName() const { return m_name; }

private:
  const char* m_name;
};

// The pane of a name without a factory: an empty panel that shows its caption.
class CPlaceholderPane : public wxPanel, public CPane_V
{
public:
  CPlaceholderPane(wxWindow* parent, const char* name);
  void ResetLocalizedResources() override;
  const char* GetPaneName() const { return m_name; }

private:
  const char* m_name;
  wxStaticText* m_label;
};
