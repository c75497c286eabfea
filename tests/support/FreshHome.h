// FreshHome.h: ZELVORAN_HOME points at a new folder for the life of the object, and the
// options are read again from it (and from the old home once it ends).  Test support;
// shared by the shell, photo and window tests.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/ZvTest.h"

namespace zvtest
{

class FreshHome
{
public:
  FreshHome();
  ~FreshHome();
  FreshHome(const FreshHome&) = delete;
  FreshHome& operator=(const FreshHome&) = delete;
  const std::filesystem::path& Path() const { return m_dir.Path(); }

private:
  TempDir m_dir;
  std::string m_old;
  bool m_hadOld = false;
};

} // namespace zvtest
