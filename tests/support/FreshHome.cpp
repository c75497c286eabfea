// FreshHome.cpp: a test's own ZELVORAN_HOME (FreshHome.h).
#include "tests/support/FreshHome.h"

#include <cstdlib>

#include "app/shell/Options.h"

namespace zvtest
{

// The old value is saved only when the variable exists, so the destructor can tell unset apart
// from set.
FreshHome::FreshHome()
{
  if (const char* old = std::getenv("ZELVORAN_HOME")) {
    m_old = old;
    m_hadOld = true;
  }
  setenv("ZELVORAN_HOME", m_dir.Path().c_str(), 1);
  ReloadOptions();
}

FreshHome::~FreshHome()
{
  // Reloading after the restore makes later code read the old home's options, not the removed
  // folder's.
  if (m_hadOld)
    setenv("ZELVORAN_HOME", m_old.c_str(), 1);
  else
    unsetenv("ZELVORAN_HOME");
  ReloadOptions();
}

} // namespace zvtest
