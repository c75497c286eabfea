// UndoStack.cpp: the undo and redo stacks and commands (UndoObj_V.h).
// Headless shell layer.  The stacks listen on the bus for event 0 from the first
// push on (before that they are empty, so nothing can be stale).
#include "app/shell/UndoObj_V.h"

#include <memory>
#include <vector>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"

namespace
{

using i_Stack = std::vector<std::unique_ptr<UndoObj_V>>; // top at the back

struct i_State_S {
  i_Stack undo;
  i_Stack redo;
  bool afterUndo = false;
  int32_t batch = 0;
  int32_t listenerId = 0;
};

i_State_S& i_State()
{
  static i_State_S s_state;
  return s_state;
}

int32_t i_OnNotify(int32_t, int32_t code, void*, void*)
{
  if (code == kNotifyProjectChanged)
    ClearUndoStacks();
  return 0;
}

void i_Listen()
{
  i_State_S& s = i_State();
  if (s.listenerId == 0)
    s.listenerId = NotifyHub_C::GetInstance()->AddListener(i_OnNotify, nullptr);
}

// Moves the top record of from to to after running it; false when from is empty.
bool i_Move(i_Stack& from, i_Stack& to, bool undo)
{
  if (from.empty())
    return false;
  std::unique_ptr<UndoObj_V> record = std::move(from.back());
  from.pop_back();
  if (undo)
    record->Undo();
  else
    record->Redo();
  to.push_back(std::move(record));
  return true;
}

bool i_UndoOne()
{
  i_State_S& s = i_State();
  if (!i_Move(s.undo, s.redo, true))
    return false;
  s.afterUndo = true;
  return true;
}

bool i_RedoOne()
{
  i_State_S& s = i_State();
  return i_Move(s.redo, s.undo, false);
}

} // namespace

MultiUndoObj_C::MultiUndoObj_C() : m_count(i_State().batch) {}

// The nested steps write no journal line: the outer undo or redo command stands for
// the whole batch when a journal is replayed.
void MultiUndoObj_C::Undo()
{
  for (int32_t i = 0; i < m_count && i_UndoOne(); ++i) {
  }
}

void MultiUndoObj_C::Redo()
{
  for (int32_t i = 0; i < m_count && i_RedoOne(); ++i) {
  }
}

void PushUndoObj(UndoObj_V* record)
{
  std::unique_ptr<UndoObj_V> owned(record);
  if (!owned)
    return;
  i_Listen();
  i_State_S& s = i_State();
  if (s.afterUndo)
    ClearUndoStacks();
  s.undo.push_back(std::move(owned));
  ClearRedoStack();
  s.afterUndo = false;
}

void ClearUndoStacks()
{
  i_State_S& s = i_State();
  // Move the records out first: a record's destructor must not see half a stack.
  i_Stack undo = std::move(s.undo);
  i_Stack redo = std::move(s.redo);
  s.undo.clear();
  s.redo.clear();
  s.afterUndo = false;
  while (!undo.empty())
    undo.pop_back();
  while (!redo.empty())
    redo.pop_back();
}

void ClearRedoStack()
{
  i_Stack redo = std::move(i_State().redo);
  i_State().redo.clear();
  while (!redo.empty())
    redo.pop_back();
}

bool CanUndo() { return !i_State().undo.empty(); }
bool CanRedo() { return !i_State().redo.empty(); }
int32_t GetUndoDepth() { return static_cast<int32_t>(i_State().undo.size()); }
int32_t GetRedoDepth() { return static_cast<int32_t>(i_State().redo.size()); }

void UndoBatchReset() { i_State().batch = 0; }
void UndoBatchCount() { ++i_State().batch; }
int32_t UndoBatchGetCount() { return i_State().batch; }
void UndoBatchEnd()
{
  if (i_State().batch > 1)
    PushUndoObj(new MultiUndoObj_C());
}

CmdResult_S* DoUndo()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (!CanUndo())
    return &s_result;
  UiWaitCursor_C wait;
  cmdMgr_C::GetInstance()->RecordCmd(u"undo", JsonValue_C());
  i_UndoOne();
  s_result.Finish(true);
  return &s_result;
}

CmdResult_S* DoRedo()
{
  static CmdResult_S s_result;
  CmdBegin(s_result);
  if (!CanRedo())
    return &s_result;
  UiWaitCursor_C wait;
  cmdMgr_C::GetInstance()->RecordCmd(u"redo", JsonValue_C());
  i_RedoOne();
  s_result.Finish(true);
  return &s_result;
}

CmdResult_S* UndoCmdEntry(JsonValue_C*)
{
  return DoUndo();
}

CmdResult_S* RedoCmdEntry(JsonValue_C*)
{
  return DoRedo();
}
