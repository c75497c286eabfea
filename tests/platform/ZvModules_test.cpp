// ZvModules_test.cpp: where the program's modules are looked for, in order: beside the
// program, in ../lib/zelvoran (installed), then where the build made them.
#include "platform/ZvModules.h"

#include <fstream>
#include <string>

#include <unistd.h>
#include <system_error>

#include <gtest/gtest.h>

#include "platform/ExifData.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

// A file that exists while the object lives.
struct ScopedFile_S {
  explicit ScopedFile_S(fs::path p) : path(std::move(p)) { std::ofstream(path) << "module"; }
  ~ScopedFile_S()
  {
    std::error_code ec;
    fs::remove(path, ec);
  }
  fs::path path;
};

const char* const kName = "libzvmodules-test-never-installed.so";
// The name of the module a test puts beside the program: that folder is shared by every
// test process ctest runs side by side, so the name is this process's own.
std::string BesideName() { return "libzvmodules-test-beside-" + std::to_string(getpid()) + ".so"; }

TEST(ZvModules, TheBuiltPathIsTheLastPlaceAndOnlyARegularFileCounts)
{
  zvtest::TempDir dir;
  EXPECT_TRUE(ZvModules::Find(kName, nullptr).empty());
  EXPECT_TRUE(ZvModules::Find(kName, (dir / kName).c_str()).empty()); // not made
  EXPECT_TRUE(ZvModules::Find(kName, dir.Path().c_str()).empty());    // a folder
  const ScopedFile_S built(dir / kName);
  EXPECT_EQ(ZvModules::Find(kName, built.path.c_str()), built.path);
}

TEST(ZvModules, OneBesideTheProgramComesBeforeTheBuiltOne)
{
  zvtest::TempDir dir;
  const std::string name = BesideName();
  const ScopedFile_S built(dir / name);
  const ScopedFile_S beside(fs::read_symlink("/proc/self/exe").parent_path() / name);
  EXPECT_EQ(ZvModules::Find(name.c_str(), built.path.c_str()), beside.path);
}

// The EXIF calls reach exiv2 through the module the build made.
TEST(ZvModules, TheExifModuleOfTheBuildReadsACameraPhoto)
{
  ZvExif::Info_S info;
  ASSERT_TRUE(ZvExif::Read(zvtest::FixturePath("photos/canon-ixus400-nogps.jpg").string(), info));
  EXPECT_FALSE(info.entries.empty());
}

} // namespace
