// qorvObjAlloc_C.h: the per-type object allocator with its id table, and the process-wide
// registry that gives each open database a one-byte slot. Project database layer; the
// object store fills the allocators at load and the object database takes new records
// from them and gives deleted ones back. Ids are dense (1, 2, 3 ...), a deleted object's
// id is reused (last freed, first reused), and lookup by id is one array access however
// many ids a type has.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>


class qorvObject_C;
class qorvDB_C;

class qorvObjAlloc_C {
public:
  qorvObjAlloc_C() = default;
  ~qorvObjAlloc_C() = default;
  qorvObjAlloc_C(const qorvObjAlloc_C&) = delete;
  qorvObjAlloc_C& operator=(const qorvObjAlloc_C&) = delete;

  // Stores what every record made here carries in its header.
  void Init(uint8_t dbSlot, uint8_t typeId, uint8_t kind, uint32_t recordSize);
  // Empties the allocator and makes its record pool. sizeHint (the rows the table had at
  // open) only pre-sizes storage, and only up to a bound: it comes from the file.
  bool Start(uint32_t sizeHint);
  // A record with the most recently freed id (reused true) or a new id (reused false).
  // A reused record keeps the zeroed fields it got when it was deleted. Null when the
  // allocator is not started, memory is out, or the type has used up its ids.
  qorvObject_C* New(bool& reused);
  // Marks a record deleted and puts its id at the head of the free chain. Ignored for id 0
  // and for a record already deleted.
  void Free(qorvObject_C* record);
  // Takes back the newest id again (its row could not be inserted), so that the ids
  // issued stay equal to the table's rows. False unless record is the newest id.
  bool Unissue(qorvObject_C* record);
  // The record of an id, deleted or live; null for 0 and ids above Issued(). An id whose
  // row is still deferred has the loader read every deferred row first.
  qorvObject_C* Find(uint32_t id) const
  {
    if (id != 0 && id <= m_deferred)
      LoadDeferred();
    return id == 0 || id > m_issued ? nullptr : m_ids.At(id - 1);
  }
  // Load only, with ids 1, 2, 3 ... in order: makes the record of the next id; a deleted
  // row goes onto the free chain. Null when id is not the next one or memory is out.
  qorvObject_C* Place(uint32_t id, bool deleted);
  // Load only: the rows 1 to rows are there but read later, by loader, when one of them is
  // first asked for (Find, LoadDeferred). Their ids count as issued at once, so new
  // records take the ids after them; the table must have no deleted row (no free chain
  // to keep). False when rows were placed already.
  bool Defer(uint32_t rows, std::function<bool()> loader);
  // The loader's side of a deferred load: makes the record of a deferred id (each once).
  qorvObject_C* PlaceDeferred(uint32_t id, bool deleted);
  // Reads the deferred rows now (nothing when there are none); false when the loader failed.
  bool LoadDeferred() const;
  bool HasDeferred() const { return m_deferred != 0; }
  // Ids issued, or only the live ones.
  uint32_t Count(bool liveOnly) const { return liveOnly ? m_issued - m_freeCount : m_issued; }
  uint32_t GetIssued() const { return m_issued; }
  uint32_t GetFreeCount() const { return m_freeCount; }
  uint32_t GetFreeHead() const { return m_freeHead; }
  uint8_t GetTypeId() const { return m_typeId; }
  // Frees every record of the type.
  void Destroy();

private:
  qorvObject_C* i_MakeRecord(uint32_t id);
  qorvObject_C* i_InitRecord(void* item, uint32_t id) const;
  void* i_TakeStorage();
  void i_PushFree(qorvObject_C* record);
  static void i_CountReuse(qorvObject_C* record);

  uint8_t m_dbSlot = 0;
  uint8_t m_typeId = 0;
  uint8_t m_kind = 0;
  uint32_t m_recordSize = 0;
  uint32_t m_issued = 0;
  uint32_t m_freeCount = 0;
  uint32_t m_freeHead = 0;
  // Records live in zero-filled chunks that double in size up to a bound, so a type with
  // a million waypoints costs a few dozen allocations; nothing moves until Destroy.
  struct i_FreeBytes {
    void operator()(std::byte* p) const;
  };
  std::vector<std::unique_ptr<std::byte[], i_FreeBytes>> m_chunks;
  std::byte* m_chunkNext = nullptr;
  std::byte* m_chunkEnd = nullptr;
  uint32_t m_nextChunkItems = 0;
  std::vector<qorvObject_C*> m_spare;  // records taken back by Unissue, zeroed
  // Record pointers by id, in calloc/realloc storage: a large table is mapped memory, so
  // the null entries of deferred ids take no page until one is written, and growing it
  // remaps pages instead of copying them (a project's waypoint ids run into millions).
  class i_IdTable {
  public:
    i_IdTable() = default;
    ~i_IdTable() { std::free(m_data); }
    i_IdTable(const i_IdTable&) = delete;
    i_IdTable& operator=(const i_IdTable&) = delete;
    // Holds `count` null entries; false (and empty) when memory is out.
    bool AssignNull(std::size_t count);
    bool Reserve(std::size_t count);
    bool PushBack(qorvObject_C* record);
    void PopBack() { --m_size; }
    qorvObject_C* At(std::size_t index) const { return m_data[index]; }
    void Set(std::size_t index, qorvObject_C* record) { m_data[index] = record; }
    qorvObject_C* Back() const { return m_data[m_size - 1]; }
    void Release();

  private:
    qorvObject_C** m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
  };
  i_IdTable m_ids;                     // record of id n at index n - 1
  bool m_started = false;
  // Ids 1 to m_deferred have rows not read yet (null in m_ids); cleared before the loader runs.
  mutable uint32_t m_deferred = 0;
  std::function<bool()> m_loader;
};

// Slots 1 to 254 name open databases; 0 and 255 stand for none.
class qorvDBRegistry_C {
public:
  static constexpr int kSlots = 255;

  // The process-wide registry.
  static qorvDBRegistry_C& Instance();
  // The database in a slot, null for 0, 255 and empty slots.
  static qorvDB_C* GetDB(uint8_t slot);

  // The lowest empty slot, or 0 when all 254 are taken (the open then fails).
  uint8_t Register(qorvDB_C* db);
  qorvDB_C* Get(uint8_t slot) const;
  // Ignored for 0, 255 and empty slots.
  void Unregister(uint8_t slot);
  uint8_t GetCount() const { return m_count; }

private:
  qorvDBRegistry_C() = default;

  uint8_t m_nextFree = 1;
  uint8_t m_count = 0;
  qorvDB_C* m_dbs[kSlots] = {};
};
