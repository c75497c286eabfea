// qorvSqlConn_C.h: the program's only door to SQLite: one database file and at most one
// current statement, through SQLite's UTF-16 interface. Project database layer; used by
// the object store, its queries and the schema upgrade. A small phase machine keeps
// callers from binding before preparing, reading before stepping or preparing over an
// unstepped statement; every operation answers a bool and no error text is kept.
// Files are outside input: the connection runs SQLite in defensive mode with an untrusted
// schema, and column reads outside the row give 0 or null.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The changes a connection made to its file, in the order they happened: each statement
// that wrote (its text, once, and the values bound to it at that run). Only committed
// changes are in it; incomplete when the connection met something it could not follow or
// the log grew beyond kMaxBytes (the caller then copies the file instead).
struct qorvWriteLog_S {
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;
  std::vector<std::string> texts; // UTF-8, as SQLite keeps a statement's text
  std::string runs;               // per run: text index, value count, then each value
  bool complete = true;
  bool Empty() const { return runs.empty(); }
};

class qorvSqlConn_C {
public:
  enum : uint8_t { kClosed = 0, kOpen = 1, kOpenFailed = 2 };
  enum : uint8_t { kPhaseNone = 0, kPhasePrepared = 1, kPhaseStepping = 2, kPhaseFinalized = 3 };

  qorvSqlConn_C() = default;
  ~qorvSqlConn_C();
  qorvSqlConn_C(const qorvSqlConn_C&) = delete;
  qorvSqlConn_C& operator=(const qorvSqlConn_C&) = delete;

  // Sets SQLite up for the process, once (every Open does): its page cache, then the
  // page watch (qorvPageWatch_C) as the default VFS. True when the watch is in place.
  static bool PrepareSqlite();
  // Starts PrepareSqlite on a thread of its own, for a start-up that has other work to
  // do first (setting up the page cache touches all of its block). Any later call waits
  // for it; nothing else may call SQLite before PrepareSqlite.
  static void PrepareSqliteSoon();
  // Opens (creating when missing) the database file; the path is kept, not copied, and
  // must outlive the connection. isNew is true when no file was at the path. A connection
  // that holds a path is closed first. A new file is given the UTF-16le text encoding.
  // Runs "PRAGMA synchronous = OFF;" and "PRAGMA count_changes = 0;" (results ignored).
  bool Open(const char16_t* path, bool& isNew);
  // Finalizes every statement and closes the file; true also when nothing was open.
  bool Close();

  // Compiles a statement (phase 1). Refused while another statement is prepared and not
  // yet stepped; a statement that is stepping is finalized first.
  bool Prepare(const char16_t* sql);
  // The same, but the compiled statement is kept by its text and only reset by Finalize,
  // so the next PrepareCached of that text skips the compile.
  bool PrepareCached(const char16_t* sql);
  // One step; hasRow tells whether a row came. False on any error (the statement stays,
  // the caller still calls Finalize).
  bool Step(bool& hasRow);
  // Ends the current statement (finalized, or reset with its bindings cleared when cached).
  bool Finalize();

  // Parameters are 1-based and may be bound only in phase 1. BindText does not copy: the
  // text must stay unchanged until Finalize; a null text binds nothing (the parameter stays
  // NULL) and gives false. BindTextCopy lets SQLite keep its own copy.
  bool BindInt(int index, int32_t value);
  bool BindDouble(int index, double value);
  bool BindText(int index, const char16_t* text);
  bool BindTextCopy(int index, std::u16string_view text);
  bool BindBlob(int index, int32_t bytes, const void* data);

  // Columns are 1-based and readable only while stepping on a row; otherwise, and for an
  // index outside the row, they give 0, 0.0 or null. Texts stay valid until the next step
  // or Finalize. A NULL column reads as 0, 0.0 or a null text.
  int32_t ColumnInt(int index) const;
  double ColumnDouble(int index) const;
  const char16_t* ColumnText(int index) const;
  // The text with its length (empty for NULL; isNull tells the two apart).
  std::u16string_view ColumnTextView(int index, bool& isNull) const;
  const void* ColumnBlob(int index) const;
  // Number of columns of the current statement's rows; 0 when there is none.
  int ColumnCount() const;
  // Name of a result column of the current statement (any phase with a statement).
  const char16_t* ColumnName(int index) const;

  // Each runs one statement by prepare, step and finalize and gives its success.
  bool SetSynchronous(bool full);
  bool SetCountChangesOff();
  bool Transaction(bool begin);  // "BEGIN TRANSACTION;" / "COMMIT TRANSACTION;"
  bool Rollback();               // "ROLLBACK TRANSACTION;"
  // A transaction is open (SQLite is out of autocommit mode).
  bool InTransaction() const;
  bool Exec(const char16_t* sql);

  // ---- The write log ----
  // Kept from the next Open on: replaying it on a copy of the file as it was at that open
  // makes the copy hold what this file holds (rows, tables and indexes, in the same order),
  // at the cost of the changes rather than of the file.
  void KeepWriteLog(bool keep) { m_logKeep = keep; }
  bool HasCompleteWriteLog() const { return m_logKeep && m_log.complete && m_txRuns.empty(); }
  const qorvWriteLog_S& GetWriteLog() const { return m_log; }
  // The committed changes so far; the log starts again from here.
  qorvWriteLog_S TakeWriteLog();
  // Runs a log's statements on this connection in one transaction, synced to the disk;
  // false, with nothing changed, when any of them fails.
  bool ReplayWriteLog(const qorvWriteLog_S& log);

  bool IsOpen() const { return m_state == kOpen; }
  bool IsPrepared() const { return m_phase == kPhasePrepared; }
  bool IsStepping() const { return m_phase == kPhaseStepping; }
  uint8_t GetState() const { return m_state; }
  const char16_t* GetPath() const { return m_path; }
  // SQLite's message for the last failure, for logs and tests; the program shows none.
  std::u16string GetLastError() const;
  // A statement since the last Open or ForgetFullDisk failed because the disk was full
  // (SQLITE_FULL), so the caller can say that rather than a bare failure; kept through
  // later statements (a rollback after the failure succeeds).
  bool MetFullDisk() const { return m_metFullDisk; }
  // Starts MetFullDisk afresh: a caller about to change the database asks only about
  // its own statements.
  void ForgetFullDisk() { m_metFullDisk = false; }

private:
  bool i_SetPhase(uint8_t target);
  uint32_t i_LogTextIndex();
  void i_AppendRun();
  bool i_FindRecent(const char16_t* sql);
  void i_NoteBound(int index);
  void i_ClearWideBindings();
  bool i_Compile(const char16_t* sql, bool persistent, sqlite3_stmt** out);
  void i_ReleaseStmt();
  bool i_CanRead(int index) const;
  void i_ResetLog();
  void i_BindsForNewStatement();
  void i_NoteStep(bool ok);
  void i_NoteCommitted();
  static void i_OnRollback(void* self);

  // A value bound to the current statement, for the write log.
  struct i_Bound_S {
    uint8_t tag = 0; // 0 NULL, 1 integer, 2 double, 3 text, 4 blob
    int64_t integer = 0;
    double real = 0.0;
    std::string bytes; // a text's UTF-16 units or a blob's bytes
  };
  bool m_logKeep = false;
  qorvWriteLog_S m_log;
  std::unordered_map<std::string, uint32_t> m_logTextIndex;
  const sqlite3_stmt* m_lastLogStmt = nullptr;  // the statement m_lastLogText names
  uint32_t m_lastLogText = 0;
  std::string m_txRuns;                 // this transaction's runs, not committed yet
  // Each open savepoint's name and m_txRuns' length when it began.
  std::vector<std::pair<std::string, std::size_t>> m_savepoints;
  std::vector<i_Bound_S> m_bound;

  uint8_t m_state = kClosed;
  uint8_t m_phase = kPhaseNone;
  bool m_metFullDisk = false;
  const char16_t* m_path = nullptr;
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
  bool m_stmtCached = false;
  // Looked up by the text without copying it. The store's statements are long and differ
  // early (the table name), so the hash looks at the length and the first units only.
  struct i_TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const
    {
      return std::hash<std::u16string_view>{}(s.substr(0, 40)) ^ (s.size() * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_map<std::u16string, sqlite3_stmt*, i_TextHash, std::equal_to<>> m_cache;
  // The last few cached statements by the address of their text: the store passes the
  // same strings over and over, so a hit costs one comparison of the text's bytes.
  struct i_Recent_S {
    const char16_t* m_sql = nullptr;
    const std::u16string* m_key = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
  };
  i_Recent_S m_recent[8];
  uint32_t m_recentNext = 0;
  // Parameters bound since the cached statement was prepared (1 to 64): the others are
  // bound NULL before the step, so nothing lingers from the statement's last use.
  uint64_t m_boundMask = 0;
};
