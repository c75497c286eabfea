// qorvSqlConn_test.cpp: the SQLite connection's phase rules and reads, on real files.
#include "projdb/qorvSqlConn_C.h"

#include <gtest/gtest.h>

#include "tests/projdb/ProjdbTestUtil.h"
#include "tests/support/ZvTest.h"

using projdbtest::Sqlite;
using projdbtest::U16;

namespace {

struct ConnFixture : ::testing::Test {
  zvtest::TempDir dir;
  std::u16string path = U16((dir / "c.db").string());
  qorvSqlConn_C conn;
  bool isNew = false;

  void OpenWithTable()
  {
    ASSERT_TRUE(conn.Open(path.c_str(), isNew));
    ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (a INT, b DOUBLE, c TEXT);"));
    ASSERT_TRUE(conn.Exec(u"INSERT INTO t VALUES (7, 2.5, 'x');"));
  }
};

} // namespace

TEST_F(ConnFixture, NewFileIsReportedNewAndGetsUtf16le)
{
  ASSERT_TRUE(conn.Open(path.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_TRUE(conn.IsOpen());
  ASSERT_TRUE(conn.Exec(u"CREATE TABLE t (a INT);"));
  ASSERT_TRUE(conn.Close());
  EXPECT_EQ(Sqlite(dir / "c.db", "PRAGMA encoding;"), "UTF-16le");

  qorvSqlConn_C again;
  ASSERT_TRUE(again.Open(path.c_str(), isNew));
  EXPECT_FALSE(isNew);
}

TEST_F(ConnFixture, FolderOrMissingFolderFailsTheOpen)
{
  const std::u16string folder = U16(dir.Path().string());
  EXPECT_FALSE(conn.Open(folder.c_str(), isNew));
  EXPECT_EQ(conn.GetState(), qorvSqlConn_C::kOpenFailed);
  const std::u16string missing = U16((dir / "no" / "such" / "x.db").string());
  EXPECT_FALSE(conn.Open(missing.c_str(), isNew));
  EXPECT_TRUE(conn.Close());
  EXPECT_EQ(conn.GetState(), qorvSqlConn_C::kClosed);
}

TEST_F(ConnFixture, SecondPrepareBeforeAStepIsRefusedAndTheFirstStays)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"SELECT a FROM t;"));
  EXPECT_FALSE(conn.Prepare(u"SELECT b FROM t;"));
  EXPECT_TRUE(conn.IsPrepared());
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_EQ(conn.ColumnInt(1), 7);  // still the first statement
  // A prepare after a step finalizes the running statement.
  ASSERT_TRUE(conn.Prepare(u"SELECT c, b FROM t;"));
  ASSERT_TRUE(conn.Step(hasRow));
  EXPECT_EQ(projdbtest::U8(conn.ColumnText(1)), "x");
  EXPECT_DOUBLE_EQ(conn.ColumnDouble(2), 2.5);
  EXPECT_TRUE(conn.Finalize());
  EXPECT_FALSE(conn.Finalize());  // nothing left to finalize
}

TEST_F(ConnFixture, ReadsOutsideARowAndBindsOutsidePhaseOneDoNothing)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"SELECT a, c FROM t WHERE a = ?;"));
  EXPECT_EQ(conn.ColumnInt(1), 0);  // before the first step
  EXPECT_EQ(conn.ColumnText(2), nullptr);
  ASSERT_TRUE(conn.BindInt(1, 7));
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_FALSE(conn.BindInt(1, 8));   // bind after a step
  EXPECT_EQ(conn.ColumnInt(3), 0);    // past the row's columns
  EXPECT_EQ(conn.ColumnInt(0), 0);
  ASSERT_TRUE(conn.Step(hasRow));     // the finished SELECT
  EXPECT_FALSE(hasRow);
  EXPECT_EQ(conn.ColumnInt(1), 0);
  EXPECT_EQ(conn.ColumnText(2), nullptr);
  EXPECT_TRUE(conn.Finalize());
}

TEST_F(ConnFixture, NullTextBindsNothingAndReadsBackNull)
{
  OpenWithTable();
  ASSERT_TRUE(conn.Prepare(u"INSERT INTO t VALUES (?, ?, ?);"));
  conn.BindInt(1, 9);
  conn.BindDouble(2, -1.25);
  EXPECT_FALSE(conn.BindText(3, nullptr));
  bool hasRow = false;
  ASSERT_TRUE(conn.Step(hasRow));
  conn.Finalize();
  ASSERT_TRUE(conn.Prepare(u"SELECT c FROM t WHERE a = 9;"));
  ASSERT_TRUE(conn.Step(hasRow));
  ASSERT_TRUE(hasRow);
  EXPECT_EQ(conn.ColumnText(1), nullptr);
  bool isNull = false;
  EXPECT_TRUE(conn.ColumnTextView(1, isNull).empty());
  EXPECT_TRUE(isNull);
  conn.Finalize();
}

TEST_F(ConnFixture, FailedCompileOrStepReturnsFalseAndLeavesTheConnectionUsable)
{
  OpenWithTable();
  EXPECT_FALSE(conn.Prepare(u"SELECT nope FROM t;"));
  EXPECT_FALSE(conn.IsPrepared());
  ASSERT_TRUE(conn.Exec(u"CREATE UNIQUE INDEX ta ON t(a);"));
  ASSERT_TRUE(conn.Prepare(u"INSERT INTO t VALUES (7, 0, 'dup');"));
  bool hasRow = false;
  EXPECT_FALSE(conn.Step(hasRow));  // constraint
  EXPECT_TRUE(conn.Finalize());
  EXPECT_TRUE(conn.Exec(u"INSERT INTO t VALUES (8, 0, 'ok');"));
}

TEST_F(ConnFixture, CachedStatementIsReusedWithFreshBindings)
{
  OpenWithTable();
  bool hasRow = false;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(conn.PrepareCached(u"INSERT INTO t VALUES (?, ?, ?);"));
    conn.BindInt(1, 100 + i);
    if (i == 0)
      conn.BindText(3, u"first");
    ASSERT_TRUE(conn.Step(hasRow));
    ASSERT_TRUE(conn.Finalize());
  }
  conn.Close();
  // The text bound the first time does not linger into the later rows.
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT a, quote(c) FROM t WHERE a >= 100 ORDER BY a;"),
            "100|'first'\n101|NULL\n102|NULL");
}

// A statement with more parameters than the bound-parameter mask covers keeps what the
// caller binds, and still forgets what an earlier run bound.
TEST_F(ConnFixture, CachedStatementWiderThanSixtyFourParametersKeepsItsBindings)
{
  OpenWithTable();
  std::u16string sql = u"INSERT INTO t VALUES ";
  for (int r = 0; r < 30; ++r)
    sql += r ? u", (?, ?, ?)" : u"(?, ?, ?)";
  sql += u";";
  bool hasRow = false;
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(conn.PrepareCached(sql.c_str()));
    for (int r = 0; r < 30; ++r) {
      conn.BindInt(3 * r + 1, 1000 + 100 * run + r);
      if (run == 0)
        conn.BindText(3 * r + 3, u"x");
    }
    ASSERT_TRUE(conn.Step(hasRow));
    ASSERT_TRUE(conn.Finalize());
  }
  conn.Close();
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT count(*), min(a), max(a) FROM t WHERE a >= 1000 AND a < 1100 AND c = 'x';"),
            "30|1000|1029");
  EXPECT_EQ(Sqlite(dir / "c.db", "SELECT count(*), min(a), max(a) FROM t WHERE a >= 1100 AND c IS NULL;"),
            "30|1100|1129");
}

TEST_F(ConnFixture, OpeningAgainClosesTheFirstFile)
{
  OpenWithTable();
  const std::u16string other = U16((dir / "d.db").string());
  ASSERT_TRUE(conn.Open(other.c_str(), isNew));
  EXPECT_TRUE(isNew);
  EXPECT_EQ(conn.GetPath(), other.c_str());
  EXPECT_FALSE(conn.Prepare(u"SELECT a FROM t;"));  // t lives in the first file
}
