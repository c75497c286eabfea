// DesktopOpen_test.cpp: the desktop opener runs the xdg-open found on PATH with the
// target as its one argument (no shell: quotes, "$(...)" and blanks stay text), and
// refuses targets that would read as options.
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "platform/DesktopOpen.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/ZvTest.h"

namespace
{

namespace fs = std::filesystem;

using zvtest::FakeOpener;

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
