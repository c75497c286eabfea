// PrjIntegrity.cpp: the quick integrity check of a project database (PrjIntegrity.h).
// Project layer.
#include "projdb/project/PrjIntegrity.h"

#include "platform/FileOps.h"
#include "projdb/qorvSqlConn_C.h"

bool PrjDatabaseQuickCheck(const zqStrW_C& dbPath)
{
  ZvFs::EntryInfo_S info;
  if (!ZvFs::GetEntryInfo(dbPath.ToUtf8(), info) || info.isDir)
    return false; // the connection would create a missing file
  qorvSqlConn_C conn;
  bool isNew = false;
  if (!conn.Open(dbPath.GetText(), isNew))
    return false;
  bool hasRow = false;
  bool isNull = false;
  const bool ok = conn.Prepare(u"PRAGMA quick_check;") && conn.Step(hasRow) && hasRow &&
                  conn.ColumnTextView(1, isNull) == u"ok";
  conn.Finalize();
  conn.Close();
  return ok;
}
