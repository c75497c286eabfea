// RegStoreText_test.cpp: the registry store's key tree (name rules) and its text form:
// every value type and awkward name survives a write and read, and bad lines cost
// only themselves.
#include "platform/RegStoreText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// Compares two trees recursively, in order; an ASSERT failure returns only from the current call,
// so sibling subtrees are still compared.
void ExpectSameTree(const RegKey_S& a, const RegKey_S& b, const std::string& where = "")
{
  ASSERT_EQ(a.name, b.name) << where;
  ASSERT_EQ(a.values.size(), b.values.size()) << where << "\\" << a.name;
  for (size_t i = 0; i < a.values.size(); ++i) {
    EXPECT_EQ(a.values[i].name, b.values[i].name) << where;
    // SameAs compares the values' type and data; the name is checked on the line above.
    EXPECT_TRUE(a.values[i].SameAs(b.values[i])) << where << " value " << a.values[i].name;
  }
  ASSERT_EQ(a.subKeys.size(), b.subKeys.size()) << where << "\\" << a.name;
  for (size_t i = 0; i < a.subKeys.size(); ++i)
    ExpectSameTree(a.subKeys[i], b.subKeys[i], where + "\\" + a.name);
}

} // namespace

TEST(RegStoreTree, NamesCompareIgnoringCaseIncludingNonAscii)
{
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // Case folding covers non-ASCII letters in UTF-8, but an accented letter never equals its plain
  // one, and in bytes that are not UTF-8 only the ASCII letters fold.
  const Case cases[] = {
      {"Workspace_Location", "workspace_location", true},
      {"abc", "abd", false},
      {"abc", "abcd", false},
      {"\xC3\x84pfel", "\xC3\xA4PFEL", true},                         // Äpfel / äPFEL
      {"\xCE\xA3\xCE\xBF\xCF\x86", "\xCF\x83\xCE\x9F\xCE\xA6", true}, // Σοφ / σΟΦ
      {"caf\xC3\xA9", "CAFE", false},
      {"\xFF\xFEx", "\xFF\xFEX", true}, // not UTF-8: bytes kept, ASCII folds
      {"", "", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RegNamesEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
}

TEST(RegStoreTree, ValueKeepsFirstSpellingAndSubKeysSortIgnoringCase)
{
  RegKey_S key;
  // A second PutValue under a name that differs only in case replaces the type and data but keeps
  // the first spelling.
  key.PutValue(RegValue_S::Sz("GPSComPort", "2"));
  key.PutValue(RegValue_S::Dword("gpscomport", 5));
  ASSERT_EQ(key.values.size(), 1u);
  EXPECT_EQ(key.values[0].name, "GPSComPort");
  EXPECT_EQ(key.values[0].type, RegType::kDword);
  EXPECT_EQ(key.values[0].dword, 5u);

  // "ALPHA" finds the existing "Alpha" and adds nothing, so four subkeys remain, sorted without
  // regard to case.
  for (const char* n : {"beta", "Alpha", "gamma", "ALPHA", "Delta"})
    key.AddSubKey(n);
  std::vector<std::string> names;
  for (const RegKey_S& k : key.subKeys)
    names.push_back(k.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "beta", "Delta", "gamma"}));
  // Removal matches without regard to case; the second call fails because the key is already gone.
  EXPECT_TRUE(key.RemoveSubKey("DELTA"));
  EXPECT_FALSE(key.RemoveSubKey("Delta"));
}

TEST(RegStoreTree, PathSplittingRefusesControlCharactersOnly)
{
  std::vector<std::string_view> names;
  // Leading, trailing and doubled backslashes give no empty names; ".." and "/" are ordinary
  // characters in a name.
  ASSERT_TRUE(RegSplitPath("\\Software\\\\Vornix Applications\\..\\a/b\\", names));
  EXPECT_EQ(names, (std::vector<std::string_view>{"Software", "Vornix Applications", "..", "a/b"}));
  EXPECT_FALSE(RegSplitPath("Software\\bad\nname", names));
  // The explicit length keeps the embedded NUL, which is refused like the newline above it.
  EXPECT_FALSE(RegSplitPath(std::string_view("nul\0x", 5), names));
  // An empty path is valid and names the root: no parts.
  EXPECT_TRUE(RegSplitPath("", names));
  EXPECT_TRUE(names.empty());
}

TEST(RegStoreText, EveryTypeAndAwkwardNameSurvivesWriteAndRead)
{
  RegKey_S root;
  root.PutValue(RegValue_S::Sz("at root", "r"));
  // AddSubKey returns the child, so a path is built by chaining.
  RegKey_S& opts = root.AddSubKey("Software").AddSubKey("Vornix Applications").AddSubKey("OptionsSetting");
  opts.PutValue(RegValue_S::Sz("Workspace_Location", "/home/u/ZelvoranV4_Workspace"));
  opts.PutValue(RegValue_S::Sz("", "default value"));
  opts.PutValue(RegValue_S::Sz("quote\"back\\slash", "line1\nline2\r\ttab"));
  // The explicit length 10 keeps the NUL inside the data.
  opts.PutValue(RegValue_S::Sz("ctl\x01\x7F", std::string("nul\0inside", 10)));
  opts.PutValue(RegValue_S::Sz("\xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x97\xBA", "\xC3\xA9t\xC3\xA9"));
  // Bytes that are not valid UTF-8, in both the name and the data, must come back unchanged.
  opts.PutValue(RegValue_S::Sz("not utf8 \xC3", "\xFF\xFE\xED\xA0\x80"));
  opts.PutValue(RegValue_S::Sz("long", std::string(100000, 'x')));
  opts.PutValue(RegValue_S::Dword("zero", 0));
  opts.PutValue(RegValue_S::Dword("max", 0xFFFFFFFFu));
  opts.PutValue(RegValue_S::Binary("blob", {0x00, 0x7F, 0x80, 0xFF}));
  opts.PutValue(RegValue_S::Binary("empty blob", {}));
  opts.PutValue(RegValue_S::MultiSz("names", {"a", "", "b,\"c\"", "d\ne"}));
  opts.PutValue(RegValue_S::MultiSz("no names", {}));
  opts.AddSubKey("GPSLogOptions").AddSubKey("0").PutValue(RegValue_S::Sz("GPSLogPeriod", "5"));
  opts.AddSubKey("Empty key");
  opts.AddSubKey("[brackets] ] and ..");

  // A clean read plus writing the read tree again to the same bytes shows the text form is
  // canonical: one tree, one text.
  const std::string text = RegWriteText(root);
  RegKey_S back;
  const RegParseResult_S res = RegReadText(text, back);
  EXPECT_TRUE(res.Clean()) << "first bad line " << res.firstBadLine << "\n" << text.substr(0, 2000);
  ExpectSameTree(root, back);
  // Writing what was read gives the same bytes.
  EXPECT_EQ(RegWriteText(back), text);
}

TEST(RegStoreText, ReadsHandWrittenFileWithCommentsBlanksAndCrLf)
{
  // The header must be line one; ';' and '#' comment lines, blank lines, CRLF endings and spaces
  // around '=' and between items are all accepted. The dword is hex (A is 10), and hex bytes take
  // no 0x.
  const std::string text = "Zelvoran Registry 1\r\n"
                           "; comment\r\n"
                           "\r\n"
                           "   # another comment\r\n"
                           "[Software\\Vornix Applications\\Zelvoran\\Bundle]\r\n"
                           "  \"CompanyName\" = \"Example Ltd\"  \r\n"
                           "\"Count\"=dword:A\r\n"
                           "\"Bytes\"=hex: 01, 0A ,ff\r\n"
                           "\"List\"=multi: \"x\" , \"y\"\r\n"
                           "[software\\VORNIX applications\\zelvoran\\bundle]\r\n"
                           "\"companyname\"=\"Second\"\r\n";
  RegKey_S root;
  EXPECT_TRUE(RegReadText(text, root).Clean());
  // Each lookup ignores case, as the lower-case "vornix applications" shows.
  const RegKey_S* bundle = root.FindSubKey("Software")
                               ->FindSubKey("vornix applications")
                               ->FindSubKey("Zelvoran")
                               ->FindSubKey("Bundle");
  ASSERT_NE(bundle, nullptr);
  // The second section is the same key spelled differently, and "companyname" replaces the data of
  // "CompanyName" under its first spelling, so there are still four values.
  ASSERT_EQ(bundle->values.size(), 4u);
  EXPECT_EQ(bundle->values[0].name, "CompanyName");
  EXPECT_EQ(bundle->values[0].text, "Second");
  EXPECT_EQ(bundle->values[1].dword, 10u);
  EXPECT_EQ(bundle->values[2].bytes, (std::vector<uint8_t>{1, 10, 255}));
  EXPECT_EQ(bundle->values[3].items, (std::vector<std::string>{"x", "y"}));
}

TEST(RegStoreText, BadLinesAreSkippedAndCounted)
{
  // Each entry is one malformed line: bad quoting or escapes, junk after the value, a dword with
  // no digits, more than eight hex digits or a non-hex digit, odd or trailing hex, an unknown
  // type, a missing '=', an unquoted name, a key with a control character or a bad bracket.
  const char* bad[] = {
      "\"unterminated=\"x\"",
      "\"a\"=\"unterminated",
      "\"a\"=\"bad escape \\q\"",
      "\"a\"=\"short hex \\x4\"",
      "\"a\"=\"trailing\" junk",
      "\"a\"=dword:",
      "\"a\"=dword:123456789",
      "\"a\"=dword:12g",
      "\"a\"=hex:1",
      "\"a\"=hex:01,",
      "\"a\"=hex:0x01",
      "\"a\"=multi:\"a\",",
      "\"a\"=multi:\"a\" \"b\"",
      "\"a\"=qword:1",
      "\"a\"",
      "a=\"b\"",
      "[Software\\bad\x01key]",
      "[no closing bracket",
      "[key] junk",
  };
  for (const char* line : bad) {
    const std::string text =
        std::string(kRegFileHeader) + "\n[K]\n\"before\"=\"1\"\n" + line + "\n\"after\"=\"2\"\n";
    RegKey_S root;
    const RegParseResult_S res = RegReadText(text, root);
    EXPECT_TRUE(res.headerOk);
    EXPECT_EQ(res.badLines, 1) << line;
    EXPECT_EQ(res.firstBadLine, 4) << line;
    const RegKey_S* k = root.FindSubKey("K");
    ASSERT_NE(k, nullptr);
    EXPECT_NE(k->FindValue("before"), nullptr) << line;
    EXPECT_FALSE(res.Clean());
  }
}

TEST(RegStoreText, ValuesUnderABadKeyLineAreDropped)
{
  // A bad key line leaves no current key, so "v" goes nowhere (not even to the root); the next
  // good key line resumes reading.
  const std::string text = std::string(kRegFileHeader) + "\n[Bad\x02Key]\n\"v\"=\"1\"\n[Good]\n\"w\"=\"2\"\n";
  RegKey_S root;
  const RegParseResult_S res = RegReadText(text, root);
  EXPECT_EQ(res.badLines, 1);
  ASSERT_EQ(root.subKeys.size(), 1u);
  EXPECT_EQ(root.subKeys[0].name, "Good");
  EXPECT_TRUE(root.values.empty());
}

TEST(RegStoreText, TextWithoutHeaderReadsNothing)
{
  // Empty text, text without the header, the wrong header version and binary data all fail the
  // header check.
  for (const std::string& text :
       {std::string(""), std::string("[K]\n\"v\"=\"1\"\n"), std::string("Zelvoran Registry 2\n[K]\n"),
        std::string("\x89PNG\r\n\x1a\n")}) {
    RegKey_S root;
    // The pre-filled "stale" key shows that reading clears the target tree even when the header is
    // refused.
    root.AddSubKey("stale");
    const RegParseResult_S res = RegReadText(text, root);
    EXPECT_FALSE(res.headerOk);
    EXPECT_TRUE(root.subKeys.empty());
    EXPECT_TRUE(root.values.empty());
  }
}
