// PrjArchiveCheck.cpp: the bounds check of a project file's directory (PrjArchiveCheck.h).
// Project layer. Zip archives are walked with minizip's directory calls, containers
// with the container reader; neither reads any entry's data.
#include "projdb/project/PrjArchiveCheck.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <minizip/unzip.h>

#include "base/util/FileTar.h"
#include "base/zqSys/zqUtf.h"

namespace
{

constexpr std::size_t kNameBuffer = 65536;

struct UnzCloser_S {
  // Lets unique_ptr close the zip handle on every return path out of i_CheckZip.
  void operator()(void* uf) const { unzClose(uf); }
};

// Counts runs of characters that are not separators, so repeated, leading and trailing slashes add
// nothing. For example, "/a//b\c/" has depth 3.
uint32_t i_Depth(std::u16string_view name)
{
  uint32_t depth = 0;
  bool inPart = false;
  for (char16_t c : name) {
    const bool sep = c == u'/' || c == u'\\';
    if (!sep && !inPart)
      ++depth;
    inPart = !sep;
  }
  return depth;
}

// Adds one entry to the running totals; false with why when a bound is crossed.
class i_Tally_C
{
public:
  // The size limit is the smaller of the bound and the free disk space. For example, a 2 GiB bound
  // with 500 MiB free gives a 500 MiB limit.
  i_Tally_C(const PrjArchiveBounds_S& b, uint64_t freeBytes, zqStrW_C& why)
      : m_b(b), m_freeBytes(freeBytes), m_limit(std::min(b.maxTotalBytes, freeBytes)), m_why(why)
  {
  }

  bool Add(std::u16string_view name, uint64_t size, uint64_t packed)
  {
    // The count is raised before the comparison. With a maximum of 100 entries, the 101st entry is
    // refused.
    if (++m_count > m_b.maxEntries)
      return i_Refuse(u"it holds more than %d entries", static_cast<int64_t>(m_b.maxEntries));
    if (i_Depth(name) > m_b.maxDepth)
      return i_Refuse(u"an entry lies more than %d folders deep", static_cast<int64_t>(m_b.maxDepth));
    // The ratio is checked only for entries at least ratioFromBytes in size. A packed size of 0
    // counts as 1. For example, 10 MiB packed into 10 KiB is a ratio of 1024.
    if (size >= m_b.ratioFromBytes && size / std::max<uint64_t>(packed, 1) > m_b.maxRatio)
      return i_Refuse(u"an entry would grow more than %d times when unpacked",
                      static_cast<int64_t>(m_b.maxRatio));
    m_total += size;
    if (m_total <= m_limit)
      return true;
    // Free space is blamed only when it, not the bound, set the limit. In that case NoRoom reports
    // true.
    if (m_freeBytes < m_b.maxTotalBytes) {
      m_noRoom = true;
      return i_Refuse(u"it would unpack to more than the %d MiB free on the disk",
                      static_cast<int64_t>(m_freeBytes >> 20));
    }
    return i_Refuse(u"it would unpack to more than %d MiB", static_cast<int64_t>(m_limit >> 20));
  }

  bool NoRoom() const { return m_noRoom; }

private:
  bool i_Refuse(const char16_t* format, int64_t value)
  {
    // Replaces the first %d in the format with the number. Every format passed in contains one.
    // Sizes are shifted by 20 bits, so the MiB figures are rounded down.
    const std::u16string number = SysUtf8ToUtf16(std::to_string(value));
    std::u16string text = format;
    text.replace(text.find(u"%d"), 2, number);
    m_why = zqStrW_C(std::u16string_view(text));
    return false;
  }

  const PrjArchiveBounds_S& m_b;
  const uint64_t m_freeBytes;
  const uint64_t m_limit;
  bool m_noRoom = false;
  zqStrW_C& m_why;
  uint64_t m_count = 0;
  uint64_t m_total = 0;
};

bool i_CheckContainer(const char16_t* filePath, uint32_t count, i_Tally_C& tally)
{
  for (uint32_t n = 1; n <= count; ++n) {
    FileTarEntry_S entry;
    if (FileTarReadEntry(filePath, &entry, n) != kArchiveOk)
      return true; // damaged: the extraction refuses it
    const zqStrW_C name = entry.GetName();
    // Folders add nothing to the total but still count toward the entry and depth bounds.
    if (!tally.Add(name.Std(), entry.IsFolder() ? 0 : entry.dataSize, entry.dataSize))
      return false;
  }
  return true;
}

bool i_CheckZip(const char16_t* filePath, i_Tally_C& tally)
{
  std::unique_ptr<void, UnzCloser_S> uf(unzOpen64(SysUtf16ToUtf8(filePath).c_str()));
  if (!uf)
    return true; // not a zip archive: the extraction refuses it
  // Names are cut to kNameBuffer bytes. The extra byte leaves room for a terminator.
  std::vector<char> buf(kNameBuffer + 1);
  // The loop ends at the first status other than UNZ_OK, which includes the end of the directory.
  for (int rc = unzGoToFirstFile(uf.get()); rc == UNZ_OK; rc = unzGoToNextFile(uf.get())) {
    unz_file_info64 fi;
    if (unzGetCurrentFileInfo64(uf.get(), &fi, buf.data(), kNameBuffer, nullptr, 0, nullptr, 0) != UNZ_OK)
      return true;
    const std::string raw(buf.data(), std::min<std::size_t>(fi.size_filename, kNameBuffer));
    // Only separators and lengths matter here, so bytes stand for characters.
    const std::u16string name(raw.begin(), raw.end());
    if (!tally.Add(name, fi.uncompressed_size, fi.compressed_size))
      return false;
  }
  return true;
}

} // namespace

bool CheckProjectArchive(const char16_t* filePath, const PrjArchiveBounds_S& bounds, uint64_t freeBytes,
                         zqStrW_C& why, bool* noRoom)
{
  // The reason is emptied first, so it stays empty when every bound holds.
  why.Empty();
  i_Tally_C tally(bounds, freeBytes, why);
  FileTarHeader_S header;
  // A readable container header with the right magic selects the container walk. Anything else is
  // tried as a zip archive.
  const bool fits = FileTarReadHeader(filePath, &header) == kArchiveOk && header.GetMagic() == kFileTarMagic
                        ? i_CheckContainer(filePath, header.GetCount(), tally)
                        : i_CheckZip(filePath, tally);
  if (noRoom)
    *noRoom = tally.NoRoom();
  return fits;
}
