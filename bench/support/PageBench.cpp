// PageBench.cpp: the map page benchmarks' shared pieces. Bench-only.
#include "bench/support/PageBench.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "base/zqSys/zqUtf.h"
#include "projdb/PrjDB_C.h"

namespace zvbench
{

std::filesystem::path MakeTempFolder(const char* prefix)
{
  // mkdtemp replaces the trailing XXXXXX in t itself, so t holds the created folder's path on
  // success.
  std::string t = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  return std::filesystem::path(mkdtemp(t.data()) ? t : std::string("/tmp"));
}

BenchDb_S OpenBenchDb(const std::filesystem::path& folder)
{
  BenchDb_S b;
  b.prj = std::make_unique<PrjDB_C>();
  b.prj->Open(SysUtf8ToUtf16((folder / "qjuser.poi").string()).c_str());
  b.route = PrjDB_C::AddType(b.prj.get(), u"Route", u"Route", nullptr, nullptr, 11, false);
  b.mark = PrjDB_C::AddType(b.prj.get(), u"Place Mark", u"Place Mark", nullptr, nullptr, 9, false);
  return b;
}

void PlainWrite(const std::filesystem::path& path, std::uintmax_t bytes, bool sync)
{
  // One shared 64 KiB block is written again and again; the last chunk is cut, so 100 KiB writes
  // 64 KiB, then 36 KiB.
  static const std::string block(64 * 1024, 'x');
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // When fopen fails, the loop does not run and the function returns below without writing
  // anything.
  for (std::uintmax_t done = 0; file && done < bytes;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uintmax_t>(block.size(), bytes - done));
    std::fwrite(block.data(), 1, n, file);
    done += n;
  }
  if (!file)
    return;
  // fflush first moves the stdio buffer into the file, so that fsync then forces all bytes to
  // disk.
  if (sync) {
    std::fflush(file);
    fsync(fileno(file));
  }
  std::fclose(file);
}

} // namespace zvbench
