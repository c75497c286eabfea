// FakeOpener.h: a stand-in for the desktop's opener in tests: an `xdg-open` script put
// first on PATH for the life of the object, which writes the number of its arguments
// and each argument on its own line to a file.  Test-only; used by the desktop-opener
// and about-box tests.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/ZvTest.h"

namespace zvtest
{

class FakeOpener
{
public:
  FakeOpener();
  ~FakeOpener();
  FakeOpener(const FakeOpener&) = delete;
  FakeOpener& operator=(const FakeOpener&) = delete;

  // "<count>\n<arg>\n..." once the opener ran; "" when it did not within waitMs.
  std::string WaitArgs(int waitMs = 10000) const;
  bool Ran() const { return std::filesystem::exists(m_out); }

private:
  TempDir m_dir;
  std::filesystem::path m_out;
  std::string m_oldPath;
};

} // namespace zvtest
