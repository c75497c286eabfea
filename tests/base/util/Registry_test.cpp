// Registry_test.cpp: CRegistry and CRegEntry over the real registry store in this test's
// ZELVORAN_HOME: the cache, the write-through rules and flags, name case rules, number
// and text forms, multi-strings, key deletion, and values passed between processes.
#include "base/util/Registry.h"

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/RegStore_C.h"
#include "platform/ZvPaths.h"

namespace
{

// Most tests use this key path; the UTF-8 copy below serves the direct RegStore_C queries, which
// take char strings.
const char16_t kOpts[] = u"Software\\Vornix Applications\\Zelvoran\\OptionsSetting";
const char kOptsUtf8[] = "Software\\Vornix Applications\\Zelvoran\\OptionsSetting";
// Open fails without query access, and writes reach the store only with set-value access, as
// WritesNeedSetValueAccessAndFailSilently shows.
const uint32_t kQuerySet = kRegKeyQueryValue | kRegKeySetValue;

std::u16string Text(CRegEntry* e)
{
  // Copies the text up to its first null unit into an owned string, so comparisons work on the
  // text alone.
  return std::u16string(e->GetText());
}

// Writes one text value the way the options setters do (flags 1).
void SaveText(const char16_t* path, const char16_t* name, const char16_t* text)
{
  // kRegFlagCreate lets Open create the key path when it is missing; the wrapper is destroyed when
  // the helper returns.
  CRegistry reg(kRegFlagCreate);
  // An ASSERT inside a void helper returns only from the helper; the calling test records the
  // failure and keeps going.
  ASSERT_TRUE(reg.Open(path, RegRoot::kCurrentUser, kQuerySet));
  reg.GetEntry(name)->SetText(text);
}

// The entry as a fresh wrapper with flags 0 reads it (as the options getters do).
struct Reader {
  // Flags 0 means no create, so opened is false when the key is missing; some tests check opened
  // before reading.
  explicit Reader(const char16_t* path = kOpts) { opened = reg.Open(path, RegRoot::kCurrentUser, kQuerySet); }
  // GetEntry gives a cached entry pointer, and the same name in any case gives the same pointer,
  // even for a missing value.
  CRegEntry* operator[](const char16_t* name) { return reg.GetEntry(name); }
  CRegistry reg{0};
  bool opened = false;
};

RegStore_C& UserStore()
{
  // ForRoot hands back a reference to the current-user store, and these tests use it to read and
  // wipe values directly.
  return RegStore_C::ForRoot(RegRoot::kCurrentUser);
}

// Every test starts from an empty user store, also when the tests share one process.
class Registry : public testing::Test
{
protected:
  // All keys these tests write lie under Software, so deleting that tree first removes anything an
  // earlier test left behind.
  void SetUp() override { UserStore().DeleteKeyTree("Software"); }
};

} // namespace

TEST_F(Registry, MissingValueGivesTheSameEmptyEntryEachTime)
{
  // Saving another value first makes the key exist, so the Reader opens and DistanceUnit is the
  // only thing missing.
  SaveText(kOpts, u"Other", u"x");
  Reader r;
  ASSERT_TRUE(r.opened);
  CRegEntry* e = r[u"DistanceUnit"];
  EXPECT_EQ(e->HasValue(), 0);
  EXPECT_EQ(e->GetType(), kRegTypeNone);
  EXPECT_EQ(Text(e), u"");
  EXPECT_EQ(e->GetDword(), 0u);
  // Pointer identity shows that a missing value is cached too and that a lookup in upper case hits
  // the same cache slot.
  EXPECT_EQ(r[u"DistanceUnit"], e);
  EXPECT_EQ(r[u"DISTANCEUNIT"], e);
}

TEST_F(Registry, NamesMatchIgnoringCaseAndKeepTheirCase)
{
  SaveText(kOpts, u"Workspace_Location", u"/home/u/ws");
  Reader r;
  CRegEntry* e = r[u"workspace_location"];
  EXPECT_EQ(e->HasValue(), 1);
  EXPECT_EQ(Text(e), u"/home/u/ws");
  // GetName gives the stored spelling, not the spelling used for the lookup.
  EXPECT_EQ(std::u16string(e->GetName()), u"Workspace_Location");

  // Writing through a differently spelled name changes the value, not its spelling.
  SaveText(u"SOFTWARE\\vornix applications\\ZELVORAN\\optionssetting", u"WORKSPACE_LOCATION", u"/new");
  // The store is read directly, so the check does not depend on how the wrapper caches names.
  RegValue_S v;
  ASSERT_EQ(UserStore().GetValue(kOptsUtf8, "Workspace_Location", v), RegStatus::kOk);
  EXPECT_EQ(v.name, "Workspace_Location");
  EXPECT_EQ(v.text, "/new");

  // Case matching goes beyond ASCII: the lookup below uses U+00E4 for the saved U+00C4 and
  // upper-cases the rest, while the emoji, a surrogate pair, must match unit for unit.
  SaveText(kOpts, u"\u00C4pfel \U0001F5FA", u"\U0001F5FA map");
  Reader r2;
  EXPECT_EQ(Text(r2[u"\u00E4PFEL \U0001F5FA"]), u"\U0001F5FA map");
}

TEST_F(Registry, NumbersAndTextsConvertLikeTheCLibrary)
{
  struct Case {
    const char16_t* text;
    uint32_t dword;
  };
  // For example, "0x10" reads as hex 16, "010" as octal 8, "  +42xyz" skips the blanks and sign
  // and stops at x, "-1" wraps to 0xFFFFFFFF, "99999999999" gives 0xFFFFFFFF, and "09" gives 0
  // because 9 is not an octal digit.
  const Case cases[] = {
      {u"0x10", 16},
      {u"0X1f", 31},
      {u"010", 8},
      {u"42", 42},
      {u"  +42xyz", 42},
      {u"-1", 0xFFFFFFFFu},
      {u"4294967295", 0xFFFFFFFFu},
      {u"99999999999", 0xFFFFFFFFu},
      {u"abc", 0},
      {u"", 0},
      {u"0x", 0},
      {u"09", 0},
      {u"\t7", 7},
  };
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  for (const Case& c : cases) {
    // One entry is reused, so each SetText replaces the value the previous case left.
    CRegEntry* e = reg.GetEntry(u"n");
    e->SetText(c.text);
    // The failure message narrows each UTF-16 unit to a char, which reads correctly only for these
    // ASCII texts.
    EXPECT_EQ(e->GetDword(), c.dword)
        << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
  CRegEntry* d = reg.GetEntry(u"GPSBaudRate");
  // A DWORD's text form is its unsigned decimal, so 0xFFFFFFFF shows as 4294967295 and not as -1.
  d->SetDwordValue(115200);
  EXPECT_EQ(Text(d), u"115200");
  d->SetDwordValue(0xFFFFFFFFu);
  EXPECT_EQ(Text(d), u"4294967295");

  // A binary value's text form is its bytes read as UTF-16LE units.
  const uint8_t bytes[] = {'1', 0, '2', 0, 0, 0};
  CRegEntry* b = reg.GetEntry(u"bin");
  b->SetBinary(bytes, sizeof bytes);
  EXPECT_EQ(std::u16string(b->GetText(), 3), std::u16string(u"12\0", 3));
  EXPECT_EQ(b->GetDword(), 12u);

  // A fresh flags-0 wrapper reads the key again, so these checks see what the store kept rather
  // than this wrapper's cache.
  Reader r; // and the types survive the store
  EXPECT_EQ(r[u"GPSBaudRate"]->GetType(), kRegTypeDword);
  EXPECT_EQ(r[u"GPSBaudRate"]->GetDword(), 0xFFFFFFFFu);
  EXPECT_EQ(r[u"bin"]->GetType(), kRegTypeBinary);
  EXPECT_EQ(r[u"bin"]->BinarySize(), sizeof bytes);
  uint8_t back[4] = {};
  // GetBinary copies at most the buffer size and returns that count: 4 of the 6 stored bytes.
  EXPECT_EQ(r[u"bin"]->GetBinary(back, sizeof back), 4u);
  EXPECT_EQ(back[0], '1');
  EXPECT_EQ(back[2], '2');
}

TEST_F(Registry, MultiStringParsesSplitsAndRebuilds)
{
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  CRegEntry* m = reg.GetEntry(u"FlickrAccountNameList");
  // The literal holds 5 units, a, 0, b, 0 and its own final 0, which is the double terminator of a
  // two-item multi-string. Asking for item 2, past the count, gives an empty text.
  m->SetMultiText(u"a\0b\0", 5, false);
  EXPECT_TRUE(m->HoldsMultiText());
  ASSERT_EQ(m->GetMultiCount(), 2);
  EXPECT_EQ(std::u16string(m->GetMultiItem(0)), u"a");
  EXPECT_EQ(std::u16string(m->GetMultiItem(1)), u"b");
  EXPECT_EQ(std::u16string(m->GetMultiItem(2)), u"");
  EXPECT_EQ(m->GetMultiLength(false), 5);
  EXPECT_EQ(std::u16string(m->GetText(), 5), std::u16string(u"a\0b\0\0", 5));

  // An empty multi-string (one empty text, two terminators), then appends: the
  // options store rebuilds its account list this way.
  m->SetMultiText(u"\0", 2, false);
  EXPECT_EQ(m->GetMultiCount(), 0);
  EXPECT_EQ(m->GetMultiLength(true), 0);
  for (const char16_t* name : {u"ann", u"bob", u"cy"})
    m->SetMultiItem(m->GetMultiCount(), name);
  m->SetMultiItem(1, u"bea");
  m->SetMultiItem(7, u"ignored");
  m->RemoveMultiItem(0);
  m->RemoveMultiItem(5);

  Reader r;
  CRegEntry* back = r[u"flickraccountnamelist"];
  ASSERT_EQ(back->GetMultiCount(), 2);
  EXPECT_EQ(std::u16string(back->GetMultiItem(0)), u"bea");
  EXPECT_EQ(std::u16string(back->GetMultiItem(1)), u"cy");
  RegValue_S v;
  // The store keeps the items as separate UTF-8 strings, which shows the rebuilt list was parsed,
  // not stored as one blob.
  ASSERT_EQ(UserStore().GetValue(kOptsUtf8, "FlickrAccountNameList", v), RegStatus::kOk);
  EXPECT_EQ(v.items, (std::vector<std::string>{"bea", "cy"}));
}

TEST_F(Registry, MultiStringParsingNeverReadsPastTheLength)
{
  // A default-constructed entry has no registry behind it, so this test covers only parsing.
  CRegEntry e;
  const char16_t buf[] = {u'a', u'b', u'c', u'd'}; // no terminator at all
  // With no terminator, the parser stops at the given length and still yields one item, abcd.
  e.SetMultiText(buf, 4, false);
  ASSERT_EQ(e.GetMultiCount(), 1);
  EXPECT_EQ(std::u16string(e.GetMultiItem(0)), u"abcd");
  e.SetMultiText(u"a\0", 2, false); // two units or fewer hold no string
  EXPECT_EQ(e.GetMultiCount(), 0);
  e.SetMultiText(nullptr, 10, false);
  // A null buffer yields no items, whatever length comes with it.
  EXPECT_EQ(e.GetMultiCount(), 0);
  // A leading empty text counts as an item when more follows, so this parses as "" and "x".
  e.SetMultiText(u"\0x\0\0", 4, false);
  ASSERT_EQ(e.GetMultiCount(), 2);
  EXPECT_EQ(std::u16string(e.GetMultiItem(0)), u"");
}

TEST_F(Registry, JoinMultiCutsToTheBufferAndAlwaysTerminates)
{
  CRegEntry e;
  e.SetMultiText(u"abc\0de\0", 8, false);
  struct Case {
    int32_t size;
    std::u16string expect;
  };
  const Case cases[] = {
      {20, std::u16string(u"abc\0de\0\0", 8)}, {8, std::u16string(u"abc\0de\0\0", 8)}, // exactly fits
      {7, std::u16string(u"abc\0d\0\0", 7)},                                           // second string cut
      {5, std::u16string(u"abc\0\0", 5)}, // second string dropped
      {4, std::u16string(u"ab\0\0", 4)},       {2, std::u16string(u"\0\0", 2)},
      {1, std::u16string(u"\0", 1)},
  };
  for (const Case& c : cases) {
    // Four spare '#' units past size let the check below catch writes beyond the expected output.
    std::vector<char16_t> buf(static_cast<size_t>(c.size) + 4, u'#');
    EXPECT_EQ(e.JoinMulti(buf.data(), c.size), buf.data());
    EXPECT_EQ(std::u16string(buf.data(), c.expect.size()), c.expect) << "size " << c.size;
    EXPECT_EQ(buf[c.expect.size()], u'#') << "wrote more than needed, size " << c.size;
  }
  CRegEntry text;
  text.SetText(u"not multi");
  // An entry holding plain text joins to nothing, and only a leading null is written.
  char16_t buf[8] = {u'#', u'#'};
  text.JoinMulti(buf, 8);
  EXPECT_EQ(buf[0], u'\0');
}

TEST_F(Registry, NoLengthCapsOnTextsBinariesOrMultiStrings)
{
  const std::u16string longText(10000, u'\u00E9');
  const std::vector<uint8_t> blob(5000, 0xAB);
  {
    CRegistry reg(kRegFlagCreate);
    ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
    reg.GetEntry(u"long")->SetText(longText.c_str());
    reg.GetEntry(u"blob")->SetBinary(blob.data(), static_cast<uint32_t>(blob.size()));
    CRegEntry* m = reg.GetEntry(u"multi");
    for (int i = 0; i < 150; ++i)
      m->SetMultiItem(i, (u"account-" + std::u16string(10, static_cast<char16_t>(u'a' + i % 26))).c_str());
    EXPECT_EQ(Text(reg.GetEntry(u"long")), longText);
  }
  Reader r;
  EXPECT_EQ(Text(r[u"long"]), longText);
  EXPECT_EQ(r[u"blob"]->BinarySize(), 5000u);
  EXPECT_EQ(r[u"multi"]->GetMultiCount(), 150);
  EXPECT_EQ(r[u"multi"]->GetMultiLength(false), 150 * 19 + 1);
  // A long value name is data like any other.
  const std::u16string longName(1000, u'N');
  SaveText(kOpts, longName.c_str(), u"v");
  Reader r2;
  EXPECT_EQ(Text(r2[longName.c_str()]), u"v");
}

TEST_F(Registry, OpenWithoutCreateFailsOnMissingKeyAndLeavesEmptyCache)
{
  // Flags 0 means no create, so a missing key makes Open fail.
  CRegistry reg(0);
  EXPECT_FALSE(reg.Open(u"Software\\Nowhere", RegRoot::kCurrentUser, kQuerySet));
  EXPECT_FALSE(reg.IsOpen());
  CRegEntry* e = reg.GetEntry(u"x");
  e->SetText(u"cached only");
  EXPECT_EQ(Text(e), u"cached only"); // the cache keeps a value the registry refused
  // CanOpenKey is static and checks the store itself, not any wrapper's cache.
  EXPECT_FALSE(CRegistry::CanOpenKey(u"Software\\Nowhere", RegRoot::kCurrentUser));

  CRegistry create(kRegFlagCreate);
  // Create also makes the missing parent Nowhere, which then opens through a path spelled in
  // another case.
  EXPECT_TRUE(create.Open(u"Software\\Nowhere\\Deep", RegRoot::kCurrentUser, kQuerySet));
  EXPECT_TRUE(CRegistry::CanOpenKey(u"software\\nowhere", RegRoot::kCurrentUser));
  // A key name with a U+0001 unit is reported as not openable.
  EXPECT_FALSE(CRegistry::CanOpenKey(u"Software\\bad\u0001name", RegRoot::kCurrentUser));
}

TEST_F(Registry, WritesNeedSetValueAccessAndFailSilently)
{
  SaveText(kOpts, u"v", u"stored");
  CRegistry reg(0);
  // With query access only, SetText changes the cache alone and DeleteValue returns false; the
  // store keeps "stored".
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kRegKeyQueryValue));
  CRegEntry* e = reg.GetEntry(u"v");
  e->SetText(u"changed");
  EXPECT_EQ(Text(e), u"changed");
  EXPECT_FALSE(e->DeleteValue());
  Reader r;
  EXPECT_EQ(Text(r[u"v"]), u"stored");

  // Without query access nothing can be read.
  CRegistry blind(0);
  // An Open that asks only for set-value access fails.
  EXPECT_FALSE(blind.Open(kOpts, RegRoot::kCurrentUser, kRegKeySetValue));
}

TEST_F(Registry, SecondPathDropsTheCacheSamePathInOtherCaseKeepsIt)
{
  SaveText(u"Software\\A", u"a", u"1");
  SaveText(u"Software\\B", u"b", u"2");
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(u"Software\\A", RegRoot::kCurrentUser, kQuerySet));
  CRegEntry* a = reg.GetEntry(u"a");
  a->SetText(u"unsaved");
  // Reopening the same path spelled in another case keeps the cache, so the same entry pointer and
  // the unsaved text come back.
  ASSERT_TRUE(reg.Open(u"SOFTWARE\\a", RegRoot::kCurrentUser, kQuerySet));
  EXPECT_EQ(reg.GetEntry(u"a"), a);
  EXPECT_EQ(reg.GetEntryCount(), 1);

  // A different path drops the cache: after this Open one entry is cached, and a lookup of "a"
  // finds no value.
  ASSERT_TRUE(reg.Open(u"Software\\B", RegRoot::kCurrentUser, kQuerySet));
  EXPECT_EQ(reg.GetEntryCount(), 1);
  EXPECT_EQ(reg.GetEntry(u"a")->HasValue(), 0);
  EXPECT_EQ(Text(reg.GetEntry(u"b")), u"2");
}

TEST_F(Registry, DeleteKeyRemovesNestedSubKeys)
{
  const std::u16string list = std::u16string(kOpts) + u"\\FlickrAccountList";
  SaveText((list + u"\\ann").c_str(), u"FlickrAccount_token", u"t1");
  SaveText((list + u"\\bob\\deeper\\deepest").c_str(), u"x", u"y");
  SaveText(kOpts, u"FlickrActiveAccountName", u"ann");
  {
    CRegistry reg(0);
    ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
    // HasSubKey ignores case and accepts a path several levels deep.
    EXPECT_TRUE(reg.HasSubKey(u"flickraccountlist"));
    EXPECT_TRUE(reg.HasSubKey(u"FlickrAccountList\\bob\\deeper"));
    EXPECT_FALSE(reg.HasSubKey(u"LocrAccountList"));
  }
  CRegistry del(kRegFlagCreate);
  ASSERT_TRUE(del.Open(list.c_str(), RegRoot::kCurrentUser, kQuerySet));
  // DeleteKey removes the key with every level beneath it and leaves the wrapper closed, so a
  // second call returns false.
  EXPECT_TRUE(del.DeleteKey());
  EXPECT_FALSE(del.IsOpen());
  EXPECT_FALSE(CRegistry::CanOpenKey(list.c_str(), RegRoot::kCurrentUser));
  EXPECT_FALSE(del.DeleteKey()); // already gone
  Reader r;
  // The parent key's own values are still there after the subtree is deleted.
  EXPECT_EQ(Text(r[u"FlickrActiveAccountName"]), u"ann");

  CRegistry root(0);
  ASSERT_TRUE(root.Open(u"", RegRoot::kCurrentUser, kQuerySet));
  // The root of a store, opened with an empty path, is never deleted, and the keys under it stay.
  EXPECT_FALSE(root.DeleteKey()) << "the root of a store is never deleted";
  EXPECT_TRUE(CRegistry::CanOpenKey(kOpts, RegRoot::kCurrentUser));
}

TEST_F(Registry, AccountNamesAsKeyNamesNeverTouchTheFileSystem)
{
  const std::u16string list = std::u16string(kOpts) + u"\\LocrAccountList\\";
  for (const char16_t* name : {u"../../../../tmp/evil", u"/etc", u"..", u"a/b"})
    SaveText((list + name).c_str(), u"LocrAccount_username", name);
  std::set<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(ZvPaths::ConfigDir()))
    names.insert(e.path().filename().string());
  // The config directory holds exactly the store file and its lock, so no key name created a file
  // or directory.
  EXPECT_EQ(names, (std::set<std::string>{"user.reg", "user.reg.lock"}));
  Reader r((list + u"../../../../tmp/evil").c_str());
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(Text(r[u"LocrAccount_username"]), u"../../../../tmp/evil");
}

TEST_F(Registry, InstallationFactsAreReadOnlyAndMissingValuesReadEmpty)
{
  CRegistry reg(0);
  ASSERT_TRUE(
      reg.Open(u"Software\\Vornix Applications\\Zelvoran\\Bundle", RegRoot::kLocalMachine, kQuerySet));
  // Under the local-machine root, installation values that are missing read as no value and as
  // empty text.
  for (const char16_t* name : {u"LogoFileName", u"CompanyName", u"CompanyURL", u"UsersManual_EN"}) {
    EXPECT_EQ(reg.GetEntry(name)->HasValue(), 0);
    EXPECT_EQ(Text(reg.GetEntry(name)), u"");
  }
  // A write there changes only this wrapper's cache, as the second wrapper below shows.
  reg.GetEntry(u"CompanyName")->SetText(u"Mine");
  EXPECT_EQ(Text(reg.GetEntry(u"CompanyName")), u"Mine");
  CRegistry again(0);
  ASSERT_TRUE(
      again.Open(u"Software\\Vornix Applications\\Zelvoran\\Bundle", RegRoot::kLocalMachine, kQuerySet));
  EXPECT_EQ(again.GetEntry(u"CompanyName")->HasValue(), 0);
  CRegistry create(kRegFlagCreate);
  // Create under the local-machine root fails.
  EXPECT_FALSE(create.Open(u"Software\\New", RegRoot::kLocalMachine, kQuerySet));
}

TEST_F(Registry, KeepClosedFlagReopensForEachWriteAndClosesAfter)
{
  CRegistry reg(kRegFlagCreate | kRegFlagKeepClosed);
  // With kRegFlagKeepClosed, Open succeeds but leaves the wrapper closed; each write or delete
  // opens the key and closes it again.
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  EXPECT_FALSE(reg.IsOpen());
  reg.GetEntry(u"GPSComPort")->SetText(u"4");
  EXPECT_FALSE(reg.IsOpen());
  Reader r;
  EXPECT_EQ(Text(r[u"GPSComPort"]), u"4");
  EXPECT_TRUE(reg.GetEntry(u"GPSComPort")->DeleteValue());
  EXPECT_FALSE(reg.IsOpen());
  Reader r2;
  EXPECT_EQ(r2[u"GPSComPort"]->HasValue(), 0);
}

TEST_F(Registry, RereadFlagSeesOtherWritersCacheDoesNotOtherwise)
{
  SaveText(kOpts, u"DaylightSaving", u"0");
  CRegistry plain(0), reread(kRegFlagReread);
  ASSERT_TRUE(plain.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  ASSERT_TRUE(reread.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  SaveText(kOpts, u"DaylightSaving", u"1");
  // The plain wrapper answers with the value it had when opened, while the reread wrapper sees the
  // other writer's 1 and parses it as a DWORD.
  EXPECT_EQ(Text(plain.GetEntry(u"DaylightSaving")), u"0");
  EXPECT_EQ(Text(reread.GetEntry(u"DaylightSaving")), u"1");
  EXPECT_EQ(reread.GetEntry(u"DaylightSaving")->GetDword(), 1u);
}

TEST_F(Registry, CacheOnlyFlagNeverWrites)
{
  SaveText(kOpts, u"v", u"disk");
  CRegistry reg(kRegFlagCacheOnly);
  // kRegFlagCacheOnly still reads from the store, but writes stay in memory and DeleteValue
  // returns false.
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  EXPECT_EQ(Text(reg.GetEntry(u"v")), u"disk");
  reg.GetEntry(u"v")->SetText(u"memory");
  EXPECT_FALSE(reg.GetEntry(u"v")->DeleteValue());
  Reader r;
  EXPECT_EQ(Text(r[u"v"]), u"disk");
}

TEST_F(Registry, AssignEntryCopiesTypeValueAndNameAndWritesThrough)
{
  CRegistry reg(kRegFlagCreate);
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  CRegEntry* src = reg.GetEntry(u"src");
  src->SetMultiText(u"x\0y\0", 5, false);
  CRegEntry* dst = reg.GetEntry(u"dst");
  // An entry that already has a name keeps it, as the dst reads below show; it takes the source's
  // type and value.
  dst->AssignEntry(*src);
  EXPECT_EQ(dst->GetMultiCount(), 2);
  // Assigning an entry to itself keeps its value.
  dst->AssignEntry(*dst); // self-assignment keeps the value
  EXPECT_EQ(dst->GetMultiCount(), 2);

  CRegEntry loose;
  EXPECT_FALSE(loose.HasName());
  // An entry without a name also takes the source's name.
  loose.AssignEntry(*src);
  EXPECT_TRUE(loose.HasName());
  EXPECT_EQ(std::u16string(loose.GetName()), u"src");
  EXPECT_FALSE(loose.DeleteValue()); // no owner, no key

  CRegEntry* num = reg.GetEntry(u"num");
  num->SetDwordValue(9);
  dst->AssignEntry(*num);
  Reader r;
  EXPECT_EQ(r[u"dst"]->GetType(), kRegTypeDword);
  EXPECT_EQ(r[u"dst"]->GetDword(), 9u);
}

TEST_F(Registry, DeleteValueForgetsAndRemoves)
{
  SaveText(kOpts, u"PreloadDestFile", u"1");
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet));
  // A lower-case lookup finds the value stored as PreloadDestFile, and deleting it removes it from
  // both the cache and the store.
  CRegEntry* e = reg.GetEntry(u"preloaddestfile");
  EXPECT_TRUE(e->DeleteValue());
  EXPECT_EQ(e->HasValue(), 0);
  EXPECT_FALSE(e->DeleteValue()); // nothing left to delete
  Reader r;
  EXPECT_EQ(r[u"PreloadDestFile"]->HasValue(), 0);
}

TEST_F(Registry, ValueWrittenByOneProcessIsReadByAnother)
{
  // The store is loaded in this process before the child writes, so the later read must see the
  // child's change and not stale state.
  Reader before; // this process has the store loaded before the child writes
  ASSERT_FALSE(before.opened && before[u"Workspace_Location"]->HasValue());
  // The child writes through its own wrapper and leaves with _exit, which skips exit handlers and
  // the test framework's teardown; exit code 1 means its Open failed.
  const pid_t pid = fork();
  if (pid == 0) {
    CRegistry reg(kRegFlagCreate);
    bool ok = reg.Open(kOpts, RegRoot::kCurrentUser, kQuerySet);
    reg.GetEntry(u"Workspace_Location")->SetText(u"/from/child \u00E9");
    reg.GetEntry(u"GPSComPort")->SetDwordValue(5);
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  // Waiting for the child ensures its writes are finished before this process reads.
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Reader r;
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(Text(r[u"workspace_location"]), u"/from/child \u00E9");
  EXPECT_EQ(r[u"GPSComPort"]->GetDword(), 5u);
}
