// qorvDBUpgrade_C.h: brings a project database of schema version 9, 10 or 11 to version
// 12, one version at a time, on the object store's connection. Project database layer;
// used only by qorvDBStore_C while it opens a file, inside the open's transaction, so a
// failed upgrade is rolled back with the open and leaves the file as it was.
#pragma once

#include <cstdint>

class qorvSqlConn_C;

class qorvDBUpgrade_C {
public:
  explicit qorvDBUpgrade_C(qorvSqlConn_C& conn) : m_conn(conn) {}

  // 9 runs all three steps, 10 the last two, 11 the last; any other version is refused.
  bool Upgrade(int32_t version);

private:
  qorvSqlConn_C& m_conn;
};

// Each step stops at its first failing statement and gives false.
bool UpgradeDB9To10(qorvSqlConn_C& conn);
bool UpgradeDB10To11(qorvSqlConn_C& conn);
// Version 12 lays WP and Line out anew; their rows are carried over column by column
// (the columns whose names both layouts share), so the summary counters stay true.
bool UpgradeDB11To12(qorvSqlConn_C& conn);
