// UndoObj_V.h: the process-wide undo and redo stacks, their records and the undo and
// redo commands.  Headless shell layer; the track and placemark edits push records,
// the map view's tool bar asks CanUndo / CanRedo, and the track command object lists
// the undo and redo entries in its table.
// Both stacks are emptied whenever the project is created, opened, replaced or
// closed (bus event 0, or ClearUndoStacks from the closing code), so a record never
// acts on objects of another project.  A batch (MultiUndoObj_C) is undone by one
// undo command, which writes one journal line.  UI thread only.
#pragma once

#include <cstdint>

#include "app/shell/cmdObj_V.h"

class JsonValue_C;

// One undoable action; the stacks own their records.
class UndoObj_V
{
public:
  virtual ~UndoObj_V() = default;
  virtual void Undo() = 0;
  virtual void Redo() = 0;
};

// Undoes or redoes the `count` records below it on its stack as one step.
class MultiUndoObj_C : public UndoObj_V
{
public:
  // count from the batch counter (see UndoBatchReset).
  MultiUndoObj_C();
  explicit MultiUndoObj_C(int32_t count) : m_count(count) {}
  void Undo() override;
  void Redo() override;
  int32_t GetCount() const { return m_count; }

private:
  int32_t m_count;
};

// Pushes a new record (taking ownership): after an undo both stacks are emptied
// first; the redo stack is always emptied.
void PushUndoObj(UndoObj_V* record);
// Destroys every record of both stacks and clears the after-undo flag.
void ClearUndoStacks();
void ClearRedoStack();
bool CanUndo();
bool CanRedo();
int32_t GetUndoDepth();
int32_t GetRedoDepth();

// The batch counter of commands that push several records: reset it before the
// batch, count each record pushed, and push one MultiUndoObj_C on top when more than
// one was pushed (UndoBatchEnd does that).
void UndoBatchReset();
void UndoBatchCount();
int32_t UndoBatchGetCount();
void UndoBatchEnd();

// The bodies of the undo and redo commands: status 0 and no journal line when the
// stack is empty; else journal "undo" / "redo", move the top record to the other
// stack, status 1 "true".
CmdResult_S* DoUndo();
CmdResult_S* DoRedo();
// Their registered entries (no arguments).
CmdResult_S* UndoCmdEntry(JsonValue_C* args);
CmdResult_S* RedoCmdEntry(JsonValue_C* args);
