// ZipExtract.h: reads zip archives through minizip: lists the entry names and extracts
// every entry beneath a target folder, safely.
// Base library; used by project import (the .qjm project file) and any other unpacking
// of zip archives from outside. Names are checked as ArchiveEntryName.h says before
// anything is written; nothing is ever written outside the target folder, and no link
// inside it is followed. Names flagged UTF-8 (bit 11) or valid UTF-8 are taken as such,
// others as code page 437, the format's default.
#pragma once

#include <vector>

#include "base/util/ArchiveEntryName.h"
#include "base/zqSys/zqStrW_C.h"

// The stored names of every entry, in archive order ('\' left as stored).
// kArchiveOk, kArchiveIoFailed (cannot be opened) or kArchiveBadData (not a zip archive,
// or its directory is damaged).
int ZipListEntries(const char16_t* archivePath, std::vector<zqStrW_C>& names);

// Extracts every entry, in archive order, beneath targetFolder (created when missing),
// under its checked name: folder entries become folders, file entries new files (an
// existing file of the name is replaced, an existing folder is kept).
// Results: kArchiveOk; kArchiveIoFailed when the archive cannot be opened or an output
// cannot be written; kArchiveBadData when it is not a zip archive, its directory is
// damaged, or an entry is encrypted, uses a method minizip cannot read, or fails its
// CRC or ends early (the partly written file is removed); kArchiveBadName when any name
// is refused, in which case nothing at all is written. Extraction stops at the first
// failure; report (may be null) names the refused entries or the failed one.
int ZipExtractAll(const char16_t* archivePath, const char16_t* targetFolder, ArchiveReport_S* report);
