// qorvDB_C.cpp: opening and closing the object database, lookup by id, write-back and
// deletion. Project database layer. The creators are in qorvDBCreate.cpp, the queries in
// qorvDBQuery.cpp. A record finds its database through the registry slot in its header.
#include "projdb/qorvDB_C.h"

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvObjAlloc_C.h"

namespace
{

// Block size given to the string pool that interns this database's texts, the store's table names
// among them.
constexpr uint32_t kPoolBlockBytes = 0x100000;  // 1 MiB
// The one block Alloc draws from; once it is used up, Alloc gives null.
constexpr uint32_t kStorageBlockBytes = 4096;

} // namespace

// The slot kept in the record's header leads back through the registry to its database; a null
// record gives null.
qorvDB_C* ObjGetOwnerDb(const qorvObject_C* record)
{
  return record ? qorvDBRegistry_C::GetDB(record->GetSlot()) : nullptr;
}

// False when the record has no database or that database refuses or fails the write.
bool ObjSaveToDb(qorvObject_C* record)
{
  qorvDB_C* db = ObjGetOwnerDb(record);
  return db && db->SaveObject(record);
}

// Does nothing for a record that no open database owns.
void ObjNoteLinkEnds(qorvObject_C* link)
{
  if (qorvDB_C* db = ObjGetOwnerDb(link))
    db->NoteLinkEnds(link);
}

qorvDB_C::qorvDB_C() = default;

qorvDB_C::~qorvDB_C()
{
  Close();
}

// Close comes first, so reopening drops every record, text and link of the previous file before
// anything new is built.
bool qorvDB_C::Open(const PrjTypeSpec_S* types, const char16_t* path, PrjDB_C* owner)
{
  Close();
  m_owner = owner;
  m_pool = std::make_unique<zqStrPool_C>(kPoolBlockBytes);
  m_block = std::make_unique<zqMemBlock_S>(kStorageBlockBytes);
  m_path = path ? InternString(path) : nullptr;
  m_store = std::make_unique<qorvDBStore_C>();
  // A full registry would leave the records unable to find their database.
  m_slot = qorvDBRegistry_C::Instance().Register(this);
  // Slot 0 means the registry had no room; the store is then never opened.
  if (m_slot != 0 && m_store->Open(this, types, m_path)) {
    m_state = kOpen;
    return true;
  }
  // Close leaves the state at kClosed, so kOpenFailed has to be set after it.
  Close();
  m_state = kOpenFailed;
  return false;
}

void qorvDB_C::Close()
{
  // Unregistering first means records stop finding this database before the store commits and
  // frees them.
  qorvDBRegistry_C::Instance().Unregister(m_slot);
  if (m_store)
    m_store->Close();
  m_store.reset();
  m_block.reset();
  // The pool goes after the store, whose type table points into it.
  m_pool.reset();
  m_links.Clear();
  m_loadListener = nullptr;
  m_errorText.Empty();
  m_path = nullptr;
  m_slot = 0;
  m_owner = nullptr;
  m_state = kClosed;
}

bool qorvDB_C::Flush()
{
  return m_store && IsOpen() && m_store->Flush();
}

bool qorvDB_C::CommitChanges()
{
  return m_store && IsOpen() && m_store->CommitChanges();
}

const char16_t* qorvDB_C::TableName(uint8_t typeId) const
{
  return IsOpen() ? m_store->TableName(typeId) : nullptr;
}

const char16_t* qorvDB_C::InternString(const char16_t* text)
{
  if (!text || !m_pool)
    return nullptr;
  // By content: a hash lookup, where asking the pool whether the pointer is already one
  // of its own would walk every storage block.
  return m_pool->Intern(std::u16string_view(text));
}

const char16_t* qorvDB_C::InternView(std::u16string_view text)
{
  return m_pool ? m_pool->Intern(text) : nullptr;
}

void* qorvDB_C::Alloc(uint32_t bytes)
{
  return m_block ? m_block->Alloc(bytes) : nullptr;
}

// The record must be the very object this database's allocator holds for its id, so a record of
// another database with the same type and id is refused.
bool qorvDB_C::i_IsOwn(const qorvObject_C* record) const
{
  return record && IsOpen() && record->GetSlot() == m_slot && m_store->AllocatorOf(record->GetTypeId()) &&
         m_store->AllocatorOf(record->GetTypeId())->Find(record->GetId()) == record;
}

qorvObject_C* qorvDB_C::FindObject(uint8_t typeId, uint32_t id) const
{
  // Ids start at 1; 0 stands for no object.
  if (!IsOpen() || id == 0)
    return nullptr;
  qorvObjAlloc_C* alloc = m_store->AllocatorOf(typeId);
  return alloc ? alloc->Find(id) : nullptr;
}

bool qorvDB_C::HasDeferred(uint8_t typeId) const
{
  qorvObjAlloc_C* alloc = IsOpen() ? m_store->AllocatorOf(typeId) : nullptr;
  return alloc && alloc->HasDeferred();
}

bool qorvDB_C::LoadDeferred(uint8_t typeId) const
{
  qorvObjAlloc_C* alloc = IsOpen() ? m_store->AllocatorOf(typeId) : nullptr;
  // True when there is no allocator (closed or unknown type): nothing is left to read.
  return !alloc || alloc->LoadDeferred();
}

qorvObject_C* qorvDB_C::FirstLive(uint8_t typeId) const
{
  if (!IsOpen())
    return nullptr;
  qorvObjAlloc_C* alloc = m_store->AllocatorOf(typeId);
  if (!alloc)
    return nullptr;
  // Walks ids 1 to the issued count, skipping gaps and deleted ones: with 5 issued and ids 1 and 2
  // deleted, id 3 is returned.
  for (uint32_t id = 1; id <= alloc->GetIssued(); ++id) {
    qorvObject_C* rec = alloc->Find(id);
    if (rec && !rec->IsDeleted())
      return rec;
  }
  return nullptr;
}

qorvObject_C* qorvDB_C::NextLive(const qorvObject_C* record) const
{
  if (!record || !IsOpen())
    return nullptr;
  qorvObjAlloc_C* alloc = m_store->AllocatorOf(record->GetTypeId());
  if (!alloc)
    return nullptr;
  for (uint32_t id = record->GetId() + 1; id <= alloc->GetIssued(); ++id) {
    qorvObject_C* rec = alloc->Find(id);
    if (rec && !rec->IsDeleted())
      return rec;
  }
  return nullptr;
}

uint32_t qorvDB_C::CountObjects(uint8_t typeId, bool liveOnly) const
{
  qorvObjAlloc_C* alloc = IsOpen() ? m_store->AllocatorOf(typeId) : nullptr;
  return alloc ? alloc->Count(liveOnly) : 0;
}

qorvObject_C* qorvDB_C::NewRecord(uint8_t typeId, bool& reused)
{
  reused = false;
  qorvObjAlloc_C* alloc = IsOpen() ? m_store->AllocatorOf(typeId) : nullptr;
  if (!alloc)
    return nullptr;
  qorvObject_C* rec = alloc->New(reused);
  // The counters changed, so the type's summary row is queued for the next commit.
  if (rec)
    m_store->WriteSummaryRow(typeId);
  return rec;
}

bool qorvDB_C::SaveObject(qorvObject_C* record)
{
  return i_IsOwn(record) && m_store->UpdateObject(record);
}

bool qorvDB_C::InsertObject(qorvObject_C* record)
{
  return i_IsOwn(record) && m_store->InsertObject(record);
}

void qorvDB_C::DeleteObject(qorvObject_C* record, bool skipWrite)
{
  if (!i_IsOwn(record))
    return;
  // Stored fields are zeroed before Free, so the row written below holds only the deleted mark.
  record->i_ZeroStored();
  // Freeing marks it deleted and chains its id for reuse; the row then says so too.
  m_store->AllocatorOf(record->GetTypeId())->Free(record);
  // With skipWrite the row and counters stay as they were, for the caller to write.
  if (!skipWrite) {
    m_store->UpdateObject(record);
    m_store->WriteSummaryRow(record->GetTypeId());
  }
}

qorvObject_C* qorvDB_C::FindPropertyByName(uint8_t propTypeId, const qorvObject_C* owner, const char16_t* name)
{
  if (!IsOpen() || !owner || !name)
    return nullptr;
  // Names are compared as pool pointers, since equal texts intern to the same pointer; interning
  // the asked-for name adds it to the pool even when no property has it.
  const char16_t* wanted = InternString(name);
  zqPtrList_C props;
  m_store->QueryProperties(props, propTypeId, owner->GetTypeId(), owner->GetId());
  for (void* p : props) {
    auto* prop = static_cast<qorvObject_C*>(p);
    if (prop->GetName() == wanted)
      return prop;
  }
  return nullptr;
}
