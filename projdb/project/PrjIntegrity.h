// PrjIntegrity.h: SQLite's quick integrity check of a project database. Project layer
// over the SQLite connection (projdb/qorvSqlConn_C); the project manager runs it on every
// open and the document before it packs a project into a project file.
#pragma once

#include "base/zqSys/zqStrW_C.h"

// True when the database file exists and "PRAGMA quick_check" answers "ok". A file that
// is missing, cannot be read as a database or reports any problem gives false; the file
// is never created or changed.
bool PrjDatabaseQuickCheck(const zqStrW_C& dbPath);
