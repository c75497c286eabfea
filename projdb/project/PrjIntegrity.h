// PrjIntegrity.h: SQLite's quick integrity check of a project database. Project layer
// over the SQLite connection (projdb/qorvSqlConn_C); the project manager runs it on every
// open of a saved database it does not know as sound, and the document before it packs a
// project into a project file.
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
