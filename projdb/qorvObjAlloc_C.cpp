// qorvObjAlloc_C.cpp: id issue and reuse, lookup, and the open-database registry.
// Project database layer. Records come zero-filled from growing chunks and stay at
// their address until the allocator is destroyed; the free chain runs through a field
// of its own in the record header, so a deleted record still knows its id.
#include "projdb/qorvObjAlloc_C.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>
#include <limits>

#include "projdb/qorvObject_C.h"

namespace
{

// Pre-sizing from a hint read out of a file stops here; past it, storage grows with the
// rows actually read.
constexpr uint32_t kMaxPresize = 1u << 16;
// Chunks grow by doubling up to this many records (a few MiB).
constexpr uint32_t kMaxChunkItems = 1u << 16;
// No type needs more than a few hundred bytes per record.
constexpr uint64_t kMaxRecordBytes = 1u << 16;
// Ids are stored in signed 32-bit columns.
constexpr uint32_t kMaxId = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Zero-filled storage. Chunks of a few MiB are asked for in huge pages: a load touches
// every record once, and 4 KiB page faults would cost more than reading the file. The
// size is rounded up to whole huge pages (the records simply get more room).
std::byte* i_AllocChunk(std::size_t& bytes)
{
  if (bytes < kHugePage)
    return static_cast<std::byte*>(std::calloc(1, bytes));
  bytes = (bytes + kHugePage - 1) & ~(kHugePage - 1);
  void* p = std::aligned_alloc(kHugePage, bytes);
  if (!p)
    return nullptr;
  madvise(p, bytes, MADV_HUGEPAGE);  // only a hint; without it pages stay small
  std::memset(p, 0, bytes);
  return static_cast<std::byte*>(p);
}

} // namespace

void qorvObjAlloc_C::Init(uint8_t dbSlot, uint8_t typeId, uint8_t kind, uint32_t recordSize)
{
  m_dbSlot = dbSlot;
  m_typeId = typeId;
  m_kind = kind;
  m_recordSize = recordSize;
}

void qorvObjAlloc_C::i_FreeBytes::operator()(std::byte* p) const
{
  std::free(p);
}

bool qorvObjAlloc_C::Start(uint32_t sizeHint)
{
  Destroy();
  // Records are 8-byte aligned and at least a header; the item size keeps that.
  const uint64_t rounded = (uint64_t{m_recordSize} + 7) & ~uint64_t{7};
  if (rounded > kMaxRecordBytes)
    return false;
  m_recordSize = std::max<uint32_t>(static_cast<uint32_t>(rounded), sizeof(qorvObject_C));
  const uint32_t presize = std::min(sizeHint, kMaxPresize);
  m_nextChunkItems = std::max<uint32_t>(presize, 64);
  m_started = m_ids.Reserve(presize);
  return m_started;
}

bool qorvObjAlloc_C::i_IdTable::AssignNull(std::size_t count)
{
  Release();
  if (count == 0)
    return true;
  m_data = static_cast<qorvObject_C**>(std::calloc(count, sizeof *m_data));
  if (!m_data)
    return false;
  m_size = m_capacity = count;
  return true;
}

bool qorvObjAlloc_C::i_IdTable::Reserve(std::size_t count)
{
  if (count <= m_capacity)
    return true;
  void* grown = std::realloc(m_data, count * sizeof *m_data);
  if (!grown)
    return false;
  m_data = static_cast<qorvObject_C**>(grown);
  m_capacity = count;
  return true;
}

bool qorvObjAlloc_C::i_IdTable::PushBack(qorvObject_C* record)
{
  if (m_size == m_capacity && !Reserve(std::max<std::size_t>(64, m_capacity * 2)))
    return false;
  m_data[m_size++] = record;
  return true;
}

void qorvObjAlloc_C::i_IdTable::Release()
{
  std::free(m_data);
  m_data = nullptr;
  m_size = m_capacity = 0;
}

void* qorvObjAlloc_C::i_TakeStorage()
{
  if (!m_spare.empty()) {
    void* p = m_spare.back();
    m_spare.pop_back();
    return p;
  }
  if (static_cast<std::size_t>(m_chunkEnd - m_chunkNext) < m_recordSize) {
    std::size_t bytes = std::size_t{m_nextChunkItems} * m_recordSize;
    std::byte* chunk = i_AllocChunk(bytes);
    if (!chunk)
      return nullptr;
    m_chunks.emplace_back(chunk);
    m_chunkNext = chunk;
    m_chunkEnd = chunk + bytes;
    m_nextChunkItems = std::min<uint32_t>(m_nextChunkItems * 2, kMaxChunkItems);
  }
  void* p = m_chunkNext;
  m_chunkNext += m_recordSize;
  return p;
}

qorvObject_C* qorvObjAlloc_C::i_MakeRecord(uint32_t id)
{
  if (!m_started)
    return nullptr;
  void* item = i_TakeStorage();
  if (!item)
    return nullptr;
  qorvObject_C* rec = i_InitRecord(item, id);
  if (!m_ids.PushBack(rec)) {
    // Memory is out: the storage goes back, zeroed, for the next record.
    std::memset(item, 0, m_recordSize);
    m_spare.push_back(rec);
    return nullptr;
  }
  m_issued = id;
  return rec;
}

qorvObject_C* qorvObjAlloc_C::i_InitRecord(void* item, uint32_t id) const
{
  // The pool hands out zero-filled storage, in which a record needs no construction.
  auto* rec = static_cast<qorvObject_C*>(item);
  rec->m_slot = m_dbSlot;
  rec->m_typeId = m_typeId;
  rec->m_kind = m_kind;
  rec->m_id = id;
  return rec;
}

bool qorvObjAlloc_C::Defer(uint32_t rows, std::function<bool()> loader)
{
  if (!m_started || m_issued != 0 || rows > kMaxId || !loader)
    return false;
  if (!m_ids.AssignNull(rows))
    return false;
  m_issued = rows;
  m_deferred = rows;
  m_loader = std::move(loader);
  return true;
}

qorvObject_C* qorvObjAlloc_C::PlaceDeferred(uint32_t id, bool deleted)
{
  if (id == 0 || id > m_issued || m_ids.At(id - 1) || !m_loader)
    return nullptr;
  void* item = i_TakeStorage();
  if (!item)
    return nullptr;
  qorvObject_C* rec = i_InitRecord(item, id);
  m_ids.Set(id - 1, rec);
  if (deleted)
    i_PushFree(rec);
  return rec;
}

bool qorvObjAlloc_C::LoadDeferred() const
{
  if (m_deferred == 0)
    return true;
  // Cleared first: lookups the loader (or what it tells) makes find the rows read so far.
  m_deferred = 0;
  return m_loader();
}

void qorvObjAlloc_C::i_CountReuse(qorvObject_C* rec)
{
  for (uint8_t& b : rec->m_reserved) {
    if (++b != 0)
      break;
  }
}

qorvObject_C* qorvObjAlloc_C::New(bool& reused)
{
  reused = false;
  if (m_freeHead != 0) {
    qorvObject_C* rec = Find(m_freeHead);
    if (rec && rec->m_deleted) {
      m_freeHead = rec->m_nextFree;
      rec->m_nextFree = 0;
      rec->m_deleted = 0;
      --m_freeCount;
      reused = true;
      i_CountReuse(rec);
      return rec;
    }
    // Cannot happen while the chain is built only here; never follow a broken chain.
    m_freeHead = 0;
    m_freeCount = 0;
  }
  if (m_issued >= kMaxId)
    return nullptr;
  return i_MakeRecord(m_issued + 1);
}

void qorvObjAlloc_C::i_PushFree(qorvObject_C* record)
{
  record->m_deleted = 1;
  record->m_nextFree = m_freeHead;
  m_freeHead = record->m_id;
  ++m_freeCount;
}

void qorvObjAlloc_C::Free(qorvObject_C* record)
{
  if (!record || record->m_id == 0 || record->m_id > m_issued || m_ids.At(record->m_id - 1) != record)
    return;
  // Every deleted record is on the chain already; pushing it twice would make a loop.
  if (record->m_deleted)
    return;
  i_PushFree(record);
}

bool qorvObjAlloc_C::Unissue(qorvObject_C* record)
{
  if (!record || m_issued == 0 || record->m_id != m_issued || m_ids.Back() != record)
    return false;
  if (record->m_deleted)
    return false;
  m_ids.PopBack();
  --m_issued;
  std::memset(static_cast<void*>(record), 0, m_recordSize);
  m_spare.push_back(record);
  return true;
}

qorvObject_C* qorvObjAlloc_C::Place(uint32_t id, bool deleted)
{
  if (id != m_issued + 1 || id > kMaxId)
    return nullptr;
  qorvObject_C* rec = i_MakeRecord(id);
  if (rec && deleted)
    i_PushFree(rec);
  return rec;
}

void qorvObjAlloc_C::Destroy()
{
  m_ids.Release();
  m_spare.clear();
  m_chunks.clear();
  m_chunkNext = m_chunkEnd = nullptr;
  m_started = false;
  m_deferred = 0;
  m_loader = nullptr;
  m_issued = 0;
  m_freeCount = 0;
  m_freeHead = 0;
}

qorvDBRegistry_C& qorvDBRegistry_C::Instance()
{
  static qorvDBRegistry_C registry;
  return registry;
}

qorvDB_C* qorvDBRegistry_C::GetDB(uint8_t slot)
{
  return Instance().Get(slot);
}

uint8_t qorvDBRegistry_C::Register(qorvDB_C* db)
{
  if (!db || m_nextFree == 0 || m_count >= kSlots - 1)
    return 0;
  const uint8_t slot = m_nextFree;
  m_dbs[slot] = db;
  ++m_count;
  m_nextFree = 0;
  for (int s = slot + 1; s < kSlots; ++s) {
    if (!m_dbs[s]) {
      m_nextFree = static_cast<uint8_t>(s);
      break;
    }
  }
  return slot;
}

qorvDB_C* qorvDBRegistry_C::Get(uint8_t slot) const
{
  return slot == 0 || slot >= kSlots ? nullptr : m_dbs[slot];
}

void qorvDBRegistry_C::Unregister(uint8_t slot)
{
  if (slot == 0 || slot >= kSlots || !m_dbs[slot])
    return;
  m_dbs[slot] = nullptr;
  --m_count;
  if (m_nextFree == 0 || m_nextFree > slot)
    m_nextFree = slot;
}
