// ZvAccessible.cpp: names for assistive technology (ZvAccessible.h).
//
// The tool bar's widget is a plain container whose accessible object lists its child
// widgets only.  Its class's two child calls are wrapped once: for an accessible that
// carries a tool list (object data kToolsKey) the tools follow the real children;
// every other object of the class answers as before.  GTK itself is reached through
// the symbols already loaded with wxWidgets (no GTK header is needed).
#include "platform/ui/ZvAccessible.h"

#include <dlfcn.h>

#include <map>
#include <string>
#include <vector>

#include <atk/atk.h>
#include <wx/aui/auibar.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace
{

// Key under which a tool bar's accessible holds its i_ToolBarAccess pointer. The constructor sets
// it and the destructor clears it, so only accessibles passed through ZvExposeToolBar report
// tools.
constexpr const char* kToolsKey = "zv-toolbar-tools";

AtkObject* i_AccessibleOf(wxWindow* window)
{
  using Fn = AtkObject* (*)(void* widget);
  // The lookup runs once, on the first call. When the symbol is not loaded, s_get stays null and
  // every call returns null, so the public calls fail quietly.
  static const Fn s_get = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "gtk_widget_get_accessible"));
  if (!s_get || !window || !window->GetHandle())
    return nullptr;
  return s_get(window->GetHandle());
}

class i_ToolBarAccess;

// ---- One tool as an accessible object ---------------------------------------------------

struct ZvAtkTool {
  // Must stay the first member: GObject builds the instance from this layout, and i_Tool treats
  // the same pointer as both AtkObject and ZvAtkTool.
  AtkObject parent;
  // Both the destructor and Sync clear it. i_ItemOf then yields null, so a tool a screen reader
  // still holds reports itself defunct, nameless and without extents.
  i_ToolBarAccess* owner; // null once the tool bar is gone
  // The tool's identity: Sync matches old objects to bar items by it, and each query asks the bar
  // by it.
  int toolId;
  // Owned here: replaced on each get_name and freed in i_ToolFinalize.
  gchar* name;            // the text last handed out by get_name
};

struct ZvAtkToolClass {
  AtkObjectClass parentClass;
};

GType zv_atk_tool_get_type();

ZvAtkTool* i_Tool(gpointer p)
{
  // Also takes the AtkComponent and AtkAction pointers, which are the same instance.
  return reinterpret_cast<ZvAtkTool*>(G_TYPE_CHECK_INSTANCE_CAST(p, zv_atk_tool_get_type(), ZvAtkTool));
}

// The tool bar side of the tools: their order, their state and their place.
class i_ToolBarAccess
{
public:
  // The reference keeps the bar's accessible alive for as long as this object keeps its pointer
  // under kToolsKey.
  i_ToolBarAccess(wxAuiToolBar* bar, AtkObject* barAcc) : m_bar(bar), m_barAcc(barAcc)
  {
    g_object_ref(m_barAcc);
    g_object_set_data(G_OBJECT(m_barAcc), kToolsKey, this);
  }
  ~i_ToolBarAccess()
  {
    // Cleared first, so the wrapped child calls see a plain object again. Each tool is then
    // detached before its list reference is dropped.
    g_object_set_data(G_OBJECT(m_barAcc), kToolsKey, nullptr);
    for (AtkObject* item : m_items) {
      i_Tool(item)->owner = nullptr;
      g_object_unref(item);
    }
    g_object_unref(m_barAcc);
  }
  // A copy would unref the same objects twice.
  i_ToolBarAccess(const i_ToolBarAccess&) = delete;
  i_ToolBarAccess& operator=(const i_ToolBarAccess&) = delete;

  // Brings the list in step with the bar's buttons; announces added ones when asked.
  void Sync(int realChildren, bool announce);
  // In bar order: item i is the bar accessible's child real + i, where real is its own child
  // count.
  const std::vector<AtkObject*>& Items() const { return m_items; }
  wxAuiToolBar* Bar() const { return m_bar; }
  AtkObject* BarAccessible() const { return m_barAcc; }

private:
  wxAuiToolBar* m_bar;
  AtkObject* m_barAcc;
  // Holds one reference per object, taken from g_object_new in i_NewTool.
  std::vector<AtkObject*> m_items;
};

bool i_IsButton(const wxAuiToolBarItem* item)
{
  const int kind = item->GetKind();
  // Only these kinds are exposed; every other kind of item is skipped by Sync.
  return kind == wxITEM_NORMAL || kind == wxITEM_CHECK || kind == wxITEM_RADIO;
}

AtkObject* i_NewTool(i_ToolBarAccess* owner, const wxAuiToolBarItem* item)
{
  auto* obj = static_cast<AtkObject*>(g_object_new(zv_atk_tool_get_type(), nullptr));
  ZvAtkTool* tool = i_Tool(obj);
  tool->owner = owner;
  tool->toolId = item->GetId();
  // Check and radio items become toggle buttons, so i_ToolStates can add checkable and checked to
  // them.
  atk_object_set_role(obj, item->GetKind() == wxITEM_NORMAL ? ATK_ROLE_PUSH_BUTTON : ATK_ROLE_TOGGLE_BUTTON);
  // The parent lets a reader walk up from a tool to the bar.
  atk_object_set_parent(obj, owner->BarAccessible());
  return obj;
}

// Rebuilds the list in bar order, reusing the object with the same id and nulling its old slot so
// it is neither claimed twice nor released below. Example: old ids [10,20,30], bar now [10,40,30]:
// 10 and 30 are reused, 40 is created, and 20 is left over and released.
void i_ToolBarAccess::Sync(int realChildren, bool announce)
{
  std::vector<AtkObject*> next;
  for (size_t i = 0; i < m_bar->GetToolCount(); ++i) {
    const wxAuiToolBarItem* item = m_bar->FindToolByIndex(static_cast<int>(i));
    if (!item || !i_IsButton(item))
      continue;
    AtkObject* found = nullptr;
    for (AtkObject*& old : m_items)
      if (old && i_Tool(old)->toolId == item->GetId()) {
        found = old;
        old = nullptr;
        break;
      }
    if (!found) {
      found = i_NewTool(this, item);
      if (announce)
        g_signal_emit_by_name(m_barAcc, "children-changed::add", realChildren + static_cast<int>(next.size()), found);
    }
    next.push_back(found);
  }
  // Tools no longer on the bar are detached before their reference goes, since a reader may still
  // hold them.
  for (AtkObject* gone : m_items)
    if (gone) {
      i_Tool(gone)->owner = nullptr;
      g_object_unref(gone);
    }
  m_items = std::move(next);
}

i_ToolBarAccess* i_AccessOf(AtkObject* barAcc)
{
  // Null for every object of the class that was never exposed.
  return static_cast<i_ToolBarAccess*>(g_object_get_data(G_OBJECT(barAcc), kToolsKey));
}

const wxAuiToolBarItem* i_ItemOf(ZvAtkTool* tool)
{
  // Null when the tool is detached or the bar no longer has its id.
  return tool->owner ? tool->owner->Bar()->FindTool(tool->toolId) : nullptr;
}

// ---- The wrapped child calls of the tool bar's accessible class -------------------------

struct i_ChildCalls_S {
  // The class's slots as they were before wrapping; either may be null.
  gint (*count)(AtkObject*);
  AtkObject* (*ref)(AtkObject*, gint);
};

std::map<GType, i_ChildCalls_S>& i_Wrapped()
{
  // Maps each wrapped class's GType to its saved slots. The function-local static is built on
  // first use.
  static std::map<GType, i_ChildCalls_S> s_calls;
  return s_calls;
}

// The calls the class of obj had before they were wrapped (a subclass copied them).
const i_ChildCalls_S* i_OriginalCalls(AtkObject* obj)
{
  // Walks from the object's own type up to the nearest wrapped ancestor; g_type_parent of a root
  // type gives 0 and ends the loop.
  for (GType t = G_OBJECT_TYPE(obj); t; t = g_type_parent(t)) {
    auto it = i_Wrapped().find(t);
    if (it != i_Wrapped().end())
      return &it->second;
  }
  return nullptr;
}

gint i_CountChildren(AtkObject* obj)
{
  const i_ChildCalls_S* calls = i_OriginalCalls(obj);
  // The saved call, not the class slot, which now points back here.
  const gint real = calls && calls->count ? calls->count(obj) : 0;
  i_ToolBarAccess* access = i_AccessOf(obj);
  // Objects without a tool list answer exactly as before wrapping.
  if (!access)
    return real;
  // Syncs without announcing, so the count follows tools added since. Example: 2 real children and
  // 5 buttons give 7.
  access->Sync(real, false);
  return real + static_cast<gint>(access->Items().size());
}

AtkObject* i_RefChild(AtkObject* obj, gint i)
{
  const i_ChildCalls_S* calls = i_OriginalCalls(obj);
  const gint real = calls && calls->count ? calls->count(obj) : 0;
  // Indices below the real count go to the original call. The rest index the list from the last
  // Sync: with real 2, i = 4 gives Items()[2].
  if (i < real)
    return calls && calls->ref ? calls->ref(obj, i) : nullptr;
  i_ToolBarAccess* access = i_AccessOf(obj);
  if (!access)
    return nullptr;
  const size_t at = static_cast<size_t>(i - real);
  if (at >= access->Items().size())
    return nullptr;
  // ref_child hands out a new reference, which the caller releases.
  return static_cast<AtkObject*>(g_object_ref(access->Items()[at]));
}

void i_WrapChildCalls(AtkObject* barAcc)
{
  const GType type = G_OBJECT_TYPE(barAcc);
  // The class is patched once per GType; every later bar of the same class reuses the patch.
  if (i_Wrapped().count(type))
    return;
  auto* cls = reinterpret_cast<AtkObjectClass*>(G_OBJECT_GET_CLASS(barAcc));
  // Saved before overwriting. Without it, i_OriginalCalls would return the wrappers and the count
  // would call itself.
  i_Wrapped()[type] = i_ChildCalls_S{cls->get_n_children, cls->ref_child};
  cls->get_n_children = i_CountChildren;
  cls->ref_child = i_RefChild;
}

// ---- The tool object's calls ----------------------------------------------------------------

const gchar* i_ToolName(AtkObject* obj)
{
  ZvAtkTool* tool = i_Tool(obj);
  // A name set through atk_object_set_name wins over the tool's tip.
  if (obj->name)
    return obj->name;
  const wxAuiToolBarItem* item = i_ItemOf(tool);
  if (!item)
    return "";
  wxString text = item->GetShortHelp();
  if (text.empty())
    text = item->GetLabel();
  // The previous text is freed, so a returned pointer holds only until the next call.
  g_free(tool->name);
  tool->name = g_strdup(text.utf8_str());
  return tool->name;
}

gint i_ToolIndex(AtkObject* obj)
{
  ZvAtkTool* tool = i_Tool(obj);
  if (!tool->owner)
    return -1;
  AtkObject* bar = tool->owner->BarAccessible();
  const i_ChildCalls_S* calls = i_OriginalCalls(bar);
  // Offset by the original count, matching i_RefChild's numbering. Returns -1 when the tool is
  // detached or missing from the list.
  const gint real = calls && calls->count ? calls->count(bar) : 0;
  const std::vector<AtkObject*>& items = tool->owner->Items();
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] == obj)
      return real + static_cast<gint>(i);
  return -1;
}

AtkStateSet* i_ToolStates(AtkObject* obj)
{
  // A new set on each call, owned by the caller. A detached tool gets only DEFUNCT.
  AtkStateSet* states = atk_state_set_new();
  ZvAtkTool* tool = i_Tool(obj);
  const wxAuiToolBarItem* item = i_ItemOf(tool);
  if (!item) {
    atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
    return states;
  }
  // owner is non-null here, since i_ItemOf found an item.
  wxAuiToolBar* bar = tool->owner->Bar();
  atk_state_set_add_state(states, ATK_STATE_VISIBLE);
  if (bar->IsShownOnScreen())
    atk_state_set_add_state(states, ATK_STATE_SHOWING);
  if (bar->GetToolEnabled(tool->toolId)) {
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    atk_state_set_add_state(states, ATK_STATE_SENSITIVE);
  }
  if (item->GetKind() != wxITEM_NORMAL) {
    atk_state_set_add_state(states, ATK_STATE_CHECKABLE);
    if (bar->GetToolToggled(tool->toolId))
      atk_state_set_add_state(states, ATK_STATE_CHECKED);
  }
  return states;
}

void i_ToolExtents(AtkComponent* component, gint* x, gint* y, gint* w, gint* h, AtkCoordType coords)
{
  *x = *y = *w = *h = -1;
  ZvAtkTool* tool = i_Tool(component);
  if (!i_ItemOf(tool))
    return;
  wxAuiToolBar* bar = tool->owner->Bar();
  // The rect is in the bar's client coordinates. Example: rect at (40,2), bar client origin on
  // screen at (100,300), top level at (80,250) give screen (140,302) and window (60,52).
  const wxRect r = bar->GetToolRect(tool->toolId);
  wxPoint at = r.GetPosition();
  if (coords != ATK_XY_PARENT) {
    at = bar->ClientToScreen(at);
    if (coords == ATK_XY_WINDOW)
      if (wxWindow* top = wxGetTopLevelParent(bar))
        at -= top->GetScreenPosition();
  }
  *x = at.x;
  *y = at.y;
  *w = r.width;
  *h = r.height;
}

gboolean i_ToolClick(AtkAction* action, gint i)
{
  ZvAtkTool* tool = i_Tool(action);
  const wxAuiToolBarItem* item = i_ItemOf(tool);
  // Only action 0 exists. A gone or disabled tool does not act.
  if (i != 0 || !item || !tool->owner->Bar()->GetToolEnabled(tool->toolId))
    return FALSE;
  wxAuiToolBar* bar = tool->owner->Bar();
  const int id = tool->toolId;
  // As a click on the button: a check button turns over first.
  if (item->GetKind() != wxITEM_NORMAL)
    bar->ToggleTool(id, !bar->GetToolToggled(id));
  // Posted, not processed, so the handler runs after the ATK call has returned. For a check or
  // radio item the int carries the new toggle state.
  wxCommandEvent event(wxEVT_TOOL, id);
  event.SetEventObject(bar);
  if (item->GetKind() != wxITEM_NORMAL)
    event.SetInt(bar->GetToolToggled(id) ? 1 : 0);
  wxPostEvent(bar, event);
  return TRUE;
}

gint i_ToolActionCount(AtkAction*)
{
  return 1;
}

const gchar* i_ToolActionName(AtkAction*, gint i)
{
  // The single action named by the count above.
  return i == 0 ? "click" : nullptr;
}

void i_ToolFinalize(GObject* obj)
{
  g_free(i_Tool(obj)->name);
  // The parent class comes from the object's own class, then its finalize is chained.
  G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(obj)))->finalize(obj);
}

void i_ToolClassInit(gpointer cls, gpointer)
{
  // cls is a ZvAtkToolClass, whose first member is the AtkObjectClass.
  auto* atk = static_cast<AtkObjectClass*>(cls);
  atk->get_name = i_ToolName;
  atk->get_index_in_parent = i_ToolIndex;
  atk->ref_state_set = i_ToolStates;
  G_OBJECT_CLASS(cls)->finalize = i_ToolFinalize;
}

void i_ComponentInit(gpointer iface, gpointer)
{
  static_cast<AtkComponentIface*>(iface)->get_extents = i_ToolExtents;
}

void i_ActionInit(gpointer iface, gpointer)
{
  auto* action = static_cast<AtkActionIface*>(iface);
  action->do_action = i_ToolClick;
  action->get_n_actions = i_ToolActionCount;
  action->get_name = i_ToolActionName;
}

GType zv_atk_tool_get_type()
{
  // Registered once, on first use, as an AtkObject subclass with the component and action
  // interfaces.
  static const GType s_type = [] {
    GTypeInfo info = {};
    info.class_size = sizeof(ZvAtkToolClass);
    info.class_init = i_ToolClassInit;
    info.instance_size = sizeof(ZvAtkTool);
    const GType t = g_type_register_static(ATK_TYPE_OBJECT, "ZvAtkTool", &info, GTypeFlags(0));
    const GInterfaceInfo component = {i_ComponentInit, nullptr, nullptr};
    const GInterfaceInfo action = {i_ActionInit, nullptr, nullptr};
    g_type_add_interface_static(t, ATK_TYPE_COMPONENT, &component);
    g_type_add_interface_static(t, ATK_TYPE_ACTION, &action);
    return t;
  }();
  return s_type;
}

} // namespace

bool ZvSetAccessibleName(wxWindow* window, const wxString& name)
{
  AtkObject* acc = i_AccessibleOf(window);
  // False when no accessible was found.
  if (!acc)
    return false;
  atk_object_set_name(acc, name.utf8_str());
  return true;
}

wxString ZvGetAccessibleName(wxWindow* window)
{
  AtkObject* acc = i_AccessibleOf(window);
  const gchar* name = acc ? atk_object_get_name(acc) : nullptr;
  return name ? wxString::FromUTF8(name) : wxString();
}

void ZvExposeToolBar(wxAuiToolBar* bar)
{
  // Wrap first, then attach a list once per bar accessible; later calls only Sync and announce new
  // tools.
  AtkObject* barAcc = i_AccessibleOf(bar);
  if (!barAcc)
    return;
  i_WrapChildCalls(barAcc);
  i_ToolBarAccess* access = i_AccessOf(barAcc);
  if (!access) {
    access = new i_ToolBarAccess(bar, barAcc);
    // The event-object test keeps another window's destroy event from deleting the list, and Skip
    // lets other handlers still see it.
    bar->Bind(wxEVT_DESTROY, [bar, access](wxWindowDestroyEvent& event) {
      if (event.GetEventObject() == bar)
        delete access;
      event.Skip();
    });
  }
  const i_ChildCalls_S* calls = i_OriginalCalls(barAcc);
  access->Sync(calls && calls->count ? calls->count(barAcc) : 0, true);
}

void ZvNameControls(wxWindow* root)
{
  if (!root)
    return;
  // A tool bar is exposed instead of named. Its child windows are still visited below, depth
  // first.
  if (auto* bar = dynamic_cast<wxAuiToolBar*>(root))
    ZvExposeToolBar(bar);
  else if (!root->GetToolTipText().empty() && root->GetLabel().empty())
    ZvSetAccessibleName(root, root->GetToolTipText());
  for (wxWindow* child : root->GetChildren())
    ZvNameControls(child);
}
