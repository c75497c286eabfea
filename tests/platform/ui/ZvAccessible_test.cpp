// ZvAccessible_test.cpp: names for assistive technology, read back through GTK's own
// accessibility objects (ATK) under Xvfb: a wxAuiToolBar's buttons become push and
// toggle buttons of the tree named by their tips, placed where they are drawn, with
// their enabled and checked state; their click action sends the tool's event; tools
// added later join the tree; a picture button takes its tip as its name; once the bar
// is gone, an object still held says so instead of reaching freed memory.
#include <dlfcn.h>

#include <string>
#include <vector>

#include <atk/atk.h>
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/ui/ZvAccessible.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

enum : int { kIdOpen = 3001, kIdSave = 3002, kIdLock = 3003, kIdLate = 3004 };

AtkObject* AccOf(wxWindow* w)
{
  using Fn = AtkObject* (*)(void*);
  static const Fn get = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
  return get ? get(w->GetHandle()) : nullptr;
}

struct Child_S {
  std::string name;
  AtkRole role;
};

std::vector<Child_S> Children(AtkObject* parent)
{
  std::vector<Child_S> out;
  for (int i = 0; i < atk_object_get_n_accessible_children(parent); ++i) {
    AtkObject* c = atk_object_ref_accessible_child(parent, i);
    const gchar* name = atk_object_get_name(c);
    out.push_back({name ? name : "", atk_object_get_role(c)});
    g_object_unref(c);
  }
  return out;
}

// The child of parent named name (a new reference), null when none.
AtkObject* ChildNamed(AtkObject* parent, const std::string& name)
{
  for (int i = 0; i < atk_object_get_n_accessible_children(parent); ++i) {
    AtkObject* c = atk_object_ref_accessible_child(parent, i);
    const gchar* n = atk_object_get_name(c);
    if (n && name == n)
      return c;
    g_object_unref(c);
  }
  return nullptr;
}

bool HasState(AtkObject* obj, AtkStateType state)
{
  AtkStateSet* set = atk_object_ref_state_set(obj);
  const bool has = atk_state_set_contains_state(set, state);
  g_object_unref(set);
  return has;
}

class Accessible : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    m_frame = new wxFrame(nullptr, wxID_ANY, "Accessible names", wxDefaultPosition, wxSize(500, 200));
    m_bar = new wxAuiToolBar(m_frame, wxID_ANY);
    const wxBitmap bmp(16, 16);
    m_bar->AddTool(kIdOpen, wxString(), bmp, "Open a project");
    m_bar->AddSeparator();
    m_bar->AddTool(kIdSave, "Save", bmp, wxString()); // no tip: its label names it
    m_bar->AddTool(kIdLock, wxString(), bmp, "Lock the map", wxITEM_CHECK);
    m_bar->AddControl(new wxStaticText(m_bar, wxID_ANY, "Zone:"));
    m_bar->Realize();
    m_button = new wxBitmapButton(m_frame, wxID_ANY, bmp);
    m_button->SetToolTip("Zoom in");
    auto* col = new wxBoxSizer(wxVERTICAL);
    col->Add(m_bar, 0, wxEXPAND);
    col->Add(m_button, 0, wxALL, 8);
    m_frame->SetSizer(col);
    m_frame->Show();
    m_frame->Bind(wxEVT_TOOL, [this](wxCommandEvent& e) { m_clicked.push_back(e.GetId()); });
    PumpUntil([this] { return m_bar->IsShownOnScreen() && m_bar->GetToolRect(kIdLock).width > 0; }, 5000);
  }
  void TearDown() override
  {
    if (m_frame)
      m_frame->Destroy();
    PumpFor(50);
  }

  wxFrame* m_frame = nullptr;
  wxAuiToolBar* m_bar = nullptr;
  wxBitmapButton* m_button = nullptr;
  std::vector<int> m_clicked;
};

} // namespace

TEST_F(Accessible, ToolBarButtonsAreNamedButtonsOfTheTreeInTheirPlaceAndState)
{
  AtkObject* bar = AccOf(m_bar);
  ASSERT_NE(bar, nullptr);
  const int before = atk_object_get_n_accessible_children(bar); // the label only
  ZvNameControls(m_frame);
  const std::vector<Child_S> children = Children(bar);
  ASSERT_EQ(static_cast<int>(children.size()), before + 3);
  EXPECT_EQ(children[before].name, "Open a project");
  EXPECT_EQ(children[before].role, ATK_ROLE_PUSH_BUTTON);
  EXPECT_EQ(children[before + 1].name, "Save");
  EXPECT_EQ(children[before + 2].name, "Lock the map");
  EXPECT_EQ(children[before + 2].role, ATK_ROLE_TOGGLE_BUTTON);

  AtkObject* open = ChildNamed(bar, "Open a project");
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(atk_object_get_parent(open), bar);
  EXPECT_EQ(atk_object_get_index_in_parent(open), before);
  EXPECT_TRUE(HasState(open, ATK_STATE_SHOWING));
  EXPECT_TRUE(HasState(open, ATK_STATE_ENABLED));
  gint x = 0, y = 0, w = 0, h = 0;
  atk_component_get_extents(ATK_COMPONENT(open), &x, &y, &w, &h, ATK_XY_SCREEN);
  const wxRect drawn = m_bar->GetToolRect(kIdOpen);
  const wxPoint onScreen = m_bar->ClientToScreen(drawn.GetPosition());
  EXPECT_EQ(wxRect(x, y, w, h), wxRect(onScreen, drawn.GetSize()));

  m_bar->EnableTool(kIdOpen, false);
  EXPECT_FALSE(HasState(open, ATK_STATE_ENABLED));
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(open), 0)); // a disabled button does nothing
  g_object_unref(open);

  // Its picture button is heard by its tip.
  EXPECT_EQ(ZvGetAccessibleName(m_button), "Zoom in");
}

TEST_F(Accessible, ClickActionSendsTheToolsEventAndTurnsACheckButton)
{
  ZvExposeToolBar(m_bar);
  AtkObject* bar = AccOf(m_bar);
  AtkObject* lock = ChildNamed(bar, "Lock the map");
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(atk_action_get_n_actions(ATK_ACTION(lock)), 1);
  EXPECT_STREQ(atk_action_get_name(ATK_ACTION(lock), 0), "click");
  EXPECT_FALSE(HasState(lock, ATK_STATE_CHECKED));
  EXPECT_TRUE(atk_action_do_action(ATK_ACTION(lock), 0));
  EXPECT_TRUE(PumpUntil([this] { return !m_clicked.empty(); }, 3000));
  EXPECT_EQ(m_clicked, std::vector<int>{kIdLock});
  EXPECT_TRUE(m_bar->GetToolToggled(kIdLock));
  EXPECT_TRUE(HasState(lock, ATK_STATE_CHECKED));
  g_object_unref(lock);
}

TEST_F(Accessible, ToolsAddedLaterJoinAndTipsFollowTheirChanges)
{
  ZvExposeToolBar(m_bar);
  AtkObject* bar = AccOf(m_bar);
  m_bar->AddTool(kIdLate, wxString(), wxBitmap(16, 16), "Insert a new map");
  m_bar->Realize();
  ZvExposeToolBar(m_bar);
  AtkObject* late = ChildNamed(bar, "Insert a new map");
  ASSERT_NE(late, nullptr);
  g_object_unref(late);
  // A language change gives the tool another tip: the name follows.
  m_bar->SetToolShortHelp(kIdOpen, wxString::FromUTF8("Projekt öffnen"));
  AtkObject* open = ChildNamed(bar, "Projekt öffnen");
  EXPECT_NE(open, nullptr);
  if (open)
    g_object_unref(open);
  // Calling again does not list a tool twice.
  const int count = atk_object_get_n_accessible_children(bar);
  ZvNameControls(m_frame);
  EXPECT_EQ(atk_object_get_n_accessible_children(bar), count);
}

TEST_F(Accessible, AnObjectHeldAfterItsToolBarIsGoneIsDefunct)
{
  ZvExposeToolBar(m_bar);
  AtkObject* open = ChildNamed(AccOf(m_bar), "Open a project");
  ASSERT_NE(open, nullptr);
  m_frame->Destroy();
  m_frame = nullptr;
  PumpFor(100);
  EXPECT_TRUE(HasState(open, ATK_STATE_DEFUNCT));
  EXPECT_FALSE(atk_action_do_action(ATK_ACTION(open), 0));
  gint x = 0, y = 0, w = 0, h = 0;
  atk_component_get_extents(ATK_COMPONENT(open), &x, &y, &w, &h, ATK_XY_SCREEN);
  EXPECT_EQ(w, -1);
  g_object_unref(open);
}
