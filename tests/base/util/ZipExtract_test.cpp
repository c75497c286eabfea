// ZipExtract_test.cpp: zip extraction through minizip: our own archives and python's
// deflated ones come back byte for byte; hostile names, truncated or corrupt archives,
// encrypted entries and links planted in the target all fail and write nothing outside
// the target.
#include "base/util/ZipExtract.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/util/ZipWriter.h"
#include "base/zqSys/zqUtf.h"
#include "tests/base/util/ZipTestTools.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using ziptest::RunTool;
using ziptest::TreeOf;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

std::u16string U(const fs::path& p)
{
  return SysUtf8ToUtf16(p.string());
}

// python's zipfile writes the entries with their names exactly as given.
void PythonZip(const fs::path& archive, const std::string& method, const std::vector<std::string>& entries)
{
  std::vector<std::string> argv = {ziptest::Python(), ziptest::OraclePath(), "make", archive.string(),
                                   method};
  argv.insert(argv.end(), entries.begin(), entries.end());
  const ziptest::RunResult r = RunTool(argv);
  ASSERT_EQ(r.status, 0) << r.out;
}

// An archive of our own writer: a small project folder.
void OurZip(const fs::path& archive, const fs::path& scratch)
{
  fs::create_directories(scratch);
  WriteFileBytes(scratch / "poi", std::string(70000, 'p'));
  WriteFileBytes(scratch / "empty", "");
  WriteFileBytes(scratch / "tile", "tile bytes");
  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(archive).c_str(), &z), kZipOk);
  EXPECT_EQ(ZipAddFile(z, u"qjuser.poi", U(scratch / "poi").c_str()), kZipOk);
  EXPECT_EQ(ZipAddFile(z, u"empty.txt", U(scratch / "empty").c_str()), kZipOk);
  EXPECT_EQ(ZipAddFolder(z, u"imagegrid"), kZipOk);
  EXPECT_EQ(ZipAddFolder(z, u"imagegrid\\Karte Ü"), kZipOk);
  EXPECT_EQ(ZipAddFile(z, u"imagegrid\\Karte Ü\\t_0_0.png", U(scratch / "tile").c_str()), kZipOk);
  EXPECT_EQ(ZipAddFolder(z, u"attachfile"), kZipOk);
  ASSERT_EQ(ZipClose(z), kZipOk);
}

} // namespace

TEST(ZipExtract, OurArchiveComesBackWhole)
{
  TempDir t;
  OurZip(t / "Trip.qjm", t / "src");
  std::vector<zqStrW_C> names;
  ASSERT_EQ(ZipListEntries(U(t / "Trip.qjm").c_str(), names), kArchiveOk);
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[3], u"imagegrid/Karte Ü/");

  ArchiveReport_S report;
  ASSERT_EQ(ZipExtractAll(U(t / "Trip.qjm").c_str(), U(t / "ws" / "Trip").c_str(), &report), kArchiveOk);
  EXPECT_EQ(report.extracted, 6);
  EXPECT_TRUE(report.problems.empty());
  EXPECT_EQ(TreeOf(t / "ws" / "Trip"),
            (std::set<std::string>{"attachfile", "empty.txt", "imagegrid", "imagegrid/Karte Ü",
                                   "imagegrid/Karte Ü/t_0_0.png", "qjuser.poi"}));
  EXPECT_EQ(ReadFileBytes(t / "ws" / "Trip" / "qjuser.poi"), std::string(70000, 'p'));
  EXPECT_EQ(ReadFileBytes(t / "ws" / "Trip" / "imagegrid" / "Karte Ü" / "t_0_0.png"), "tile bytes");
  EXPECT_EQ(fs::file_size(t / "ws" / "Trip" / "empty.txt"), 0u);

  // Again over what is there: files are replaced, folders kept.
  WriteFileBytes(t / "ws" / "Trip" / "qjuser.poi", "changed");
  ASSERT_EQ(ZipExtractAll(U(t / "Trip.qjm").c_str(), U(t / "ws" / "Trip").c_str(), nullptr), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(t / "ws" / "Trip" / "qjuser.poi"), std::string(70000, 'p'));
}

TEST(ZipExtract, ReadsDeflatedEntriesWithBackslashNames)
{
  TempDir t;
  const std::string big(50000, 'z');
  PythonZip(t / "py.zip", "deflate", {"top.txt=hello", "dir\\inner\\file.txt=" + big, "dir\\empty\\="});
  ASSERT_EQ(ZipExtractAll(U(t / "py.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(t / "out" / "top.txt"), "hello");
  EXPECT_EQ(ReadFileBytes(t / "out" / "dir" / "inner" / "file.txt"), big);
  EXPECT_TRUE(fs::is_directory(t / "out" / "dir" / "empty"));
}

TEST(ZipExtract, HostileNamesAreRefusedAndNothingIsWritten)
{
  struct Case {
    std::string name;
    int reason;
  };
  const Case cases[] = {
      {"../x", kEntryNameParent},         {"a/../../x", kEntryNameParent}, {"..\\..\\x", kEntryNameParent},
      {"a\\..\\..\\x", kEntryNameParent}, {"/abs/x", kEntryNameAbsolute},  {"\\abs", kEntryNameAbsolute},
      {"C:\\x", kEntryNameDrive},         {"c:x", kEntryNameDrive},
  };
  for (const Case& c : cases) {
    TempDir t;
    PythonZip(t / "evil.zip", "deflate", {"ok.txt=fine", c.name + "=evil"});
    const std::set<std::string> before = TreeOf(t.Path());
    ArchiveReport_S report;
    EXPECT_EQ(ZipExtractAll(U(t / "evil.zip").c_str(), U(t / "target").c_str(), &report), kArchiveBadName)
        << c.name;
    ASSERT_EQ(report.problems.size(), 1u) << c.name;
    EXPECT_EQ(report.problems[0].name.ToUtf8(), c.name);
    EXPECT_EQ(report.problems[0].reason, c.reason) << c.name;
    EXPECT_EQ(report.extracted, 0);
    EXPECT_EQ(TreeOf(t.Path()), before) << c.name; // not even ok.txt, not even the target
    EXPECT_FALSE(fs::exists("/abs/x"));
  }
}

TEST(ZipExtract, TruncatedOrCorruptArchivesFailInsideTheTarget)
{
  TempDir t;
  OurZip(t / "good.zip", t / "src");
  const std::string good = ReadFileBytes(t / "good.zip");
  for (std::size_t cut : {std::size_t{0}, std::size_t{10}, std::size_t{100}, good.size() / 2,
                          good.size() - 30, good.size() - 1}) {
    fs::remove_all(t / "out");
    WriteFileBytes(t / "cut.zip", good.substr(0, cut));
    EXPECT_EQ(ZipExtractAll(U(t / "cut.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveBadData) << cut;
    EXPECT_TRUE(TreeOf(t / "out").empty()) << cut;
    std::vector<zqStrW_C> names;
    EXPECT_EQ(ZipListEntries(U(t / "cut.zip").c_str(), names), kArchiveBadData) << cut;
  }

  // A flipped data byte: the CRC check fails and the half-made file is removed.
  std::string bad = good;
  bad[30 + 10 + 17 + 1000] ^= 0x55; // inside qjuser.poi's data
  WriteFileBytes(t / "crc.zip", bad);
  fs::remove_all(t / "out");
  ArchiveReport_S report;
  EXPECT_EQ(ZipExtractAll(U(t / "crc.zip").c_str(), U(t / "out").c_str(), &report), kArchiveBadData);
  EXPECT_FALSE(fs::exists(t / "out" / "qjuser.poi"));
  ASSERT_EQ(report.problems.size(), 1u);
  EXPECT_EQ(report.problems[0].name, u"qjuser.poi");

  // Central directory pointing past the end of the file.
  std::string shifted = good;
  shifted[good.size() - 6] = '\x7f'; // offset of the central directory, high bits
  WriteFileBytes(t / "dir.zip", shifted);
  fs::remove_all(t / "out");
  EXPECT_EQ(ZipExtractAll(U(t / "dir.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveBadData);
  EXPECT_TRUE(TreeOf(t / "out").empty());
}

TEST(ZipExtract, LinksPlantedInTheTargetAreNotFollowed)
{
  TempDir t;
  fs::create_directories(t / "target");
  fs::create_directories(t / "outside");
  fs::create_directory_symlink(t / "outside", t / "target" / "sub");
  PythonZip(t / "a.zip", "store", {"sub/evil.txt=evil"});
  EXPECT_EQ(ZipExtractAll(U(t / "a.zip").c_str(), U(t / "target").c_str(), nullptr), kArchiveIoFailed);
  EXPECT_TRUE(fs::is_empty(t / "outside"));

  WriteFileBytes(t / "outside" / "victim", "precious");
  fs::create_symlink(t / "outside" / "victim", t / "target" / "file.txt");
  PythonZip(t / "b.zip", "store", {"file.txt=replaced"});
  EXPECT_EQ(ZipExtractAll(U(t / "b.zip").c_str(), U(t / "target").c_str(), nullptr), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(t / "outside" / "victim"), "precious");
  EXPECT_EQ(ReadFileBytes(t / "target" / "file.txt"), "replaced");
}

TEST(ZipExtract, NamesInCodePage437AreDecoded)
{
  TempDir t;
  WriteFileBytes(t / "src", "dos");
  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(t / "dos.zip").c_str(), &z), kZipOk);
  ASSERT_EQ(ZipAddFile(z, u"xy.txt", U(t / "src").c_str()), kZipOk);
  ASSERT_EQ(ZipClose(z), kZipOk);
  // Rewrite the name as an old DOS tool stored it: byte 0x81 (u with diaeresis), no flag.
  std::string b = ReadFileBytes(t / "dos.zip");
  for (std::size_t at = b.find("xy.txt"); at != std::string::npos; at = b.find("xy.txt", at + 1))
    b[at] = '\x81';
  WriteFileBytes(t / "dos.zip", b);

  std::vector<zqStrW_C> names;
  ASSERT_EQ(ZipListEntries(U(t / "dos.zip").c_str(), names), kArchiveOk);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(names[0], u"üy.txt");
  ASSERT_EQ(ZipExtractAll(U(t / "dos.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(t / "out" / "üy.txt"), "dos");
}

TEST(ZipExtract, EncryptedEntriesAreRefused)
{
  TempDir t;
  WriteFileBytes(t / "secret.txt", "secret");
  const ziptest::RunResult made =
      RunTool({"sh", "-c", "cd \"$1\" && zip -q -P pw secret.zip secret.txt", "sh", t.Path().string()});
  if (made.status != 0)
    GTEST_SKIP() << "zip is not installed: " << made.out;
  EXPECT_EQ(ZipExtractAll(U(t / "secret.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveBadData);
  EXPECT_FALSE(fs::exists(t / "out" / "secret.txt"));
}

TEST(ZipExtract, MissingFileAndNonZipAreTold)
{
  TempDir t;
  WriteFileBytes(t / "text.zip", "this is not an archive at all, just some text to look at");
  std::vector<zqStrW_C> names;
  EXPECT_EQ(ZipListEntries(U(t / "missing.zip").c_str(), names), kArchiveIoFailed);
  EXPECT_EQ(ZipExtractAll(U(t / "missing.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveIoFailed);
  EXPECT_EQ(ZipExtractAll(U(t / "text.zip").c_str(), U(t / "out").c_str(), nullptr), kArchiveBadData);
  EXPECT_FALSE(fs::exists(t / "out"));
}
