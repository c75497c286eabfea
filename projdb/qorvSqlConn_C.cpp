// qorvSqlConn_C.cpp: the SQLite connection and its statement phases. Project database
// layer. SQLite is called through its UTF-16 interface for every statement and text; the
// file's path is converted to UTF-8 at the open, as every path at the system boundary.
#include "projdb/qorvSqlConn_C.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <system_error>

#include <sqlite3.h>
#include <sys/mman.h>

#include "base/zqSys/zqUtf.h"
#include "projdb/qorvPageWatch_C.h"

namespace
{

// SQLite's page cache for the process, in one block with huge pages: a download's save
// fills two caches (the working copy's and the saved file's) of project pages, and page
// by page from the heap that costs a page fault per page. Pages beyond the block, or
// larger than a project file's, come from the heap as before. Set once, before SQLite
// starts; when it has started already nothing changes.
void i_ConfigurePageCache()
{
  static const bool configured = [] {
    int header = 0;
    if (sqlite3_config(SQLITE_CONFIG_PCACHE_HDRSZ, &header) != SQLITE_OK)
      return false;
    constexpr int kPageBytes = 4096; // project files' page size
    constexpr int kSlots = 1024;     // two connections' default caches
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const int slot = (kPageBytes + header + 7) & ~7;
    const std::size_t bytes = (std::size_t(slot) * kSlots + kHuge - 1) & ~(kHuge - 1);
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
      return false;
    madvise(block, bytes, MADV_HUGEPAGE);
    // SQLite uses the block until the process ends.
    if (sqlite3_config(SQLITE_CONFIG_PAGECACHE, block, slot, static_cast<int>(bytes / slot)) == SQLITE_OK)
      return true;
    munmap(block, bytes);
    return false;
  }();
  (void)configured;
}

// Asks for huge pages in the whole 2 MiB pages of a large buffer: writing a download's
// log then takes a few page faults instead of thousands. Only a hint.
void i_AdviseHugePages(char* data, std::size_t bytes)
{
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kHuge - 1);
  if (end > begin)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

// Statements kept compiled by PrepareCached; beyond this many texts, statements are
// compiled each time (the store uses about three per type).
constexpr std::size_t kMaxCached = 96;

int i_Bytes(const char16_t* text)
{
  int n = 0;
  while (text[n])
    ++n;
  return n * 2;
}

// ---- The write log's encoding: fixed-size numbers in the machine's order ----

template <typename T>
bool i_Get(const std::string& in, std::size_t& at, T& value)
{
  if (in.size() - at < sizeof value)
    return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}

// The text's first word (letters, digits, '_'), upper case, and the text after it.
std::string i_Word(const char* sql, const char** rest)
{
  while (*sql && std::isspace(static_cast<unsigned char>(*sql)))
    ++sql;
  std::string word;
  for (; std::isalnum(static_cast<unsigned char>(*sql)) || *sql == '_'; ++sql)
    word.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(*sql))));
  *rest = sql;
  return word;
}

// Binds the next logged value to parameter index; false when the log ends early.
bool i_BindLogged(sqlite3_stmt* stmt, int index, const std::string& in, std::size_t& at)
{
  uint8_t tag = 0;
  if (!i_Get(in, at, tag))
    return false;
  if (tag == 1) {
    int64_t v = 0;
    return i_Get(in, at, v) && sqlite3_bind_int64(stmt, index, v) == SQLITE_OK;
  }
  if (tag == 2) {
    double v = 0;
    return i_Get(in, at, v) && sqlite3_bind_double(stmt, index, v) == SQLITE_OK;
  }
  if (tag == 3 || tag == 4) {
    uint32_t n = 0;
    if (!i_Get(in, at, n) || in.size() - at < n)
      return false;
    const char* data = in.data() + at;
    at += n;
    return (tag == 3 ? sqlite3_bind_text16(stmt, index, data, static_cast<int>(n), SQLITE_STATIC)
                     : sqlite3_bind_blob(stmt, index, data, static_cast<int>(n), SQLITE_STATIC)) == SQLITE_OK;
  }
  return tag == 0 && sqlite3_bind_null(stmt, index) == SQLITE_OK;
}

} // namespace

bool qorvSqlConn_C::PrepareSqlite()
{
  // The page cache is configured before anything starts SQLite; the watch starts it.
  i_ConfigurePageCache();
  return qorvPageWatch_C::Install();
}

void qorvSqlConn_C::PrepareSqliteSoon()
{
  // Ends with the process, waiting for the thread if it has not ended yet.
  static std::future<bool> prepared = std::async(std::launch::async, &qorvSqlConn_C::PrepareSqlite);
  (void)prepared;
}

qorvSqlConn_C::~qorvSqlConn_C()
{
  Close();
}

bool qorvSqlConn_C::Open(const char16_t* path, bool& isNew)
{
  if ((m_path || m_state == kOpen) && !Close())
    return false;
  m_path = path;
  isNew = false;
  if (!path || !*path) {
    m_state = kOpenFailed;
    return false;
  }
  std::error_code ec;
  const std::filesystem::path fsPath(SysUtf16ToUtf8(path));
  const auto st = std::filesystem::status(fsPath, ec);
  // A folder is no database: SQLite would open it read-only and fail only later.
  if (std::filesystem::is_directory(st)) {
    m_state = kOpenFailed;
    return false;
  }
  isNew = !std::filesystem::exists(st);
  sqlite3* db = nullptr;
  // One thread at a time uses a connection (the program's main thread): SQLite need not
  // take its connection lock around every bind and column read.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  PrepareSqlite();
  if (sqlite3_open_v2(fsPath.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close_v2(db);
    m_state = kOpenFailed;
    return false;
  }
  // Project files arrive from elsewhere: no schema tricks, no functions run by triggers.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  m_db = db;
  m_state = kOpen;
  m_phase = kPhaseNone;
  m_metFullDisk = false;
  i_ResetLog();
  if (m_logKeep)
    sqlite3_rollback_hook(db, &qorvSqlConn_C::i_OnRollback, this);
  if (isNew)
    Exec(u"PRAGMA encoding = 'UTF-16le';");
  SetSynchronous(false);
  SetCountChangesOff();
  return true;
}

bool qorvSqlConn_C::Close()
{
  if (m_state != kOpen) {
    m_path = nullptr;
    m_state = kClosed;
    return true;
  }
  i_ReleaseStmt();
  for (auto& [sql, stmt] : m_cache)
    sqlite3_finalize(stmt);
  m_cache.clear();
  for (i_Recent_S& r : m_recent)
    r = i_Recent_S();
  if (sqlite3_close_v2(m_db) == SQLITE_BUSY)
    return false;
  m_db = nullptr;
  m_path = nullptr;
  m_state = kClosed;
  m_phase = kPhaseNone;
  return true;
}

bool qorvSqlConn_C::i_SetPhase(uint8_t target)
{
  if (m_state != kOpen)
    return false;
  if (target == kPhasePrepared) {
    if (m_phase == kPhasePrepared)
      return false;
    if (m_phase == kPhaseStepping)
      i_ReleaseStmt();
  }
  m_phase = target;
  return true;
}

void qorvSqlConn_C::i_ReleaseStmt()
{
  if (!m_stmt)
    return;
  if (m_stmtCached) {
    sqlite3_reset(m_stmt);
  } else {
    sqlite3_finalize(m_stmt);
  }
  m_stmt = nullptr;
  m_stmtCached = false;
}

bool qorvSqlConn_C::i_Compile(const char16_t* sql, bool persistent, sqlite3_stmt** out)
{
  *out = nullptr;
  if (!sql)
    return false;
  const unsigned flags = persistent ? SQLITE_PREPARE_PERSISTENT : 0;
  if (sqlite3_prepare16_v3(m_db, sql, i_Bytes(sql), flags, out, nullptr) != SQLITE_OK || !*out) {
    sqlite3_finalize(*out);
    *out = nullptr;
    return false;
  }
  return true;
}

bool qorvSqlConn_C::Prepare(const char16_t* sql)
{
  if (!i_SetPhase(kPhasePrepared))
    return false;
  // A statement the rules left behind (finalize skipped after a failed step) goes now.
  i_ReleaseStmt();
  if (!i_Compile(sql, false, &m_stmt)) {
    m_phase = kPhaseNone;
    return false;
  }
  m_stmtCached = false;
  i_BindsForNewStatement();
  return true;
}

bool qorvSqlConn_C::i_FindRecent(const char16_t* sql)
{
  for (const i_Recent_S& r : m_recent) {
    if (r.m_sql != sql)
      continue;
    // Same address: still the same text?
    const std::size_t n = r.m_key->size();
    if (std::memcmp(r.m_key->data(), sql, n * sizeof(char16_t)) == 0 && sql[n] == 0) {
      m_stmt = r.m_stmt;
      return true;
    }
  }
  return false;
}

bool qorvSqlConn_C::PrepareCached(const char16_t* sql)
{
  if (!sql || !i_SetPhase(kPhasePrepared))
    return false;
  i_ReleaseStmt();
  m_boundMask = 0;
  if (i_FindRecent(sql)) {
    m_stmtCached = true;
    i_ClearWideBindings();
    i_BindsForNewStatement();
    return true;
  }
  const std::u16string_view key(sql);
  auto it = m_cache.find(key);
  if (it == m_cache.end()) {
    const bool keep = m_cache.size() < kMaxCached;
    if (!i_Compile(sql, keep, &m_stmt)) {
      m_phase = kPhaseNone;
      return false;
    }
    m_stmtCached = keep;
    i_BindsForNewStatement();
    if (!keep)
      return true;
    it = m_cache.emplace(std::u16string(key), m_stmt).first;
  }
  m_stmt = it->second;
  m_stmtCached = true;
  m_recent[m_recentNext++ % std::size(m_recent)] = {sql, &it->first, it->second};
  i_ClearWideBindings();
  i_BindsForNewStatement();
  return true;
}

// A reused statement keeps the values of its last run. Step nulls the parameters the
// caller left unbound, but its mask covers only the first 64; a wider statement is
// cleared here, before the caller binds.
void qorvSqlConn_C::i_ClearWideBindings()
{
  if (m_stmt && sqlite3_bind_parameter_count(m_stmt) > 64)
    sqlite3_clear_bindings(m_stmt);
}

void qorvSqlConn_C::i_NoteBound(int index)
{
  if (index >= 1 && index <= 64)
    m_boundMask |= uint64_t{1} << (index - 1);
}

bool qorvSqlConn_C::Step(bool& hasRow)
{
  hasRow = false;
  const bool first = m_phase == kPhasePrepared;
  if (!i_SetPhase(kPhaseStepping) || !m_stmt)
    return false;
  if (first && m_stmtCached) {
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count && i <= 64; ++i) {
      if (!(m_boundMask & (uint64_t{1} << (i - 1))))
        sqlite3_bind_null(m_stmt, i);
    }
  }
  const int rc = sqlite3_step(m_stmt);
  m_metFullDisk = m_metFullDisk || rc == SQLITE_FULL;
  if (m_logKeep && first)
    i_NoteStep(rc == SQLITE_ROW || rc == SQLITE_DONE);
  if (rc == SQLITE_ROW) {
    hasRow = true;
    return true;
  }
  if (rc == SQLITE_DONE)
    return true;
  m_phase = kPhaseNone;
  return false;
}

bool qorvSqlConn_C::Finalize()
{
  if (!i_SetPhase(kPhaseFinalized) || !m_stmt)
    return false;
  i_ReleaseStmt();
  return true;
}

bool qorvSqlConn_C::BindInt(int index, int32_t value)
{
  if (m_phase != kPhasePrepared || !m_stmt)
    return false;
  sqlite3_bind_int(m_stmt, index, value);
  i_NoteBound(index);
  if (m_logKeep && index >= 1 && static_cast<std::size_t>(index) <= m_bound.size())
    m_bound[index - 1].tag = 1, m_bound[index - 1].integer = value;
  return true;
}

bool qorvSqlConn_C::BindDouble(int index, double value)
{
  if (m_phase != kPhasePrepared || !m_stmt)
    return false;
  sqlite3_bind_double(m_stmt, index, value);
  i_NoteBound(index);
  if (m_logKeep && index >= 1 && static_cast<std::size_t>(index) <= m_bound.size())
    m_bound[index - 1].tag = 2, m_bound[index - 1].real = value;
  return true;
}

bool qorvSqlConn_C::BindText(int index, const char16_t* text)
{
  if (m_phase != kPhasePrepared || !m_stmt || !text)
    return false;
  sqlite3_bind_text16(m_stmt, index, text, i_Bytes(text), SQLITE_STATIC);
  i_NoteBound(index);
  if (m_logKeep && index >= 1 && static_cast<std::size_t>(index) <= m_bound.size())
    m_bound[index - 1].tag = 3, m_bound[index - 1].bytes.assign(reinterpret_cast<const char*>(text), i_Bytes(text));
  return true;
}

bool qorvSqlConn_C::BindTextCopy(int index, std::u16string_view text)
{
  if (m_phase != kPhasePrepared || !m_stmt)
    return false;
  sqlite3_bind_text16(m_stmt, index, text.data(), static_cast<int>(text.size() * 2), SQLITE_TRANSIENT);
  i_NoteBound(index);
  if (m_logKeep && index >= 1 && static_cast<std::size_t>(index) <= m_bound.size())
    m_bound[index - 1].tag = 3, m_bound[index - 1].bytes.assign(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  return true;
}

bool qorvSqlConn_C::BindBlob(int index, int32_t bytes, const void* data)
{
  if (m_phase != kPhasePrepared || !m_stmt)
    return false;
  sqlite3_bind_blob(m_stmt, index, data, bytes, SQLITE_STATIC);
  i_NoteBound(index);
  if (m_logKeep && index >= 1 && static_cast<std::size_t>(index) <= m_bound.size())
    m_bound[index - 1].tag = 4, m_bound[index - 1].bytes.assign(static_cast<const char*>(data), bytes > 0 ? bytes : 0);
  return true;
}

bool qorvSqlConn_C::i_CanRead(int index) const
{
  return m_phase == kPhaseStepping && m_stmt && index >= 1 && index <= sqlite3_data_count(m_stmt);
}

int32_t qorvSqlConn_C::ColumnInt(int index) const
{
  return i_CanRead(index) ? sqlite3_column_int(m_stmt, index - 1) : 0;
}

double qorvSqlConn_C::ColumnDouble(int index) const
{
  return i_CanRead(index) ? sqlite3_column_double(m_stmt, index - 1) : 0.0;
}

const char16_t* qorvSqlConn_C::ColumnText(int index) const
{
  if (!i_CanRead(index))
    return nullptr;
  return static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, index - 1));
}

std::u16string_view qorvSqlConn_C::ColumnTextView(int index, bool& isNull) const
{
  isNull = true;
  if (!i_CanRead(index) || sqlite3_column_type(m_stmt, index - 1) == SQLITE_NULL)
    return {};
  const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_stmt, index - 1));
  if (!text)
    return {};
  isNull = false;
  return {text, static_cast<std::size_t>(sqlite3_column_bytes16(m_stmt, index - 1)) / 2};
}

const void* qorvSqlConn_C::ColumnBlob(int index) const
{
  return i_CanRead(index) ? sqlite3_column_blob(m_stmt, index - 1) : nullptr;
}

int qorvSqlConn_C::ColumnCount() const
{
  return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

const char16_t* qorvSqlConn_C::ColumnName(int index) const
{
  if (!m_stmt || index < 1 || index > sqlite3_column_count(m_stmt))
    return nullptr;
  return static_cast<const char16_t*>(sqlite3_column_name16(m_stmt, index - 1));
}

bool qorvSqlConn_C::Exec(const char16_t* sql)
{
  bool hasRow = false;
  const bool ok = Prepare(sql) && Step(hasRow);
  Finalize();
  return ok;
}

bool qorvSqlConn_C::SetSynchronous(bool full)
{
  return Exec(full ? u"PRAGMA synchronous = FULL;" : u"PRAGMA synchronous = OFF;");
}

bool qorvSqlConn_C::SetCountChangesOff()
{
  return Exec(u"PRAGMA count_changes = 0;");
}

bool qorvSqlConn_C::Transaction(bool begin)
{
  return Exec(begin ? u"BEGIN TRANSACTION;" : u"COMMIT TRANSACTION;");
}

bool qorvSqlConn_C::InTransaction() const
{
  return m_db && sqlite3_get_autocommit(m_db) == 0;
}

bool qorvSqlConn_C::Rollback()
{
  return Exec(u"ROLLBACK TRANSACTION;");
}

std::u16string qorvSqlConn_C::GetLastError() const
{
  if (!m_db)
    return {};
  const auto* msg = static_cast<const char16_t*>(sqlite3_errmsg16(m_db));
  return msg ? std::u16string(msg) : std::u16string();
}

// ---- The write log ----------------------------------------------------------------------

void qorvSqlConn_C::i_ResetLog()
{
  m_log = qorvWriteLog_S();
  m_logTextIndex.clear();
  m_lastLogStmt = nullptr;
  m_txRuns.clear();
  m_savepoints.clear();
}

void qorvSqlConn_C::i_BindsForNewStatement()
{
  if (!m_logKeep || !m_stmt)
    return;
  const auto count = static_cast<std::size_t>(sqlite3_bind_parameter_count(m_stmt));
  if (m_bound.size() < count)
    m_bound.resize(count);
  m_bound.resize(count);
  for (i_Bound_S& b : m_bound)
    b.tag = 0;
}

// After the first step of a statement: a write that succeeded joins the transaction's
// runs, a savepoint marks them, a rollback to it drops what came after.
void qorvSqlConn_C::i_NoteStep(bool ok)
{
  const char* rest = nullptr;
  const std::string word = i_Word(sqlite3_sql(m_stmt), &rest);
  if (ok && m_log.complete) {
    // "RELEASE [SAVEPOINT] name", "ROLLBACK [TRANSACTION] [TO [SAVEPOINT] name]".
    std::string next = word == "RELEASE" || word == "ROLLBACK" ? i_Word(rest, &rest) : std::string();
    if (word == "ROLLBACK" && next == "TRANSACTION")
      next = i_Word(rest, &rest);
    const bool toSavepoint = word == "ROLLBACK" && next == "TO";
    if (toSavepoint)
      next = i_Word(rest, &rest);
    if (next == "SAVEPOINT")
      next = i_Word(rest, &rest);
    const std::string& name = next;
    if (word == "SAVEPOINT") {
      m_savepoints.emplace_back(i_Word(rest, &rest), m_txRuns.size());
    } else if (word == "RELEASE" || toSavepoint) {
      auto it = std::find_if(m_savepoints.rbegin(), m_savepoints.rend(),
                             [&](const auto& s) { return s.first == name; });
      if (it == m_savepoints.rend()) {
        m_log.complete = false;
      } else if (word == "RELEASE") {
        m_savepoints.erase(std::prev(it.base()), m_savepoints.end());
      } else {
        m_txRuns.resize(it->second);
        m_savepoints.erase(std::next(std::prev(it.base())), m_savepoints.end());
      }
    } else if (!sqlite3_stmt_readonly(m_stmt)) {
      i_AppendRun();
    }
  }
  if (sqlite3_get_autocommit(m_db))
    i_NoteCommitted();
}

// The current statement's run: its text's number, the count of values, then each value
// (tag, then the integer, the double or the length and bytes), written in one piece: a
// statement of many rows binds thousands of values.
void qorvSqlConn_C::i_AppendRun()
{
  std::size_t need = 2 * sizeof(uint32_t);
  for (const i_Bound_S& b : m_bound) {
    need += sizeof b.tag;
    if (b.tag == 1)
      need += sizeof b.integer;
    else if (b.tag == 2)
      need += sizeof b.real;
    else if (b.tag == 3 || b.tag == 4)
      need += sizeof(uint32_t) + b.bytes.size();
  }
  const uint32_t text = i_LogTextIndex();
  const std::size_t at = m_txRuns.size();
  // The first growth takes 1 MiB, enough for the small transactions of an open or a
  // command; the next takes the log's whole allowance on huge pages: reserved memory costs
  // no page until it is written, and the runs of a large download are copied once at most.
  if (at + need > m_txRuns.capacity() && at + need <= qorvWriteLog_S::kMaxBytes) {
    constexpr std::size_t kFirstBytes = std::size_t{1} << 20;
    const bool first = at + need <= kFirstBytes && m_txRuns.capacity() < kFirstBytes;
    m_txRuns.reserve(first ? kFirstBytes : qorvWriteLog_S::kMaxBytes);
    i_AdviseHugePages(m_txRuns.data(), m_txRuns.capacity());
  }
  m_txRuns.resize(at + need);
  char* out = m_txRuns.data() + at;
  auto put = [&out](const auto& value) {
    std::memcpy(out, &value, sizeof value);
    out += sizeof value;
  };
  put(text);
  put(static_cast<uint32_t>(m_bound.size()));
  for (const i_Bound_S& b : m_bound) {
    put(b.tag);
    if (b.tag == 1) {
      put(b.integer);
    } else if (b.tag == 2) {
      put(b.real);
    } else if (b.tag == 3 || b.tag == 4) {
      put(static_cast<uint32_t>(b.bytes.size()));
      std::memcpy(out, b.bytes.data(), b.bytes.size());
      out += b.bytes.size();
    }
  }
}

// The log's number for the current statement's text. A run of rows steps one statement
// many times: its text (kilobytes for many rows at once) is looked up once, not copied
// and hashed at every step.
uint32_t qorvSqlConn_C::i_LogTextIndex()
{
  const char* sql = sqlite3_sql(m_stmt);
  if (m_lastLogStmt == m_stmt && m_lastLogText < m_log.texts.size() && m_log.texts[m_lastLogText] == sql)
    return m_lastLogText;
  const std::string text = sql;
  auto found = m_logTextIndex.find(text);
  if (found == m_logTextIndex.end()) {
    found = m_logTextIndex.emplace(text, static_cast<uint32_t>(m_log.texts.size())).first;
    m_log.texts.push_back(text);
  }
  m_lastLogStmt = m_stmt;
  m_lastLogText = found->second;
  return found->second;
}

void qorvSqlConn_C::i_NoteCommitted()
{
  if (m_log.complete && m_log.runs.empty())
    m_log.runs.swap(m_txRuns);
  else if (m_log.complete)
    m_log.runs.append(m_txRuns);
  m_txRuns.clear();
  m_savepoints.clear();
  if (m_log.runs.size() > qorvWriteLog_S::kMaxBytes) {
    m_log.complete = false;
    std::string().swap(m_log.runs);
  }
}

void qorvSqlConn_C::i_OnRollback(void* self)
{
  auto* conn = static_cast<qorvSqlConn_C*>(self);
  conn->m_txRuns.clear();
  conn->m_savepoints.clear();
}

qorvWriteLog_S qorvSqlConn_C::TakeWriteLog()
{
  qorvWriteLog_S taken = std::move(m_log);
  m_log = qorvWriteLog_S();
  m_logTextIndex.clear();
  m_lastLogStmt = nullptr;
  return taken;
}

bool qorvSqlConn_C::ReplayWriteLog(const qorvWriteLog_S& log)
{
  if (m_state != kOpen || !log.complete || m_phase == kPhasePrepared)
    return false;
  i_ReleaseStmt();
  m_phase = kPhaseNone;
  if (!SetSynchronous(true) || !Exec(u"BEGIN IMMEDIATE TRANSACTION;"))
    return false;
  std::vector<sqlite3_stmt*> stmts(log.texts.size(), nullptr);
  bool ok = true;
  for (std::size_t at = 0; ok && at < log.runs.size();) {
    uint32_t text = 0;
    uint32_t count = 0;
    ok = i_Get(log.runs, at, text) && i_Get(log.runs, at, count) && text < stmts.size();
    if (ok && !stmts[text])
      ok = sqlite3_prepare_v3(m_db, log.texts[text].c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmts[text], nullptr) ==
             SQLITE_OK &&
           stmts[text];
    sqlite3_stmt* stmt = ok ? stmts[text] : nullptr;
    ok = ok && static_cast<int>(count) == sqlite3_bind_parameter_count(stmt);
    for (uint32_t i = 1; ok && i <= count; ++i)
      ok = i_BindLogged(stmt, static_cast<int>(i), log.runs, at);
    int rc = SQLITE_ROW;
    while (ok && rc == SQLITE_ROW)
      rc = sqlite3_step(stmt);
    m_metFullDisk = m_metFullDisk || rc == SQLITE_FULL;
    ok = ok && rc == SQLITE_DONE;
    if (stmt) {
      sqlite3_reset(stmt);
      sqlite3_clear_bindings(stmt);
    }
  }
  for (sqlite3_stmt* stmt : stmts)
    sqlite3_finalize(stmt);
  if (ok && Transaction(false))
    return true;
  Rollback();
  return false;
}
