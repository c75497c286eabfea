// qorvPageWatch_test.cpp: the watching VFS on real SQLite files: two copies of one
// database changed through connections differ only inside the ranges the watch gives; a
// cut is noted; without a sound record there are no ranges; SQLite keeps working through
// it (rollback journal, WAL, memory-mapped reads).
#include "projdb/qorvPageWatch_C.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "projdb/qorvSqlConn_C.h"
#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using projdbtest::Sqlite;
using projdbtest::U16;
using Ranges = std::vector<qorvPageWatch_C::Range_S>;

namespace
{

// The first offset where the two byte strings differ outside the ranges; -1 when none.
long long FirstUncovered(const std::string& a, const std::string& b, const Ranges& ranges)
{
  for (size_t at = 0; at < a.size(); ++at) {
    if (a[at] == b[at])
      continue;
    const bool covered = std::any_of(ranges.begin(), ranges.end(),
                                     [&](const auto& r) { return at >= r.at && at < r.at + r.bytes; });
    if (!covered)
      return static_cast<long long>(at);
  }
  return -1;
}

uint64_t TotalBytes(const Ranges& ranges)
{
  uint64_t total = 0;
  for (const auto& r : ranges)
    total += r.bytes;
  return total;
}

// Two equal copies a.db and b.db of a database of 300 rows, a page each; both watched.
struct WatchFixture : ::testing::Test {
  zvtest::TempDir dir;
  fs::path a = dir / "a.db";
  fs::path b = dir / "b.db";

  void SetUp() override
  {
    ASSERT_TRUE(qorvSqlConn_C::PrepareSqlite());
    const std::u16string base = U16((dir / "base.db").string());
    qorvSqlConn_C conn;
    bool isNew = false;
    ASSERT_TRUE(conn.Open(base.c_str(), isNew));
    ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (id INTEGER PRIMARY KEY, v BLOB);"));
    ASSERT_TRUE(conn.Exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                          u"INSERT INTO t SELECT i, zeroblob(3000) FROM n;"));
    ASSERT_TRUE(conn.Close());
    fs::copy_file(dir / "base.db", a);
    fs::copy_file(dir / "base.db", b);
    qorvPageWatch_C::Start(a.string());
    qorvPageWatch_C::Start(b.string());
  }

  static void Run(const fs::path& db, const std::u16string& sql)
  {
    const std::u16string path = U16(db.string());
    qorvSqlConn_C conn;
    bool isNew = false;
    ASSERT_TRUE(conn.Open(path.c_str(), isNew));
    if (!sql.empty())
      ASSERT_TRUE(conn.Exec(sql.c_str()));
    ASSERT_TRUE(conn.Close());
  }
};

} // namespace

TEST_F(WatchFixture, TheWatchIsSqlitesDefaultFileSystem)
{
  EXPECT_STREQ(sqlite3_vfs_find(nullptr)->zName, "zv-pagewatch");
}

// Whatever either connection wrote, every byte where the copies differ is in the ranges,
// and a change of a few rows is compared in a few pages, not the whole file.
TEST_F(WatchFixture, EveryDifferenceBetweenTheCopiesLiesInTheRanges)
{
  struct Case {
    const char16_t* onA;
    const char16_t* onB;
  } cases[] = {
      {u"UPDATE t SET v = randomblob(3000) WHERE id = 5;", u""},
      {u"", u"UPDATE t SET v = randomblob(3000) WHERE id = 250;"},
      {u"UPDATE t SET v = randomblob(3000) WHERE id IN (3, 150);", u"DELETE FROM t WHERE id = 299;"},
      {u"INSERT INTO t VALUES (301, randomblob(3000));", u"INSERT INTO t VALUES (301, zeroblob(3000));"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(projdbtest::U8(c.onA) + " / " + projdbtest::U8(c.onB));
    Run(a, c.onA);
    Run(b, c.onB);
    const std::string bytesA = zvtest::ReadFileBytes(a);
    const std::string bytesB = zvtest::ReadFileBytes(b);
    ASSERT_EQ(bytesA.size(), bytesB.size());
    ASSERT_NE(bytesA, bytesB);
    const auto ranges = qorvPageWatch_C::ChangedRanges(a.string(), b.string(), bytesA.size());
    ASSERT_TRUE(ranges.has_value());
    EXPECT_EQ(FirstUncovered(bytesA, bytesB, *ranges), -1);
    EXPECT_LT(TotalBytes(*ranges), bytesA.size() / 10);
    // Equal again: the records start over.
    fs::copy_file(a, b, fs::copy_options::overwrite_existing);
    qorvPageWatch_C::Start(a.string());
    qorvPageWatch_C::Start(b.string());
  }
}

// The rollback journal is written too, but it is no main database: it has no record.
TEST_F(WatchFixture, TheJournalIsNotWatched)
{
  const fs::path journal = dir / "a.db-journal";
  qorvPageWatch_C::Start(journal.string());
  Run(a, u"UPDATE t SET v = randomblob(3000) WHERE id < 50;");
  EXPECT_FALSE(qorvPageWatch_C::ChangedRanges(journal.string(), journal.string(), 1 << 20).has_value());
}

// A cut (here straight through the file's methods, with nothing written) makes everything
// from the cut on a place where the files may differ.
TEST_F(WatchFixture, ACutIsNoted)
{
  const uint64_t size = fs::file_size(a);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(a.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  sqlite3_file* file = nullptr;
  ASSERT_EQ(sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file), SQLITE_OK);
  ASSERT_EQ(file->pMethods->xTruncate(file, 40960), SQLITE_OK);
  sqlite3_close(db);
  EXPECT_EQ(fs::file_size(a), 40960u);
  Run(b, u"");
  const auto ranges = qorvPageWatch_C::ChangedRanges(a.string(), b.string(), size);
  ASSERT_TRUE(ranges.has_value());
  EXPECT_EQ(*ranges, (Ranges{{0, 100}, {40960, size - 40960}}));
}

// Without a record for each file, made while the watch was in place and seen opened by
// SQLite under that name, nothing is known.
TEST_F(WatchFixture, WithoutASoundRecordOfBothThereAreNoRanges)
{
  Run(a, u"UPDATE t SET v = randomblob(3000) WHERE id = 5;");
  const uint64_t size = fs::file_size(a);
  EXPECT_FALSE(qorvPageWatch_C::ChangedRanges(a.string(), b.string(), size).has_value())
      << "b was never opened by SQLite since its record started";
  Run(b, u"");
  EXPECT_TRUE(qorvPageWatch_C::ChangedRanges(a.string(), b.string(), size).has_value());
  EXPECT_FALSE(qorvPageWatch_C::ChangedRanges(a.string(), (dir / "other.db").string(), size).has_value());
  qorvPageWatch_C::Stop(b.string());
  EXPECT_FALSE(qorvPageWatch_C::ChangedRanges(a.string(), b.string(), size).has_value());
}

// A record started while SQLite already holds the file open is seen open.
TEST_F(WatchFixture, ARecordStartedOnAnOpenFileCounts)
{
  const std::u16string path = U16(a.string());
  qorvSqlConn_C conn;
  bool isNew = false;
  ASSERT_TRUE(conn.Open(path.c_str(), isNew));
  ASSERT_TRUE(conn.Exec(u"SELECT count(*) FROM t;"));
  qorvPageWatch_C::Start(a.string());
  qorvPageWatch_C::Start(b.string());
  Run(b, u"");
  ASSERT_TRUE(conn.Exec(u"UPDATE t SET v = randomblob(3000) WHERE id = 7;"));
  const std::string bytesA = zvtest::ReadFileBytes(a);
  const auto ranges = qorvPageWatch_C::ChangedRanges(a.string(), b.string(), bytesA.size());
  ASSERT_TRUE(ranges.has_value());
  EXPECT_EQ(FirstUncovered(bytesA, zvtest::ReadFileBytes(b), *ranges), -1);
  EXPECT_TRUE(conn.Close());
}

// In WAL mode with memory-mapped reads every call still reaches SQLite's own file system;
// the pages a checkpoint writes to the database are noted like any others.
TEST_F(WatchFixture, WalAndMappedReadsWorkThroughTheWatch)
{
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(a.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
  for (const char* sql : {"PRAGMA journal_mode = WAL;", "PRAGMA mmap_size = 4194304;",
                          "UPDATE t SET v = randomblob(3000) WHERE id % 50 = 0;", "INSERT INTO t VALUES (400, zeroblob(10));",
                          "PRAGMA wal_checkpoint(TRUNCATE);", "PRAGMA journal_mode = DELETE;"})
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), sum(length(v)) FROM t;", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 301);
  EXPECT_EQ(sqlite3_column_int64(stmt, 1), 300 * 3000 + 10);
  sqlite3_finalize(stmt);
  ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
  EXPECT_EQ(Sqlite(a, "PRAGMA integrity_check;"), "ok");
  EXPECT_FALSE(fs::exists(dir / "a.db-wal"));

  // b grows the same way, written by the same kind of statements.
  Run(b, u"INSERT INTO t VALUES (400, zeroblob(10));");
  const std::string bytesA = zvtest::ReadFileBytes(a);
  const std::string bytesB = zvtest::ReadFileBytes(b);
  ASSERT_EQ(bytesA.size(), bytesB.size());
  const auto ranges = qorvPageWatch_C::ChangedRanges(a.string(), b.string(), bytesA.size());
  ASSERT_TRUE(ranges.has_value());
  EXPECT_EQ(FirstUncovered(bytesA, bytesB, *ranges), -1);
}
