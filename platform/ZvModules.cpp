// ZvModules.cpp: finds the program's modules (ZvModules.h).  Platform layer.
#include "platform/ZvModules.h"

#include <system_error>
#include <vector>

namespace ZvModules
{

std::filesystem::path Find(const char* fileName, const char* builtPath)
{
  std::vector<std::filesystem::path> candidates;
  std::error_code ec;
  // read_symlink on /proc/self/exe yields the running executable's path; when it fails, ec is set
  // and builtPath is the only candidate.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    candidates.push_back(exe.parent_path() / fileName);
    candidates.push_back(exe.parent_path().parent_path() / "lib" / "zelvoran" / fileName);
  }
  if (builtPath)
    candidates.emplace_back(builtPath);
  // The order of the vector is the priority: beside the program, then ../lib/zelvoran, then
  // builtPath. The first regular file wins, and an error from is_regular_file counts as not found.
  for (const std::filesystem::path& p : candidates)
    if (std::filesystem::is_regular_file(p, ec))
      return p;
  return {};
}

} // namespace ZvModules
