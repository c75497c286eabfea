// qorvDBStore_C.h: the object store between the object database and its SQLite file: it
// creates a new file's schema or reads (and upgrades) an old one, loads every row into
// records (the track points and GPS log records when first asked for), writes single
// records back by id, keeps the summary table's id counters and runs the id queries.
// Project database layer; owned by qorvDB_C.
// Everything done to the file between two flushes is one SQLite transaction: nothing
// reaches the file before Flush or Close. An open that fails leaves the file as it was.
// When a transaction is lost (SQLite rolls a whole transaction back by itself on a full
// disk, or a commit fails), the next commit writes again, from memory, every record
// written since the last commit and every row issued since, so the file never keeps rows
// that lean on rows it never got.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "projdb/qorvObjAlloc_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvSqlConn_C.h"

class qorvDB_C;
class qorvObject_C;
class zqPtrList_C;
struct IntRect_S;
struct IntPoint_S;
struct GeoBounds_S;

// One type as the store knows it. Entry 0 stands for the summary table's version row.
struct qorvTypeInfo_S {
  uint8_t m_typeId = 0;
  uint8_t m_kind = 0;          // entry 0: the schema version
  uint32_t m_recordSize = 0;
  uint32_t m_rowsAtOpen = 0;   // fObjNo read at open: rows the table had then
  uint32_t m_freeAtOpen = 0;   // fObjFreeNo read at open (kept, not trusted)
  uint32_t m_rowsCommitted = 0; // ids issued at the last commit: the rows the file holds
  const char16_t* m_tableName = nullptr;  // interned in the owner's pool
  const qorvKindSpec_S* m_spec = nullptr;
  std::unique_ptr<qorvObjAlloc_C> m_alloc;  // null in entry 0
  std::u16string m_updateSql;
  std::u16string m_insertSql;
  std::u16string m_insertManySql;  // m_insertRows rows at once
  uint32_t m_insertRows = 1;
  std::u16string m_updateManySql;  // m_updateRows rows at once
  uint32_t m_updateRows = 1;
  std::u16string m_updateRangeSql;  // the same row over a range of ids
  bool m_summaryDirty = false;  // counters changed since the summary row was written
};

// A value bound into a query.
using qorvSqlArg_S = std::variant<int32_t, double, std::u16string>;

class qorvDBStore_C {
public:
  qorvDBStore_C() = default;
  ~qorvDBStore_C() { Close(); }
  qorvDBStore_C(const qorvDBStore_C&) = delete;
  qorvDBStore_C& operator=(const qorvDBStore_C&) = delete;

  // Opens the file at path (created when missing) for the owner with the type table and
  // loads every object (all but the tracks and maps deferred: qorvObjAlloc_C::Defer).
  // False on any failure; then nothing of this open reaches the file, and a file this
  // open created is removed again.
  bool Open(qorvDB_C* owner, const PrjTypeSpec_S* types, const char16_t* path);
  // Commits the open transaction, closes the file and frees every record.
  void Close();
  // Commits, then rewrites every summary row with full syncing. True when both worked.
  bool Flush();
  // Commits the open transaction (rows and the counters that count them) without the
  // summary rewrite or syncing; true when nothing was pending or the commit worked.
  // A commit another reader of the file holds up (SQLITE_BUSY) keeps the transaction
  // and what it wrote for the next try, where a save's commit would roll back.
  bool CommitChanges();
  // Writes all columns of the record's row (the row must exist).
  bool UpdateObject(qorvObject_C* record);
  // Inserts the row of an id issued since the open; refused for ids that had rows then.
  bool InsertObject(qorvObject_C* record);
  // The same for many records, in their order, several rows to a statement (bulk appends
  // spend most of their time in statement overhead otherwise). False at the first
  // refused or failed row; rows before it may be in (a savepoint takes them back).
  bool InsertObjects(qorvObject_C* const* records, std::size_t count);
  // Writes all columns of each record's row, as UpdateObject does, several rows to a
  // statement (an edit that deletes or re-creates a run of points writes hundreds). Each
  // record at most once; rows must exist. False at the first failed statement; rows before
  // it may be written (a savepoint takes them back).
  bool UpdateObjects(qorvObject_C* const* records, std::size_t count);
  // Writes only the int column that holds the word, from each record, leaving the rest of
  // each row as it is: for edits that change one field of many records whose rows are
  // otherwise current. The records are of one type; those with consecutive ids and the
  // same value go in one statement. False when the type has no such column, a record is
  // of another type or a statement fails.
  bool UpdateIntColumn(qorvObject_C* const* records, std::size_t count, int word);
  // Notes that the type's counters changed; its summary row is written before the next
  // commit, inside the same transaction as the rows it counts.
  bool WriteSummaryRow(uint8_t typeId);
  // A group of writes that lands whole or not at all inside the open transaction (an
  // SQLite savepoint; groups do not nest). The records and counters in memory are the
  // caller's to put back when the group does not land.
  bool BeginSavepoint();
  // keep: the group's writes stay in the transaction. Otherwise, and when keeping them
  // fails, they are rolled back. True when they stayed.
  bool EndSavepoint(bool keep);

  uint32_t TypeIndex(uint8_t typeId) const;
  const char16_t* TableName(uint8_t typeId) const;
  uint8_t KindOf(uint8_t typeId) const;
  qorvObjAlloc_C* AllocatorOf(uint8_t typeId) const;
  uint32_t GetTypeCount() const { return m_typeCount; }
  qorvSqlConn_C* GetConn() { return m_conn.get(); }

  // ---- Id queries (qorvDBStoreQuery.cpp); each appends live records to the list ----
  int32_t ListAll(zqPtrList_C& list, uint8_t typeId);
  int32_t ListByRelation(zqPtrList_C& list, uint8_t typeId, uint8_t typeA, uint32_t idA, uint8_t typeB,
                         uint32_t idB);
  int32_t QueryMaps(zqPtrList_C& list, uint8_t typeId, int globalFilter, int calFilter, const char16_t* name,
                    uint32_t parentId);
  int32_t QueryPOIs(zqPtrList_C& list, uint8_t typeId, const IntRect_S& box, const GeoBounds_S& area,
                    uint32_t mapId, const char16_t* name);
  int32_t QueryCtrlPoints(zqPtrList_C& list, uint8_t typeId, const IntRect_S& box, const GeoBounds_S& area,
                          uint32_t mapId, const char16_t* name);
  int32_t QueryVPs(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t poiId, uint32_t wpId,
                   const char16_t* name);
  int32_t QueryWayPoints(zqPtrList_C& list, uint8_t typeId, uint32_t lineId, uint32_t mapId,
                         const IntRect_S& box, const GeoBounds_S& area, const IntPoint_S& orderRange);
  int32_t QueryLines(zqPtrList_C& list, uint8_t typeId, uint32_t parentId, uint32_t vpId, bool groupsOnly,
                     uint32_t mapId, const char16_t* name);
  int32_t QueryProperties(zqPtrList_C& list, uint8_t propTypeId, uint8_t ownerTypeId, uint32_t ownerId);

private:
  bool i_Begin();
  // keepHeldUp: a commit another reader holds up keeps the transaction (CommitChanges).
  bool i_Commit(bool keepHeldUp = false);
  // The transaction's writes reach the file: the lost ones written again, the counters,
  // then the commit. False when any step failed.
  bool i_CommitNow();
  void i_NoteLost();
  void i_NoteCommitted();
  bool i_RewriteAll();
  void i_NoteUpdated(qorvObject_C* const* records, std::size_t count);
  void i_AbandonOpen(bool createdFile, const char16_t* path);
  bool i_ValidateTypeTable(const PrjTypeSpec_S* types);
  bool i_BuildTypeInfo(const PrjTypeSpec_S* types);
  bool i_CreateSchema();
  bool i_CreateTables();
  void i_CreateIndexes();
  bool i_ReadSummary();
  bool i_ReadTypeRows();
  bool i_LoadAll(bool isNew);
  bool i_CanDefer(const qorvTypeInfo_S& type);
  bool i_LoadDeferred(qorvTypeInfo_S& type);
  // deferred: the rows of a table whose load was deferred (their ids are issued already).
  bool i_LoadTable(qorvTypeInfo_S& type, bool deferred);
  void i_LoadRow(qorvObject_C* record, const qorvKindSpec_S& spec);
  void i_BindColumns(const qorvObject_C* record, const qorvKindSpec_S& spec, int firstIndex);
  // InsertObjects and UpdateObjects.
  bool i_WriteMany(qorvObject_C* const* records, std::size_t count, bool update);
  // One statement of rows (id, deleted flag, columns each), as the insert and update of many use.
  bool i_StepRows(const std::u16string& sql, const qorvTypeInfo_S& t, qorvObject_C* const* records, std::size_t rows);
  bool i_SameRow(const qorvObject_C& a, const qorvObject_C& b, const qorvKindSpec_S& spec) const;
  bool i_UpdateRange(const qorvTypeInfo_S& t, const qorvObject_C* head, uint32_t lastId);
  bool i_WriteSummaryNow(const qorvTypeInfo_S& type);
  bool i_WriteDirtySummaries();
  bool i_WriteAllSummaryRows();
  void i_SetError(const std::u16string& text);
  qorvTypeInfo_S* i_Type(uint8_t typeId);
  const qorvTypeInfo_S* i_Type(uint8_t typeId) const;
  // Query helpers (qorvDBStoreQuery.cpp).
  const qorvTypeInfo_S* i_QueryType(uint8_t typeId, uint8_t kind) const;
  int32_t i_RunIdQuery(zqPtrList_C& list, const qorvTypeInfo_S& type, const std::u16string& clause,
                       const std::vector<qorvSqlArg_S>& args);

  bool m_directIndex = false;
  bool m_inTransaction = false;
  // The writes of a transaction that never reached the file are still to be made again.
  bool m_lost = false;
  // The records whose rows were updated since the last commit (repeats allowed).
  std::vector<qorvObject_C*> m_updated;
  uint32_t m_typeCount = 0;
  qorvDB_C* m_owner = nullptr;
  std::vector<qorvTypeInfo_S> m_types;
  std::unique_ptr<qorvSqlConn_C> m_conn;
};
