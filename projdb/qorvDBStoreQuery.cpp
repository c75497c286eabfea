// qorvDBStoreQuery.cpp: the id queries of the object store: SELECTs of fID over one
// type's table whose ids are mapped back to the records already in memory. Project
// database layer; called through qorvDB_C. Every value is bound, never pasted into the
// statement: a quote in a name filter is just a character, '%' and '_' match themselves,
// and coordinates are bound as doubles, so no process locale can change a query.
#include "projdb/qorvDBStore_C.h"

#include <vector>

#include "base/util/GeoBounds_S.h"
#include "base/util/IntRect_S.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvObject_C.h"

namespace
{

// The condition of a query: "fZero=0 " followed by one piece per filter that applies,
// each with its values bound in order.
class i_Clause {
public:
  std::u16string m_text = u"fZero=0 ";
  std::vector<qorvSqlArg_S> m_args;

  // An id of 0 adds no condition.
  void Equal(const char16_t* column, uint32_t value)
  {
    if (value == 0)
      return;
    m_text.append(u"AND ").append(column).append(u" = ? ");
    m_args.emplace_back(static_cast<int32_t>(value));
  }
  // Names that contain the filter anywhere (ASCII letters without regard to case).
  void Name(const char16_t* filter)
  {
    if (!filter)
      return;
    m_text.append(u"AND fName LIKE '%'||?||'%' ESCAPE '\\' ");
    m_args.emplace_back(i_EscapeLike(filter));
  }
  void IntBox(const char16_t* xCol, const char16_t* yCol, const IntRect_S& box)
  {
    if (!box.HasArea())
      return;
    i_Between(xCol, box.m_min.m_x, box.m_max.m_x);
    i_Between(yCol, box.m_min.m_y, box.m_max.m_y);
  }
  void GeoBox(const char16_t* lonCol, const char16_t* latCol, const GeoBounds_S& area)
  {
    if (!area.HasArea())
      return;
    i_Between(lonCol, area.m_min.m_lon, area.m_max.m_lon);
    i_Between(latCol, area.m_min.m_lat, area.m_max.m_lat);
  }
  void Range(const char16_t* column, int32_t from, int32_t to) { i_Between(column, from, to); }

private:
  template <class V>
  void i_Between(const char16_t* column, V low, V high)
  {
    m_text.append(u"AND ( ").append(column).append(u" BETWEEN ? AND ? ) ");
    m_args.emplace_back(low);
    m_args.emplace_back(high);
  }
  static std::u16string i_EscapeLike(const char16_t* filter)
  {
    std::u16string out;
    for (const char16_t* p = filter; *p; ++p) {
      if (*p == u'\\' || *p == u'%' || *p == u'_')
        out.push_back(u'\\');
      out.push_back(*p);
    }
    return out;
  }
};

std::u16string i_Where(const i_Clause& c, bool ordered)
{
  return u"WHERE " + c.m_text + (ordered ? u"ORDER BY fOrder " : u"");
}

// Column holding the reference from a table of kind `kind` to an object of kind
// `relatedKind`; null when there is none.
const char16_t* i_RelationColumn(uint8_t kind, uint8_t relatedKind)
{
  struct Rel {
    uint8_t kind, related;
    const char16_t* column;
  };
  static constexpr Rel kRelations[] = {
      {1, 1, u"fParentID"},  {3, 1, u"fParentID"}, {6, 16, u"fParentID"}, {7, 1, u"fTypeID"},
      {7, 16, u"fMapID"},    {8, 16, u"fMapID"},   {9, 1, u"fTypeID"},    {9, 9, u"fParentID"},
      {9, 20, u"fVPID"},     {16, 16, u"fParentID"}, {20, 1, u"fTypeID"}, {20, 7, u"fPOIID"},
      {20, 9, u"fParentID"},
  };
  for (const Rel& r : kRelations) {
    if (r.kind == kind && r.related == relatedKind)
      return r.column;
  }
  return nullptr;
}

// Types and maps are listed in their user order, everything else in table order.
const char16_t* i_OrderText(uint8_t kind)
{
  return kind == 1 || kind == 16 ? u"ORDER BY fOrder" : u" ";
}

} // namespace

const qorvTypeInfo_S* qorvDBStore_C::i_QueryType(uint8_t typeId, uint8_t kind) const
{
  const qorvTypeInfo_S* t = m_conn ? i_Type(typeId) : nullptr;
  if (!t || !t->m_alloc || (kind != 0 && t->m_kind != kind))
    return nullptr;
  return t;
}

int32_t qorvDBStore_C::i_RunIdQuery(zqPtrList_C& list, const qorvTypeInfo_S& type, const std::u16string& clause,
                                    const std::vector<qorvSqlArg_S>& args)
{
  i_Begin();
  const std::u16string sql = u"SELECT fID FROM " + std::u16string(type.m_tableName) + u" " + clause + u";";
  if (!m_conn->PrepareCached(sql.c_str()))
    return 0;
  int index = 1;
  for (const qorvSqlArg_S& a : args) {
    if (const int32_t* i = std::get_if<int32_t>(&a))
      m_conn->BindInt(index, *i);
    else if (const double* d = std::get_if<double>(&a))
      m_conn->BindDouble(index, *d);
    else
      m_conn->BindTextCopy(index, std::get<std::u16string>(a));
    ++index;
  }
  std::vector<uint32_t> ids;
  bool hasRow = false;
  while (m_conn->Step(hasRow) && hasRow)
    ids.push_back(static_cast<uint32_t>(m_conn->ColumnInt(1)));
  m_conn->Finalize();
  // Looked up once the statement is done: a lookup may read the type's deferred rows, and
  // the connection runs one statement at a time.
  int32_t count = 0;
  for (const uint32_t id : ids) {
    qorvObject_C* rec = type.m_alloc->Find(id);
    if (rec && !rec->IsDeleted()) {
      list.AddTail(rec);
      ++count;
    }
  }
  return count;
}

int32_t qorvDBStore_C::ListAll(zqPtrList_C& list, uint8_t typeId)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 0);
  if (!t)
    return 0;
  return i_RunIdQuery(list, *t, std::u16string(u"WHERE fZero=0 ") + i_OrderText(t->m_kind), {});
}

int32_t qorvDBStore_C::ListByRelation(zqPtrList_C& list, uint8_t typeId, uint8_t typeA, uint32_t idA,
                                      uint8_t typeB, uint32_t idB)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 0);
  if (!t)
    return 0;
  const char16_t* colA = i_RelationColumn(t->m_kind, KindOf(typeA));
  const char16_t* colB = i_RelationColumn(t->m_kind, KindOf(typeB));
  // Ids are bound unchanged: id 0 selects the objects whose reference is 0.
  if (!colA)
    return 0;
  std::u16string clause = u"WHERE fZero=0 AND " + std::u16string(colA) + u"=? ";
  std::vector<qorvSqlArg_S> args{static_cast<int32_t>(idA)};
  if (colB) {
    clause.append(u"AND ").append(colB).append(u"=? ");
    args.emplace_back(static_cast<int32_t>(idB));
  }
  clause.append(i_OrderText(t->m_kind));
  return i_RunIdQuery(list, *t, clause, args);
}

int32_t qorvDBStore_C::QueryMaps(zqPtrList_C& list, uint8_t typeId, int globalFilter, int calFilter,
                                 const char16_t* name, uint32_t parentId)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 16);
  if (!t)
    return 0;
  i_Clause c;
  if (globalFilter == 1 || globalFilter == 2) {
    c.m_text.append(u"AND fMapGlobal = ? ");
    c.m_args.emplace_back(int32_t{globalFilter == 2});
  }
  if (calFilter == 1 || calFilter == 2) {
    c.m_text.append(u"AND fBeCal = ? ");
    c.m_args.emplace_back(int32_t{calFilter == 2});
  }
  c.Equal(u"fParentID", parentId);
  c.Name(name);
  return i_RunIdQuery(list, *t, i_Where(c, true), c.m_args);
}

int32_t qorvDBStore_C::QueryPOIs(zqPtrList_C& list, uint8_t typeId, const IntRect_S& box, const GeoBounds_S& area,
                                 uint32_t mapId, const char16_t* name)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 7);
  if (!t)
    return 0;
  i_Clause c;
  c.Equal(u"fMapID", mapId);
  c.Name(name);
  c.IntBox(u"fLongitude", u"fLatitude", box);  // the stored map positions
  c.GeoBox(u"fRealLong", u"fRealLati", area);
  return i_RunIdQuery(list, *t, i_Where(c, false), c.m_args);
}

int32_t qorvDBStore_C::QueryCtrlPoints(zqPtrList_C& list, uint8_t typeId, const IntRect_S& box,
                                       const GeoBounds_S& area, uint32_t mapId, const char16_t* name)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 6);
  if (!t)
    return 0;
  i_Clause c;
  c.Equal(u"fParentID", mapId);
  c.Name(name);
  c.IntBox(u"fPosX", u"fPosY", box);
  c.GeoBox(u"fLongitude", u"fLatitude", area);
  return i_RunIdQuery(list, *t, i_Where(c, false), c.m_args);
}

int32_t qorvDBStore_C::QueryVPs(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                                const char16_t* name)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 20);
  if (!t)
    return 0;
  i_Clause c;
  c.Equal(u"fParentID", lineId);
  c.Equal(u"fPOIID", poiId);
  c.Equal(u"fWPID", wpId);
  c.Name(name);
  return i_RunIdQuery(list, *t, i_Where(c, true), c.m_args);
}

int32_t qorvDBStore_C::QueryWayPoints(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t mapId,
                                      const IntRect_S& box, const GeoBounds_S& area, const IntPoint_S& orderRange)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 8);
  if (!t)
    return 0;
  i_Clause c;
  c.Equal(u"fParentID", lineId);
  c.Equal(u"fMapID", mapId);
  c.IntBox(u"fPosX", u"fPosY", box);
  c.GeoBox(u"fLongitude", u"fLatitude", area);
  if (orderRange.m_x != 0 && orderRange.m_y >= 0)
    c.Range(u"fOrder", orderRange.m_x, orderRange.m_y);
  return i_RunIdQuery(list, *t, i_Where(c, true), c.m_args);
}

int32_t qorvDBStore_C::QueryLines(zqPtrList_C& list, uint8_t typeId, uint32_t parentId, uint32_t vpId,
                                  bool groupsOnly, uint32_t mapId, const char16_t* name)
{
  const qorvTypeInfo_S* t = i_QueryType(typeId, 9);
  if (!t)
    return 0;
  i_Clause c;
  c.Equal(u"fParentID", parentId);
  c.Equal(u"fVPID", vpId);
  c.Equal(u"fMapID", mapId);
  if (groupsOnly)
    c.Equal(u"fIsGroup", 1);
  c.Name(name);
  return i_RunIdQuery(list, *t, i_Where(c, false), c.m_args);
}

int32_t qorvDBStore_C::QueryProperties(zqPtrList_C& list, uint8_t propTypeId, uint8_t ownerTypeId, uint32_t ownerId)
{
  const qorvTypeInfo_S* t = i_QueryType(propTypeId, 0);
  if (!t || t->m_kind < 17 || t->m_kind > 19)
    return 0;
  return i_RunIdQuery(list, *t, u"WHERE fZero=0 AND fObjType=? AND fObjID=? ",
                      {int32_t{ownerTypeId}, static_cast<int32_t>(ownerId)});
}
