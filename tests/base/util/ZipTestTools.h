// ZipTestTools.h: shared by the zip and archive tests: running the real archive tools
// (unzip, zipinfo, python's zipfile through ZipOracle.py), little-endian reads, and a
// listing of every file under a folder so a test can prove nothing else was written.
// Test-only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/ZvTest.h"

namespace ziptest
{

struct RunResult {
  int status = -1; // exit code, -1 when the program could not be run
  std::string out; // stdout and stderr together
};

inline std::string Quote(const std::string& arg)
{
  std::string q = "'";
  for (char c : arg)
    q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline RunResult RunTool(const std::vector<std::string>& argv)
{
  std::string cmd;
  for (const std::string& a : argv)
    cmd += Quote(a) + " ";
  cmd += "2>&1";
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// The system's python when there is one: version-manager shims take seconds to start.
inline std::string Python()
{
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

inline std::string OraclePath()
{
  return zvtest::TestDataPath("base/util/ZipOracle.py").string();
}

inline uint32_t Get16(const std::string& b, std::size_t at)
{
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

inline uint32_t Get32(const std::string& b, std::size_t at)
{
  return Get16(b, at) | Get16(b, at + 2) << 16;
}

// Every path below root, relative to it ("a", "a/b.txt"), links not followed.
inline std::set<std::string> TreeOf(const std::filesystem::path& root)
{
  std::set<std::string> all;
  if (!std::filesystem::exists(root))
    return all;
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::end(it); ++it)
    all.insert(std::filesystem::relative(it->path(), root).string());
  return all;
}

} // namespace ziptest
