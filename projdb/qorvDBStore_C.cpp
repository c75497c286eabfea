// qorvDBStore_C.cpp: opening, schema creation, summary reading, loading and write-back of
// the object store. Project database layer. The file is outside input: its counters only
// bound how far the load reads, storage grows with the rows actually read, and a row out
// of step with its id fails the open instead of being guessed at.
#include "projdb/qorvDBStore_C.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqUtf.h"
#include "projdb/qorvDBUpgrade_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvObject_C.h"

namespace
{

// Records hold a few hundred bytes at most; a larger size in a type table is a mistake.
constexpr uint32_t kMaxTypeRecordSize = 1u << 16;

// Table names are pasted into statements, so a type table may only use plain names.
bool i_IsPlainName(const char16_t* name)
{
  if (!name || !*name)
    return false;
  for (const char16_t* p = name; *p; ++p) {
    const char16_t c = *p;
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
      return false;
  }
  return true;
}

// A map position stored as a double reads back truncated toward zero; values no int can
// hold are clamped rather than converted (which would be undefined).
int32_t i_TruncToInt(double v)
{
  if (std::isnan(v))
    return 0;
  if (v >= 2147483647.0)
    return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0)
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::u16string i_UpdateSql(const std::u16string& table, const qorvKindSpec_S& spec)
{
  std::u16string sql = u"UPDATE " + table + u" SET fZero=?";
  for (int i = 0; i < spec.m_columnCount; ++i)
    sql.append(u", ").append(spec.m_columns[i].m_name).append(u"=?");
  sql.append(u" WHERE fID=? ;");
  return sql;
}

// A row past the summary's count (left by another program) is stale: the new object
// takes its place instead of failing on the unique fID forever.
std::u16string i_InsertSql(const std::u16string& table, const qorvKindSpec_S& spec)
{
  std::u16string sql = u"INSERT OR REPLACE INTO " + table + u" VALUES (?, ?";
  for (int i = 0; i < spec.m_columnCount; ++i)
    sql.append(u", ?");
  sql.append(u");");
  return sql;
}

// The connection keeps track of 64 parameters per statement.
constexpr uint32_t kMaxParams = 64;

std::u16string i_InsertManySql(const std::u16string& table, const qorvKindSpec_S& spec, uint32_t rows)
{
  std::u16string sql = u"INSERT OR REPLACE INTO " + table + u" VALUES ";
  for (uint32_t r = 0; r < rows; ++r) {
    sql.append(r == 0 ? u"(?, ?" : u", (?, ?");
    for (int i = 0; i < spec.m_columnCount; ++i)
      sql.append(u", ?");
    sql.append(u")");
  }
  sql.append(u";");
  return sql;
}

// Rows written from a list of values joined by id: each row keeps its place in the
// table, as with one UPDATE per row. Wider than an insert's statement: these go through
// the cleared-bindings path of the connection, and every parameter is bound each time.
constexpr uint32_t kMaxUpdateParams = 512;

std::u16string i_Digits(int n)
{
  const std::string d = std::to_string(n);
  return std::u16string(d.begin(), d.end());
}

std::u16string i_UpdateManySql(const std::u16string& table, const qorvKindSpec_S& spec, uint32_t rows)
{
  std::u16string sql = u"UPDATE " + table + u" SET fZero=v.column2";
  for (int i = 0; i < spec.m_columnCount; ++i)
    sql.append(u", ").append(spec.m_columns[i].m_name).append(u"=v.column").append(i_Digits(i + 3));
  sql.append(u" FROM (VALUES ");
  for (uint32_t r = 0; r < rows; ++r) {
    sql.append(r == 0 ? u"(?, ?" : u", (?, ?");
    for (int i = 0; i < spec.m_columnCount; ++i)
      sql.append(u", ?");
    sql.append(u")");
  }
  sql.append(u") AS v WHERE ").append(table).append(u".fID=v.column1 ;");
  return sql;
}

} // namespace

bool qorvDBStore_C::Open(qorvDB_C* owner, const PrjTypeSpec_S* types, const char16_t* path)
{
  Close();
  m_directIndex = true;
  m_inTransaction = false;
  m_lost = false;
  m_updated.clear();
  m_owner = owner;
  if (!owner || !types)
    return false;
  bool isNew = false;
  if (path) {
    m_conn = std::make_unique<qorvSqlConn_C>();
    // The project manager saves the working copy by replaying its changes on the saved file.
    m_conn->KeepWriteLog(true);
    if (!m_conn->Open(path, isNew)) {
      m_conn.reset();
      return false;
    }
  }
  i_Begin();
  bool ok = i_ValidateTypeTable(types) && i_BuildTypeInfo(types) && m_conn;
  ok = ok && (isNew ? i_CreateSchema() : i_ReadSummary());
  if (ok)
    i_CreateIndexes();
  ok = ok && i_LoadAll(isNew);
  if (!ok)
    i_AbandonOpen(isNew, path);
  return ok;
}

void qorvDBStore_C::i_AbandonOpen(bool createdFile, const char16_t* path)
{
  if (!m_conn)
    return;
  if (m_inTransaction)
    m_conn->Rollback();
  m_inTransaction = false;
  for (qorvTypeInfo_S& t : m_types)
    t.m_summaryDirty = false;
  if (createdFile) {
    // Nothing of the new schema was committed; leave no empty file behind that would
    // fail every later open.
    m_conn->Close();
    m_conn.reset();
    const std::filesystem::path file(SysUtf16ToUtf8(path));
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(file.string() + "-journal", ec);
  }
}

void qorvDBStore_C::Close()
{
  if (m_conn) {
    i_Commit();
    m_conn->Close();
    m_conn.reset();
  }
  for (qorvTypeInfo_S& t : m_types) {
    if (t.m_alloc)
      t.m_alloc->Destroy();
  }
  m_types.clear();
  m_typeCount = 0;
  m_directIndex = false;
  m_inTransaction = false;
  m_lost = false;
  m_updated.clear();
}

bool qorvDBStore_C::i_Begin()
{
  // A statement that failed for a full disk (or an I/O error) can make SQLite roll the
  // whole transaction back and go on in autocommit mode: every write since the last
  // commit is gone from the file, and the next writes would each commit alone.
  if (m_conn && m_inTransaction && !m_conn->InTransaction()) {
    m_inTransaction = false;
    i_NoteLost();
  }
  if (m_conn && !m_inTransaction && m_conn->Transaction(true))
    m_inTransaction = true;
  return m_inTransaction;
}

void qorvDBStore_C::i_NoteLost()
{
  m_lost = true;
  for (qorvTypeInfo_S& t : m_types)
    t.m_summaryDirty = t.m_alloc != nullptr;
}

void qorvDBStore_C::i_NoteCommitted()
{
  m_updated.clear();
  for (qorvTypeInfo_S& t : m_types)
    t.m_rowsCommitted = t.m_alloc ? t.m_alloc->GetIssued() : 0;
}

bool qorvDBStore_C::i_CommitNow()
{
  if (!i_Begin())
    return false;
  if (m_lost && !i_RewriteAll())
    return false;
  // The transaction holds every write again; losing it again notes the loss anew.
  m_lost = false;
  // Rows and the counters that count them reach the file together or not at all: a file
  // whose counters disagree with its tables would not open again.
  if (!i_WriteDirtySummaries() || !m_conn->Transaction(false))
    return false;
  m_inTransaction = false;
  i_NoteCommitted();
  return true;
}

bool qorvDBStore_C::i_Commit(bool keepHeldUp)
{
  if (!m_inTransaction && !m_lost)
    return true;
  if (i_CommitNow())
    return true;
  // A commit another reader holds up (SQLITE_BUSY) may keep the transaction for the next
  // try; otherwise its writes are gone from the file, and the next commit makes them again.
  if (keepHeldUp && m_conn->InTransaction())
    return false;
  if (m_conn->InTransaction())
    m_conn->Rollback();
  m_inTransaction = false;
  i_NoteLost();
  return false;
}

bool qorvDBStore_C::CommitChanges()
{
  return i_Commit(true);
}

// Noted before the rows are written: a transaction lost later writes them again.
void qorvDBStore_C::i_NoteUpdated(qorvObject_C* const* records, std::size_t count)
{
  for (std::size_t i = 0; i < count; ++i) {
    if (records[i])
      m_updated.push_back(records[i]);
  }
}

// Writes rows again from memory after a transaction was lost: those updated since the
// last commit, and every id issued since it afresh (the rows this transaction inserted
// since the loss go first, so a second try is no conflict). The records updated again
// are noted again (UpdateObjects), so a rewrite that fails keeps them for the next try.
bool qorvDBStore_C::i_RewriteAll()
{
  std::vector<qorvObject_C*> updated;
  updated.swap(m_updated);
  std::sort(updated.begin(), updated.end());
  updated.erase(std::unique(updated.begin(), updated.end()), updated.end());
  std::vector<qorvObject_C*> kept;
  for (qorvObject_C* rec : updated) {
    const qorvTypeInfo_S* t = i_Type(rec->GetTypeId());
    // A record taken back since (Unissue) is no longer its id's record.
    if (t && t->m_alloc && rec->GetId() <= t->m_rowsCommitted && t->m_alloc->Find(rec->GetId()) == rec)
      kept.push_back(rec);
  }
  if (!UpdateObjects(kept.data(), kept.size()))
    return false;
  for (qorvTypeInfo_S& t : m_types) {
    if (!t.m_alloc || !t.m_spec)
      continue;
    const std::u16string drop = u"DELETE FROM " + std::u16string(t.m_tableName) + u" WHERE fID > ? ;";
    bool hasRow = false;
    const bool dropped = m_conn->Prepare(drop.c_str()) &&
                         m_conn->BindInt(1, static_cast<int32_t>(t.m_rowsCommitted)) && m_conn->Step(hasRow);
    m_conn->Finalize();
    if (!dropped)
      return false;
    std::vector<qorvObject_C*> fresh;
    for (uint32_t id = t.m_rowsCommitted + 1; id <= t.m_alloc->GetIssued(); ++id) {
      if (qorvObject_C* rec = t.m_alloc->Find(id))
        fresh.push_back(rec);
    }
    if (!InsertObjects(fresh.data(), fresh.size()))
      return false;
  }
  return true;
}

bool qorvDBStore_C::Flush()
{
  if (!m_conn)
    return false;
  // Counters are rewritten only over a committed state they describe.
  if (!i_Commit())
    return false;
  m_conn->SetSynchronous(true);
  const bool rewritten = i_WriteAllSummaryRows();
  m_conn->SetSynchronous(false);
  return rewritten;
}

bool qorvDBStore_C::i_ValidateTypeTable(const PrjTypeSpec_S* types)
{
  uint32_t n = 0;
  for (const PrjTypeSpec_S* t = types; t->m_typeId != 0; ++t) {
    ++n;
    if (n > 254)
      return false;
    if (t->m_typeId != n)
      m_directIndex = false;
    // Every entry must name a table kind we can lay out, in a record big enough for it.
    const uint32_t need = qorvRecordSize(t->m_kind);
    if (need == 0 || t->m_recordSize < need || t->m_recordSize > kMaxTypeRecordSize ||
        !i_IsPlainName(t->m_tableName))
      return false;
  }
  m_typeCount = n;
  return true;
}

bool qorvDBStore_C::i_BuildTypeInfo(const PrjTypeSpec_S* types)
{
  if (m_typeCount == 0)
    return false;
  m_types.clear();
  m_types.resize(m_typeCount + 1);
  m_types[0].m_kind = kDBSchemaVersion;
  for (uint32_t i = 1; i <= m_typeCount; ++i) {
    const PrjTypeSpec_S& src = types[i - 1];
    qorvTypeInfo_S& t = m_types[i];
    t.m_typeId = src.m_typeId;
    t.m_kind = src.m_kind;
    t.m_recordSize = src.m_recordSize;
    t.m_tableName = m_owner->InternString(src.m_tableName);
    t.m_spec = qorvKindSpecOf(src.m_kind);
    t.m_alloc = std::make_unique<qorvObjAlloc_C>();
    t.m_alloc->Init(m_owner->GetSlot(), t.m_typeId, t.m_kind, t.m_recordSize);
    t.m_updateSql = i_UpdateSql(t.m_tableName, *t.m_spec);
    t.m_insertSql = i_InsertSql(t.m_tableName, *t.m_spec);
    t.m_insertRows = std::max<uint32_t>(1, kMaxParams / (2u + t.m_spec->m_columnCount));
    t.m_insertManySql = i_InsertManySql(t.m_tableName, *t.m_spec, t.m_insertRows);
    t.m_updateRows = std::max<uint32_t>(1, kMaxUpdateParams / (2u + t.m_spec->m_columnCount));
    t.m_updateManySql = i_UpdateManySql(t.m_tableName, *t.m_spec, t.m_updateRows);
    t.m_updateRangeSql = t.m_updateSql.substr(0, t.m_updateSql.rfind(u"fID=?")) + u"fID BETWEEN ? AND ? ;";
  }
  return true;
}

void qorvDBStore_C::i_SetError(const std::u16string& text)
{
  if (m_owner)
    m_owner->i_SetErrorText(text);
}

bool qorvDBStore_C::i_CreateSchema()
{
  const std::u16string create = qorvCreateSummarySql();
  bool hasRow = false;
  if (!m_conn->Prepare(create.c_str())) {
    i_SetError(u"insert data to summary table failed.");
    return false;
  }
  const bool created = m_conn->Step(hasRow);
  m_conn->Finalize();
  if (!created) {
    zqStrW_C msg;
    msg.Format(u"create table %s failed.", m_conn->GetPath());
    i_SetError(msg.Std());
    return false;
  }
  const std::u16string insert = std::u16string(u"INSERT INTO ") + kSummaryTable + u" VALUES(?, ?, ?, ?, ?);";
  for (uint32_t i = 0; i <= m_typeCount; ++i) {
    const qorvTypeInfo_S& t = m_types[i];
    bool ok = m_conn->Prepare(insert.c_str());
    if (ok) {
      m_conn->BindInt(1, t.m_typeId);
      m_conn->BindInt(2, t.m_kind);
      m_conn->BindInt(3, 0);
      m_conn->BindInt(4, 0);
      m_conn->BindText(5, t.m_tableName);  // entry 0 has none: NULL
      ok = m_conn->Step(hasRow);
    }
    m_conn->Finalize();
    if (!ok) {
      i_SetError(u"insert data to summary table failed.");
      return false;
    }
  }
  return i_CreateTables();
}

bool qorvDBStore_C::i_CreateTables()
{
  for (uint32_t i = 1; i <= m_typeCount; ++i) {
    const std::u16string sql = qorvCreateTableSql(m_types[i].m_kind, m_types[i].m_tableName);
    if (sql.empty() || !m_conn->Exec(sql.c_str()))
      return false;
  }
  return true;
}

// Older files gain the indexes on their first open, inside the open's transaction. A file
// that cannot take them (opened read-only) still opens: its lookups only read more rows.
void qorvDBStore_C::i_CreateIndexes()
{
  for (uint32_t i = 1; i <= m_typeCount; ++i) {
    const std::u16string sql = qorvCreateIndexSql(m_types[i].m_kind, m_types[i].m_tableName);
    if (!sql.empty())
      m_conn->Exec(sql.c_str());
  }
}

bool qorvDBStore_C::i_ReadSummary()
{
  const std::u16string select = std::u16string(u"SELECT * FROM ") + kSummaryTable;
  bool hasRow = false;
  if (!m_conn->Prepare(select.c_str()) || !m_conn->Step(hasRow)) {
    m_conn->Finalize();
    return false;
  }
  int32_t version = m_conn->ColumnInt(2);
  if (version == 0)
    version = 9;
  // Compared unsigned: a negative mark counts as newer and is read like version 12.
  if (static_cast<uint32_t>(version) < static_cast<uint32_t>(kDBSchemaVersion)) {
    m_conn->Finalize();
    qorvDBUpgrade_C upgrade(*m_conn);
    if (!upgrade.Upgrade(version))
      return false;
    if (!m_conn->Prepare(select.c_str()) || !m_conn->Step(hasRow)) {
      m_conn->Finalize();
      return false;
    }
  }
  const bool ok = hasRow && i_ReadTypeRows();
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::i_ReadTypeRows()
{
  for (uint32_t i = 1; i <= m_typeCount; ++i) {
    bool hasRow = false;
    if (!m_conn->Step(hasRow) || !hasRow)
      return false;
    qorvTypeInfo_S& t = m_types[i];
    const auto typeId = static_cast<uint8_t>(m_conn->ColumnInt(1));
    const auto kind = static_cast<uint8_t>(m_conn->ColumnInt(2));
    bool isNull = false;
    const std::u16string_view name = m_conn->ColumnTextView(5, isNull);
    if (isNull || typeId != t.m_typeId || kind != t.m_kind || m_owner->InternView(name) != t.m_tableName)
      return false;
    t.m_rowsAtOpen = static_cast<uint32_t>(m_conn->ColumnInt(3));
    t.m_rowsCommitted = t.m_rowsAtOpen;
    t.m_freeAtOpen = static_cast<uint32_t>(m_conn->ColumnInt(4));
  }
  return true;
}

bool qorvDBStore_C::i_LoadAll(bool isNew)
{
  for (uint32_t i = 1; i <= m_typeCount; ++i) {
    qorvTypeInfo_S& t = m_types[i];
    if (!t.m_alloc->Start(isNew ? 0 : t.m_rowsAtOpen))
      return false;
    if (isNew)
      continue;
    if (i_CanDefer(t)) {
      qorvTypeInfo_S* type = &t;
      if (!t.m_alloc->Defer(t.m_rowsAtOpen, [this, type] { return i_LoadDeferred(*type); }))
        return false;
    } else if (!i_LoadTable(t, false)) {
      return false;
    }
  }
  return true;
}

// Most opens never look at most rows (a download only adds tracks): a table's rows are read
// when one of its records is first asked for. Only the tracks and the maps are read at open
// (the project walks them as it opens), and only a table whose summary counts no deleted
// row (the free chain is built at load) and whose k-th row holds id k, as the load checks
// row by row: a damaged table still fails the open. The track points and their GPS log
// records, most of a project's rows, are checked on their last row only.
bool qorvDBStore_C::i_CanDefer(const qorvTypeInfo_S& type)
{
  constexpr uint8_t kKindWayPoint = 8, kKindLine = 9, kKindMap = 16, kKindGPSLog = 21;
  if (type.m_kind == kKindLine || type.m_kind == kKindMap || type.m_rowsAtOpen == 0 || type.m_freeAtOpen != 0)
    return false;
  const std::u16string table(type.m_tableName);
  const std::u16string last = u"SELECT fID FROM " + table + u" ORDER BY rowid DESC LIMIT 1 ;";
  bool hasRow = false;
  bool ok = m_conn->Prepare(last.c_str()) && m_conn->Step(hasRow) && hasRow &&
            static_cast<uint32_t>(m_conn->ColumnInt(1)) == type.m_rowsAtOpen;
  m_conn->Finalize();
  if (!ok || type.m_kind == kKindWayPoint || type.m_kind == kKindGPSLog)
    return ok;
  // As many rows as the count, each id its rowid, the last one the count: the rows hold
  // 1, 2, 3 ... in order.
  const std::u16string order = u"SELECT count(*), total(fID <> rowid) FROM " + table + u" ;";
  ok = m_conn->Prepare(order.c_str()) && m_conn->Step(hasRow) && hasRow &&
       static_cast<uint32_t>(m_conn->ColumnInt(1)) == type.m_rowsAtOpen && m_conn->ColumnDouble(2) == 0.0;
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::i_LoadDeferred(qorvTypeInfo_S& type)
{
  if (m_conn && i_LoadTable(type, true)) {
    m_owner->i_NoteDeferredLoaded(type.m_typeId);
    return true;
  }
  // The file changed under the open project or is damaged: the rows not read stay
  // without records, as rows that are not there.
  i_SetError(u"cannot read the rows of " + std::u16string(type.m_tableName));
  return false;
}

bool qorvDBStore_C::i_LoadTable(qorvTypeInfo_S& type, bool deferred)
{
  const std::u16string select = u"SELECT * FROM " + std::u16string(type.m_tableName) + u" ;";
  if (!m_conn->Prepare(select.c_str()))
    return false;
  bool ok = true;
  for (uint32_t k = 1; ok && k <= type.m_rowsAtOpen; ++k) {
    bool hasRow = false;
    // The k-th row must hold id k: rows are only ever appended, never removed.
    ok = m_conn->Step(hasRow) && hasRow && static_cast<uint32_t>(m_conn->ColumnInt(1)) == k;
    if (!ok)
      break;
    const bool deleted = m_conn->ColumnInt(2) != 0;
    qorvObject_C* rec = deferred ? type.m_alloc->PlaceDeferred(k, deleted) : type.m_alloc->Place(k, deleted);
    ok = rec != nullptr;
    if (ok)
      i_LoadRow(rec, *type.m_spec);
  }
  m_conn->Finalize();
  return ok;
}

void qorvDBStore_C::i_LoadRow(qorvObject_C* rec, const qorvKindSpec_S& spec)
{
  for (int c = 0; c < spec.m_columnCount; ++c) {
    const qorvColumn_S& col = spec.m_columns[c];
    const int index = c + 3;
    switch (col.m_field) {
    case qorvFieldType_E::kInt:
      if (col.m_sql == qorvFieldType_E::kDouble)
        rec->i_PutColumnInt(col, i_TruncToInt(m_conn->ColumnDouble(index)));
      else
        rec->i_PutColumnInt(col, m_conn->ColumnInt(index));
      break;
    case qorvFieldType_E::kDouble:
      rec->i_PutDouble(col.m_word, m_conn->ColumnDouble(index));
      break;
    case qorvFieldType_E::kText: {
      bool isNull = false;
      const std::u16string_view text = m_conn->ColumnTextView(index, isNull);
      rec->i_PutText(col.m_word, isNull ? nullptr : m_owner->InternView(text));
      break;
    }
    }
  }
}

void qorvDBStore_C::i_BindColumns(const qorvObject_C* rec, const qorvKindSpec_S& spec, int firstIndex)
{
  for (int c = 0; c < spec.m_columnCount; ++c) {
    const qorvColumn_S& col = spec.m_columns[c];
    const int index = firstIndex + c;
    switch (col.m_field) {
    case qorvFieldType_E::kInt:
      if (col.m_sql == qorvFieldType_E::kDouble)
        m_conn->BindDouble(index, rec->GetColumnInt(col));
      else
        m_conn->BindInt(index, rec->GetColumnInt(col));
      break;
    case qorvFieldType_E::kDouble:
      m_conn->BindDouble(index, rec->GetDouble(col.m_word));
      break;
    case qorvFieldType_E::kText:
      m_conn->BindText(index, rec->GetText(col.m_word));  // null stays NULL
      break;
    }
  }
}

bool qorvDBStore_C::UpdateObject(qorvObject_C* rec)
{
  const qorvTypeInfo_S* t = rec ? i_Type(rec->GetTypeId()) : nullptr;
  if (!t || !t->m_spec || !m_conn)
    return false;
  i_Begin();
  if (!m_conn->PrepareCached(t->m_updateSql.c_str()))
    return false;
  m_updated.push_back(rec);
  m_conn->BindInt(1, rec->IsDeleted() ? 1 : 0);
  i_BindColumns(rec, *t->m_spec, 2);
  m_conn->BindInt(2 + t->m_spec->m_columnCount, static_cast<int32_t>(rec->GetId()));
  bool hasRow = false;
  const bool ok = m_conn->Step(hasRow);
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::InsertObject(qorvObject_C* rec)
{
  const qorvTypeInfo_S* t = rec ? i_Type(rec->GetTypeId()) : nullptr;
  if (!t || !t->m_spec || !m_conn || rec->GetId() <= t->m_rowsAtOpen)
    return false;
  i_Begin();
  if (!m_conn->PrepareCached(t->m_insertSql.c_str()))
    return false;
  m_conn->BindInt(1, static_cast<int32_t>(rec->GetId()));
  m_conn->BindInt(2, rec->IsDeleted() ? 1 : 0);
  i_BindColumns(rec, *t->m_spec, 3);
  bool hasRow = false;
  const bool ok = m_conn->Step(hasRow);
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::InsertObjects(qorvObject_C* const* records, std::size_t count)
{
  return i_WriteMany(records, count, false);
}

bool qorvDBStore_C::UpdateObjects(qorvObject_C* const* records, std::size_t count)
{
  return i_WriteMany(records, count, true);
}

bool qorvDBStore_C::i_WriteMany(qorvObject_C* const* records, std::size_t count, bool update)
{
  if (!m_conn || (count > 0 && !records))
    return count == 0;
  if (update)
    i_NoteUpdated(records, count);
  std::size_t done = 0;
  while (done < count) {
    const qorvObject_C* head = records[done];
    const qorvTypeInfo_S* t = head ? i_Type(head->GetTypeId()) : nullptr;
    // Updates: consecutive ids whose rows read the same (deleted points, say) go as one range.
    std::size_t same = 1;
    while (update && t && t->m_spec && done + same < count && records[done + same] &&
           records[done + same]->GetId() == records[done + same - 1]->GetId() + 1 &&
           i_SameRow(*head, *records[done + same], *t->m_spec))
      ++same;
    if (same >= 2) {
      if (!i_UpdateRange(*t, head, records[done + same - 1]->GetId()))
        return false;
      done += same;
      continue;
    }
    std::size_t rows = t && t->m_spec ? (update ? t->m_updateRows : t->m_insertRows) : 1;
    for (std::size_t k = 0; k < rows && rows > 1; ++k) {
      const qorvObject_C* r = done + k < count ? records[done + k] : nullptr;
      if (!r || r->GetTypeId() != head->GetTypeId() || (!update && r->GetId() <= t->m_rowsAtOpen))
        rows = 1;  // a short or mixed tail goes row by row (and a refused row fails there)
    }
    if (rows == 1) {
      if (!(update ? UpdateObject(records[done]) : InsertObject(records[done])))
        return false;
      ++done;
      continue;
    }
    if (!i_StepRows(update ? t->m_updateManySql : t->m_insertManySql, *t, records + done, rows))
      return false;
    done += rows;
  }
  return true;
}

bool qorvDBStore_C::i_StepRows(const std::u16string& sql, const qorvTypeInfo_S& t, qorvObject_C* const* records,
                               std::size_t rows)
{
  i_Begin();
  if (!m_conn->PrepareCached(sql.c_str()))
    return false;
  int index = 1;
  for (std::size_t k = 0; k < rows; ++k) {
    const qorvObject_C* r = records[k];
    m_conn->BindInt(index, static_cast<int32_t>(r->GetId()));
    m_conn->BindInt(index + 1, r->IsDeleted() ? 1 : 0);
    i_BindColumns(r, *t.m_spec, index + 2);
    index += 2 + t.m_spec->m_columnCount;
  }
  bool hasRow = false;
  const bool ok = m_conn->Step(hasRow);
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::i_SameRow(const qorvObject_C& a, const qorvObject_C& b, const qorvKindSpec_S& spec) const
{
  if (a.GetTypeId() != b.GetTypeId() || a.IsDeleted() != b.IsDeleted())
    return false;
  for (int c = 0; c < spec.m_columnCount; ++c) {
    const qorvColumn_S& col = spec.m_columns[c];
    switch (col.m_field) {
    case qorvFieldType_E::kInt:
      if (a.GetColumnInt(col) != b.GetColumnInt(col))
        return false;
      break;
    case qorvFieldType_E::kDouble: {
      const double x = a.GetDouble(col.m_word), y = b.GetDouble(col.m_word);
      if (std::memcmp(&x, &y, sizeof x) != 0)
        return false;
      break;
    }
    case qorvFieldType_E::kText:
      // Interned texts: the same pointer is the same text (equal texts elsewhere only
      // miss the range).
      if (a.GetText(col.m_word) != b.GetText(col.m_word))
        return false;
      break;
    }
  }
  return true;
}

bool qorvDBStore_C::i_UpdateRange(const qorvTypeInfo_S& t, const qorvObject_C* head, uint32_t lastId)
{
  i_Begin();
  if (!m_conn->PrepareCached(t.m_updateRangeSql.c_str()))
    return false;
  m_conn->BindInt(1, head->IsDeleted() ? 1 : 0);
  i_BindColumns(head, *t.m_spec, 2);
  m_conn->BindInt(2 + t.m_spec->m_columnCount, static_cast<int32_t>(head->GetId()));
  m_conn->BindInt(3 + t.m_spec->m_columnCount, static_cast<int32_t>(lastId));
  bool hasRow = false;
  const bool ok = m_conn->Step(hasRow);
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::UpdateIntColumn(qorvObject_C* const* records, std::size_t count, int word)
{
  if (count == 0)
    return true;
  const qorvTypeInfo_S* t = m_conn && records && records[0] ? i_Type(records[0]->GetTypeId()) : nullptr;
  const qorvColumn_S* col = nullptr;
  for (int c = 0; t && t->m_spec && c < t->m_spec->m_columnCount && !col; ++c) {
    const qorvColumn_S& k = t->m_spec->m_columns[c];
    if (k.m_word == word && k.m_field == qorvFieldType_E::kInt)
      col = &k;
  }
  if (!col)
    return false;
  i_NoteUpdated(records, count);
  const std::u16string sql =
      u"UPDATE " + std::u16string(t->m_tableName) + u" SET " + col->m_name + u"=? WHERE fID BETWEEN ? AND ? ;";
  for (std::size_t done = 0, end = 0; done < count; done = end) {
    const qorvObject_C* head = records[done];
    if (!head || head->GetTypeId() != t->m_typeId)
      return false;
    // The run: consecutive ids holding the same value.
    const int32_t value = head->GetColumnInt(*col);
    end = done + 1;
    while (end < count && records[end] && records[end]->GetTypeId() == t->m_typeId &&
           records[end]->GetId() == records[end - 1]->GetId() + 1 && records[end]->GetColumnInt(*col) == value)
      ++end;
    i_Begin();
    if (!m_conn->PrepareCached(sql.c_str()))
      return false;
    if (col->m_sql == qorvFieldType_E::kDouble)
      m_conn->BindDouble(1, value);
    else
      m_conn->BindInt(1, value);
    m_conn->BindInt(2, static_cast<int32_t>(head->GetId()));
    m_conn->BindInt(3, static_cast<int32_t>(records[end - 1]->GetId()));
    bool hasRow = false;
    const bool ok = m_conn->Step(hasRow);
    m_conn->Finalize();
    if (!ok)
      return false;
  }
  return true;
}

bool qorvDBStore_C::WriteSummaryRow(uint8_t typeId)
{
  qorvTypeInfo_S* t = i_Type(typeId);
  if (!t || !m_conn)
    return false;
  i_Begin();
  t->m_summaryDirty = true;
  return true;
}

bool qorvDBStore_C::BeginSavepoint()
{
  // Outside a transaction a savepoint would open one that its release commits.
  return m_conn && i_Begin() && m_conn->Exec(u"SAVEPOINT qorv_group;");
}

bool qorvDBStore_C::EndSavepoint(bool keep)
{
  if (!m_conn)
    return false;
  if (keep && m_conn->Exec(u"RELEASE qorv_group;"))
    return true;
  m_conn->Exec(u"ROLLBACK TO qorv_group;");
  m_conn->Exec(u"RELEASE qorv_group;");
  return false;
}

bool qorvDBStore_C::i_WriteSummaryNow(const qorvTypeInfo_S& t)
{
  const std::u16string sql = std::u16string(u"UPDATE ") + kSummaryTable + u" SET fObjNo=?, fObjFreeNo=? WHERE fUserType=? ;";
  if (!m_conn->PrepareCached(sql.c_str()))
    return false;
  m_conn->BindInt(1, t.m_alloc ? static_cast<int32_t>(t.m_alloc->GetIssued()) : 0);
  m_conn->BindInt(2, t.m_alloc ? static_cast<int32_t>(t.m_alloc->GetFreeCount()) : 0);
  m_conn->BindInt(3, t.m_typeId);
  bool hasRow = false;
  const bool ok = m_conn->Step(hasRow);
  m_conn->Finalize();
  return ok;
}

bool qorvDBStore_C::i_WriteDirtySummaries()
{
  bool ok = true;
  for (qorvTypeInfo_S& t : m_types) {
    if (!t.m_summaryDirty)
      continue;
    if (i_WriteSummaryNow(t)) {
      t.m_summaryDirty = false;
    } else if (ok) {
      zqStrW_C msg;
      msg.Format(u"update row data(%s) to summary table failed.", t.m_tableName);
      i_SetError(msg.Std());
      ok = false;
    }
  }
  return ok;
}

bool qorvDBStore_C::i_WriteAllSummaryRows()
{
  for (qorvTypeInfo_S& t : m_types) {
    if (!i_WriteSummaryNow(t)) {
      i_SetError(u"update data to summary table failed.");
      return false;
    }
    t.m_summaryDirty = false;
  }
  return true;
}

uint32_t qorvDBStore_C::TypeIndex(uint8_t typeId) const
{
  if (m_directIndex)
    return typeId <= m_typeCount ? typeId : 0;
  for (uint32_t i = 0; i <= m_typeCount && i < m_types.size(); ++i) {
    if (m_types[i].m_typeId == typeId)
      return i;
  }
  return 0;
}

qorvTypeInfo_S* qorvDBStore_C::i_Type(uint8_t typeId)
{
  const uint32_t i = TypeIndex(typeId);
  return i != 0 && i < m_types.size() ? &m_types[i] : nullptr;
}

const qorvTypeInfo_S* qorvDBStore_C::i_Type(uint8_t typeId) const
{
  const uint32_t i = TypeIndex(typeId);
  return i != 0 && i < m_types.size() ? &m_types[i] : nullptr;
}

const char16_t* qorvDBStore_C::TableName(uint8_t typeId) const
{
  const qorvTypeInfo_S* t = i_Type(typeId);
  return t ? t->m_tableName : nullptr;
}

uint8_t qorvDBStore_C::KindOf(uint8_t typeId) const
{
  const uint32_t i = TypeIndex(typeId);
  return i < m_types.size() ? m_types[i].m_kind : 0;
}

qorvObjAlloc_C* qorvDBStore_C::AllocatorOf(uint8_t typeId) const
{
  const qorvTypeInfo_S* t = i_Type(typeId);
  return t ? t->m_alloc.get() : nullptr;
}
