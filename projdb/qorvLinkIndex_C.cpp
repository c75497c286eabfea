// qorvLinkIndex_C.cpp: filing links by their ends and answering from the files. Project
// database layer. A link's ends are words 0 (the two end types, a byte each), 1 (the
// start id) and 2 (the end id).
#include "projdb/qorvLinkIndex_C.h"

#include <algorithm>

#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvObject_C.h"

namespace
{

uint64_t i_Key(uint8_t type, uint32_t id)
{
  return (uint64_t{type} << 32) | id;
}

uint64_t i_StartKey(const qorvObject_C* link)
{
  return i_Key(link->GetByte(0, 0), static_cast<uint32_t>(link->GetWord(1)));
}

uint64_t i_EndKey(const qorvObject_C* link)
{
  return i_Key(link->GetByte(0, 1), static_cast<uint32_t>(link->GetWord(2)));
}

void i_AddOnce(std::vector<qorvObject_C*>& bucket, qorvObject_C* link)
{
  if (std::find(bucket.begin(), bucket.end(), link) == bucket.end())
    bucket.push_back(link);
}

} // namespace

void qorvLinkIndex_C::i_File(Type_S& type, qorvObject_C* link)
{
  i_AddOnce(type.m_byStart[i_StartKey(link)], link);
  i_AddOnce(type.m_byEnd[i_EndKey(link)], link);
}

void qorvLinkIndex_C::Note(qorvObject_C* link)
{
  if (!link)
    return;
  const auto it = m_types.find(link->GetTypeId());
  if (it != m_types.end())
    i_File(it->second, link);
}

void qorvLinkIndex_C::Find(const qorvObjAlloc_C& links, bool byStart, uint8_t objType, uint32_t objId,
                           std::vector<qorvObject_C*>& out)
{
  auto [it, isNew] = m_types.try_emplace(links.GetTypeId());
  Type_S& type = it->second;
  if (isNew) {
    for (uint32_t id = 1; id <= links.GetIssued(); ++id) {
      if (qorvObject_C* link = links.Find(id); link && !link->IsDeleted())
        i_File(type, link);
    }
  }
  const uint64_t key = i_Key(objType, objId);
  const auto& files = byStart ? type.m_byStart : type.m_byEnd;
  const auto bucket = files.find(key);
  if (bucket == files.end())
    return;
  const std::size_t first = out.size();
  for (qorvObject_C* link : bucket->second) {
    // Still issued under its id, not deleted, and still at this end.
    if (links.Find(link->GetId()) == link && !link->IsDeleted() && (byStart ? i_StartKey(link) : i_EndKey(link)) == key)
      out.push_back(link);
  }
  std::sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(),
            [](const qorvObject_C* a, const qorvObject_C* b) { return a->GetId() < b->GetId(); });
}
