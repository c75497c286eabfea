// ExportFile_test.cpp: the export text buffer and its save: blocks, the mark, streaming,
// the side file, permissions, and what happens to the old file when saving fails.
#include "app/export/ExportFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/export/ExportBuf_C.h"
#include "tests/app/export/ExportTestUtil.h"

using exptest::U16;

namespace {

bool Save(ExportBuf_C& text, const std::filesystem::path& p, bool mark)
{
  return text.SaveTo(U16(p.string()).c_str(), mark);
}

// Pieces of odd sizes, about the given number of bytes in all.
std::vector<std::string> Pieces(std::size_t bytes)
{
  std::vector<std::string> pieces;
  std::size_t total = 0;
  for (int i = 0; total < bytes; ++i) {
    pieces.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 997), char('a' + i % 26)) + "\r\n");
    total += pieces.back().size();
  }
  return pieces;
}

// Our side files (".zvcopy-XXXXXX") in folder.
std::size_t SideFiles(const std::filesystem::path& folder)
{
  std::size_t n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    n += e.path().filename().string().rfind(".zvcopy-", 0) == 0 ? 1 : 0;
  return n;
}

} // namespace

TEST(ExportFile, BufferKeepsEveryByteAcrossItsBlocksAndSavesWithOrWithoutMark)
{
  zvtest::TempDir dir;
  ExportBuf_C text;
  std::string expected;
  // Several blocks: 64 KiB doubling past the mapped ones.
  for (const std::string& piece : Pieces(9u * 1024 * 1024)) {
    ASSERT_TRUE(text.Append(piece));
    expected += piece;
  }
  EXPECT_GT(text.Blocks().size(), 4u);
  EXPECT_EQ(text.Size(), expected.size());
  EXPECT_TRUE(text.ToString() == expected);
  ASSERT_TRUE(Save(text, dir / "m", true));
  ASSERT_TRUE(Save(text, dir / "n", false));
  EXPECT_TRUE(zvtest::ReadFileBytes(dir / "m") == "\xEF\xBB\xBF" + expected);
  EXPECT_TRUE(zvtest::ReadFileBytes(dir / "n") == expected);
}

TEST(ExportFile, ReplacesAnExistingFileKeepingItsPermissionsAndLeavesNoSideFile)
{
  zvtest::TempDir dir;
  const auto path = dir / "t.gpx";
  zvtest::WriteFileBytes(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  // Files of the user's that look like a side file are no business of the export.
  zvtest::WriteFileBytes(dir / "t.gpx.tmp", "the user's notes");
  zvtest::WriteFileBytes(dir / ".zvcopy-notes", "the user's too");
  ExportBuf_C text;
  text.Append("new");
  ASSERT_TRUE(Save(text, path, false));
  EXPECT_EQ(zvtest::ReadFileBytes(path), "new");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "t.gpx.tmp"), "the user's notes");
  EXPECT_EQ(zvtest::ReadFileBytes(dir / ".zvcopy-notes"), "the user's too");
  EXPECT_EQ(SideFiles(dir.Path()), 1u) << "only the user's own .zvcopy-notes";
  // A new file gets the usual mode of a new file, not the side file's 0600.
  const mode_t mask = umask(022);
  umask(mask);
  ASSERT_TRUE(Save(text, dir / "new.gpx", false));
  ASSERT_EQ(stat((dir / "new.gpx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST(ExportFile, FailuresLeaveTheTargetAsItWas)
{
  zvtest::TempDir dir;
  ExportBuf_C text;
  text.Append("new");
  std::filesystem::create_directory(dir / "folder");
  EXPECT_FALSE(Save(text, dir / "folder", false));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
  EXPECT_FALSE(Save(text, dir / "missing" / "x.csv", false));
  EXPECT_FALSE(text.SaveTo(u"", false));
  EXPECT_FALSE(text.SaveTo(nullptr, false));
  // An empty text replaces nothing.
  const auto old = dir / "keep.nmea";
  zvtest::WriteFileBytes(old, "old");
  ExportBuf_C empty;
  EXPECT_FALSE(Save(empty, old, false));
  EXPECT_EQ(zvtest::ReadFileBytes(old), "old");
  // A folder that refuses new entries: the old file stays whole.
  if (geteuid() != 0) {
    const auto ro = dir / "ro";
    std::filesystem::create_directory(ro);
    zvtest::WriteFileBytes(ro / "x.kml", "old");
    chmod(ro.c_str(), 0555);
    EXPECT_FALSE(Save(text, ro / "x.kml", true));
    EXPECT_EQ(zvtest::ReadFileBytes(ro / "x.kml"), "old");
    chmod(ro.c_str(), 0755);
  }
}

TEST(ExportFile, StreamedTextEqualsTheTextKeptInMemory)
{
  zvtest::TempDir dir;
  ExportBuf_C memory, streamed;
  const auto pieces = Pieces(5u * 1024 * 1024);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    memory.Append(pieces[i]);
    if (i == 10)
      ASSERT_TRUE(streamed.StreamTo(U16((dir / "s.kml").string()).c_str(), true));  // some text already there
    streamed.Append(pieces[i]);
  }
  EXPECT_TRUE(streamed.IsStreaming());
  EXPECT_LE(streamed.ToString().size(), 1024u * 1024);  // one block in memory
  EXPECT_EQ(streamed.Size(), memory.Size());
  // Until the save the target does not exist; the side file beside it does.
  EXPECT_FALSE(std::filesystem::exists(dir / "s.kml"));
  EXPECT_EQ(SideFiles(dir.Path()), 1u);
  ASSERT_TRUE(Save(memory, dir / "m.kml", true));
  ASSERT_TRUE(Save(streamed, dir / "s.kml", true));
  EXPECT_TRUE(zvtest::ReadFileBytes(dir / "s.kml") == zvtest::ReadFileBytes(dir / "m.kml"));
  EXPECT_EQ(SideFiles(dir.Path()), 0u);
}

TEST(ExportFile, AStreamSavesOnlyToItsOwnTargetAndAnAbandonedOneLeavesNothing)
{
  zvtest::TempDir dir;
  const auto target = dir / "t.csv";
  zvtest::WriteFileBytes(target, "old");
  {
    ExportBuf_C text;
    ASSERT_TRUE(text.StreamTo(U16(target.string()).c_str(), false));
    for (const std::string& piece : Pieces(3u * 1024 * 1024))
      text.Append(piece);
    EXPECT_FALSE(Save(text, dir / "other.csv", false));
    EXPECT_FALSE(Save(text, target, true));  // another mark is another text
  }
  EXPECT_EQ(zvtest::ReadFileBytes(target), "old");
  EXPECT_EQ(SideFiles(dir.Path()), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir / "other.csv"));
  // Streaming into a folder that does not exist fails and keeps the text in memory.
  ExportBuf_C text;
  text.Append("abc");
  EXPECT_FALSE(text.StreamTo(U16((dir / "no" / "x").string()).c_str(), false));
  EXPECT_FALSE(text.IsStreaming());
  ASSERT_TRUE(Save(text, dir / "x", false));
  EXPECT_EQ(zvtest::ReadFileBytes(dir / "x"), "abc");
}
