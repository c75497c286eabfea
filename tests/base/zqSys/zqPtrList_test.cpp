// zqPtrList_test.cpp: behaviour of the pointer list as queue, node collection and
// pair stack: order, links after removal, identity searches, ownership of data.
#include "base/zqSys/zqPtrList_C.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Walks head to tail and tail to head and checks both agree with the count.
std::vector<void*> Walk(const zqPtrList_C& list)
{
  std::vector<void*> fwd;
  for (zqPtrNode_S* n = list.GetHead(); n; n = n->m_pNext)
    fwd.push_back(n->m_pData);
  std::vector<void*> back;
  for (zqPtrNode_S* n = list.GetTail(); n; n = n->m_pPrev)
    back.insert(back.begin(), n->m_pData);
  EXPECT_EQ(fwd, back) << "forward and backward links disagree";
  EXPECT_EQ(static_cast<int32_t>(fwd.size()), list.GetCount());
  EXPECT_EQ(list.IsEmpty(), fwd.empty());
  EXPECT_EQ(list.GetHead() == nullptr, list.GetTail() == nullptr);
  return fwd;
}

int a = 1, b = 2, c = 3, d = 4;

} // namespace

TEST(ZqPtrList, EmptyListGivesNullAndStaysEmpty)
{
  zqPtrList_C list;
  EXPECT_EQ(list.RemoveHead(), nullptr);
  EXPECT_EQ(list.RemoveTail(), nullptr);
  EXPECT_EQ(list.GetHeadData(), nullptr);
  EXPECT_EQ(list.GetTailData(), nullptr);
  EXPECT_EQ(list.GetAt(0), nullptr);
  EXPECT_EQ(list.FindNode(&a), nullptr);
  EXPECT_FALSE(list.RemoveData(&a));
  EXPECT_FALSE(list.RemoveByThirdWord(0));
  list.RemoveNode(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(Walk(list).empty());
}

TEST(ZqPtrList, QueueAndStackOrder)
{
  zqPtrList_C fifo;
  fifo.AddTail(&a);
  fifo.AddTail(&b);
  fifo.AddTail(&c);
  EXPECT_EQ(Walk(fifo), (std::vector<void*>{&a, &b, &c}));
  EXPECT_EQ(fifo.RemoveHead(), &a);
  EXPECT_EQ(fifo.PopHead(), &b);
  EXPECT_EQ(fifo.RemoveHead(), &c);
  EXPECT_EQ(fifo.RemoveHead(), nullptr);

  zqPtrList_C mixed;
  mixed.AddHeadOrTail(&b, true); // only node: head and tail
  mixed.AddHeadOrTail(&c, false);
  mixed.AddHeadOrTail(&a, true);
  mixed.AddHead(&d);
  EXPECT_EQ(Walk(mixed), (std::vector<void*>{&d, &a, &b, &c}));
  EXPECT_EQ(mixed.GetHeadData(), &d);
  EXPECT_EQ(mixed.GetHeadDataUnchecked(), &d);
  EXPECT_EQ(mixed.GetTailData(), &c);
  EXPECT_EQ(mixed.RemoveTail(), &c);
  EXPECT_EQ(mixed.RemoveTail(), &b);
  EXPECT_EQ(Walk(mixed), (std::vector<void*>{&d, &a}));
}

TEST(ZqPtrList, RemoveNodeRelinksNeighboursWherever)
{
  // Remove the head, a middle node, the tail and the only node; links stay whole.
  struct Case {
    int removeIndex;
    std::vector<void*> expect;
  };
  const Case cases[] = {
      {0, {&b, &c}},
      {1, {&a, &c}},
      {2, {&a, &b}},
  };
  for (const Case& k : cases) {
    zqPtrList_C list;
    zqPtrNode_S* nodes[] = {list.AddTail(&a), list.AddTail(&b), list.AddTail(&c)};
    list.RemoveNode(nodes[k.removeIndex]);
    EXPECT_EQ(Walk(list), k.expect) << "removing index " << k.removeIndex;
    EXPECT_EQ(list.GetHead()->m_pPrev, nullptr);
    EXPECT_EQ(list.GetTail()->m_pNext, nullptr);
  }
  zqPtrList_C one;
  one.RemoveNode(one.AddTail(&a));
  EXPECT_TRUE(Walk(one).empty());
  one.AddTail(&b); // usable again after becoming empty
  EXPECT_EQ(Walk(one), (std::vector<void*>{&b}));
}

TEST(ZqPtrList, FindNodeSearchesOnlyAfterStartAndByIdentity)
{
  int twin = 1; // same contents as a, different object
  zqPtrList_C list;
  zqPtrNode_S* first = list.AddTail(&a);
  list.AddTail(&b);
  zqPtrNode_S* second = list.AddTail(&a);
  EXPECT_EQ(list.FindNode(&twin), nullptr);
  EXPECT_EQ(list.FindNode(&a), first);
  EXPECT_EQ(list.FindNode(&a, first), second);
  EXPECT_EQ(list.FindNode(&a, second), nullptr);
  EXPECT_EQ(list.FindNode(&b, second), nullptr);

  // RemoveData removes the first occurrence only.
  EXPECT_TRUE(list.RemoveData(&a));
  EXPECT_EQ(Walk(list), (std::vector<void*>{&b, &a}));
  EXPECT_TRUE(list.RemoveData(&a));
  EXPECT_FALSE(list.RemoveData(&a));
  EXPECT_EQ(Walk(list), (std::vector<void*>{&b}));
}

TEST(ZqPtrList, IndexAndWalkHelpersFollowListOrder)
{
  zqPtrList_C list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  EXPECT_EQ(list.GetAt(0), &a);
  EXPECT_EQ(list.GetAt(2), &c);
  EXPECT_EQ(list.GetAt(3), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetNodeAt(1)->m_pData, &b);

  std::vector<void*> viaGetNext;
  for (zqPtrNode_S* pos = list.GetHead(); pos;)
    viaGetNext.push_back(zqPtrList_C::GetNext(pos));
  std::vector<void*> viaRange;
  for (void* p : list)
    viaRange.push_back(p);
  EXPECT_EQ(viaGetNext, (std::vector<void*>{&a, &b, &c}));
  EXPECT_EQ(viaRange, viaGetNext);
}

TEST(ZqPtrList, RemoveByThirdWordMatchesRecordIdAndSkipsNull)
{
  // The map selection holds object records whose third 32-bit word is the id.
  struct Rec {
    uint32_t w0, w1, id;
  };
  Rec r1{0, 0, 7}, r2{7, 7, 9}, r3{0, 0, 9};
  zqPtrList_C list;
  list.AddTail(nullptr);
  list.AddTail(&r1);
  list.AddTail(&r2);
  list.AddTail(&r3);
  EXPECT_TRUE(list.RemoveByThirdWord(9)); // r2, not r3: only the third word counts
  EXPECT_EQ(Walk(list), (std::vector<void*>{nullptr, &r1, &r3}));
  EXPECT_FALSE(list.RemoveByThirdWord(8));
  EXPECT_TRUE(list.RemoveFirstIf([&](void* p) { return p == &r1; }));
  EXPECT_EQ(Walk(list), (std::vector<void*>{nullptr, &r3}));
}

TEST(ZqPtrList, PairsComeBackLastInFirstOut)
{
  zqPtrList_C stack;
  stack.AddPairHead(1, 2);
  stack.AddPairHead(3, 4);
  stack.AddPairHead(-5, INT32_MIN);
  const int32_t expect[][2] = {{-5, INT32_MIN}, {3, 4}, {1, 2}, {0, 0}};
  for (const auto& e : expect) {
    int32_t first = 99, second = 99;
    stack.TakePairHead(&first, &second);
    EXPECT_EQ(first, e[0]);
    EXPECT_EQ(second, e[1]);
  }
  EXPECT_TRUE(stack.IsEmpty());

  // DeleteAllData frees the remaining pairs (ASan reports a leak otherwise).
  stack.AddPairHead(1, 1);
  stack.AddPairHead(2, 2);
  stack.DeleteAllData();
  EXPECT_TRUE(Walk(stack).empty());
}

TEST(ZqPtrList, RemoveAllAndDestructionLeaveDataAlive)
{
  auto owned = std::make_unique<int>(42);
  {
    zqPtrList_C list;
    list.AddTail(owned.get());
    list.AddTail(owned.get());
    list.RemoveAll();
    EXPECT_TRUE(Walk(list).empty());
    list.AddTail(owned.get()); // freed by the destructor, data untouched
  }
  EXPECT_EQ(*owned, 42); // ASan would flag a use after free
}

TEST(ZqPtrList, MoveHandsNodesOverAndEmptiesSource)
{
  zqPtrList_C src;
  src.AddTail(&a);
  src.AddTail(&b);
  zqPtrList_C dst(std::move(src));
  EXPECT_TRUE(Walk(src).empty());
  EXPECT_EQ(Walk(dst), (std::vector<void*>{&a, &b}));
  zqPtrList_C other;
  other.AddTail(&c);
  other = std::move(dst);
  EXPECT_EQ(Walk(other), (std::vector<void*>{&a, &b}));
  EXPECT_TRUE(Walk(dst).empty());
}
