// ZipExtract.cpp: zip listing and extraction over minizip's unzip API. Base library.
// A first pass reads the whole central directory and checks every name; only then does
// a second pass, entry by entry, write beneath the target through ConfinedFolder_C.
#include "base/util/ZipExtract.h"

#include <algorithm>
#include <memory>
#include <string>

#include <minizip/unzip.h>

#include "base/zqSys/zqUtf.h"
#include "platform/ConfinedFolder.h"
#include "platform/FileOps.h"
#include "platform/OsFile.h"

namespace
{

// These are bits of the zip entry's general-purpose flag: bit 0 marks an encrypted entry and bit
// 11 marks a UTF-8 name.
constexpr uLong kFlagEncrypted = 0x0001;
constexpr uLong kFlagUtf8 = 0x0800;
// The stored name length is a 16-bit field; i_Scan allocates one extra byte beyond this size for
// the terminator.
constexpr std::size_t kNameBuffer = 65536; // a stored name is at most 65535 bytes
constexpr std::size_t kCopyChunk = 64 * 1024;

// Code page 437, bytes 0x80 to 0xFF.
constexpr char16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The deleter closes the archive on every return path of the public functions.
struct UnzCloser_S {
  void operator()(void* uf) const { unzClose(uf); }
};
using UnzFile = std::unique_ptr<void, UnzCloser_S>;

// pos lets the second pass seek straight back to the entry. name is filled only when ZipExtractAll
// checks the entry.
struct Item_S {
  unz64_file_pos pos{};
  uLong flag = 0;
  std::string utf8; // the stored name decoded
  ArchiveEntryName_S name;
};

// Any name that is already valid UTF-8 is kept as it is, with or without the UTF-8 flag, so plain
// ASCII names always pass here.
std::string i_DecodeName(const std::string& raw, uLong flag)
{
  if (SysIsValidUtf8(raw))
    return raw;
  if (flag & kFlagUtf8)
    return SysUtf16ToUtf8(SysUtf8ToUtf16(raw)); // flagged but broken: U+FFFD for bad bytes
  std::u16string wide;
  // Bytes below 0x80 map to themselves, and higher bytes index the table at c - 0x80; for example,
  // byte 0x80 reads entry 0.
  for (unsigned char c : raw)
    wide += c < 0x80 ? static_cast<char16_t>(c) : kCp437High[c - 0x80];
  return SysUtf16ToUtf8(wide);
}

// True when the last end-of-central-directory record, with its comment, lies wholly
// inside the file. minizip alone accepts an archive whose last bytes were cut off.
bool i_EndRecordComplete(ZvFs::OsFile_C& file)
{
  // The record is 22 fixed bytes plus a comment of up to 65535 bytes, so it must lie within the
  // file's last 65557 bytes.
  constexpr std::size_t kEndSize = 22, kMaxComment = 65535;
  ZvFs::FileStat_S st;
  if (!file.Stat(st) || st.size < kEndSize)
    return false;
  const std::size_t tail = static_cast<std::size_t>(std::min<uint64_t>(st.size, kEndSize + kMaxComment));
  std::string buf(tail, '\0');
  if (!file.ReadAt(st.size - tail, buf.data(), tail))
    return false;
  // rfind takes the last signature, and the comment length is read little-endian from bytes 20 and
  // 21. For example, with pos 100 in a 122-byte tail, a length of 0 passes, while a length of 5
  // fails because its bytes are cut off.
  const auto pos = buf.rfind(std::string("PK\x05\x06", 4));
  if (pos == std::string::npos || pos + kEndSize > tail)
    return false;
  const std::size_t comment =
      static_cast<unsigned char>(buf[pos + 20]) | static_cast<unsigned char>(buf[pos + 21]) << 8;
  return pos + kEndSize + comment <= tail;
}

// A file that cannot be opened gives IoFailed, and a damaged structure gives BadData.
int i_Open(const std::string& path, UnzFile& uf)
{
  ZvFs::OsFile_C probe;
  if (!probe.OpenRead(path))
    return kArchiveIoFailed;
  if (!i_EndRecordComplete(probe))
    return kArchiveBadData;
  uf.reset(unzOpen64(path.c_str()));
  return uf ? kArchiveOk : kArchiveBadData;
}

// Reads the whole central directory.
int i_Scan(unzFile uf, std::vector<Item_S>& items)
{
  unz_global_info64 gi;
  if (unzGetGlobalInfo64(uf, &gi) != UNZ_OK)
    return kArchiveBadData;
  // An archive with no entries succeeds and leaves items empty.
  if (gi.number_entry == 0)
    return kArchiveOk;
  std::vector<char> buf(kNameBuffer + 1);
  int rc = unzGoToFirstFile(uf);
  while (rc == UNZ_OK) {
    unz_file_info64 fi;
    // The name is read into the buffer while the extra field and comment are skipped; at most
    // kNameBuffer bytes are kept.
    rc = unzGetCurrentFileInfo64(uf, &fi, buf.data(), kNameBuffer, nullptr, 0, nullptr, 0);
    if (rc != UNZ_OK)
      break;
    Item_S item;
    item.flag = fi.flag;
    item.utf8 =
        i_DecodeName(std::string(buf.data(), std::min<std::size_t>(fi.size_filename, kNameBuffer)), fi.flag);
    // This early return keeps the items gathered so far, so ZipListEntries still lists them.
    if (unzGetFilePos64(uf, &item.pos) != UNZ_OK)
      return kArchiveBadData;
    items.push_back(std::move(item));
    rc = unzGoToNextFile(uf);
  }
  // Any stop other than the end of the list counts as damaged data.
  return rc == UNZ_END_OF_LIST_OF_FILE ? kArchiveOk : kArchiveBadData;
}

// Copies the current entry's data into out; CRC and length are checked by minizip when
// the entry is closed.
int i_CopyCurrent(unzFile uf, ZvFs::OsFile_C& out)
{
  if (unzOpenCurrentFile(uf) != UNZ_OK)
    return kArchiveBadData;
  std::vector<char> buf(kCopyChunk);
  int rc = kArchiveOk;
  for (;;) {
    const int n = unzReadCurrentFile(uf, buf.data(), static_cast<unsigned>(buf.size()));
    if (n == 0)
      break;
    if (n < 0) {
      rc = kArchiveBadData;
      break;
    }
    if (!out.WriteAll(buf.data(), static_cast<std::size_t>(n))) {
      rc = kArchiveIoFailed;
      break;
    }
  }
  // The entry is always closed, even after a read or write failure. Its result counts only when
  // nothing failed earlier.
  const int closeRc = unzCloseCurrentFile(uf);
  if (rc == kArchiveOk && closeRc != UNZ_OK)
    rc = kArchiveBadData; // UNZ_CRCERROR
  // The output file is closed on every path, and a failed close counts as an I/O failure only if
  // all else succeeded.
  if (!out.Close() && rc == kArchiveOk)
    rc = kArchiveIoFailed;
  return rc;
}

int i_ExtractOne(unzFile uf, ZvFs::ConfinedFolder_C& root, Item_S& item)
{
  if (unzGoToFilePos64(uf, &item.pos) != UNZ_OK)
    return kArchiveBadData;
  if (item.name.isFolder)
    return root.MakeFolders(item.name.components) ? kArchiveOk : kArchiveIoFailed;
  // Encrypted entries are refused before any file is created, so nothing is left behind.
  if (item.flag & kFlagEncrypted)
    return kArchiveBadData; // no password to give
  ZvFs::OsFile_C out;
  if (!root.CreateFile(item.name.components, out))
    return kArchiveIoFailed;
  const int rc = i_CopyCurrent(uf, out);
  // A partly written file is removed after any copy failure.
  if (rc != kArchiveOk)
    root.RemoveFile(item.name.components);
  return rc;
}

} // namespace

int ZipListEntries(const char16_t* archivePath, std::vector<zqStrW_C>& names)
{
  names.clear();
  UnzFile uf;
  std::vector<Item_S> items;
  if (const int rc = i_Open(SysUtf16ToUtf8(archivePath), uf); rc != kArchiveOk)
    return rc;
  // Names are returned even when the scan stops partway; rc then tells the caller.
  const int rc = i_Scan(uf.get(), items);
  for (const Item_S& item : items)
    names.push_back(zqStrW_C::FromUtf8(item.utf8));
  return rc;
}

int ZipExtractAll(const char16_t* archivePath, const char16_t* targetFolder, ArchiveReport_S* report)
{
  ArchiveReport_S local;
  ArchiveReport_S& r = report ? *report : local;
  // The report is reset first, and a local report stands in when the caller passes null.
  r = ArchiveReport_S{};
  UnzFile uf;
  std::vector<Item_S> items;
  if (const int rc = i_Open(SysUtf16ToUtf8(archivePath), uf); rc != kArchiveOk)
    return rc;
  if (const int rc = i_Scan(uf.get(), items); rc != kArchiveOk)
    return rc;
  // Every name is checked before anything is written, and all bad names are reported, not just the
  // first.
  for (Item_S& item : items) {
    if (const int why = ArchiveCheckEntryName(item.utf8, item.name); why != kEntryNameOk)
      r.problems.push_back({zqStrW_C::FromUtf8(item.utf8), why});
  }
  if (!r.problems.empty())
    return kArchiveBadName;
  const std::string target = SysUtf16ToUtf8(targetFolder);
  ZvFs::ConfinedFolder_C root;
  // The target folder is created before ConfinedFolder_C opens it.
  if (!ZvFs::MakeDirs(target) || !root.Open(target))
    return kArchiveIoFailed;
  for (Item_S& item : items) {
    // The first failure stops extraction; files extracted earlier stay, and r.extracted counts
    // them.
    if (const int rc = i_ExtractOne(uf.get(), root, item); rc != kArchiveOk) {
      r.problems.push_back({zqStrW_C::FromUtf8(item.utf8), rc});
      return rc;
    }
    ++r.extracted;
  }
  return kArchiveOk;
}
