// qorvDBCreate.cpp: the creators of the object database, one per table kind. Project
// database layer; the object model calls them. Each takes a record (a reused id first),
// sets its fields without write-back, then writes the row once. When that write fails
// the record goes again: a reused id back onto the free chain, a new id back to the
// allocator, so the summary counters never count a row that is not there.
#include "projdb/qorvDB_C.h"

#include "projdb/qorvDBStore_C.h"
#include "projdb/qorvObjAlloc_C.h"

namespace
{

// A null object gives id 0, which the creators store as no reference.
int32_t i_Id(const qorvObject_C* o)
{
  return o ? static_cast<int32_t>(o->GetId()) : 0;
}

uint8_t i_Type(const qorvObject_C* o)
{
  return o ? o->GetTypeId() : 0;
}

// Start and end of a link or value: type byte and id of each object.
void i_SetEnds(qorvObject_C* rec, const qorvObject_C* start, const qorvObject_C* end)
{
  // The start goes to byte slot 0 and word 1, the end to byte slot 1 and word 2; ListLinks reads
  // these same positions to match ends.
  rec->SetByte(0, 0, i_Type(start), false);
  rec->SetWord(1, i_Id(start), false);
  rec->SetByte(0, 1, i_Type(end), false);
  rec->SetWord(2, i_Id(end), false);
}

void i_SetCoord(qorvObject_C* rec, const GeoPoint_S& coord)
{
  // Longitude, latitude and altitude go to doubles 7, 9 and 11, for both POIs and way points.
  rec->SetDouble(7, coord.m_lon, false);
  rec->SetDouble(9, coord.m_lat, false);
  rec->SetDouble(11, coord.m_alt, false);
}

} // namespace

// reused is cleared first so that it is false on every null return. A closed database, a type
// without allocator or a type of another table kind gives null: NewLink with a kind-16 type
// creates nothing.
qorvObject_C* qorvDB_C::i_Begin(uint8_t typeId, uint8_t kind, bool& reused)
{
  reused = false;
  if (!IsOpen() || !m_store->AllocatorOf(typeId) || m_store->KindOf(typeId) != kind)
    return nullptr;
  return NewRecord(typeId, reused);
}

qorvObject_C* qorvDB_C::i_Finish(qorvObject_C* rec, bool reused)
{
  if (!rec)
    return nullptr;
  // A link is filed by its ends even where a setter saw no change (an end id of 0).
  if (rec->GetKind() == 4 || rec->GetKind() == 5)
    m_links.Note(rec);
  // A reused id rewrites its existing row through SaveObject; a new id inserts one. Only on
  // success is the record handed back.
  if (reused ? SaveObject(rec) : InsertObject(rec))
    return rec;
  if (reused) {
    // The reused record is deleted again so its id goes back onto the free chain.
    DeleteObject(rec, true);
  } else {
    const uint8_t typeId = rec->GetTypeId();
    // The new id is handed back to the allocator, then the summary row is rewritten so its
    // counters match the table.
    m_store->AllocatorOf(typeId)->Unissue(rec);
    m_store->WriteSummaryRow(typeId);
  }
  return nullptr;
}

qorvObject_C* qorvDB_C::NewType(uint8_t typeId, const char16_t* name, const char16_t* icon,
                                const qorvObject_C* parent, uint8_t flags)
{
  bool reused = false;
  // Kind 1 is the type table; a null parent stores parent id 0.
  qorvObject_C* rec = i_Begin(typeId, 1, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetText(2, icon, false);
  rec->SetWord(3, i_Id(parent), false);
  rec->SetFlagByte(flags, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewTagOrFile(uint8_t typeId, const char16_t* name, const char16_t* description,
                                     uint8_t objType, const char16_t* userText)
{
  bool reused = false;
  // Kind 2; the object type goes into byte slot 0 of byte 2.
  qorvObject_C* rec = i_Begin(typeId, 2, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetText(3, description, false);
  rec->SetByte(2, 0, objType, false);
  rec->SetText(4, userText, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewValDef(uint8_t typeId, const char16_t* name, qorvObject_C* parentType,
                                  uint8_t valueType, qorvObject_C* previous, uint8_t flags)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 3, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetByte(2, 0, valueType, false);
  rec->SetFlagByte(flags, false);
  // Word 3 holds the parent type, word 5 the previous definition, word 4 the next one. With
  // previous P whose next is N, the new R gets word 5 P and word 4 N here.
  if (parentType) {
    rec->SetWord(3, i_Id(parentType), false);
    if (previous) {
      rec->SetWord(5, i_Id(previous), false);
      rec->SetWord(4, previous->GetWord(4), false);
    }
  }
  // On a failed write nothing of the chain has been touched yet, so null is returned with P and
  // the parent unchanged.
  if (!i_Finish(rec, reused))
    return nullptr;
  // The chain is linked only once the new row exists, so a failed create leaves no
  // definition pointing at a missing one.
  if (parentType) {
    // Write-back is on here because P and the parent type already have rows; P word 4 becoming R
    // completes P, R, N. Without previous, R becomes the parent type's first definition through
    // its word 4.
    if (previous)
      previous->SetWord(4, i_Id(rec), true);
    else
      parentType->SetWord(4, i_Id(rec), true);
  }
  return rec;
}

qorvObject_C* qorvDB_C::NewLink(uint8_t typeId, const qorvObject_C* start, const qorvObject_C* end)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 4, reused);
  if (!rec)
    return nullptr;
  i_SetEnds(rec, start, end);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewValue(uint8_t typeId, const qorvObject_C* start, const qorvObject_C* end,
                                 const char16_t* text)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 5, reused);
  if (!rec)
    return nullptr;
  // A value has the same two ends as a link, plus its text in text 3.
  i_SetEnds(rec, start, end);
  rec->SetText(3, text, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewCtrlPoint(uint8_t typeId, const char16_t* name, const qorvObject_C* map,
                                     const IntPoint_S& pixel, const GeoPoint_S& coord)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 6, reused);
  if (!rec)
    return nullptr;
  // Kind 6 stores the map id in word 2, the pixel in words 3 and 4 and only longitude and latitude
  // (doubles 5 and 7), no altitude.
  rec->SetText(0, name, false);
  rec->SetWord(2, i_Id(map), false);
  rec->SetWord(3, pixel.m_x, false);
  rec->SetWord(4, pixel.m_y, false);
  rec->SetDouble(5, coord.m_lon, false);
  rec->SetDouble(7, coord.m_lat, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewPOI(uint8_t typeId, const char16_t* name, const IntPoint_S& mapPos,
                               const GeoPoint_S& coord, const qorvObject_C* type, const qorvObject_C* map,
                               uint8_t flags)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 7, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  // Kind 7; the map position goes into words 4 and 5 and the real coordinate through i_SetCoord.
  rec->SetWords4And5(mapPos.m_x, mapPos.m_y, false);
  i_SetCoord(rec, coord);
  rec->SetFlagByte(flags, false);
  rec->SetWord(2, i_Id(type), false);
  rec->SetWord(3, i_Id(map), false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewWayPoint(uint8_t typeId, const qorvObject_C* line, const IntPoint_S& pixel,
                                    const GeoPoint_S& coord, const qorvObject_C* map, const qorvObject_C* next,
                                    const qorvObject_C* gpsLog, int32_t order)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 8, reused);
  if (!rec)
    return nullptr;
  rec->SetWord(0, i_Id(line), false);
  rec->SetWords4And5(pixel.m_x, pixel.m_y, false);
  i_SetCoord(rec, coord);
  rec->SetWord(3, i_Id(map), false);
  rec->SetWord(1, i_Id(next), false);
  rec->SetWord(2, i_Id(gpsLog), false);
  // Word 13 holds the point's order along its line, the value QueryWayPoints sorts and ranges on.
  rec->SetWord(13, order, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewLine(uint8_t typeId, const char16_t* name, const qorvObject_C* type,
                                const qorvObject_C* parent, const qorvObject_C* vp, const qorvObject_C* map,
                                uint8_t isGroup)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 9, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetWord(3, i_Id(type), false);
  rec->SetWord(4, i_Id(parent), false);
  rec->SetWord(5, i_Id(vp), false);
  rec->SetWord(10, i_Id(map), false);
  // Kind 9; isGroup goes to byte slot 0 of byte 2.
  rec->SetByte(2, 0, isGroup, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewMap(uint8_t typeId, const char16_t* name, const char16_t* file,
                               const qorvObject_C* parent, uint8_t isGlobal)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 16, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetText(2, file, false);
  rec->SetWord(3, i_Id(parent), false);
  // Kind 16; isGlobal goes to byte slot 1 of byte 4.
  rec->SetByte(4, 1, isGlobal, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewLinkedObject(uint8_t typeId, const qorvObject_C* owner, const char16_t* name,
                                        int32_t value, int32_t userFlag)
{
  bool reused = false;
  // A null owner returns null before i_Begin, because the owner's type byte is read below.
  qorvObject_C* rec = owner ? i_Begin(typeId, 17, reused) : nullptr;
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetByte(2, 0, owner->GetTypeId(), false);
  rec->SetWord(3, i_Id(owner), false);
  rec->SetWord(5, value, false);
  // A userFlag of 0 leaves word 4 as NewRecord gave it.
  if (userFlag != 0)
    rec->SetWord(4, userFlag, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewLinkedText(uint8_t typeId, const qorvObject_C* owner, const char16_t* name,
                                      const char16_t* text, int32_t userFlag)
{
  bool reused = false;
  // Kind 19 takes the owner exactly as kind 17 does, with the text in text 5 instead of a value
  // word.
  qorvObject_C* rec = owner ? i_Begin(typeId, 19, reused) : nullptr;
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetByte(2, 0, owner->GetTypeId(), false);
  rec->SetWord(3, i_Id(owner), false);
  rec->SetText(5, text, false);
  if (userFlag != 0)
    rec->SetWord(4, userFlag, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewVP(uint8_t typeId, const char16_t* name, const qorvObject_C* type,
                              const qorvObject_C* line, const qorvObject_C* poi, const qorvObject_C* wayPoint,
                              const qorvObject_C* next, int32_t order)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 20, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  // Kind 20; word 7 holds the order, words 2 to 6 the type, line, POI, way point and next
  // references.
  rec->SetWord(7, order, false);
  rec->SetWord(2, i_Id(type), false);
  rec->SetWord(3, i_Id(line), false);
  rec->SetWord(4, i_Id(poi), false);
  rec->SetWord(5, i_Id(wayPoint), false);
  rec->SetWord(6, i_Id(next), false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewGPSLog(uint8_t typeId, zqTime_S time, double speed)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 21, reused);
  if (!rec)
    return nullptr;
  // Kind 21; the time fills words 0 and 1 and the speed double 3.
  rec->SetTimeWords0And1(time, false);
  rec->SetDouble(3, speed, false);
  return i_Finish(rec, reused);
}

qorvObject_C* qorvDB_C::NewVStyle(uint8_t typeId, const char16_t* name, uint8_t defineType, uint16_t styleType,
                                  int32_t pattern, int32_t width, int32_t height, int32_t fillColor,
                                  int32_t backColor, int32_t outlineColor, int32_t fontSize,
                                  const char16_t* fontName, const char16_t* patternName, const char16_t* iconName)
{
  bool reused = false;
  qorvObject_C* rec = i_Begin(typeId, 22, reused);
  if (!rec)
    return nullptr;
  rec->SetText(0, name, false);
  rec->SetByte(2, 0, defineType, false);
  rec->SetHalf(2, styleType, false);
  // The seven style values go to words 3 through 9 in this order, pattern to word 3 and fontSize
  // to word 9; the three names follow in texts 10 to 12.
  const int32_t words[] = {pattern, width, height, fillColor, backColor, outlineColor, fontSize};
  for (int i = 0; i < 7; ++i)
    rec->SetWord(3 + i, words[i], false);
  rec->SetText(10, fontName, false);
  rec->SetText(11, patternName, false);
  rec->SetText(12, iconName, false);
  return i_Finish(rec, reused);
}
