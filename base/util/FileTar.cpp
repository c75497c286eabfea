// FileTar.cpp: the archive container reader of FileTar.h. Base library.
// One reader class opens the file once, knows its size, and checks the header, the
// table and each entry against it; the public functions are thin frames around it.
#include "base/util/FileTar.h"

#include <cstring>
#include <string>
#include <vector>

#include "base/zqSys/zqUtf.h"
#include "platform/ConfinedFolder.h"
#include "platform/FileOps.h"
#include "platform/OsFile.h"

namespace
{

// Entry data is copied in pieces of this size, so the memory used stays the same however large
// dataSize is. A data size can be up to 4 GiB minus one.
constexpr std::size_t kCopyChunk = 64 * 1024;

// Reads four bytes as a little-endian number. For example, the bytes 01 02 00 00 give 0x0201,
// which is 513.
uint32_t i_Get32(const unsigned char* p)
{
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Open must come first. Every later call reads through m_file and checks offsets against m_size,
// which Open records once.
class Container_C
{
public:
  // kArchiveOk with the header read, kArchiveIoFailed, or kArchiveBadData for a file
  // shorter than a header (whose bytes are still in the header).
  int Open(const std::string& path)
  {
    // A folder is refused as kArchiveIoFailed, the same as a file that cannot be opened. It is not
    // treated as bad data.
    ZvFs::FileStat_S st;
    if (!m_file.OpenRead(path) || !m_file.Stat(st) || st.isDir)
      return kArchiveIoFailed;
    m_size = st.size;
    unsigned char raw[kFileTarHeaderSize] = {};
    // For a 100-byte file, have is 100. The header text then holds those 100 bytes, count and
    // magic read as 0 from the zeroed raw, and Open returns kArchiveBadData.
    const std::size_t have =
        m_size < kFileTarHeaderSize ? static_cast<std::size_t>(m_size) : kFileTarHeaderSize;
    if (!m_file.ReadAt(0, raw, have))
      return kArchiveIoFailed;
    std::memcpy(m_header.text, raw, sizeof m_header.text);
    m_header.count = i_Get32(raw + 512);
    m_header.magic = i_Get32(raw + 516);
    return have == kFileTarHeaderSize ? kArchiveOk : kArchiveBadData;
  }

  const FileTarHeader_S& Header() const { return m_header; }

  // A container whose table lies wholly inside the file.
  int CheckTable() const
  {
    // The magic word is tested first. For example, count 3 gives tableEnd = 520 + 3 × 780 = 2860,
    // so a file of 2859 bytes is refused. The sum is taken in 64 bits.
    if (m_header.magic != kFileTarMagic || m_header.count > kFileTarMaxCount)
      return kArchiveBadData;
    const uint64_t tableEnd = kFileTarHeaderSize + uint64_t{m_header.count} * kFileTarEntrySize;
    return tableEnd <= m_size ? kArchiveOk : kArchiveBadData;
  }

  int ReadEntry(uint32_t n, FileTarEntry_S& out)
  {
    // The table is rechecked on each call, so ReadEntry needs no earlier CheckTable.
    if (const int rc = CheckTable(); rc != kArchiveOk)
      return rc;
    if (n < 1 || n > m_header.count)
      return kArchiveBadData;
    unsigned char raw[kFileTarEntrySize];
    // Entry n starts at 520 + (n − 1) × 780: entry 1 at 520, entry 2 at 1300. CheckTable has
    // already placed the table inside the file, so a read that falls short counts as bad data.
    if (!m_file.ReadAt(kFileTarHeaderSize + uint64_t{n - 1} * kFileTarEntrySize, raw, sizeof raw))
      return kArchiveBadData;
    FileTarEntry_S e;
    e.dataOffset = i_Get32(raw);
    e.dataSize = i_Get32(raw + 4);
    bool terminated = false;
    // All 256 units are decoded even after a zero. The name counts as terminated when any unit is
    // zero.
    for (std::size_t i = 0; i < 256; ++i) {
      e.name[i] = static_cast<char16_t>(raw[8 + 2 * i] | raw[9 + 2 * i] << 8);
      terminated = terminated || e.name[i] == 0;
    }
    std::memcpy(e.text, raw + 520, sizeof e.text);
    e.isFolder = i_Get32(raw + 776);
    if (!terminated || e.isFolder > 1)
      return kArchiveBadData;
    // Offset and size of folder entries are not checked. For a file entry, offset 4000 and size
    // 200 in a 4100-byte file give 4200 > 4100, which is refused. The sum is 64-bit, so it cannot
    // wrap.
    if (!e.IsFolder() && uint64_t{e.dataOffset} + e.dataSize > m_size)
      return kArchiveBadData; // the container ends before the entry's bytes do
    // out is written only here, so any failure leaves it unchanged.
    out = e;
    return kArchiveOk;
  }

  // Copies a file entry's bytes; kArchiveBadData when the container cannot supply them,
  // kArchiveIoFailed when the output cannot take them.
  int CopyData(const FileTarEntry_S& e, ZvFs::OsFile_C& out)
  {
    std::vector<char> buf(kCopyChunk);
    uint64_t offset = e.dataOffset;
    uint64_t left = e.dataSize;
    while (left > 0) {
      // The last piece is shorter. For example, dataSize 150000 is copied as 65536, 65536 and
      // 18928 bytes.
      const std::size_t n = left < buf.size() ? static_cast<std::size_t>(left) : buf.size();
      if (!m_file.ReadAt(offset, buf.data(), n))
        return kArchiveBadData;
      if (!out.WriteAll(buf.data(), n))
        return kArchiveIoFailed;
      offset += n;
      left -= n;
    }
    // A failing Close also counts as an output failure.
    return out.Close() ? kArchiveOk : kArchiveIoFailed;
  }

private:
  ZvFs::OsFile_C m_file;
  uint64_t m_size = 0;
  FileTarHeader_S m_header;
};

// Reads and checks every entry and its name before anything is written.
int i_ReadAll(Container_C& c, std::vector<FileTarEntry_S>& entries, std::vector<ArchiveEntryName_S>& names,
              ArchiveReport_S& report)
{
  // The table is checked before the vectors are sized by count, so a bad count never allocates.
  if (const int rc = c.CheckTable(); rc != kArchiveOk)
    return rc;
  const uint32_t count = c.Header().GetCount();
  entries.resize(count);
  names.resize(count);
  for (uint32_t n = 1; n <= count; ++n) {
    if (const int rc = c.ReadEntry(n, entries[n - 1]); rc != kArchiveOk)
      return rc;
    const zqStrW_C stored = entries[n - 1].GetName();
    // A refused name is collected and reading goes on, so the report lists every refused name. A
    // structural error from ReadEntry still returns at once.
    if (const int why = ArchiveCheckEntryName(stored.ToUtf8(), names[n - 1]); why != kEntryNameOk)
      report.problems.push_back({stored, why});
  }
  return report.problems.empty() ? kArchiveOk : kArchiveBadName;
}

// Every write goes through root using the checked name components, never the stored name.
int i_ExtractOne(Container_C& c, ZvFs::ConfinedFolder_C& root, const FileTarEntry_S& e,
                 const ArchiveEntryName_S& name)
{
  if (e.IsFolder())
    return root.MakeFolders(name.components) ? kArchiveOk : kArchiveIoFailed;
  ZvFs::OsFile_C out;
  if (!root.CreateFile(name.components, out))
    return kArchiveIoFailed;
  const int rc = c.CopyData(e, out);
  // The output is closed before its file is removed.
  if (rc != kArchiveOk) {
    out.Close();
    root.RemoveFile(name.components); // no half-written file stays behind
  }
  return rc;
}

} // namespace

void FileTarHeader_S::Init()
{
  std::memset(text, 0, sizeof text);
  count = 0;
  magic = kFileTarMagic;
}

// The name stops at the first zero unit or after 256 units.
zqStrW_C FileTarEntry_S::GetName() const
{
  std::size_t len = 0;
  while (len < 256 && name[len] != 0)
    ++len;
  return zqStrW_C(std::u16string_view(name, len));
}

// The header reaches out even for a short file or one without the magic word. Only a complete
// header carrying the magic word has its table checked. On kArchiveIoFailed, out is untouched.
int FileTarReadHeader(const char16_t* path, FileTarHeader_S* out)
{
  Container_C c;
  const int rc = c.Open(SysUtf16ToUtf8(path));
  if (rc == kArchiveIoFailed)
    return rc;
  if (out)
    *out = c.Header();
  if (rc != kArchiveOk || c.Header().GetMagic() != kFileTarMagic)
    return rc;
  return c.CheckTable();
}

int FileTarReadEntry(const char16_t* path, FileTarEntry_S* out, uint32_t n)
{
  Container_C c;
  if (const int rc = c.Open(SysUtf16ToUtf8(path)); rc != kArchiveOk)
    return rc;
  FileTarEntry_S e;
  const int rc = c.ReadEntry(n, e);
  if (rc == kArchiveOk && out)
    *out = e;
  return rc;
}

// destPath is used as given, not confined to a folder. A folder entry creates only that one
// folder.
int FileTarExtractEntry(const char16_t* path, uint32_t n, const char16_t* destPath)
{
  Container_C c;
  FileTarEntry_S e;
  if (const int rc = c.Open(SysUtf16ToUtf8(path)); rc != kArchiveOk)
    return rc;
  if (const int rc = c.ReadEntry(n, e); rc != kArchiveOk)
    return rc;
  const std::string dest = SysUtf16ToUtf8(destPath);
  if (e.IsFolder())
    return ZvFs::MakeDir(dest) ? kArchiveOk : kArchiveIoFailed;
  ZvFs::OsFile_C out;
  if (!out.CreateReplacing(dest))
    return kArchiveIoFailed;
  const int rc = c.CopyData(e, out);
  if (rc != kArchiveOk) {
    out.Close();
    ZvFs::RemoveFile(dest);
  }
  return rc;
}

// The report is cleared first. A local report stands in when report is null, so the code below
// always writes r.
int FileTarExtractAll(const char16_t* path, const char16_t* targetFolder, ArchiveReport_S* report)
{
  ArchiveReport_S local;
  ArchiveReport_S& r = report ? *report : local;
  r = ArchiveReport_S{};
  Container_C c;
  if (const int rc = c.Open(SysUtf16ToUtf8(path)); rc != kArchiveOk)
    return rc;
  std::vector<FileTarEntry_S> entries;
  std::vector<ArchiveEntryName_S> names;
  // All entries and names are checked before the target folder is created. A rejected container
  // therefore leaves no folder behind.
  if (const int rc = i_ReadAll(c, entries, names, r); rc != kArchiveOk)
    return rc;
  const std::string target = SysUtf16ToUtf8(targetFolder);
  ZvFs::ConfinedFolder_C root;
  if (!ZvFs::MakeDirs(target) || !root.Open(target))
    return kArchiveIoFailed;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // The first failure is recorded with the entry's stored name and ends the run. Entries already
    // extracted stay, and r.extracted counts them.
    if (const int rc = i_ExtractOne(c, root, entries[i], names[i]); rc != kArchiveOk) {
      r.problems.push_back({entries[i].GetName(), rc});
      return rc;
    }
    ++r.extracted;
  }
  return kArchiveOk;
}
