// PageBench.h: what the map page benchmarks share: a private temporary folder, a
// project database with its track and placemark types, and the plain buffered write
// (64 KiB fwrite chunks) that a page's write is measured against. Bench-only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

class PrjDB_C;
class qorvType_C;

namespace zvbench
{

// A new mkdtemp folder "<tmp>/<prefix>XXXXXX" ("/tmp" when none could be made).
std::filesystem::path MakeTempFolder(const char* prefix);

struct BenchDb_S {
  std::unique_ptr<PrjDB_C> prj;
  qorvType_C* route = nullptr;
  qorvType_C* mark = nullptr;
};
// A project database "qjuser.poi" in folder with the types "Route" and "Place Mark".
BenchDb_S OpenBenchDb(const std::filesystem::path& folder);

// Writes bytes bytes to path in 64 KiB chunks; with sync, fsync before closing.
void PlainWrite(const std::filesystem::path& path, std::uintmax_t bytes, bool sync);

} // namespace zvbench
