// UndoObj_test.cpp: undo and redo: a new record after an undo empties both stacks,
// a batch undoes and redoes as one step with one journal line, empty stacks do
// nothing, and a project change (bus event 0) empties both stacks.
#include "app/shell/UndoObj_V.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/NotifyHub_C.h"
#include "app/shell/cmdMgr_C.h"
#include "tests/app/shell/ShellTestUtil.h"

namespace
{

// Collects "undo x" and "redo x" in call order, so a test can check which records ran and in which
// order. SetUp empties it.
std::vector<std::string> g_log;
// Counts live TestUndo_C objects. The records are handed over with new, so this count shows
// whether the stacks destroyed the records they dropped.
int g_alive = 0;

class TestUndo_C : public UndoObj_V
{
public:
  explicit TestUndo_C(std::string name) : m_name(std::move(name)) { ++g_alive; }
  ~TestUndo_C() override { --g_alive; }
  void Undo() override { g_log.push_back("undo " + m_name); }
  void Redo() override { g_log.push_back("redo " + m_name); }

private:
  std::string m_name;
};

class Undo : public testing::Test
{
protected:
  // Empties both stacks before each test, because they are global and would otherwise keep records
  // from an earlier test. Only the journal is opened; the dump path is null.
  void SetUp() override
  {
    ClearUndoStacks();
    g_log.clear();
    m_journal = m_dir / "cmdLog.cmd";
    cmdMgr_C::GetInstance()->Open(zqStrW_C::FromUtf8(m_journal.string()).GetText(), nullptr, 0, nullptr);
  }
  void TearDown() override
  {
    ClearUndoStacks();
    cmdMgr_C::GetInstance()->CloseFiles();
  }

  std::u16string Journal() { return shelltest::ReadUtf16File(m_journal); }

  // A removeObject-like batch: n single records, then the batch record when n > 1.
  void PushBatch(const std::string& prefix, int n)
  {
    // Reset starts a new batch count, and UndoBatchCount after each push counts that record into
    // it. End then closes the batch. With n = 3, the undo depth grows by four: three singles and
    // one batch record.
    UndoBatchReset();
    for (int i = 0; i < n; ++i) {
      PushUndoObj(new TestUndo_C(prefix + std::to_string(i)));
      UndoBatchCount();
    }
    UndoBatchEnd();
  }

  zvtest::TempDir m_dir;
  std::filesystem::path m_journal;
};

} // namespace

TEST_F(Undo, NothingToUndoOrRedoAtStart)
{
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  CmdResult_S* r = DoUndo();
  EXPECT_EQ(r->status, kCmdNotRun);
  r = DoRedo();
  EXPECT_EQ(r->status, kCmdNotRun);
  EXPECT_EQ(Journal(), u""); // no journal line for an empty stack
}

TEST_F(Undo, UndoThenRedoMovesTheTopRecordAndJournalsEachCommand)
{
  PushUndoObj(new TestUndo_C("a"));
  PushUndoObj(new TestUndo_C("b"));
  CmdResult_S* r = DoUndo();
  EXPECT_EQ(r->status, kCmdOk);
  EXPECT_TRUE(r->IsTrue());
  EXPECT_EQ(GetUndoDepth(), 1);
  EXPECT_EQ(GetRedoDepth(), 1);
  r = DoRedo();
  EXPECT_TRUE(r->IsTrue());
  EXPECT_EQ(GetUndoDepth(), 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"undo b", "redo b"}));
  // Each DoUndo or DoRedo writes one journal line ending in CR CR LF.
  EXPECT_EQ(Journal(), u"undo();\r\r\nredo();\r\r\n");
}

TEST_F(Undo, NewRecordAfterAnUndoEmptiesBothStacks)
{
  PushUndoObj(new TestUndo_C("a"));
  PushUndoObj(new TestUndo_C("b"));
  DoUndo();
  PushUndoObj(new TestUndo_C("c"));
  EXPECT_EQ(GetUndoDepth(), 1);
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(g_alive, 1); // a and b were destroyed
}

TEST_F(Undo, AfterUndoAndRedoTheNextRecordStillEmptiesBothStacks)
{
  PushUndoObj(new TestUndo_C("a"));
  PushUndoObj(new TestUndo_C("b"));
  DoUndo();
  DoRedo();
  PushUndoObj(new TestUndo_C("c"));
  EXPECT_EQ(GetUndoDepth(), 1);
  EXPECT_EQ(g_alive, 1);
}

TEST_F(Undo, NewRecordWithoutUndoEmptiesOnlyTheRedoStack)
{
  PushUndoObj(new TestUndo_C("a"));
  PushUndoObj(new TestUndo_C("b"));
  PushUndoObj(new TestUndo_C("c"));
  EXPECT_EQ(GetUndoDepth(), 3);
}

TEST_F(Undo, BatchOfThreeUndoesAndRedoesAsOneStepWithOneJournalLine)
{
  PushUndoObj(new TestUndo_C("before"));
  PushBatch("r", 3);
  EXPECT_EQ(GetUndoDepth(), 5); // before, three singles, the batch record

  // One DoUndo takes the batch record and its three singles off together. The singles run newest
  // first, the undo depth drops from 5 to 1, and the redo stack gets all four entries.
  DoUndo();
  EXPECT_EQ(g_log, (std::vector<std::string>{"undo r2", "undo r1", "undo r0"}));
  EXPECT_EQ(GetUndoDepth(), 1);
  EXPECT_EQ(GetRedoDepth(), 4);
  EXPECT_EQ(Journal(), u"undo();\r\r\n");

  g_log.clear();
  DoRedo();
  // Redo runs the singles in the order they were pushed, the reverse of undo, and restores the
  // undo depth of 5.
  EXPECT_EQ(g_log, (std::vector<std::string>{"redo r0", "redo r1", "redo r2"}));
  EXPECT_EQ(GetUndoDepth(), 5);
  EXPECT_EQ(GetRedoDepth(), 0);
  EXPECT_EQ(Journal(), u"undo();\r\r\nredo();\r\r\n");

  g_log.clear();
  DoUndo(); // the batch again, then the single record below it
  DoUndo();
  EXPECT_EQ(g_log, (std::vector<std::string>{"undo r2", "undo r1", "undo r0", "undo before"}));
}

TEST_F(Undo, SingleRecordBatchPushesNoBatchRecord)
{
  PushBatch("only", 1);
  EXPECT_EQ(GetUndoDepth(), 1);
  // The count of the closed batch stays readable after UndoBatchEnd.
  EXPECT_EQ(UndoBatchGetCount(), 1);
}

TEST_F(Undo, ProjectChangeOnTheBusEmptiesBothStacks)
{
  PushUndoObj(new TestUndo_C("a"));
  PushUndoObj(new TestUndo_C("b"));
  DoUndo();
  // An object-changed event leaves the stacks alone. Only the project-changed event empties them
  // and destroys every record, including the one waiting on the redo stack.
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyObjectChanged, nullptr);
  EXPECT_TRUE(CanUndo());
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyProjectChanged, nullptr);
  EXPECT_FALSE(CanUndo());
  EXPECT_FALSE(CanRedo());
  EXPECT_EQ(g_alive, 0);
}

TEST_F(Undo, ReplayedUndoLinesRunTheUndoCommand)
{
  cmdMgr_C* mgr = cmdMgr_C::GetInstance();
  mgr->RegisterCmd(u"undo", UndoCmdEntry);
  mgr->RegisterCmd(u"redo", RedoCmdEntry);
  PushBatch("r", 2);
  // A batch of two gives an undo depth of 3. Undo, then redo, then undo leaves all three entries
  // on the redo stack. Because the journal is still open, the replay writes its three lines again.
  const PlayReport_S rep = mgr->PlayText(u"undo();\r\r\nredo();\r\r\nundo();\r\r\n");
  EXPECT_EQ(rep.dispatched, 3);
  EXPECT_EQ(rep.notTrue, 0);
  EXPECT_EQ(GetRedoDepth(), 3);
  EXPECT_EQ(Journal(), u"undo();\r\r\nredo();\r\r\nundo();\r\r\n");
}
