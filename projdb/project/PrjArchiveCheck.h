// PrjArchiveCheck.h: what a project file may unpack to, checked from its directory
// before anything is written. Project layer over minizip and the archive container
// reader (base/util/FileTar.h); the import calls it before it unpacks.
// minizip never writes more of an entry than the directory says it holds, so the
// directory's sizes bound what an extraction writes.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

struct PrjArchiveBounds_S {
  uint64_t maxTotalBytes = 16ull << 30; // all entries together (also never above the free space)
  uint32_t maxEntries = 20000;
  uint32_t maxDepth = 32;               // path components of one entry name
  uint32_t maxRatio = 200;              // uncompressed : compressed of one entry ...
  uint64_t ratioFromBytes = 4ull << 20; // ... counted from this entry size on
};

// True when the archive at filePath stays within bounds and within freeBytes; otherwise
// false with why (a sentence for the user), and with *noRoom (when given) true when what
// it crossed is the free space rather than a bound: the disk is too full for it. A file
// that is neither a zip archive nor a container passes: the extraction refuses it.
bool CheckProjectArchive(const char16_t* filePath, const PrjArchiveBounds_S& bounds, uint64_t freeBytes,
                         zqStrW_C& why, bool* noRoom = nullptr);
