// PrjIntegrity.h: SQLite's quick integrity check of a project database, the list of
// versions known sound, and settling a database that SQLite left with a journal beside
// it. Project layer over the SQLite connection (projdb/qorvSqlConn_C); the project
// manager runs the check on every open of a saved database it does not know as sound
// (the document also before it packs a project into a project file), and settles every
// saved database before it copies, stamps, keeps or packs it.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqStrW_C.h"

// One version of a file: device, inode, size, modification and change times (ns); all
// zero for a missing file or a folder. Any write, rename over it or copy gives another.
struct PrjFileStamp_S {
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtimeNs = 0, ctimeNs = 0;
  bool operator==(const PrjFileStamp_S&) const = default;
  bool IsKnown() const { return ino != 0; }
};
PrjFileStamp_S PrjStampOf(const zqStrW_C& path);
// The stamp as one line of text ("dev ino size mtime ctime"), as the lists keep it.
std::string PrjStampText(const PrjFileStamp_S& stamp);

// The list (file listPath, a line per version, the newest kept) of the database versions
// known sound: those that passed the check, and those this program saved from a sound
// working copy. A version on it needs no check at the next open.
bool PrjIsKnownSound(const zqStrW_C& listPath, const PrjFileStamp_S& stamp);
// Adds stamp to the list (a known version replaced by it leaves the list).
void PrjNoteSound(const zqStrW_C& listPath, const PrjFileStamp_S& stamp, const PrjFileStamp_S& replaced);

// True when the database file exists and "PRAGMA quick_check" answers "ok". A file that
// is missing, cannot be read as a database or reports any problem gives false; the file
// is never created or changed.
bool PrjDatabaseQuickCheck(const zqStrW_C& dbPath);

// Makes the database file whole on its own. A writer killed inside its transaction
// leaves the file half-written with its rollback journal ("-journal") beside it, and a
// database in write-ahead-log mode keeps commits in its log ("-wal"): the file alone is
// then not the database, and a copy of it without that side file is a torn or an old
// one. When a side file stands beside dbPath, or the file is in log mode, the database
// is opened once through SQLite, which rolls a hot journal back (or takes in the log's
// commits), and is set to rollback-journal mode, so that its log is moved into the file
// and removed at the close. True when the file can be taken alone: nothing stood beside
// it, or SQLite read it afterwards. False when SQLite could not read it (a hot journal
// that cannot be rolled back: a file or folder that cannot be written); the caller must
// then not copy, stamp, keep or pack it. A missing file gives true (there is nothing to
// take). Costs two lookups and a 20-byte read when there is nothing to settle.
bool PrjSettleDatabase(const zqStrW_C& dbPath);
// A rollback journal or a write-ahead log stands beside the database file.
bool PrjHasSqliteSideFile(const zqStrW_C& dbPath);
