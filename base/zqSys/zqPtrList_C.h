// zqPtrList_C.h: the base library's doubly linked list of untyped pointers.
// Used as a FIFO queue (logger send/reply queues), as a collection that callers walk
// node by node (id and object lists, the map selection) and as a LIFO stack of pairs.
// The list never frees its data pointers; only the pair records made by AddPairHead
// are owned, and TakePairHead / DeleteAllData free them.
#pragma once

#include <cstdint>
#include <functional>

// One entry. Callers may walk the links and keep a node to remove it later, but must
// never change the links themselves.
struct zqPtrNode_S {
  void* m_pData = nullptr;
  zqPtrNode_S* m_pPrev = nullptr; // null at the head
  zqPtrNode_S* m_pNext = nullptr; // null at the tail
};

// The record behind every entry of a list used with the pair operations.
struct zqPtrPair_S {
  int32_t m_first = 0;
  int32_t m_second = 0;
};

class zqPtrList_C
{
public:
  zqPtrList_C() = default;
  ~zqPtrList_C() { RemoveAll(); }
  zqPtrList_C(const zqPtrList_C&) = delete;
  zqPtrList_C& operator=(const zqPtrList_C&) = delete;
  // Moving hands the nodes over; the source is left empty.
  zqPtrList_C(zqPtrList_C&& other) noexcept;
  zqPtrList_C& operator=(zqPtrList_C&& other) noexcept;

  // Frees every node (never the data); the list is empty afterwards.
  void RemoveAll();
  void DtorInline() { RemoveAll(); }

  // Add one node and return it; the node stays valid until it is removed.
  zqPtrNode_S* AddHead(void* data);
  zqPtrNode_S* AddTail(void* data);
  zqPtrNode_S* AddHeadOrTail(void* data, bool atHead);

  // Unlink the head / tail node and return its data; null when the list is empty.
  void* RemoveHead();
  void* RemoveTail();
  void* PopHead() { return RemoveHead(); }

  // Data of the head / tail node; null when empty. The unchecked form requires a
  // non-empty list.
  void* GetHeadData() const;
  void* GetHeadDataUnchecked() const { return m_pHead->m_pData; }
  void* GetTailData() const;

  int32_t GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

  // Node walk: GetHead, then m_pNext (or GetNext) until null.
  zqPtrNode_S* GetHead() const { return m_pHead; }
  zqPtrNode_S* GetTail() const { return m_pTail; }
  // Returns the data at pos and moves pos to the next node (null past the tail).
  // pos must not be null.
  static void* GetNext(zqPtrNode_S*& pos);
  // Node / data at a 0-based index from the head; null when index is outside 0..count-1.
  zqPtrNode_S* GetNodeAt(int32_t index) const;
  void* GetAt(int32_t index) const;

  // First node after start (from the head when start is null) whose data is the
  // same pointer; null when there is none. Compares identity, never contents.
  zqPtrNode_S* FindNode(const void* data, zqPtrNode_S* start = nullptr) const;
  // Unlinks and frees node (which must belong to this list); null is ignored.
  void RemoveNode(zqPtrNode_S* node);
  // Removes the first node holding data; false when there is none.
  bool RemoveData(const void* data);
  // Removes the first node whose data record holds value in its third 32-bit word
  // (bytes 8..11); every non-null data pointer must point to at least 12 bytes.
  // Null data pointers are skipped. False when no node matches.
  bool RemoveByThirdWord(uint32_t value);
  // Removes the first node whose data satisfies pred; false when none does.
  bool RemoveFirstIf(const std::function<bool(void*)>& pred);

  // LIFO stack of two-word pairs. AddPairHead allocates the pair record;
  // TakePairHead frees it and gives 0 and 0 when the list is empty (either place
  // may be null); DeleteAllData frees every data pointer as a pair record.
  zqPtrNode_S* AddPairHead(int32_t first, int32_t second);
  void TakePairHead(int32_t* first, int32_t* second);
  void DeleteAllData();

  // Range-for over the data pointers, head to tail. Do not remove the current node
  // while iterating.
  class Iter
  {
  public:
    explicit Iter(zqPtrNode_S* node) : m_pNode(node) {}
    void* operator*() const { return m_pNode->m_pData; }
    Iter& operator++()
    {
      m_pNode = m_pNode->m_pNext;
      return *this;
    }
    bool operator==(const Iter& o) const { return m_pNode == o.m_pNode; }
    bool operator!=(const Iter& o) const { return m_pNode != o.m_pNode; }

  private:
    zqPtrNode_S* m_pNode;
  };
  Iter begin() const { return Iter(m_pHead); }
  Iter end() const { return Iter(nullptr); }

private:
  zqPtrNode_S* i_Link(zqPtrNode_S* node, bool atHead);

  zqPtrNode_S* m_pHead = nullptr;
  zqPtrNode_S* m_pTail = nullptr;
  int32_t m_count = 0;
};
