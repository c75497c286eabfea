// archive_fuzz.cpp: libFuzzer target for the archive container reader (FileTar). Project
// packages come from outside, so the reader sees hostile bytes. Each input is written
// as a container file in a private folder and read through every entry point; full
// extraction goes into "out" beside it. Besides memory errors, traps when anything is
// written outside "out", when a link appears, or when a result breaks the reader's
// promises (a refused container must have written nothing).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/util/FileTar.h"
#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"

namespace
{

namespace fs = std::filesystem;

// A fresh private folder per input, removed afterwards (libFuzzer may end the process
// without running exit handlers).
fs::path i_MakeRoot()
{
  std::string tmpl = (fs::temp_directory_path() / "archive-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data()))
    std::abort();
  return fs::path(tmpl);
}

void i_WriteInput(const fs::path& path, const uint8_t* data, size_t size)
{
  ZvFs::OsFile_C f;
  if (!f.CreateReplacing(path.string()) || !f.WriteAll(data, size) || !f.Close())
    std::abort();
}

// Everything in root must be the input file or inside "out", and no link anywhere.
void i_CheckConfined(const fs::path& root)
{
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::end(it); it.increment(ec)) {
    const fs::path rel = fs::relative(it->path(), root);
    const std::string first = rel.begin()->string();
    if (ec || (first != "in.qjm" && first != "out") || it->is_symlink())
      __builtin_trap();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const fs::path root = i_MakeRoot();
  const fs::path input = root / "in.qjm";
  const fs::path out = root / "out";
  i_WriteInput(input, data, size);
  const std::u16string in16 = SysUtf8ToUtf16(input.string());

  FileTarHeader_S header;
  header.Init();
  const int headerRc = FileTarReadHeader(in16.c_str(), &header);
  const bool container = headerRc == kArchiveOk && header.GetMagic() == kFileTarMagic;
  if (container && header.GetCount() > kFileTarMaxCount)
    __builtin_trap();

  FileTarEntry_S entry;
  for (uint32_t n = 0; n <= 3; ++n) {
    const int rc = FileTarReadEntry(in16.c_str(), &entry, n);
    if (rc == kArchiveOk && (!container || n == 0 || n > header.GetCount()))
      __builtin_trap();
  }

  ArchiveReport_S report;
  const int rc = FileTarExtractAll(in16.c_str(), SysUtf8ToUtf16(out.string()).c_str(), &report);
  if ((rc == kArchiveBadData || rc == kArchiveBadName) && fs::exists(out))
    __builtin_trap(); // refused before anything was written
  if (rc == kArchiveOk && (!container || report.extracted != static_cast<int>(header.GetCount())))
    __builtin_trap();
  i_CheckConfined(root);

  std::error_code ec;
  fs::remove_all(root, ec);
  return 0;
}
