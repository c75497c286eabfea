// ZvTestMain.cpp: main() of every test program.
// Gives the process a fresh ZELVORAN_HOME (so no test touches the real home or
// another test's options), UTC and a UTF-8 C locale, then runs GoogleTest.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  std::string tmpl = (std::filesystem::temp_directory_path() / "zvhome-XXXXXX").string();
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const bool haveHome = mkdtemp(buf.data()) != nullptr;
  if (haveHome)
    setenv("ZELVORAN_HOME", buf.data(), 1);
  setenv("TZ", "UTC", 1);
  setenv("LANG", "C.UTF-8", 1);
  unsetenv("LC_ALL");

  testing::InitGoogleMock(&argc, argv);
  const int rc = RUN_ALL_TESTS();

  if (haveHome) {
    std::error_code ec;
    std::filesystem::remove_all(buf.data(), ec);
  }
  return rc;
}
