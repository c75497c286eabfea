// qorvDBUpgrade_C.cpp: the three upgrade steps 9->10, 10->11 and 11->12. Project
// database layer. Each statement runs by prepare, one step and finalize; a step stops at
// its first failure. Versions 9 and 10 are marked before their other statements, 12
// after them; the caller's transaction makes a half-done step vanish on failure.
#include "projdb/qorvDBUpgrade_C.h"

#include <string>
#include <vector>

#include "projdb/qorvSchema.h"
#include "projdb/qorvSqlConn_C.h"

namespace
{

std::u16string i_Summary()
{
  return kSummaryTable;
}

bool i_Mark(qorvSqlConn_C& conn, const char16_t* version)
{
  const std::u16string sql = u"UPDATE " + i_Summary() + u" SET fDBType=" + version + u" WHERE fUserType=0";
  return conn.Exec(sql.c_str());
}

// A new type row (type id, kind, 0, 0, table name).
bool i_Register(qorvSqlConn_C& conn, int32_t typeId, int32_t kind, const char16_t* table)
{
  const std::u16string sql = u"INSERT INTO " + i_Summary() + u" VALUES(?, ?, ?, ?, ?);";
  bool hasRow = false;
  bool ok = conn.Prepare(sql.c_str());
  if (ok) {
    conn.BindInt(1, typeId);
    conn.BindInt(2, kind);
    conn.BindInt(3, 0);
    conn.BindInt(4, 0);
    conn.BindText(5, table);
    ok = conn.Step(hasRow);
  }
  conn.Finalize();
  return ok;
}

bool i_Create(qorvSqlConn_C& conn, uint8_t kind, const char16_t* table)
{
  const std::u16string sql = qorvCreateTableSql(kind, table);
  return !sql.empty() && conn.Exec(sql.c_str());
}

// "ALTER TABLE <table> ADD <column> <rest>" with the spacing each step always used.
bool i_Add(qorvSqlConn_C& conn, const char16_t* table, const char16_t* column, const char16_t* rest)
{
  const std::u16string sql = std::u16string(u"ALTER TABLE ") + table + u" ADD " + column + u" " + rest;
  return conn.Exec(sql.c_str());
}

bool i_AddAll(qorvSqlConn_C& conn, const char16_t* table, std::initializer_list<const char16_t*> columns,
              const char16_t* rest)
{
  for (const char16_t* c : columns) {
    if (!i_Add(conn, table, c, rest))
      return false;
  }
  return true;
}

bool i_SameName(std::u16string_view a, std::u16string_view b)
{
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    const char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y)
      return false;
  }
  return true;
}

// Our names of the columns of kind `kind` that the old table also has (SQLite compares
// column names without regard to ASCII case). Only our own names reach the SQL text.
bool i_SharedColumns(qorvSqlConn_C& conn, const std::u16string& oldTable, uint8_t kind, std::u16string& list)
{
  const std::u16string probe = u"SELECT * FROM " + oldTable + u" LIMIT 0;";
  if (!conn.Prepare(probe.c_str())) {
    conn.Finalize();
    return false;
  }
  std::vector<std::u16string> oldNames;
  for (int i = 1; i <= conn.ColumnCount(); ++i) {
    const char16_t* n = conn.ColumnName(i);
    oldNames.emplace_back(n ? n : u"");
  }
  conn.Finalize();
  const qorvKindSpec_S* spec = qorvKindSpecOf(kind);
  std::vector<const char16_t*> ours{u"fID", u"fZero"};
  for (int i = 0; i < spec->m_columnCount; ++i)
    ours.push_back(spec->m_columns[i].m_name);
  list.clear();
  for (const char16_t* name : ours) {
    for (const std::u16string& old : oldNames) {
      if (i_SameName(name, old)) {
        list.append(list.empty() ? u"" : u", ").append(name);
        break;
      }
    }
  }
  return !list.empty();
}

// Moves the version 11 table aside, creates the version 12 layout under the old name
// (so its CREATE text is exactly ours) and copies the rows over in their stored order,
// which keeps row k holding id k.
bool i_Relayout(qorvSqlConn_C& conn, const char16_t* table, uint8_t kind)
{
  const std::u16string old = std::u16string(u"QJ_Upgrade_") + table;
  const std::u16string rename = std::u16string(u"ALTER TABLE ") + table + u" RENAME TO " + old + u";";
  if (!conn.Exec(rename.c_str()) || !i_Create(conn, kind, table))
    return false;
  std::u16string cols;
  if (!i_SharedColumns(conn, old, kind, cols))
    return false;
  const std::u16string copy = std::u16string(u"INSERT INTO ") + table + u" (" + cols + u") SELECT " + cols +
                              u" FROM " + old + u" ORDER BY rowid;";
  const std::u16string drop = u"DROP TABLE " + old + u" ;";
  return conn.Exec(copy.c_str()) && conn.Exec(drop.c_str());
}

} // namespace

bool qorvDBUpgrade_C::Upgrade(int32_t version)
{
  switch (version) {
  case 9:
    return UpgradeDB9To10(m_conn) && UpgradeDB10To11(m_conn) && UpgradeDB11To12(m_conn);
  case 10:
    return UpgradeDB10To11(m_conn) && UpgradeDB11To12(m_conn);
  case 11:
    return UpgradeDB11To12(m_conn);
  default:
    return false;
  }
}

bool UpgradeDB9To10(qorvSqlConn_C& conn)
{
  if (!i_Mark(conn, u"10"))
    return false;
  const std::u16string count = u"SELECT COUNT(*) FROM " + i_Summary() + u";";
  bool hasRow = false;
  const bool counted = conn.Prepare(count.c_str()) && conn.Step(hasRow) && hasRow;
  const int32_t first = conn.ColumnInt(1);
  conn.Finalize();
  if (!counted)
    return false;
  // A version 9 file holds its version row and 12 type rows: the new types become 13-15.
  if (!i_Register(conn, first, 17, u"PropInt") || !i_Register(conn, first + 1, 18, u"PropDouble") ||
      !i_Register(conn, first + 2, 19, u"PropText"))
    return false;
  if (!i_Create(conn, 17, u"PropInt") || !i_Create(conn, 18, u"PropDouble") || !i_Create(conn, 19, u"PropText"))
    return false;
  return i_Add(conn, u"TypeD", u"fOrder", u"INT DEFAULT 0 ;") && i_Add(conn, u"Map", u"fOrder", u"INT DEFAULT 0 ;") &&
         i_AddAll(conn, u"Map", {u"fMapLevel", u"fMapGSize", u"fMapWidth", u"fMapHeight"}, u"INT DEFAULT 0;");
}

bool UpgradeDB10To11(qorvSqlConn_C& conn)
{
  return i_Mark(conn, u"11") && i_Add(conn, u"CP", u"fName", u"TEXT;") &&
         i_AddAll(conn, u"POI", {u"fRealLong", u"fRealLati"}, u"DOUBLE DEFAULT 0 ;") &&
         i_AddAll(conn, u"WP", {u"fPosX", u"fPosY"}, u"INT DEFAULT 0 ;") &&
         i_Add(conn, u"Map", u"fMapGlobal", u"INT DEFAULT 0 ;") &&
         i_AddAll(conn, u"Map",
                  {u"fMapLBLong", u"fMapLBLati", u"fMapLULong", u"fMapLULati", u"fMapRULong", u"fMapRULati",
                   u"fMapRBLong", u"fMapRBLati"},
                  u"DOUBLE DEFAULT 0 ;");
}

bool UpgradeDB11To12(qorvSqlConn_C& conn)
{
  if (!i_Relayout(conn, u"WP", 8) || !i_Relayout(conn, u"Line", 9))
    return false;
  if (!i_Register(conn, 16, 20, u"VP") || !i_Register(conn, 17, 21, u"GPSLog") ||
      !i_Register(conn, 18, 22, u"VStyle") || !i_Register(conn, 19, 4, u"VSTag"))
    return false;
  if (!i_Create(conn, 20, u"VP") || !i_Create(conn, 21, u"GPSLog") || !i_Create(conn, 22, u"VStyle") ||
      !i_Create(conn, 4, u"VSTag"))
    return false;
  // Existing types get the user flag 9: they were all placemark types.
  return i_Add(conn, u"POI", u"fAltitude", u"DOUBLE DEFAULT 0 ;") &&
         i_Add(conn, u"TypeD", u"fUserFlag", u"INT DEFAULT 9 ;") &&
         i_Add(conn, u"TypeD", u"fVStyleID", u"INT DEFAULT 0 ;") &&
         i_Add(conn, u"ValD", u"fUserFlag", u"INT DEFAULT 0 ;") &&
         i_Add(conn, u"TagD", u"fDescription", u"VARCHAR(256) ;") && i_Add(conn, u"TagD", u"fUserText", u"TEXT ;") &&
         i_Add(conn, u"FileD", u"fDescription", u"VARCHAR(256) ;") &&
         i_Add(conn, u"FileD", u"fUserText", u"TEXT ;") && i_Mark(conn, u"12");
}
