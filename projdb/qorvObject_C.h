// qorvObject_C.h: the in-memory record of every stored object: a 16-byte header (slot of
// its database, flag byte, type id, deleted flag, table kind, id) followed by the typed
// data fields of its kind, laid out from the schema's column table (qorvSchema.h).
// Project database layer; the object model, the map views and the tracks read and write
// objects only through these accessors. Setters change a field only when the value
// differs and then, when asked, write the whole row back at once (ObjSaveToDb).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/util/IntRect_S.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvSchema.h"

class qorvDB_C;
struct GeoPoint_S;
class qorvType_C;
class qorvMap_C;
class qorvVP_C;
class qorvVStyle_C;

// Records are made in zero-filled pool storage and never constructed or destroyed one by
// one, so the class (and every object-model class derived from it) stays trivially
// constructible and destructible and adds no data members or virtual functions.
class qorvObject_C {
public:
  qorvObject_C() = default;
  ~qorvObject_C() = default;
  qorvObject_C(const qorvObject_C&) = delete;
  qorvObject_C& operator=(const qorvObject_C&) = delete;

  // ---- Header ----
  uint32_t GetId() const { return m_id; }
  uint8_t GetTypeId() const { return m_typeId; }
  uint8_t GetKind() const { return m_kind; }
  uint8_t GetSlot() const { return m_slot; }
  bool IsDeleted() const { return m_deleted != 0; }
  // How often the id has been given to a new object after a delete (24 bits, in memory
  // only): with type and id it tells an object from a later one that reuses its id.
  uint32_t GetReuseCount() const { return m_reserved[0] | (m_reserved[1] << 8) | (uint32_t(m_reserved[2]) << 16); }
  const qorvKindSpec_S* GetSpec() const { return qorvKindSpecOf(m_kind); }
  // The database this record belongs to (through its registry slot); null once it closed.
  qorvDB_C* GetDB() const;

  // The header's flag byte (stored as fUserFlag by types and attribute definitions).
  uint8_t GetFlagByte() const { return m_flag; }
  bool SetFlagByte(uint8_t value, bool writeBack);

  // ---- The word family, by data word number (qorvSchema.h) ----
  // A getter of a word that does not hold that kind of field gives 0 or null; such a
  // setter changes nothing and gives false. Setters give true when the value changed.
  int32_t GetWord(int word) const
  {
    const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kInt);
    return w ? i_Load<int32_t>(w->m_offset) : 0;
  }
  bool SetWord(int word, int32_t value, bool writeBack);
  // which 0: the lowest byte of the word, 1: the second byte.
  uint8_t GetByte(int word, int which) const;
  bool SetByte(int word, int which, uint8_t value, bool writeBack);
  // The upper 16 bits of the word.
  uint16_t GetHalf(int word) const;
  bool SetHalf(int word, uint16_t value, bool writeBack);
  // A double that starts at the word.
  double GetDouble(int word) const
  {
    const qorvWordInfo_S* w = i_Word(word, qorvWordType_E::kDouble);
    return w ? i_Load<double>(w->m_offset) : 0.0;
  }
  bool SetDouble(int word, double value, bool writeBack);
  // A text: the database's interned copy (valid until the database closes), or null.
  const char16_t* GetText(int word) const;
  // The text is interned into the record's database first, so any text may be passed.
  bool SetText(int word, const char16_t* text, bool writeBack);

  // ---- Named members of the family that other parts of the program call ----
  const char16_t* GetName() const { return GetText(0); }
  bool SetName(const char16_t* text, bool writeBack) { return SetText(0, text, writeBack); }
  const char16_t* GetWord0Wrap() const { return GetText(0); }

  int32_t GetWord0() const { return GetWord(0); }
  int32_t GetWord1() const { return GetWord(1); }
  int32_t GetWord2() const { return GetWord(2); }
  int32_t GetWord3() const { return GetWord(3); }
  int32_t GetWord4() const { return GetWord(4); }
  int32_t GetWord5() const { return GetWord(5); }
  int32_t GetWord6() const { return GetWord(6); }
  int32_t GetWord7() const { return GetWord(7); }
  int32_t GetWord8() const { return GetWord(8); }
  int32_t GetWord9() const { return GetWord(9); }
  int32_t GetWord10() const { return GetWord(10); }
  int32_t GetWord13() const { return GetWord(13); }
  bool SetWord0(int32_t v, bool writeBack) { return SetWord(0, v, writeBack); }
  bool SetWord0(const char16_t* text, bool writeBack) { return SetText(0, text, writeBack); }
  bool SetWord1(int32_t v, bool writeBack) { return SetWord(1, v, writeBack); }
  bool SetWord2(int32_t v, bool writeBack) { return SetWord(2, v, writeBack); }
  bool SetWord2(const char16_t* text, bool writeBack) { return SetText(2, text, writeBack); }
  bool SetWord3(int32_t v, bool writeBack) { return SetWord(3, v, writeBack); }
  bool SetWord4(int32_t v, bool writeBack) { return SetWord(4, v, writeBack); }
  bool SetWord5(int32_t v, bool writeBack) { return SetWord(5, v, writeBack); }
  bool SetWord6(int32_t v, bool writeBack) { return SetWord(6, v, writeBack); }
  bool SetWord7(int32_t v, bool writeBack) { return SetWord(7, v, writeBack); }
  bool SetWord8(int32_t v, bool writeBack) { return SetWord(8, v, writeBack); }
  bool SetWord9(int32_t v, bool writeBack) { return SetWord(9, v, writeBack); }
  bool SetWord10(int32_t v, bool writeBack) { return SetWord(10, v, writeBack); }
  bool SetWord13(int32_t v, bool writeBack) { return SetWord(13, v, writeBack); }

  uint16_t GetHalfWord2() const { return GetHalf(2); }
  bool SetHalfWord2(uint16_t v, bool writeBack) { return SetHalf(2, v, writeBack); }
  uint8_t GetByte4a() const { return GetByte(4, 0); }
  bool SetByte4a(uint8_t v, bool writeBack) { return SetByte(4, 0, v, writeBack); }
  uint8_t GetByte4b() const { return GetByte(4, 1); }
  bool SetByte4b(uint8_t v, bool writeBack) { return SetByte(4, 1, v, writeBack); }

  double GetDouble3() const { return GetDouble(3); }
  double GetDouble5() const { return GetDouble(5); }
  double GetDouble7() const { return GetDouble(7); }
  double GetDouble9() const { return GetDouble(9); }
  double GetDouble11() const { return GetDouble(11); }
  bool SetDouble3(double v, bool writeBack) { return SetDouble(3, v, writeBack); }
  bool SetDouble5(double v, bool writeBack) { return SetDouble(5, v, writeBack); }
  bool SetDouble7(double v, bool writeBack) { return SetDouble(7, v, writeBack); }
  bool SetDouble9(double v, bool writeBack) { return SetDouble(9, v, writeBack); }
  bool SetDouble11(double v, bool writeBack) { return SetDouble(11, v, writeBack); }

  // x into word 4 and y into word 5 when either differs; one write-back for both.
  bool SetWords4And5(int32_t x, int32_t y, bool writeBack);
  bool SetTextWords4And5(const IntPoint_S& p, bool writeBack) { return SetWords4And5(p.m_x, p.m_y, writeBack); }

  // A 64-bit time kept as two words: the low half in word 0, the high half in word 1
  // (fGPSTime1 and fGPSTime2 of a GPS log record), both read as unsigned.
  zqTime_S GetTimeWords0And1() const
  {
    return zqTime_S(static_cast<uint32_t>(GetWord(1)), static_cast<uint32_t>(GetWord(0)));
  }
  bool SetTimeWords0And1(zqTime_S time, bool writeBack);

  // The in-memory pointer of kinds that have one (a file's media record, a line's segment
  // list); null and ignored for the others. Never stored.
  void* GetMemo() const;
  void SetMemo(void* p);

  // ---- Object-model operations shared by several kinds (placemarks, waypoints, lines,
  // line links); defined with the object model in projdb/qorvObjectModel.cpp. Setters
  // write the row back when the value changed. ----
  // Map position: words 4 and 5 (placemark fLongitude/fLatitude, waypoint fPosX/fPosY).
  IntPoint_S GetMapPoint() const;
  bool SetMapPoint(const IntPoint_S& p);
  // Coordinate: doubles 7, 9, 11 (longitude, latitude, altitude).
  GeoPoint_S GetGeoPoint() const;
  bool SetGeoPoint(const GeoPoint_S& p);
  // The type object named by the record's type id field.
  qorvType_C* GetTypeObject() const;
  // The map named by the record's map field; FindOwnerMap is the same lookup;
  // GetMapOrGlobal falls back to the project's GLOBAL map.
  qorvMap_C* GetMap() const;
  qorvMap_C* FindOwnerMap() const;
  qorvMap_C* GetMapOrGlobal() const;
  // For a line link the next link of its chain; for a line its first link.
  qorvVP_C* GetVP() const;
  // The object's visual style through its style link, or null.
  qorvVStyle_C* GetVStyle() const;
  // The text of the object's "qorvAnnotate" text property, or null.
  const char16_t* GetAnnotation() const;
  // Deletes the attribute values owned by the object (all, or those of the type's own definitions).
  void DeleteRelatedObjects(qorvType_C* type);

  // ---- Columns (the object store's view) ----
  // The value of an integer column: its word, byte or 16-bit part, zero-extended.
  int32_t GetColumnInt(const qorvColumn_S& col) const;

  // Checked downcast to an object-model class that names its kind in kKind.
  template <class T>
  T* As()
  {
    static_assert(std::is_base_of_v<qorvObject_C, T> && sizeof(T) == sizeof(qorvObject_C));
    return m_kind == T::kKind ? static_cast<T*>(this) : nullptr;
  }

private:
  friend class qorvObjAlloc_C;
  friend class qorvDBStore_C;
  friend class qorvDB_C;

  std::byte* i_Data() { return reinterpret_cast<std::byte*>(this) + kRecordHeaderSize; }
  const std::byte* i_Data() const { return reinterpret_cast<const std::byte*>(this) + kRecordHeaderSize; }
  template <class V>
  V i_Load(uint16_t offset) const
  {
    V v;
    std::memcpy(&v, i_Data() + offset, sizeof v);
    return v;
  }
  template <class V>
  void i_Store(uint16_t offset, V v)
  {
    std::memcpy(i_Data() + offset, &v, sizeof v);
  }
  // Inline: the track walks read several fields of every point through it.
  const qorvWordInfo_S* i_Word(int word, qorvWordType_E type) const
  {
    const qorvKindSpec_S* spec = qorvKindSpecOf(m_kind);
    if (!spec || word < 0 || word >= spec->m_wordCount)
      return nullptr;
    const qorvWordInfo_S* info = &spec->m_words[word];
    return info->m_type == type ? info : nullptr;
  }
  bool i_WriteBack(bool writeBack, bool stored);
  void i_NoteIntChange(int word);
  // Raw stores used by the row loader (no comparison, no write-back, texts pre-interned).
  void i_PutColumnInt(const qorvColumn_S& col, int32_t v);
  void i_PutDouble(int word, double v);
  void i_PutText(int word, const char16_t* text);
  // Zeroes every stored field and the flag byte (and a file's media pointer).
  void i_ZeroStored();

  uint8_t m_slot;      // registry slot of the owning database
  uint8_t m_flag;      // per-kind flag byte
  uint8_t m_typeId;
  uint8_t m_deleted;   // 1 while the id waits for reuse
  uint8_t m_kind;      // table kind of the type
  uint8_t m_reserved[3]; // reuse count of the id, low byte first
  uint32_t m_id;       // kept while deleted: the free chain has its own link
  uint32_t m_nextFree; // next id of the type's free chain while deleted
};

static_assert(sizeof(qorvObject_C) == kRecordHeaderSize);
static_assert(std::is_trivially_default_constructible_v<qorvObject_C> &&
              std::is_trivially_destructible_v<qorvObject_C>);

// The database a record belongs to, or null (closed, or no record).
qorvDB_C* ObjGetOwnerDb(const qorvObject_C* record);
// Writes the record's row back through its database; false when it has none.
bool ObjSaveToDb(qorvObject_C* record);
// Tells the link's database that its ends (words 0 to 2 of kinds 4 and 5) changed.
void ObjNoteLinkEnds(qorvObject_C* link);
