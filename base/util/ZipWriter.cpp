// ZipWriter.cpp: the stored-entry ZIP writer of ZipWriter.h. Base library.
// Each entry's local header is written first with the size found by stat, the data is
// copied with its CRC-32 (zlib's crc32) computed on the way, and the header is written
// again with the CRC and the bytes actually read. Record layouts below are the APPNOTE
// ones; every integer is little-endian.
#include "base/util/ZipWriter.h"

#include <ctime>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <zlib.h>

#include "base/zqSys/zqUtf.h"
#include "platform/FileOps.h"
#include "platform/OsFile.h"

namespace
{

constexpr uint32_t kLocalSig = 0x04034B50;
constexpr uint32_t kCentralSig = 0x02014B50;
constexpr uint32_t kEndSig = 0x06054B50;
constexpr uint16_t kVersionMadeBy = 0x0B17;
constexpr uint16_t kVersionNeeded = 20;
constexpr uint16_t kFlagDescriptor = 0x0008; // only while the entry is being copied
constexpr uint16_t kFlagUtf8 = 0x0800;
constexpr uint16_t kExtTimeId = 0x5455;
constexpr std::size_t kLocalFixed = 30, kLocalExtra = 17, kCentralFixed = 46, kCentralExtra = 9,
                      kEndSize = 22;
constexpr uint64_t kMax32 = 0xFFFFFFFEu; // 0xFFFFFFFF itself announces ZIP64
constexpr std::size_t kMaxEntries = 65535;
constexpr uint32_t kFolderAttributes = 0x41C00010;
constexpr std::size_t kCopyChunk = 16384;

struct Entry_S {
  std::string name; // UTF-8, '/' separated, final '/' for folders
  uint16_t flags = 0;
  uint32_t dosDateTime = 0; // time in the low half, date in the high half
  uint32_t crc = 0;
  uint32_t size = 0;
  uint32_t times[3] = {}; // modification, access, creation: Unix seconds
  uint32_t externalAttributes = 0;
  uint32_t offset = 0;
};

void i_Put16(std::string& b, uint32_t v)
{
  b += static_cast<char>(v & 0xFF);
  b += static_cast<char>((v >> 8) & 0xFF);
}

void i_Put32(std::string& b, uint32_t v)
{
  i_Put16(b, v & 0xFFFF);
  i_Put16(b, v >> 16);
}

std::string i_LocalHeader(const Entry_S& e, uint16_t flags)
{
  std::string h;
  i_Put32(h, kLocalSig);
  i_Put16(h, kVersionNeeded);
  i_Put16(h, flags);
  i_Put16(h, 0); // stored
  i_Put32(h, e.dosDateTime);
  i_Put32(h, e.crc);
  i_Put32(h, e.size);
  i_Put32(h, e.size);
  i_Put16(h, static_cast<uint32_t>(e.name.size()));
  i_Put16(h, kLocalExtra);
  h += e.name;
  i_Put16(h, kExtTimeId);
  i_Put16(h, 13);
  h += static_cast<char>(7); // modification, access and creation times follow
  for (uint32_t t : e.times)
    i_Put32(h, t);
  return h;
}

void i_AppendCentral(std::string& b, const Entry_S& e)
{
  i_Put32(b, kCentralSig);
  i_Put16(b, kVersionMadeBy);
  i_Put16(b, kVersionNeeded);
  i_Put16(b, e.flags);
  i_Put16(b, 0);
  i_Put32(b, e.dosDateTime);
  i_Put32(b, e.crc);
  i_Put32(b, e.size);
  i_Put32(b, e.size);
  i_Put16(b, static_cast<uint32_t>(e.name.size()));
  i_Put16(b, kCentralExtra);
  i_Put16(b, 0); // comment length
  i_Put16(b, 0); // disk number start
  i_Put16(b, 0); // internal attributes
  i_Put32(b, e.externalAttributes);
  i_Put32(b, e.offset);
  b += e.name;
  i_Put16(b, kExtTimeId);
  i_Put16(b, 5);
  b += static_cast<char>(7);
  i_Put32(b, e.times[0]);
}

// DOS date (high half) and time (low half) of a broken-down time, clamped to the range
// the format holds (1980-01-01 to 2107-12-31) instead of wrapping the year.
uint32_t i_DosDateTime(const std::tm& t)
{
  const int year = t.tm_year + 1900;
  if (year < 1980)
    return (1u << 5 | 1u) << 16;
  if (year > 2107)
    return (127u << 9 | 12u << 5 | 31u) << 16 | (23u << 11 | 59u << 5 | 29u);
  const uint32_t date = static_cast<uint32_t>((year - 1980) & 0x7F) << 9 |
                        static_cast<uint32_t>((t.tm_mon + 1) & 0x0F) << 5 |
                        static_cast<uint32_t>(t.tm_mday & 0x1F);
  const uint32_t time = static_cast<uint32_t>(t.tm_hour & 0x1F) << 11 |
                        static_cast<uint32_t>(t.tm_min & 0x3F) << 5 | static_cast<uint32_t>(t.tm_sec / 2);
  return date << 16 | time;
}

uint32_t i_DosFromUtc(int64_t seconds)
{
  const std::time_t s = static_cast<std::time_t>(seconds);
  std::tm t{};
  if (!gmtime_r(&s, &t))
    t.tm_year = 0; // out of range: clamped to 1980
  return i_DosDateTime(t);
}

// Name as stored: strict UTF-8 (a lone surrogate is refused), '\' as '/'. False when
// empty, not convertible, or longer than kZipMaxNameBytes.
bool i_EntryName(const char16_t* name, bool folder, std::string& out)
{
  const std::u16string_view src = name ? std::u16string_view(name) : std::u16string_view();
  out.assign(src.size() * 3, '\0');
  const char16_t* s = src.data();
  char* d = out.data();
  if (src.empty() ||
      Utf16ToUtf8(&s, src.data() + src.size(), &d, out.data() + out.size(), kUtfStrict) != kUtfOk)
    return false;
  out.resize(static_cast<std::size_t>(d - out.data()));
  if (out.size() > static_cast<std::size_t>(kZipMaxNameBytes))
    return false;
  for (char& c : out) {
    if (c == '\\')
      c = '/';
  }
  if (folder && out.back() != '/')
    out += '/';
  return true;
}

uint16_t i_NameFlags(const std::string& name)
{
  for (unsigned char c : name) {
    if (c >= 0x80)
      return kFlagUtf8;
  }
  return 0;
}

uint32_t i_FileAttributes(const ZvFs::FileStat_S& st, const std::string& sourcePath)
{
  const auto slash = sourcePath.rfind('/');
  const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
  const uint32_t win = ZvFs::WinAttributes(false, st.mode, name) &
                       (ZvFs::kAttrReadOnly | ZvFs::kAttrHidden | ZvFs::kAttrSystem | ZvFs::kAttrArchive);
  uint32_t unixMode = 0x8000 | 0x0100;
  if (!(win & ZvFs::kAttrReadOnly))
    unixMode |= 0x0080;
  if (st.mode & 0100) // owner may execute
    unixMode |= 0x0040;
  return unixMode << 16 | win;
}

} // namespace

struct ZipWriter_S {
  ZvFs::OsFile_C out;
  std::string target;
  std::string side;
  uint64_t written = 0;      // offset of the next record
  uint64_t centralBytes = 0; // size of the central directory so far
  int pending = kZipOk;      // the first failure; it fails the whole archive
  bool finished = false;
  std::vector<Entry_S> entries;
  std::vector<char> buffer = std::vector<char>(kCopyChunk);

  int Fail(int code)
  {
    if (pending == kZipOk)
      pending = code;
    return pending;
  }
  bool Write(const std::string& bytes)
  {
    if (!out.WriteAll(bytes.data(), bytes.size()))
      return false;
    written += bytes.size();
    return true;
  }
};

namespace
{

std::mutex g_liveMutex;
std::set<const ZipWriter_S*> g_live; // handles between ZipCreateFile and ZipClose

bool i_IsLive(const ZipWriter_S* h)
{
  std::lock_guard<std::mutex> lock(g_liveMutex);
  return h && g_live.count(h) != 0;
}

void i_Release(ZipWriter_S* h)
{
  {
    std::lock_guard<std::mutex> lock(g_liveMutex);
    g_live.erase(h);
  }
  delete h;
}

// Copies the source's bytes after the local header, with the CRC and byte count.
int i_CopyData(ZipWriter_S& z, ZvFs::OsFile_C& in, Entry_S& e)
{
  uLong crc = crc32(0L, Z_NULL, 0);
  uint64_t total = 0;
  for (;;) {
    const int64_t n = in.Read(z.buffer.data(), z.buffer.size());
    if (n < 0)
      return kZipReadFailed;
    if (n == 0)
      break;
    total += static_cast<uint64_t>(n);
    if (total > kMax32 || z.written + static_cast<uint64_t>(n) > kMax32)
      return kZipTooLarge; // the file grew past what the format holds
    crc = crc32(crc, reinterpret_cast<const Bytef*>(z.buffer.data()), static_cast<uInt>(n));
    if (!z.out.WriteAll(z.buffer.data(), static_cast<std::size_t>(n)))
      return kZipWriteFailed;
    z.written += static_cast<uint64_t>(n);
  }
  e.crc = static_cast<uint32_t>(crc);
  e.size = static_cast<uint32_t>(total);
  return kZipOk;
}

// Writes one entry: header with the stat size, data, header again with the real CRC and
// size. in is null for a folder entry.
int i_WriteEntry(ZipWriter_S& z, Entry_S& e, ZvFs::OsFile_C* in)
{
  if (z.entries.size() >= kMaxEntries)
    return kZipTooLarge;
  const uint64_t headerSize = kLocalFixed + e.name.size() + kLocalExtra;
  const uint64_t central = kCentralFixed + e.name.size() + kCentralExtra;
  // Refused up front when the archive with its whole directory could not stay classic.
  if (z.written + headerSize + e.size + z.centralBytes + central + kEndSize > kMax32)
    return kZipTooLarge;
  e.offset = static_cast<uint32_t>(z.written);
  if (!z.Write(i_LocalHeader(e, kFlagDescriptor)))
    return kZipWriteFailed;
  if (in) {
    if (const int rc = i_CopyData(z, *in, e); rc != kZipOk)
      return rc;
  }
  if (!z.out.SeekTo(e.offset))
    return kZipSeekFailed;
  const std::string header = i_LocalHeader(e, e.flags);
  if (!z.out.WriteAll(header.data(), header.size()))
    return kZipWriteFailed;
  if (!z.out.SeekTo(z.written))
    return kZipSeekFailed;
  z.entries.push_back(e);
  z.centralBytes += central;
  return kZipOk;
}

int i_AddFile(ZipWriter_S& z, const char16_t* name, const char16_t* sourcePath)
{
  Entry_S e;
  if (!i_EntryName(name, false, e.name))
    return kZipBadArgument;
  const std::string source = SysUtf16ToUtf8(sourcePath);
  ZvFs::OsFile_C in;
  ZvFs::FileStat_S st;
  if (!in.OpenRead(source) || !in.Stat(st) || !st.isRegular)
    return kZipOpenFailed;
  if (st.size > kMax32)
    return kZipTooLarge;
  e.flags = i_NameFlags(e.name);
  e.size = static_cast<uint32_t>(st.size);
  e.dosDateTime = i_DosFromUtc(st.writeTime);
  e.times[0] = static_cast<uint32_t>(st.writeTime);
  e.times[1] = static_cast<uint32_t>(st.accessTime);
  e.times[2] = static_cast<uint32_t>(st.birthTime);
  e.externalAttributes = i_FileAttributes(st, source);
  return i_WriteEntry(z, e, &in);
}

int i_AddFolder(ZipWriter_S& z, const char16_t* name)
{
  Entry_S e;
  if (!i_EntryName(name, true, e.name))
    return kZipBadArgument;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  e.flags = i_NameFlags(e.name);
  e.dosDateTime = i_DosDateTime(local); // DOS times are wall-clock times
  for (uint32_t& t : e.times)
    t = static_cast<uint32_t>(now);
  e.externalAttributes = kFolderAttributes;
  return i_WriteEntry(z, e, nullptr);
}

// Common frame of ZipAddFile and ZipAddFolder: handle checks, the sticky failure, and
// no exception out of the library.
template <class Fn> int i_Add(ZipWriter_S* h, Fn&& add)
{
  if (!i_IsLive(h))
    return kZipBadArgument;
  if (h->finished)
    return kZipFinished;
  if (h->pending != kZipOk)
    return h->pending;
  try {
    const int rc = add(*h);
    return rc == kZipOk ? kZipOk : h->Fail(rc);
  } catch (const std::bad_alloc&) {
    return h->Fail(kZipNoMemory);
  }
}

int i_WriteDirectory(ZipWriter_S& z)
{
  const uint64_t start = z.written;
  std::string block;
  for (const Entry_S& e : z.entries) {
    i_AppendCentral(block, e);
    if (block.size() >= kCopyChunk * 4) {
      if (!z.Write(block))
        return kZipWriteFailed;
      block.clear();
    }
  }
  const uint64_t size = z.written + block.size() - start;
  if (start + size + kEndSize > kMax32 + 1)
    return kZipTooLarge;
  i_Put32(block, kEndSig);
  i_Put16(block, 0);
  i_Put16(block, 0);
  i_Put16(block, static_cast<uint32_t>(z.entries.size()));
  i_Put16(block, static_cast<uint32_t>(z.entries.size()));
  i_Put32(block, static_cast<uint32_t>(size));
  i_Put32(block, static_cast<uint32_t>(start));
  i_Put16(block, 0);
  return z.Write(block) ? kZipOk : kZipWriteFailed;
}

} // namespace

int ZipCreateFile(const char16_t* path, ZipWriter_S** handle)
{
  if (!handle)
    return kZipBadArgument;
  *handle = nullptr;
  const std::string target = SysUtf16ToUtf8(path);
  ZvFs::FileStat_S old;
  const bool replacing = ZvFs::StatPath(target, old);
  if (target.empty() || (replacing && old.isDir))
    return kZipOpenFailed;
  auto* z = new (std::nothrow) ZipWriter_S;
  if (!z)
    return kZipNoMemory;
  z->target = target;
  // The new archive keeps the permissions of the file it replaces.
  if (!ZvFs::CreateSideFile(z->out, target, replacing ? (old.mode & 0777) : 0666, z->side) ||
      (replacing && fchmod(z->out.Fd(), old.mode & 07777) != 0)) {
    if (z->out.IsOpen())
      ZvFs::DiscardSideFile(z->out, z->side);
    delete z;
    return kZipOpenFailed;
  }
  std::lock_guard<std::mutex> lock(g_liveMutex);
  g_live.insert(z);
  *handle = z;
  return kZipOk;
}

int ZipAddFile(ZipWriter_S* handle, const char16_t* name, const char16_t* sourcePath)
{
  return i_Add(handle, [&](ZipWriter_S& z) { return i_AddFile(z, name, sourcePath); });
}

int ZipAddFolder(ZipWriter_S* handle, const char16_t* name)
{
  return i_Add(handle, [&](ZipWriter_S& z) { return i_AddFolder(z, name); });
}

int ZipClose(ZipWriter_S* handle)
{
  if (!i_IsLive(handle))
    return kZipBadArgument;
  ZipWriter_S& z = *handle;
  if (z.pending == kZipOk && !z.finished) {
    try {
      z.Fail(i_WriteDirectory(z));
    } catch (const std::bad_alloc&) {
      z.Fail(kZipNoMemory);
    }
    z.finished = true;
  }
  if (z.pending == kZipOk && !ZvFs::CommitSideFile(z.out, z.side, z.target))
    z.Fail(kZipWriteFailed);
  if (z.pending != kZipOk)
    ZvFs::DiscardSideFile(z.out, z.side);
  const int rc = z.pending;
  i_Release(handle);
  return rc;
}

void ZipAbandon(ZipWriter_S* handle)
{
  if (!i_IsLive(handle))
    return;
  ZvFs::DiscardSideFile(handle->out, handle->side);
  i_Release(handle);
}
