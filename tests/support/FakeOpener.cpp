// FakeOpener.cpp: the fake xdg-open (FakeOpener.h).  The script writes a side file
// and renames it, so a reader never sees half the arguments.
#include "tests/support/FakeOpener.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace zvtest
{

namespace fs = std::filesystem;

FakeOpener::FakeOpener()
{
  m_out = m_dir / "args.txt";
  const fs::path script = m_dir / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > '"
                        << m_out.string() << ".tmp'\nmv '" << m_out.string() << ".tmp' '" << m_out.string()
                        << "'\n";
  fs::permissions(script, fs::perms::owner_all);
  m_oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (m_dir.Path().string() + ":" + m_oldPath).c_str(), 1);
}

FakeOpener::~FakeOpener()
{
  setenv("PATH", m_oldPath.c_str(), 1);
}

std::string FakeOpener::WaitArgs(int waitMs) const
{
  for (int i = 0; i < waitMs / 10 && !Ran(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Ran() ? ReadFileBytes(m_out) : std::string();
}

} // namespace zvtest
