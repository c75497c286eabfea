// ShellTestUtil.h: helpers of the shell tests: a fresh per-user home for each test
// (so the options, the secret file, debug.log and the crash marker start empty), and
// reading UTF-16LE files back.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"
#include "tests/support/FreshHome.h"

namespace shelltest
{

// Points ZELVORAN_HOME at a new temporary folder for the life of the object and
// ZELVORAN_HOME points at a new folder for the life of the object.
using FreshHome = zvtest::FreshHome;

// A test with its own home.
class HomeTest : public testing::Test
{
protected:
  FreshHome m_home;
};

// A test with its own home and the headless start-up run in it (workspace, journal,
// "New Project" open); the tear-down closes the project and resets the shell.
class StartedShellTest : public HomeTest
{
protected:
  void SetUp() override;
  void TearDown() override;
  std::filesystem::path Workspace() const { return m_home.Path() / "ZelvoranV4_Workspace"; }
};

// The bytes of a file decoded from UTF-16LE after checking the mark FF FE; the
// ADD_FAILURE text when the mark is missing.
std::u16string ReadUtf16File(const std::filesystem::path& p);
std::string Utf16ToUtf8(std::u16string_view s);
// The bytes UTF-16LE (no mark) of an ASCII or UTF-8 text.
std::string Utf16LeBytes(std::u16string_view s);

} // namespace shelltest
