// ExportFile_test.cpp: saving an export: UTF-8 with or without mark, surrogates, the
// side file, permissions, and what happens to the old file when saving fails.
#include "app/export/ExportFile.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "base/doDI/TextBuf_C.h"
#include "base/doDI/UniFile_C.h"
#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;

namespace {

bool Save(const TextBuf_C& text, const std::filesystem::path& p, int encoding)
{
  return ExportSaveText(text, U16(p.string()).c_str(), encoding);
}

} // namespace

TEST(ExportFile, WritesUtf8WithOrWithoutMarkAndReplacesUnpairedSurrogates)
{
  zvtest::TempDir dir;
  TextBuf_C text;
  text.Append(u"a\U0001F600\xD800z\xDC00\x00E9\r\n");
  ASSERT_TRUE(Save(text, dir / "m", kTextEncUtf8Bom));
  ASSERT_TRUE(Save(text, dir / "n", kTextEncUtf8));
  const std::string body = "a\xF0\x9F\x98\x80\xEF\xBF\xBDz\xEF\xBF\xBD\xC3\xA9\r\n";
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "m"), "\xEF\xBB\xBF" + body);
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "n"), body);
  EXPECT_FALSE(Save(text, dir / "u16", kTextEncUtf16Le));
  EXPECT_FALSE(std::filesystem::exists(dir / "u16"));
}

TEST(ExportFile, PairsCutByTheEncodingSlicesSurvive)
{
  // Regression guard for the slice loop: pairs at every position around the slice ends.
  zvtest::TempDir dir;
  std::u16string s;
  std::string expected;
  while (s.size() < (1u << 19) + 8) {
    s += u"x\U0001F600";
    expected += "x\xF0\x9F\x98\x80";
  }
  TextBuf_C text;
  text.Append(s);
  ASSERT_TRUE(Save(text, dir / "big", kTextEncUtf8));
  EXPECT_TRUE(zvtest::ReadFileBytes(dir / "big") == expected);
}

TEST(ExportFile, ReplacesAnExistingFileKeepingItsPermissionsAndLeavesNoSideFile)
{
  zvtest::TempDir dir;
  const auto path = dir / "t.gpx";
  zvtest::WriteFileBytes(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  TextBuf_C text;
  text.Append(u"new");
  ASSERT_TRUE(Save(text, path, kTextEncUtf8));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_FALSE(std::filesystem::exists(dir / "t.gpx.tmp"));
}

TEST(ExportFile, FailuresLeaveTheTargetAsItWas)
{
  zvtest::TempDir dir;
  TextBuf_C text;
  text.Append(u"new");
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(Save(text, dir / "folder", kTextEncUtf8));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_FALSE(Save(text, dir / "missing" / "x.csv", kTextEncUtf8));
  EXPECT_FALSE(ExportSaveText(text, u"", kTextEncUtf8));
  EXPECT_FALSE(ExportSaveText(text, nullptr, kTextEncUtf8));
  // An empty text replaces nothing.
  const auto old = dir / "keep.nmea";
  zvtest::WriteFileBytes(old, "old");
  TextBuf_C empty;
  EXPECT_FALSE(Save(empty, old, kTextEncUtf8));
  EXPECT_EQ(zvtest::ReadFileBytes(old), "old");
  // A folder that refuses new entries: the old file stays whole.
  if (geteuid() != 0) {
    const auto ro = dir / "ro";
    std::filesystem::create_directory(ro);
    zvtest::WriteFileBytes(ro / "x.kml", "old");
    chmod(ro.c_str(), 0555);
    EXPECT_FALSE(Save(text, ro / "x.kml", kTextEncUtf8Bom));
    EXPECT_EQ(zvtest::ReadFileBytes(ro / "x.kml"), "old");
    chmod(ro.c_str(), 0755);
  }
}
