// ArchiveContainer_test.cpp: the archive container reader on containers built byte by
// byte here: header and entries read back, entries extracted exactly, and every
// malformed or hostile container (short, absurd count, data past the end, no name
// terminator, "../x", "/abs", "C:\x") refused before anything is written.
#include "base/util/FileTar.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/zqSys/zqUtf.h"
#include "tests/base/util/ZipTestTools.h"
#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;
using ziptest::TreeOf;
using zvtest::ReadFileBytes;
using zvtest::TempDir;
using zvtest::WriteFileBytes;

namespace
{

// Converts a filesystem path to the UTF-16 form the archive functions take, going through its
// UTF-8 string.
std::u16string U(const fs::path& p)
{
  return SysUtf8ToUtf16(p.string());
}

// One entry for Build to lay out: its stored name, its data bytes and whether its folder flag is
// set; folders here carry empty data.
struct Item {
  std::u16string name;
  std::string data;
  bool folder = false;
};

// Writes v little-endian into four bytes that already exist at position at, so 0x01020304 becomes
// 04 03 02 01. It never grows b, so the caller sizes the buffer first.
void Put32(std::string& b, std::size_t at, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A container as the format's writer laid it out: header, table, data in entry order.
std::string Build(const std::vector<Item>& items, const std::string& text = "packed by a test")
{
  // The header plus one fixed-size table slot per entry, zero filled, so unwritten name units act
  // as the name terminator.
  std::string b(kFileTarHeaderSize + items.size() * kFileTarEntrySize, '\0');
  std::memcpy(b.data(), text.data(), text.size());
  // The entry count sits at byte 512, after the header text, and the magic follows at 516.
  Put32(b, 512, static_cast<uint32_t>(items.size()));
  Put32(b, 516, kFileTarMagic);
  // Data starts right after the table, and each entry's offset is the previous offset plus the
  // previous size. With sizes 0, 4 and 3, the third entry starts 4 bytes past the table.
  uint32_t offset = static_cast<uint32_t>(b.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t at = kFileTarHeaderSize + i * kFileTarEntrySize;
    Put32(b, at, offset);
    Put32(b, at + 4, static_cast<uint32_t>(items[i].data.size()));
    // Names are written as UTF-16 little-endian units from byte 8 of the slot, at most 256 units
    // or 512 bytes. A name of 256 or more units leaves no zero unit behind.
    for (std::size_t k = 0; k < items[i].name.size() && k < 256; ++k) {
      b[at + 8 + 2 * k] = static_cast<char>(items[i].name[k] & 0xFF);
      b[at + 9 + 2 * k] = static_cast<char>(items[i].name[k] >> 8);
    }
    // The note text starts at byte 520 of the slot and the folder flag at byte 776; the malformed
    // cases below spoil the same offsets.
    std::memcpy(b.data() + at + 520, "entry note", 10);
    Put32(b, at + 776, items[i].folder ? 1 : 0);
    offset += static_cast<uint32_t>(items[i].data.size());
  }
  for (const Item& it : items)
    b += it.data;
  return b;
}

// Maps a 1-based entry number to the start of its table slot, so EntryAt(1) is the first byte
// after the header.
std::size_t EntryAt(std::size_t n)
{
  return kFileTarHeaderSize + (n - 1) * kFileTarEntrySize;
}

} // namespace

TEST(ArchiveContainer, HeaderAndEntriesReadBack)
{
  TempDir t;
  WriteFileBytes(t / "p.qjm",
                 Build({{u"imagegrid", "", true}, {u"qjuser.qjx", "<x/>"}, {u"Čáp.txt", "abc"}}));

  FileTarHeader_S h;
  h.Init();
  EXPECT_EQ(h.GetMagic(), kFileTarMagic);
  EXPECT_EQ(h.GetCount(), 0u);
  // Before the read, the header holds the magic from Init and a zero count, so the checks after it
  // show that the file's values replaced them.
  ASSERT_EQ(FileTarReadHeader(U(t / "p.qjm").c_str(), &h), kArchiveOk);
  EXPECT_EQ(h.GetMagic(), kFileTarMagic);
  EXPECT_EQ(h.GetCount(), 3u);
  EXPECT_STREQ(h.text, "packed by a test");

  FileTarEntry_S e;
  ASSERT_EQ(FileTarReadEntry(U(t / "p.qjm").c_str(), &e, 1), kArchiveOk);
  EXPECT_TRUE(e.IsFolder());
  EXPECT_EQ(e.GetName(), u"imagegrid");
  ASSERT_EQ(FileTarReadEntry(U(t / "p.qjm").c_str(), &e, 3), kArchiveOk);
  EXPECT_FALSE(e.IsFolder());
  EXPECT_EQ(e.GetName(), u"Čáp.txt");
  EXPECT_EQ(e.dataSize, 3u);
  // Entry 1 has no data and entry 2 has four bytes, so entry 3's data begins four bytes past the
  // end of the three-slot table.
  EXPECT_EQ(e.dataOffset, kFileTarHeaderSize + 3 * kFileTarEntrySize + 4);
  EXPECT_STREQ(e.text, "entry note");
}

TEST(ArchiveContainer, EntryNumbersOutsideTheTableAreRefused)
{
  TempDir t;
  WriteFileBytes(t / "one.qjm", Build({{u"a.txt", "a"}}));
  WriteFileBytes(t / "none.qjm", Build({}));
  FileTarEntry_S e;
  // A marker value: the refused reads must leave the entry as it was, and this is checked after
  // them.
  e.dataSize = 4242;
  // Entry numbers are 1-based, so 0 is outside the table, just as 2 and 100 are for a one-entry
  // container.
  for (uint32_t n : {0u, 2u, 100u})
    EXPECT_EQ(FileTarReadEntry(U(t / "one.qjm").c_str(), &e, n), kArchiveBadData) << n;
  EXPECT_EQ(FileTarReadEntry(U(t / "none.qjm").c_str(), &e, 1), kArchiveBadData);
  EXPECT_EQ(e.dataSize, 4242u); // left as it was
  EXPECT_EQ(FileTarExtractEntry(U(t / "one.qjm").c_str(), 2, U(t / "x").c_str()), kArchiveBadData);
  EXPECT_FALSE(fs::exists(t / "x"));
  // A file that cannot be opened is an I/O failure, which is kept apart from the bad-data result
  // of a container that opened but failed its checks.
  EXPECT_EQ(FileTarReadEntry(U(t / "missing.qjm").c_str(), &e, 1), kArchiveIoFailed);

  // An empty container is still a container: extracting it makes the empty target.
  ArchiveReport_S report;
  EXPECT_EQ(FileTarExtractAll(U(t / "none.qjm").c_str(), U(t / "empty").c_str(), &report), kArchiveOk);
  EXPECT_TRUE(fs::is_directory(t / "empty"));
  EXPECT_EQ(report.extracted, 0);
}

TEST(ArchiveContainer, ExtractEntryWritesExactBytes)
{
  TempDir t;
  const std::string block(8092, 'b');
  const std::string large(100000, 'L');
  WriteFileBytes(
      t / "p.qjm",
      Build({{u"empty.txt", ""}, {u"block.bin", block}, {u"large.bin", large}, {u"dir", "", true}}));
  const std::u16string p = U(t / "p.qjm");
  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 1, U(t / "empty.txt").c_str()), kArchiveOk);
  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 2, U(t / "block.bin").c_str()), kArchiveOk);
  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 3, U(t / "large.bin").c_str()), kArchiveOk);
  EXPECT_EQ(fs::file_size(t / "empty.txt"), 0u);
  EXPECT_EQ(ReadFileBytes(t / "block.bin"), block);
  EXPECT_EQ(ReadFileBytes(t / "large.bin"), large);

  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 4, U(t / "dir").c_str()), kArchiveOk);
  EXPECT_TRUE(fs::is_directory(t / "dir"));
  // Extracting the same folder entry a second time fails because the folder now exists, unlike a
  // file entry, which replaces what is there.
  EXPECT_EQ(FileTarExtractEntry(p.c_str(), 4, U(t / "dir").c_str()), kArchiveIoFailed); // already there

  // An existing file is replaced; a link in its place is replaced, not written through.
  WriteFileBytes(t / "victim", "precious");
  fs::create_symlink(t / "victim", t / "link.bin");
  // large.bin holds 100000 bytes at this point; writing the 8092-byte entry over it must leave
  // only the shorter data.
  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 2, U(t / "large.bin").c_str()), kArchiveOk);
  // link.bin points at victim, so writing through it would overwrite victim; the checks below
  // require victim unchanged and link.bin a plain file.
  ASSERT_EQ(FileTarExtractEntry(p.c_str(), 2, U(t / "link.bin").c_str()), kArchiveOk);
  EXPECT_EQ(ReadFileBytes(t / "large.bin"), block);
  EXPECT_EQ(ReadFileBytes(t / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(t / "link.bin"));
}

TEST(ArchiveContainer, ExtractAllRebuildsTheProjectFolder)
{
  TempDir t;
  WriteFileBytes(t / "p.qjm", Build({{u"qjuser.qjx", "<qjPROJECT/>"},
                                     {u"imagegrid", "", true},
                                     {u"imagegrid\\map", "", true},
                                     {u"imagegrid\\map\\t.png", "png"},
                                     {u"icon", "", true}}));
  // The target and one entry folder exist beforehand, and extracting everything must reuse them.
  fs::create_directories(t / "ws" / "Trip" / "icon"); // an existing folder is fine
  ArchiveReport_S report;
  ASSERT_EQ(FileTarExtractAll(U(t / "p.qjm").c_str(), U(t / "ws" / "Trip").c_str(), &report), kArchiveOk);
  EXPECT_EQ(report.extracted, 5);
  // Backslash-separated stored names come out as nested folders, which TreeOf lists with forward
  // slashes.
  EXPECT_EQ(TreeOf(t / "ws" / "Trip"), (std::set<std::string>{"icon", "imagegrid", "imagegrid/map",
                                                              "imagegrid/map/t.png", "qjuser.qjx"}));
  EXPECT_EQ(ReadFileBytes(t / "ws" / "Trip" / "imagegrid" / "map" / "t.png"), "png");
}

TEST(ArchiveContainer, HostileNamesAreRefusedBeforeAnythingIsWritten)
{
  struct Case {
    std::u16string name;
    int reason;
  };
  // Each hostile name sits between two harmless entries, so a reader that wrote entry by entry
  // would already have written ok.txt when it met the hostile name.
  const Case cases[] = {
      {u"../x", kEntryNameParent},     {u"..\\..\\x", kEntryNameParent}, {u"a\\..\\..\\x", kEntryNameParent},
      {u"/abs/x", kEntryNameAbsolute}, {u"\\abs", kEntryNameAbsolute},   {u"C:\\x", kEntryNameDrive},
      {u"", kEntryNameEmpty}};
  for (const Case& c : cases) {
    TempDir t;
    fs::create_directory(t / "target");
    WriteFileBytes(t / "evil.qjm", Build({{u"ok.txt", "fine"}, {c.name, "evil"}, {u"after.txt", "late"}}));
    // The snapshot covers the whole temporary folder, not just the target, so files written
    // outside the target through parent or absolute names are also caught.
    const std::set<std::string> before = TreeOf(t.Path());
    ArchiveReport_S report;
    EXPECT_EQ(FileTarExtractAll(U(t / "evil.qjm").c_str(), U(t / "target").c_str(), &report),
              kArchiveBadName);
    // Exactly one problem is reported, carrying the hostile name and its reason code.
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].name, c.name);
    EXPECT_EQ(report.problems[0].reason, c.reason);
    EXPECT_EQ(TreeOf(t.Path()), before);
    EXPECT_FALSE(fs::exists("/abs/x"));
  }
}

TEST(ArchiveContainer, MalformedContainersAreBadDataAndWriteNothing)
{
  const std::string good = Build({{u"a.txt", "aaaa"}, {u"b.txt", "bbbbbbbb"}});
  struct Case {
    const char* what;
    std::function<void(std::string&)> spoil;
  };
  // Each case breaks exactly one rule. The first three break length: 300 bytes end before the
  // count at byte 512, the table stops 100 bytes into slot 2, and the data is one byte short of
  // entry 2's size. The size case has entry 1 claim 65536 bytes, and a folder flag of 2 is neither
  // 0 nor 1.
  const Case cases[] = {
      {"shorter than a header", [](std::string& b) { b.resize(300); }},
      {"table cut short", [](std::string& b) { b.resize(EntryAt(2) + 100); }},
      {"data cut short", [](std::string& b) { b.resize(b.size() - 1); }},
      {"count above 1024", [](std::string& b) { Put32(b, 512, 1025); }},
      {"count of 2^32-1", [](std::string& b) { Put32(b, 512, 0xFFFFFFFF); }},
      {"offset past the end", [](std::string& b) { Put32(b, EntryAt(2), 0x7FFFFFFF); }},
      {"offset plus size wraps 32 bits",
       [](std::string& b) {
         // 0xFFFFFFF0 plus 0x20 is 0x100000010, which wraps to 0x10 in 32 bits and would then look
         // like a range inside the file.
         Put32(b, EntryAt(2), 0xFFFFFFF0);
         Put32(b, EntryAt(2) + 4, 0x20);
       }},
      {"size past the end", [](std::string& b) { Put32(b, EntryAt(1) + 4, 0x10000); }},
      {"folder flag 2", [](std::string& b) { Put32(b, EntryAt(1) + 776, 2); }},
      {"name without terminator",
       [](std::string& b) {
         // Sets the low byte of each of the 256 name units to 'n', so no zero unit is left in the
         // 512-byte name field.
         for (std::size_t k = 0; k < 512; k += 2)
           b[EntryAt(1) + 8 + k] = 'n';
       }},
  };
  for (const Case& c : cases) {
    TempDir t;
    std::string bytes = good;
    c.spoil(bytes);
    WriteFileBytes(t / "bad.qjm", bytes);
    ArchiveReport_S report;
    // The target must not even be created, so each spoiled container has to be refused before the
    // first write.
    EXPECT_EQ(FileTarExtractAll(U(t / "bad.qjm").c_str(), U(t / "out").c_str(), &report), kArchiveBadData)
        << c.what;
    EXPECT_FALSE(fs::exists(t / "out")) << c.what;
    FileTarEntry_S e;
    const int first = FileTarReadEntry(U(t / "bad.qjm").c_str(), &e, 1);
    const int second = FileTarReadEntry(U(t / "bad.qjm").c_str(), &e, 2);
    // A spoiled header breaks both reads, while a spoiled slot or data range may break only its
    // own entry, so just one of the two reads must be refused.
    EXPECT_TRUE(first == kArchiveBadData || second == kArchiveBadData) << c.what;
  }
}

TEST(ArchiveContainer, OtherFilesAreNotContainers)
{
  TempDir t;
  // 22 bytes in all, fewer than a header.
  WriteFileBytes(t / "zip.qjm", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
  WriteFileBytes(t / "long.qjm", std::string(2000, 'x'));
  FileTarHeader_S h;
  h.Init();
  EXPECT_EQ(FileTarReadHeader(U(t / "zip.qjm").c_str(), &h), kArchiveBadData); // shorter than a header
  EXPECT_NE(h.GetMagic(), kFileTarMagic);
  h.Init();
  // 2000 bytes are enough for a header, so the read succeeds, and the wrong magic shows only
  // through GetMagic.
  EXPECT_EQ(FileTarReadHeader(U(t / "long.qjm").c_str(), &h), kArchiveOk); // read, but no magic
  EXPECT_NE(h.GetMagic(), kFileTarMagic);
  h.Init();
  EXPECT_EQ(FileTarReadHeader(U(t / "missing.qjm").c_str(), &h), kArchiveIoFailed);
  // On an open failure, the header keeps what Init set, including the magic.
  EXPECT_EQ(h.GetMagic(), kFileTarMagic); // untouched
  // A null report is accepted; the missing magic is what makes the extraction refuse this file.
  EXPECT_EQ(FileTarExtractAll(U(t / "long.qjm").c_str(), U(t / "out").c_str(), nullptr), kArchiveBadData);
  EXPECT_FALSE(fs::exists(t / "out"));
}
