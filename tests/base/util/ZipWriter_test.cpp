// ZipWriter_test.cpp: archives made by the zip writer, read back by the real tools
// (unzip -t, zipinfo -v, python's zipfile) and byte by byte against the documented
// records; a failed entry, a failed write mid-entry and the classic size limits all
// fail the save and leave the old archive untouched.
#include "base/util/ZipWriter.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "base/zqSys/zqUtf.h"
#include "platform/OsFile.h"
#include "tests/base/util/ZipTestTools.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using ziptest::Get16;
using ziptest::Get32;
using ziptest::RunTool;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

class CwdGuard
{
public:
  CwdGuard() : m_saved(fs::current_path()) {}
  ~CwdGuard() { fs::current_path(m_saved); }

private:
  fs::path m_saved;
};

std::u16string U(const fs::path& p)
{
  return SysUtf8ToUtf16(p.string());
}

void SetTimes(const fs::path& p, int64_t accessTime, int64_t writeTime)
{
  const timespec ts[2] = {{static_cast<time_t>(accessTime), 0}, {static_cast<time_t>(writeTime), 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), ts, 0), 0);
}

uint32_t Crc(const std::string& data)
{
  return static_cast<uint32_t>(crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()),
                                     static_cast<uInt>(data.size())));
}

std::string Hex32(uint32_t v)
{
  char buf[9];
  snprintf(buf, sizeof buf, "%08x", v);
  return buf;
}

// The extra field python reports for an entry (the central one): 0x5455, 5, flags 7,
// modification time.
std::string CentralExtraHex(uint32_t mtime)
{
  char buf[32];
  snprintf(buf, sizeof buf, "5554050007%02x%02x%02x%02x", mtime & 0xFF, (mtime >> 8) & 0xFF,
           (mtime >> 16) & 0xFF, mtime >> 24);
  return buf;
}

// python's reading: name -> the other fields joined with '|'.
std::map<std::string, std::string> PythonRead(const fs::path& archive, std::string* testzip)
{
  const ziptest::RunResult r = RunTool({ziptest::Python(), ziptest::OraclePath(), "read", archive.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  std::map<std::string, std::string> entries;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("testzip ", 0) == 0) {
      *testzip = line.substr(8);
      continue;
    }
    const auto bar = line.find('|');
    entries[line.substr(0, bar)] = line.substr(bar + 1);
  }
  return entries;
}

// zipinfo -v: for each entry, its "key: value" lines.
std::vector<std::map<std::string, std::string>> ZipinfoEntries(const fs::path& archive)
{
  const ziptest::RunResult r = RunTool({"zipinfo", "-v", archive.string()});
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<std::map<std::string, std::string>> entries;
  std::istringstream lines(r.out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Central directory entry #", 0) == 0) {
      entries.emplace_back();
      continue;
    }
    const auto colon = line.find(':');
    if (entries.empty() || colon == std::string::npos)
      continue;
    const auto keyStart = line.find_first_not_of(' ');
    const auto valStart = line.find_first_not_of(' ', colon + 1);
    if (valStart != std::string::npos)
      entries.back()[line.substr(keyStart, colon - keyStart)] = line.substr(valStart);
  }
  return entries;
}

int WriteArchive(const fs::path& archive, const std::vector<std::pair<std::u16string, std::u16string>>& files)
{
  ZipWriter_S* z = nullptr;
  int rc = ZipCreateFile(U(archive).c_str(), &z);
  if (rc != kZipOk)
    return rc;
  for (const auto& [name, source] : files) {
    rc = source.empty() ? ZipAddFolder(z, name.c_str()) : ZipAddFile(z, name.c_str(), source.c_str());
    if (rc != kZipOk)
      break;
  }
  const int closeRc = ZipClose(z);
  return rc != kZipOk ? rc : closeRc;
}

std::string RandomBytes(std::size_t n, unsigned seed)
{
  std::mt19937 gen(seed);
  std::string s(n, '\0');
  for (char& c : s)
    c = static_cast<char>(gen() & 0xFF);
  return s;
}

} // namespace

TEST(ZipWriter, ArchivesPassUnzipZipinfoAndPython)
{
  CwdGuard cwd;
  TempDir t;
  const fs::path src = t / "project";
  fs::create_directories(src / "imagegrid" / "map");
  const std::string poi = RandomBytes(40000, 7); // crosses the 16 KB copy chunks
  WriteFileBytes(src / "qjuser.qjx", "<qjPROJECT name=\"Trip\"/>");
  WriteFileBytes(src / "qjuser.poi", poi);
  WriteFileBytes(src / "empty.txt", "");
  WriteFileBytes(src / "run.sh", "#!/bin/sh\n");
  WriteFileBytes(src / "ro.txt", "read only");
  WriteFileBytes(src / ".hidden", "h");
  WriteFileBytes(src / "Čáp ☃.txt", "utf8");
  WriteFileBytes(src / "imagegrid" / "map" / "tile.png", RandomBytes(100, 9));
  chmod((src / "run.sh").c_str(), 0755);
  chmod((src / "ro.txt").c_str(), 0444);
  chmod((src / "qjuser.poi").c_str(), 0644);
  for (const char* f : {"qjuser.qjx", "qjuser.poi", "empty.txt", "run.sh", "ro.txt", ".hidden", "Čáp ☃.txt"})
    SetTimes(src / f, 1300000000, 1211291158); // 2008-05-20 13:45:58 UTC

  // Sources relative to the current folder, as the project packer adds them.
  fs::current_path(src);
  const fs::path archive = t / "Trip.qjm";
  ASSERT_EQ(WriteArchive(archive, {{u"qjuser.qjx", u"qjuser.qjx"},
                                   {u"qjuser.poi", u"qjuser.poi"},
                                   {u"empty.txt", u"empty.txt"},
                                   {u"run.sh", u"run.sh"},
                                   {u"ro.txt", u"ro.txt"},
                                   {u".hidden", u".hidden"},
                                   {u"Čáp ☃.txt", u"Čáp ☃.txt"},
                                   {u"imagegrid", u""},
                                   {u"imagegrid\\map", u""},
                                   {u"imagegrid\\map\\tile.png", u"imagegrid/map/tile.png"}}),
            kZipOk);
  EXPECT_FALSE(fs::exists(t / "Trip.qjm.tmp"));

  const ziptest::RunResult test = RunTool({"unzip", "-t", archive.string()});
  EXPECT_EQ(test.status, 0) << test.out;
  EXPECT_NE(test.out.find("No errors detected"), std::string::npos) << test.out;

  std::string testzip;
  const auto py = PythonRead(archive, &testzip);
  EXPECT_EQ(testzip, "None");
  ASSERT_EQ(py.size(), 10u);
  const std::string dosDate = "2008-05-20 13:45:58";
  const std::string fileExtra = CentralExtraHex(1211291158);
  // flags|method|system|version|needed|attr|crc|size|csize|offset|date|extra|bytes read
  const std::string qjx = "<qjPROJECT name=\"Trip\"/>";
  const std::string qjxSize = std::to_string(qjx.size());
  // flags|method|system|version|needed|attr|crc|size|csize|offset|date|extra|bytes read
  EXPECT_EQ(py.at("qjuser.qjx"), "0|0|11|23|20|81800020|" + Hex32(Crc(qjx)) + "|" + qjxSize + "|" + qjxSize +
                                     "|0|" + dosDate + "|" + fileExtra + "|" + qjxSize);
  const std::string poiOffset = std::to_string(30 + 10 + 17 + qjx.size());
  EXPECT_EQ(py.at("qjuser.poi"), "0|0|11|23|20|81800020|" + Hex32(Crc(poi)) + "|40000|40000|" + poiOffset +
                                     "|" + dosDate + "|" + fileExtra + "|40000");
  const std::string emptyOffset = std::to_string(2 * (30 + 10 + 17) + qjx.size() + 40000);
  EXPECT_EQ(py.at("empty.txt"),
            "0|0|11|23|20|81800020|00000000|0|0|" + emptyOffset + "|" + dosDate + "|" + fileExtra + "|0");
  const auto startsWith = [&](const std::string& name, const std::string& prefix) {
    EXPECT_EQ(py.at(name).substr(0, prefix.size()), prefix) << name;
  };
  startsWith("run.sh", "0|0|11|23|20|81c00020|");
  startsWith("ro.txt", "0|0|11|23|20|81000021|");
  startsWith(".hidden", "0|0|11|23|20|81800022|");
  startsWith("Čáp ☃.txt", "2048|0|11|23|20|81800020|");
  startsWith("imagegrid/", "0|0|11|23|20|41c00010|00000000|0|0|");
  startsWith("imagegrid/map/", "0|0|11|23|20|41c00010|00000000|0|0|");
  startsWith("imagegrid/map/tile.png", "0|0|11|23|20|81800020|");

  const auto info = ZipinfoEntries(archive);
  ASSERT_EQ(info.size(), 10u);
  for (const auto& e : info) {
    EXPECT_EQ(e.at("file system or operating system of origin"), "NTFS"); // Info-ZIP's name for 11
    EXPECT_EQ(e.at("version of encoding software"), "2.3");
    EXPECT_EQ(e.at("minimum software version required to extract"), "2.0");
    EXPECT_EQ(e.at("compression method"), "none (stored)");
    EXPECT_EQ(e.at("extended local header"), "no");
  }
  EXPECT_EQ(info[1].at("32-bit CRC value (hex)"), Hex32(Crc(poi)));
  EXPECT_EQ(info[1].at("file last modified on (UT extra field modtime)").substr(0, 20),
            "2008 May 20 13:45:58");
}

TEST(ZipWriter, RecordsAreByteForByteAsDocumented)
{
  TempDir t;
  WriteFileBytes(t / "a.txt", "hello");
  chmod((t / "a.txt").c_str(), 0644);
  SetTimes(t / "a.txt", 1000000000, 1211291158);
  ZvFs::FileStat_S st;
  ASSERT_TRUE(ZvFs::StatPath((t / "a.txt").string(), st));

  ASSERT_EQ(WriteArchive(t / "out.zip", {{u"dir\\a.txt", U(t / "a.txt")}}), kZipOk);
  const std::string b = ReadFileBytes(t / "out.zip");
  ASSERT_EQ(b.size(), 147u);

  // Local header, 30 + 9 + 17 bytes, then the data.
  EXPECT_EQ(Get32(b, 0), 0x04034B50u);
  EXPECT_EQ(Get16(b, 4), 20u);
  EXPECT_EQ(Get16(b, 6), 0u);       // the descriptor flag is gone from the final header
  EXPECT_EQ(Get16(b, 8), 0u);       // stored
  EXPECT_EQ(Get16(b, 10), 0x6DBDu); // 13:45:58, second field 29
  EXPECT_EQ(Get16(b, 12), (28u << 9) | (5u << 5) | 20u);
  EXPECT_EQ(Get32(b, 14), Crc("hello"));
  EXPECT_EQ(Get32(b, 18), 5u);
  EXPECT_EQ(Get32(b, 22), 5u);
  EXPECT_EQ(Get16(b, 26), 9u);
  EXPECT_EQ(Get16(b, 28), 17u);
  EXPECT_EQ(b.substr(30, 9), "dir/a.txt");
  EXPECT_EQ(Get16(b, 39), 0x5455u);
  EXPECT_EQ(Get16(b, 41), 13u);
  EXPECT_EQ(b[43], 7);
  EXPECT_EQ(Get32(b, 44), 1211291158u);
  EXPECT_EQ(Get32(b, 48), 1000000000u);
  EXPECT_EQ(Get32(b, 52), static_cast<uint32_t>(st.birthTime));
  EXPECT_EQ(b.substr(56, 5), "hello");

  // Central directory record, 46 + 9 + 9 bytes.
  EXPECT_EQ(Get32(b, 61), 0x02014B50u);
  EXPECT_EQ(Get16(b, 65), 0x0B17u);
  EXPECT_EQ(Get16(b, 67), 20u);
  EXPECT_EQ(Get16(b, 69), 0u);
  EXPECT_EQ(Get16(b, 71), 0u);
  EXPECT_EQ(Get32(b, 73), Get32(b, 10)); // DOS time and date as in the local header
  EXPECT_EQ(Get32(b, 77), Crc("hello"));
  EXPECT_EQ(Get32(b, 81), 5u);
  EXPECT_EQ(Get32(b, 85), 5u);
  EXPECT_EQ(Get16(b, 89), 9u);
  EXPECT_EQ(Get16(b, 91), 9u);
  EXPECT_EQ(Get16(b, 93), 0u);
  EXPECT_EQ(Get16(b, 95), 0u);
  EXPECT_EQ(Get16(b, 97), 0u);
  EXPECT_EQ(Get32(b, 99), 0x81800020u);
  EXPECT_EQ(Get32(b, 103), 0u);
  EXPECT_EQ(b.substr(107, 9), "dir/a.txt");
  EXPECT_EQ(Get16(b, 116), 0x5455u);
  EXPECT_EQ(Get16(b, 118), 5u);
  EXPECT_EQ(b[120], 7);
  EXPECT_EQ(Get32(b, 121), 1211291158u);

  // End record.
  EXPECT_EQ(Get32(b, 125), 0x06054B50u);
  EXPECT_EQ(Get32(b, 129), 0u);
  EXPECT_EQ(Get16(b, 133), 1u);
  EXPECT_EQ(Get16(b, 135), 1u);
  EXPECT_EQ(Get32(b, 137), 64u);
  EXPECT_EQ(Get32(b, 141), 61u);
  EXPECT_EQ(Get16(b, 145), 0u);
}

TEST(ZipWriter, EmptyArchiveIsTheEndRecordAlone)
{
  TempDir t;
  ASSERT_EQ(WriteArchive(t / "empty.zip", {}), kZipOk);
  EXPECT_EQ(ReadFileBytes(t / "empty.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  const ziptest::RunResult r =
      RunTool({ziptest::Python(), ziptest::OraclePath(), "count", (t / "empty.zip").string()});
  EXPECT_EQ(r.out, "entries 0\n");
}

TEST(ZipWriter, FolderEntryIsNamedWithSlashAndStampedNowInUtc)
{
  TempDir t;
  const int64_t before = time(nullptr);
  ASSERT_EQ(WriteArchive(t / "f.zip", {{u"photo", u""}, {u"sub\\", u""}}), kZipOk);
  const int64_t after = time(nullptr);
  const std::string b = ReadFileBytes(t / "f.zip");
  EXPECT_EQ(Get16(b, 26), 6u);
  EXPECT_EQ(b.substr(30, 6), "photo/");
  EXPECT_EQ(Get32(b, 14), 0u);
  EXPECT_EQ(Get32(b, 18), 0u);
  EXPECT_EQ(Get16(b, 36), 0x5455u);
  for (std::size_t at : {41u, 45u, 49u}) { // the three times of the local extra field
    EXPECT_GE(static_cast<int64_t>(Get32(b, at)), before);
    EXPECT_LE(static_cast<int64_t>(Get32(b, at)), after);
  }
  const std::size_t second = 30 + 6 + 17;
  EXPECT_EQ(b.substr(second + 30, 4), "sub/"); // no doubled slash

  std::string testzip;
  const auto py = PythonRead(t / "f.zip", &testzip);
  EXPECT_EQ(py.at("photo/").substr(0, 22), "0|0|11|23|20|41c00010|");
  EXPECT_EQ(py.count("sub/"), 1u);
}

TEST(ZipWriter, DosDateIsClampedToTheRangeTheFormatHolds)
{
  TempDir t;
  WriteFileBytes(t / "old", "o");
  WriteFileBytes(t / "far", "f");
  SetTimes(t / "old", 0, 0);                   // 1970: before DOS dates begin
  SetTimes(t / "far", 7258118400, 7258118400); // 2200: after they end
  ASSERT_EQ(WriteArchive(t / "d.zip", {{u"old", U(t / "old")}, {u"far", U(t / "far")}}), kZipOk);
  std::string testzip;
  const auto py = PythonRead(t / "d.zip", &testzip);
  EXPECT_NE(py.at("old").find("|1980-01-01 00:00:00|"), std::string::npos) << py.at("old");
  EXPECT_NE(py.at("far").find("|2107-12-31 23:59:58|"), std::string::npos) << py.at("far");
}

TEST(ZipWriter, NamesAreCheckedBeforeAnythingIsWritten)
{
  TempDir t;
  WriteFileBytes(t / "src", "x");
  struct Case {
    std::u16string name;
    int rc;
    std::string stored;
  };
  const std::u16string e130(130, u'é'); // 260 UTF-8 bytes
  const std::u16string e129x = std::u16string(129, u'é') + u"x";
  const std::vector<Case> cases = {
      {u"a\\b\\c.txt", kZipOk, "a/b/c.txt"},
      {std::u16string(259, u'x'), kZipOk, std::string(259, 'x')},
      {e129x, kZipOk, SysUtf16ToUtf8(e129x)},
      {std::u16string(260, u'x'), kZipBadArgument, ""},
      {e130, kZipBadArgument, ""},
      {u"", kZipBadArgument, ""},
      {std::u16string(1, char16_t(0xD800)) + u"x", kZipBadArgument, ""}, // lone surrogate
  };
  for (const Case& c : cases) {
    const fs::path archive = t / "n.zip";
    ZipWriter_S* z = nullptr;
    ASSERT_EQ(ZipCreateFile(U(archive).c_str(), &z), kZipOk);
    EXPECT_EQ(ZipAddFile(z, c.name.c_str(), U(t / "src").c_str()), c.rc);
    EXPECT_EQ(ZipClose(z), c.rc);
    if (c.rc == kZipOk) {
      const std::string b = ReadFileBytes(archive);
      EXPECT_EQ(b.substr(30, Get16(b, 26)), c.stored);
      EXPECT_EQ(Get16(b, 6), c.stored.find('\xC3') == std::string::npos ? 0u : 0x0800u);
    }
  }
  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(t / "null.zip").c_str(), &z), kZipOk);
  EXPECT_EQ(ZipAddFolder(z, nullptr), kZipBadArgument);
  EXPECT_EQ(ZipClose(z), kZipBadArgument);
  EXPECT_FALSE(fs::exists(t / "null.zip"));
}

TEST(ZipWriter, FailedEntryFailsTheSaveAndKeepsTheOldArchive)
{
  TempDir t;
  WriteFileBytes(t / "good", "good");
  fs::create_directory(t / "folder");
  WriteFileBytes(t / "Trip.qjm", "the old archive");
  for (const fs::path& bad : {t / "missing", t / "folder"}) {
    ZipWriter_S* z = nullptr;
    ASSERT_EQ(ZipCreateFile(U(t / "Trip.qjm").c_str(), &z), kZipOk);
    EXPECT_EQ(ZipAddFile(z, u"good", U(t / "good").c_str()), kZipOk);
    EXPECT_EQ(ZipAddFile(z, u"bad", U(bad).c_str()), kZipOpenFailed);
    EXPECT_EQ(ZipAddFile(z, u"later", U(t / "good").c_str()), kZipOpenFailed); // the first failure stays
    EXPECT_EQ(ZipAddFolder(z, u"dir"), kZipOpenFailed);
    EXPECT_EQ(ZipClose(z), kZipOpenFailed);
    EXPECT_EQ(ReadFileBytes(t / "Trip.qjm"), "the old archive");
    EXPECT_FALSE(fs::exists(t / "Trip.qjm.tmp"));
  }
}

TEST(ZipWriter, WriteFailureMidEntryKeepsTheOldArchive)
{
  TempDir t;
  WriteFileBytes(t / "big", RandomBytes(300000, 3));
  WriteFileBytes(t / "Trip.qjm", "the old archive");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A file size limit makes the archive's writes fail part way through the entry.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit lim{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &lim);
    ZipWriter_S* z = nullptr;
    if (ZipCreateFile(U(t / "Trip.qjm").c_str(), &z) != kZipOk)
      _exit(100);
    const int addRc = ZipAddFile(z, u"big", U(t / "big").c_str());
    const int closeRc = ZipClose(z);
    _exit(addRc == closeRc ? addRc : 101);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kZipWriteFailed);
  EXPECT_EQ(ReadFileBytes(t / "Trip.qjm"), "the old archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(t.Path()), fs::directory_iterator()), 2)
      << "src and Trip.qjm";
}

TEST(ZipWriter, RefusesToGrowPastFourGigabytes)
{
  TempDir t;
  WriteFileBytes(t / "Trip.qjm", "the old archive");
  {
    ZvFs::OsFile_C f;
    ASSERT_TRUE(f.CreateReplacing((t / "huge").string()));
    ASSERT_EQ(ftruncate(f.Fd(), 0x100000000LL), 0); // sparse: no disk space used
  }
  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(t / "Trip.qjm").c_str(), &z), kZipOk);
  EXPECT_EQ(ZipAddFile(z, u"huge", U(t / "huge").c_str()), kZipTooLarge);
  EXPECT_EQ(ZipClose(z), kZipTooLarge);
  EXPECT_EQ(ReadFileBytes(t / "Trip.qjm"), "the old archive");
}

TEST(ZipWriter, HoldsAtMost65535Entries)
{
  TempDir t;
  const auto fill = [](ZipWriter_S* z, int n) {
    char16_t name[16];
    for (int i = 0; i < n; ++i) {
      const std::string s = "d" + std::to_string(i);
      std::copy(s.begin(), s.end(), name);
      name[s.size()] = 0;
      if (const int rc = ZipAddFolder(z, name); rc != kZipOk)
        return rc;
    }
    return static_cast<int>(kZipOk);
  };
  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(t / "full.zip").c_str(), &z), kZipOk);
  ASSERT_EQ(fill(z, 65535), kZipOk);
  ASSERT_EQ(ZipClose(z), kZipOk);
  const ziptest::RunResult py =
      RunTool({ziptest::Python(), ziptest::OraclePath(), "count", (t / "full.zip").string()});
  EXPECT_EQ(py.out, "entries 65535\n");
  const ziptest::RunResult unzip = RunTool({"unzip", "-tq", (t / "full.zip").string()});
  EXPECT_EQ(unzip.status, 0) << unzip.out.substr(0, 2000);

  ASSERT_EQ(ZipCreateFile(U(t / "over.zip").c_str(), &z), kZipOk);
  ASSERT_EQ(fill(z, 65535), kZipOk);
  EXPECT_EQ(ZipAddFolder(z, u"one more"), kZipTooLarge);
  EXPECT_EQ(ZipClose(z), kZipTooLarge);
  EXPECT_FALSE(fs::exists(t / "over.zip"));
}

TEST(ZipWriter, HandlesAndTargetsThatCannotServeAreRefused)
{
  TempDir t;
  int notAHandle = 0;
  auto* fake = reinterpret_cast<ZipWriter_S*>(&notAHandle);
  EXPECT_EQ(ZipAddFile(nullptr, u"a", u"b"), kZipBadArgument);
  EXPECT_EQ(ZipAddFolder(fake, u"a"), kZipBadArgument);
  EXPECT_EQ(ZipClose(nullptr), kZipBadArgument);
  EXPECT_EQ(ZipClose(fake), kZipBadArgument);
  ZipAbandon(fake); // ignored

  ZipWriter_S* z = fake;
  EXPECT_EQ(ZipCreateFile(U(t / "missing" / "a.zip").c_str(), &z), kZipOpenFailed);
  EXPECT_EQ(z, nullptr);
  fs::create_directory(t / "folder");
  EXPECT_EQ(ZipCreateFile(U(t / "folder").c_str(), &z), kZipOpenFailed);
  EXPECT_EQ(ZipCreateFile(u"", &z), kZipOpenFailed);
  EXPECT_EQ(ZipCreateFile(U(t / "a.zip").c_str(), nullptr), kZipBadArgument);
}

TEST(ZipWriter, AbandonKeepsTheOldArchiveAndReplaceKeepsItsMode)
{
  TempDir t;
  WriteFileBytes(t / "src", "content");
  WriteFileBytes(t / "Trip.qjm", "the old archive");
  chmod((t / "Trip.qjm").c_str(), 0640);

  ZipWriter_S* z = nullptr;
  ASSERT_EQ(ZipCreateFile(U(t / "Trip.qjm").c_str(), &z), kZipOk);
  ASSERT_EQ(ZipAddFile(z, u"src", U(t / "src").c_str()), kZipOk);
  ZipAbandon(z);
  EXPECT_EQ(ReadFileBytes(t / "Trip.qjm"), "the old archive");
  EXPECT_EQ(std::distance(fs::directory_iterator(t.Path()), fs::directory_iterator()), 2)
      << "src and Trip.qjm";

  // A file of the user's beside the target is never taken for the side file.
  WriteFileBytes(t / "Trip.qjm.tmp", "the user's own file");
  ASSERT_EQ(WriteArchive(t / "Trip.qjm", {{u"src", U(t / "src")}}), kZipOk);
  struct stat st;
  ASSERT_EQ(stat((t / "Trip.qjm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(RunTool({"unzip", "-tq", (t / "Trip.qjm").string()}).status, 0);
  EXPECT_EQ(ReadFileBytes(t / "Trip.qjm.tmp"), "the user's own file");
  for (const auto& e : fs::directory_iterator(t.Path()))
    EXPECT_NE(e.path().filename().string().rfind(".zvcopy-", 0), 0u) << e.path();
}
