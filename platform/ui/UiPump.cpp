// UiPump.cpp: the event pump of long operations (UiPump.h).
#include "platform/ui/UiPump.h"

#include <utility>
#include <vector>

#include <wx/evtloop.h>

namespace
{

struct i_Hook_S {
  int id;
  std::function<void()> fn;
};

std::vector<i_Hook_S>& i_Hooks()
{
  static std::vector<i_Hook_S> s_hooks;
  return s_hooks;
}

} // namespace

void ZvPumpUi()
{
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
  // A copy: a hook may add or remove hooks.
  const std::vector<i_Hook_S> hooks = i_Hooks();
  for (const i_Hook_S& h : hooks)
    h.fn();
}

int AddPumpHook(std::function<void()> hook)
{
  static int s_next = 0;
  i_Hooks().push_back(i_Hook_S{++s_next, std::move(hook)});
  return s_next;
}

void RemovePumpHook(int id)
{
  std::erase_if(i_Hooks(), [id](const i_Hook_S& h) { return h.id == id; });
}
