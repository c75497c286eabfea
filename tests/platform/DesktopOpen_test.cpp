// DesktopOpen_test.cpp: the desktop opener runs the xdg-open found on PATH with the
// target as its one argument (no shell: quotes, "$(...)" and blanks stay text), and
// refuses targets that would read as options.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/DesktopOpen.h"
#include "tests/support/ZvTest.h"

namespace
{

namespace fs = std::filesystem;

// A fake xdg-open that writes its argument count and arguments to out.
class FakeOpener
{
public:
  FakeOpener()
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
  ~FakeOpener() { setenv("PATH", m_oldPath.c_str(), 1); }

  // What the opener got, once it ran ("" after 10 s).
  std::string WaitArgs() const
  {
    for (int i = 0; i < 1000 && !fs::exists(m_out); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(m_out) ? zvtest::ReadFileBytes(m_out) : std::string();
  }

private:
  zvtest::TempDir m_dir;
  fs::path m_out;
  std::string m_oldPath;
};

TEST(DesktopOpen, TheTargetIsOneArgumentNeverShellText)
{
  FakeOpener opener;
  const std::string target = "https://example.org/a b?x=$(touch pwned)&y='q'";
  ASSERT_TRUE(ZvDesktop::OpenWithDesktop(target));
  EXPECT_EQ(opener.WaitArgs(), "1\n" + target + "\n");
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST(DesktopOpen, OptionLikeAndEmptyTargetsAreRefused)
{
  FakeOpener opener;
  EXPECT_FALSE(ZvDesktop::OpenWithDesktop(""));
  EXPECT_FALSE(ZvDesktop::OpenWithDesktop("--help"));
}

TEST(DesktopOpen, NoOpenerOnPathIsAFailure)
{
  const std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
  zvtest::TempDir empty;
  setenv("PATH", empty.Path().c_str(), 1);
  EXPECT_FALSE(ZvDesktop::OpenWithDesktop("https://example.org/"));
  setenv("PATH", old.c_str(), 1);
}

} // namespace
