// zqPtrList_C.cpp: the pointer list's node handling. Base library.
// Nodes are plain heap records linked by hand, because callers keep node pointers
// and walk the links themselves; the list owns nodes, never the data they carry
// (pair records excepted, see the header).
#include "base/zqSys/zqPtrList_C.h"

#include <cstring>
#include <utility>

// Takes the other list's nodes as they are, without copying, and leaves the other list empty with
// a count of 0.
zqPtrList_C::zqPtrList_C(zqPtrList_C&& other) noexcept
    : m_pHead(std::exchange(other.m_pHead, nullptr)), m_pTail(std::exchange(other.m_pTail, nullptr)),
      m_count(std::exchange(other.m_count, 0))
{
}

zqPtrList_C& zqPtrList_C::operator=(zqPtrList_C&& other) noexcept
{
  if (this != &other) {
    // Frees this list's own nodes first; the data they carried is not deleted.
    RemoveAll();
    m_pHead = std::exchange(other.m_pHead, nullptr);
    m_pTail = std::exchange(other.m_pTail, nullptr);
    m_count = std::exchange(other.m_count, 0);
  }
  return *this;
}

void zqPtrList_C::RemoveAll()
{
  zqPtrNode_S* node = m_pHead;
  while (node) {
    // The link is read before the node is deleted, since the node can't be read afterwards.
    zqPtrNode_S* next = node->m_pNext;
    delete node;
    node = next;
  }
  m_pHead = m_pTail = nullptr;
  m_count = 0;
}

// Callers pass a node whose links are null; on an empty list the node becomes both head and tail.
zqPtrNode_S* zqPtrList_C::i_Link(zqPtrNode_S* node, bool atHead)
{
  if (!m_pHead) {
    m_pHead = m_pTail = node;
  } else if (atHead) {
    node->m_pNext = m_pHead;
    m_pHead->m_pPrev = node;
    m_pHead = node;
  } else {
    node->m_pPrev = m_pTail;
    m_pTail->m_pNext = node;
    m_pTail = node;
  }
  ++m_count;
  return node;
}

zqPtrNode_S* zqPtrList_C::AddHead(void* data)
{
  return i_Link(new zqPtrNode_S{data, nullptr, nullptr}, true);
}

zqPtrNode_S* zqPtrList_C::AddTail(void* data)
{
  return i_Link(new zqPtrNode_S{data, nullptr, nullptr}, false);
}

zqPtrNode_S* zqPtrList_C::AddHeadOrTail(void* data, bool atHead)
{
  return atHead ? AddHead(data) : AddTail(data);
}

void* zqPtrList_C::RemoveHead()
{
  if (!m_pHead)
    return nullptr;
  void* data = m_pHead->m_pData;
  RemoveNode(m_pHead);
  return data;
}

void* zqPtrList_C::RemoveTail()
{
  if (!m_pTail)
    return nullptr;
  void* data = m_pTail->m_pData;
  RemoveNode(m_pTail);
  return data;
}

void* zqPtrList_C::GetHeadData() const
{
  return m_pHead ? m_pHead->m_pData : nullptr;
}

void* zqPtrList_C::GetTailData() const
{
  return m_pTail ? m_pTail->m_pData : nullptr;
}

// pos must not be null. Returns the current node's data and moves pos on, so a walk ends when pos
// becomes null after the tail.
void* zqPtrList_C::GetNext(zqPtrNode_S*& pos)
{
  void* data = pos->m_pData;
  pos = pos->m_pNext;
  return data;
}

// Walks from the head, so the cost grows with index; any index outside 0..count-1 gives null.
zqPtrNode_S* zqPtrList_C::GetNodeAt(int32_t index) const
{
  if (index < 0 || index >= m_count)
    return nullptr;
  zqPtrNode_S* node = m_pHead;
  while (index-- > 0)
    node = node->m_pNext;
  return node;
}

// Null both for an index out of range and for a stored null pointer.
void* zqPtrList_C::GetAt(int32_t index) const
{
  zqPtrNode_S* node = GetNodeAt(index);
  return node ? node->m_pData : nullptr;
}

// The search begins after start, so passing the previous result finds the next match. A null start
// searches from the head. Entries are matched by pointer equality.
zqPtrNode_S* zqPtrList_C::FindNode(const void* data, zqPtrNode_S* start) const
{
  for (zqPtrNode_S* node = start ? start->m_pNext : m_pHead; node; node = node->m_pNext) {
    if (node->m_pData == data)
      return node;
  }
  return nullptr;
}

// node must belong to this list. Head and tail are moved when it is at either end.
void zqPtrList_C::RemoveNode(zqPtrNode_S* node)
{
  if (!node)
    return;
  if (node->m_pPrev)
    node->m_pPrev->m_pNext = node->m_pNext;
  else
    m_pHead = node->m_pNext;
  if (node->m_pNext)
    node->m_pNext->m_pPrev = node->m_pPrev;
  else
    m_pTail = node->m_pPrev;
  delete node;
  --m_count;
}

bool zqPtrList_C::RemoveData(const void* data)
{
  zqPtrNode_S* node = FindNode(data);
  if (!node)
    return false;
  RemoveNode(node);
  return true;
}

bool zqPtrList_C::RemoveFirstIf(const std::function<bool(void*)>& pred)
{
  for (zqPtrNode_S* node = m_pHead; node; node = node->m_pNext) {
    // Returns straight after the removal because the node is freed, and the loop step would read
    // its link.
    if (pred(node->m_pData)) {
      RemoveNode(node);
      return true;
    }
  }
  return false;
}

bool zqPtrList_C::RemoveByThirdWord(uint32_t value)
{
  return RemoveFirstIf([value](void* data) {
    if (!data)
      return false;
    // memcpy: the record may be of any type; only its bytes 8..11 are read.
    uint32_t word = 0;
    // The record must be at least 12 bytes. For example, three uint32 values {1, 2, 7} match value
    // 7.
    std::memcpy(&word, static_cast<const unsigned char*>(data) + 8, sizeof word);
    return word == value;
  });
}

// The pair is allocated here and freed by TakePairHead or DeleteAllData.
zqPtrNode_S* zqPtrList_C::AddPairHead(int32_t first, int32_t second)
{
  return AddHead(new zqPtrPair_S{first, second});
}

void zqPtrList_C::TakePairHead(int32_t* first, int32_t* second)
{
  // On an empty list pair is null, so both outputs get 0; null output pointers are skipped.
  auto* pair = static_cast<zqPtrPair_S*>(RemoveHead());
  if (first)
    *first = pair ? pair->m_first : 0;
  if (second)
    *second = pair ? pair->m_second : 0;
  delete pair;
}

void zqPtrList_C::DeleteAllData()
{
  // Every entry is deleted as a pair record, so this is for lists filled by AddPairHead.
  while (m_pHead)
    delete static_cast<zqPtrPair_S*>(RemoveHead());
}
