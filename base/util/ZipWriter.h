// ZipWriter.h: writes ZIP archives (PKWARE APPNOTE, classic 32-bit form) entry by
// entry: files copied from disk and empty folder entries, every entry stored
// uncompressed with its CRC-32 and an extended timestamp field (true UTC).
// Base library; used by project save, save-as and export (the .qjm project file) and by
// the KMZ writers. The archive is written to a unique side file beside the target and renamed
// over it only when every entry and the central directory were written: any failed
// entry fails the whole archive and leaves an existing file at the path untouched.
#pragma once

#include <cstdint>

// The archive being written: an opaque handle from ZipCreateFile until ZipClose.
struct ZipWriter_S;

// Result codes.
enum : int {
  kZipOk = 0,
  kZipOpenFailed = 1, // the archive cannot be created, or a source cannot be opened or stat'ed
  kZipNoMemory = 2,
  kZipWriteFailed = 3, // writing the archive failed (also its final sync or rename)
  kZipReadFailed = 7,  // reading a source failed
  kZipBadArgument = 9, // not a live handle, or a name that is empty, too long or not UTF-16
  kZipFinished = 13,   // the archive is already finished
  kZipSeekFailed = 16, // the archive cannot be repositioned
  kZipTooLarge = 17,   // the archive would pass 4 GiB or 65535 entries (no ZIP64 here)
};

// Longest entry name, in UTF-8 bytes, before a folder entry's final '/'.
inline constexpr int kZipMaxNameBytes = 259;

// Starts an archive that will replace path. On success *handle is the new handle, else
// null. Codes: kZipOk, kZipOpenFailed (also when path is a folder), kZipNoMemory.
int ZipCreateFile(const char16_t* path, ZipWriter_S** handle);

// Adds the content of the file at sourcePath (taken as given: relative to the current
// folder when relative) under name. In names every '\' becomes '/'; names that are not
// ASCII are stored as UTF-8 with general purpose bit 11 set. The first failure of any
// entry is kept and returned by every later call and by ZipClose.
int ZipAddFile(ZipWriter_S* handle, const char16_t* name, const char16_t* sourcePath);

// Adds an empty folder entry; a '/' is appended when name does not end with one.
int ZipAddFolder(ZipWriter_S* handle, const char16_t* name);

// Writes the central directory and the end record, syncs the archive and renames it
// over the target; after a failure the side file is removed instead and the target is
// left as it was. Releases the handle in every case. Returns the first failure or kZipOk
// (kZipBadArgument for a handle that is not live).
int ZipClose(ZipWriter_S* handle);

// Gives up the archive (a cancelled export): the side file is removed, the target left
// as it was, the handle released.
void ZipAbandon(ZipWriter_S* handle);
