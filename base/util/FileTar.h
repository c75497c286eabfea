// FileTar.h: reader of the archive container, the older project-package format: a
// 520-byte header, a table of 780-byte entries and the files' bytes. Little-endian.
// Base library; used by project import, which tells a package from a zip archive by the
// header's magic word. Nothing in the program writes containers any more.
// Containers come from outside: every count, offset and name is checked against the
// file before use; FileTarExtractAll checks every name before it writes anything and
// writes nothing outside its target folder.
//
// Header (520):  0 text[512] (not interpreted) | 512 u32 entry count | 516 u32 magic
// Entry (780):   0 u32 data offset | 4 u32 data size | 8 name: 256 UTF-16 units,
//                zero-terminated | 520 text[256] (not interpreted) | 776 u32 is folder
// Entries are numbered from 1 and stored from offset 520; data offsets count from the
// start of the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/util/ArchiveEntryName.h"
#include "base/zqSys/zqStrW_C.h"

inline constexpr uint32_t kFileTarMagic = 0x01AD8C12;
// Largest entry count the format's writer ever produced; more is refused as bad data.
inline constexpr uint32_t kFileTarMaxCount = 1024;
inline constexpr std::size_t kFileTarHeaderSize = 520;
inline constexpr std::size_t kFileTarEntrySize = 780;

struct FileTarHeader_S {
  char text[512] = {};
  uint32_t count = 0;
  uint32_t magic = 0;

  // Count 0, the container's magic word, empty text.
  void Init();
  uint32_t GetCount() const { return count; }
  uint32_t GetMagic() const { return magic; }
};

struct FileTarEntry_S {
  uint32_t dataOffset = 0;
  uint32_t dataSize = 0;
  char16_t name[256] = {};
  char text[256] = {};
  uint32_t isFolder = 0;

  // The name up to its terminator (all 256 units when there is none).
  zqStrW_C GetName() const;
  bool IsFolder() const { return isFolder != 0; }
};

// Reads the header: kArchiveOk when the file could be opened and holds a whole header
// (out is zero-filled first, then filled from the file); kArchiveIoFailed when it cannot
// be opened; kArchiveBadData when it is shorter than a header, or when it carries the
// magic word but its count is above kFileTarMaxCount or its table does not fit in the
// file. A file without the magic word is not refused here: the caller tests GetMagic.
int FileTarReadHeader(const char16_t* path, FileTarHeader_S* out);

// Reads entry n (1-based) into out. kArchiveBadData when the file is not a container
// (see FileTarReadHeader), n is 0 or above the count, or the entry is malformed (no
// name terminator, folder flag not 0 or 1, data outside the file); out is then left
// as it was.
int FileTarReadEntry(const char16_t* path, FileTarEntry_S* out, uint32_t n);

// Extracts entry n to exactly destPath (the caller builds it): a folder entry creates
// that one folder (kArchiveIoFailed also when it already exists); a file entry creates
// or replaces that file with the entry's bytes (never writing through a link).
int FileTarExtractEntry(const char16_t* path, uint32_t n, const char16_t* destPath);

// Extracts every entry, in order, beneath targetFolder (created when missing), under its
// checked name (ArchiveEntryName.h). All entries are read and all names checked first:
// a malformed container gives kArchiveBadData and a refused name kArchiveBadName, both
// before anything is written, with the refused names in report. An existing folder is
// not an error. The first write failure stops the extraction (kArchiveIoFailed, the
// entry in report). report may be null.
int FileTarExtractAll(const char16_t* path, const char16_t* targetFolder, ArchiveReport_S* report);
