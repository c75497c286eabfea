// ZvTest.cpp: the test helpers of ZvTest.h.
#include "tests/support/ZvTest.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace zvtest {

TempDir::TempDir()
{
  std::string tmpl = (std::filesystem::temp_directory_path() / "zvtest-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data()))
    throw std::runtime_error("mkdtemp failed");
  m_path = buf.data();
}

TempDir::~TempDir()
{
  std::error_code ec;
  std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path FixturePath(const std::string& rel) { return std::filesystem::path(ZV_FIXTURES_DIR) / rel; }
std::filesystem::path TestDataPath(const std::string& rel) { return std::filesystem::path(ZV_TESTS_DIR) / rel; }
std::filesystem::path BuildPath(const std::string& rel) { return std::filesystem::path(ZV_BUILD_DIR) / rel; }

std::string RunCapture(const std::string& cmd)
{
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p)
    return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReadFileBytes(const std::filesystem::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFileBytes(const std::filesystem::path& p, const std::string& bytes)
{
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace zvtest
