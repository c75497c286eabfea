// qorvLinkIndex_C.h: the links (kinds 4 and 5) of an open database filed by each of their
// ends, so that "the style link of this track" or "the values of this placemark" costs a
// lookup instead of a walk over every link of the type. Project database layer; owned by
// qorvDB_C, which files every link whose ends are set or changed after the first question.
// Entries are checked on every answer: a deleted link, or one filed under ends it has
// since left, is never given out.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class qorvObject_C;
class qorvObjAlloc_C;

class qorvLinkIndex_C {
public:
  // Forgets everything (the database closed or opened).
  void Clear() { m_types.clear(); }
  // The live links of the allocator's type whose start (byStart) or end is the object
  // (objType, objId), in id order. The type is filed from its live links at its first
  // question.
  void Find(const qorvObjAlloc_C& links, bool byStart, uint8_t objType, uint32_t objId,
            std::vector<qorvObject_C*>& out);
  // A link's ends were set or changed: it is filed under its present ends as well.
  void Note(qorvObject_C* link);

private:
  using Bucket_S = std::vector<qorvObject_C*>;
  struct Type_S {
    std::unordered_map<uint64_t, Bucket_S> m_byStart;
    std::unordered_map<uint64_t, Bucket_S> m_byEnd;
  };
  static void i_File(Type_S& type, qorvObject_C* link);

  std::unordered_map<uint8_t, Type_S> m_types;  // only the types asked about
};
