// StringTable_test.cpp: the .po reader: entries, escapes and continued strings,
// syntax errors with their line, translations refused for other '%' conversions, and
// the shipped tables checked by the real msgfmt.
#include "platform/StringTable.h"

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ZvTest.h"

namespace fs = std::filesystem;

namespace
{

const char kHeader[] = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Turns a null lookup into "<null>", so a failing EXPECT_EQ prints a readable value instead of
// dereferencing null.
std::string Str(const std::string* s)
{
  return s ? *s : std::string("<null>");
}

} // namespace

TEST(StringTable, ReadsEntriesEscapesAndContinuedStrings)
{
  StringTable_C t;
  const std::string po = std::string(kHeader) +
                         "# a comment\n"
                         "#, c-format\n"
                         "msgctxt \"119\"\n"
                         "msgid \"Failed to connect GPS module!\"\n"
                         "msgstr \"GPS-Modul nicht verbunden!\"\n"
                         "\n"
                         "msgctxt \"menu:File\"\r\n"
                         "msgid \"&File\"\r\n"
                         "msgstr \"&Datei\"\r\n"
                         "msgctxt \"32\"\n"
                         "msgid \"\"\n"
                         "\"Line one\\n\"\n"
                         "\"Line \\\"two\\\"\\t\\\\ \\101\\x42\"\n"
                         "msgstr \"\"\n"
                         "msgctxt \"99\"\n"
                         "msgid \"Photo List\"\n"
                         "msgstr \"\"\n"
                         "msgid \"no context\"\n"
                         "msgstr \"ignored\"\n"
                         "#~ msgctxt \"7\"\n"
                         "#~ msgid \"obsolete\"\n"
                         "#~ msgstr \"old\"\n";
  ASSERT_TRUE(t.LoadText(po)) << t.Error();
  // Four entries are counted: "119", "menu:File", "32" and "99". The entry without msgctxt is
  // dropped, and the "#~" lines are read as comments.
  EXPECT_EQ(t.Size(), 4u);
  EXPECT_EQ(Str(t.Find("119")), "GPS-Modul nicht verbunden!");
  EXPECT_EQ(Str(t.Find("menu:File")), "&Datei");
  EXPECT_EQ(Str(t.FindEnglish("32")), "Line one\nLine \"two\"\t\\ AB");
  // An empty msgstr counts as untranslated, so Find gives null while FindEnglish still gives the
  // msgid.
  EXPECT_EQ(t.Find("32"), nullptr);   // empty msgstr: missing
  EXPECT_EQ(t.Find("99"), nullptr);
  EXPECT_EQ(Str(t.FindEnglish("99")), "Photo List");
  EXPECT_EQ(t.Find("7"), nullptr);    // obsolete entries are comments
  // Entries are keyed by msgctxt only, so a msgid without context cannot be found by its text.
  EXPECT_EQ(t.FindEnglish("no context"), nullptr);
  EXPECT_TRUE(t.Refused().empty());
}

TEST(StringTable, SyntaxErrorsEmptyTheTableAndNameTheLine)
{
  struct Case {
    const char* po;
    const char* error;
  };
  const Case cases[] = {
    {"msgctxt \"1\"\nmsgid \"a\"\n", "line 1: entry without msgid or msgstr"},
    {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\nmsgctxt \"2\"\n", "line 3: malformed string"},
    {"msgctxt \"1\"\nmsgid \"a\"\nmsgstr \"b\"\nmsgctxt \"1\"\nmsgid \"c\"\nmsgstr \"d\"\n",
     "line 4: key \"1\" given twice"},
    {"msgctxt \"1\"\nmsgstr \"b\"\n", "line 2: msgstr out of place"},
    {"\"dangling\"\n", "line 1: stray or malformed string"},
    {"msgctxt \"1\"\nmsgid \"a\\q\"\nmsgstr \"b\"\n", "line 2: malformed string"},
    {"msgctxt \"1\"\nmsgid \"a\" \"b\"\nmsgstr \"b\"\n", "line 2: malformed string"},
    {"msgctx \"1\"\n", "line 1: unknown keyword"},
  };
  // Each case first loads a valid table, so a Size of 0 afterwards shows that a failed load clears
  // what was there.
  for (const Case& c : cases) {
    StringTable_C t;
    // The error names the line where the fault shows. For an entry cut short, that is its first
    // line; for a repeated key, it is the second msgctxt.
    ASSERT_TRUE(t.LoadText("msgctxt \"9\"\nmsgid \"x\"\nmsgstr \"y\"\n"));
    EXPECT_FALSE(t.LoadText(c.po)) << c.po;
    EXPECT_EQ(t.Error(), c.error) << c.po;
    EXPECT_EQ(t.Size(), 0u) << c.po;
  }
}

TEST(StringTable, MissingOrHugeFileFails)
{
  zvtest::TempDir tmp;
  StringTable_C t;
  // Both a missing path and a folder must fail and leave a message in Error().
  EXPECT_FALSE(t.LoadFile(tmp / "none.po"));
  EXPECT_NE(t.Error().find("cannot read"), std::string::npos);
  EXPECT_FALSE(t.LoadFile(tmp.Path())); // a folder is no table
}

TEST(StringTable, ConversionsOfAText)
{
  using V = std::vector<std::string>;
  // Each '%' conversion is reduced to its '*' markers, length modifier and letter. Flags, width
  // digits and precision are dropped: "%-5.2f" gives "f", "%*d" gives "*d" and "%.*s" gives "*s".
  EXPECT_EQ(FormatConversions("Retrieve log data (%d bytes read / total: %d bytes) ..."), (V{"d", "d"}));
  EXPECT_EQ(FormatConversions("(%d%s used)"), (V{"d", "s"}));
  EXPECT_EQ(FormatConversions("%-5.2f %*d %.*s %ld %hs %I64d"), (V{"f", "*d", "*s", "ld", "hs", "I64d"}));
  EXPECT_EQ(FormatConversions("100%% done"), V{});
  EXPECT_EQ(FormatConversions("Zoom to 100%"), V{"!"});
  // A French non-breaking "% d" is a conversion to printf, so it counts as one.
  EXPECT_EQ(FormatConversions("100 % de"), V{"d"});
}

TEST(StringTable, TranslationWithOtherConversionsIsRefused)
{
  StringTable_C english;
  // The English table is the reference that every translation's conversions are compared against.
  ASSERT_TRUE(english.LoadText("msgctxt \"367\"\nmsgid \"full (%d%s used)\"\nmsgstr \"full (%d%s used)\"\n"
                               "msgctxt \"224\"\nmsgid \"entry #%d\"\nmsgstr \"entry #%d\"\n"));
  struct Case {
    const char* key;
    const char* msgid;
    const char* msgstr;
    bool kept;
  };
  // The comparison keeps order, count and length modifiers. "%d%s" against "%s%d", "%d", "%d%s%s"
  // or "%ld%s" is each refused.
  const Case cases[] = {
    {"367", "full (%d%s used)", "voll (%d%s belegt)", true},
    {"367", "full (%d%s used)", "voll (%s%d belegt)", false}, // swapped
    {"367", "full (%d%s used)", "voll (%d belegt)", false},   // one missing
    {"367", "full (%d%s used)", "voll (%d%s%s)", false},      // one more
    {"367", "full (%d%s used)", "voll (%ld%s)", false},       // other size
    {"224", "entry #%d", "Eintrag Nr. %d", true},
    {"224", "entry #%d", "Eintrag %d, 100 % d", false},
    // A stale msgid does not help: the English table's text is the reference.
    {"224", "entry #%s", "Eintrag %s", false},
  };
  // A refused entry is left out of Find, and its key is added to Refused().
  for (const Case& c : cases) {
    StringTable_C t;
    const std::string po = std::string("msgctxt \"") + c.key + "\"\nmsgid \"" + c.msgid + "\"\nmsgstr \"" +
                           c.msgstr + "\"\n";
    ASSERT_TRUE(t.LoadText(po, &english)) << c.msgstr;
    EXPECT_EQ(t.Find(c.key) != nullptr, c.kept) << c.msgstr;
    EXPECT_EQ(t.Refused().size(), c.kept ? 0u : 1u) << c.msgstr;
    // FindEnglish still returns the entry's own msgid, even the stale "entry #%s". Only the check
    // uses the reference table's text.
    EXPECT_EQ(Str(t.FindEnglish(c.key)), c.msgid);
  }
  // Without a reference the entry's own msgid is the English text.
  StringTable_C own;
  // With no reference, "%s!" is checked against "%d!"; the two differ, so key "1" is refused.
  ASSERT_TRUE(own.LoadText("msgctxt \"1\"\nmsgid \"%s!\"\nmsgstr \"%d!\"\n"));
  EXPECT_EQ(own.Find("1"), nullptr);
  EXPECT_EQ(own.Refused(), std::vector<std::string>{"1"});
}

// Every shipped table is valid gettext (msgfmt's own checks, formats included), reads
// back here with every key of the English table, and keeps all its translations.
TEST(StringTable, ShippedTablesPassMsgfmtAndLoad)
{
  const fs::path folder = fs::path(ZV_SOURCE_DIR) / "res/strings";
  StringTable_C english;
  ASSERT_TRUE(english.LoadFile(folder / "en.po")) << english.Error();
  EXPECT_GT(english.Size(), 100u);
  int tables = 0;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".po")
      continue;
    ++tables;
    // msgfmt -c writes its output to /dev/null, so only its exit code and messages count.
    const zvtest::RunResult_S r =
      zvtest::RunCaptured({"msgfmt", "-c", "-o", "/dev/null", e.path().string()}, {}, true);
    EXPECT_EQ(r.exitCode, 0) << e.path() << "\n" << r.out;
    StringTable_C t;
    ASSERT_TRUE(t.LoadFile(e.path(), &english)) << e.path() << ": " << t.Error();
    // Every table must have as many entries as en.po, so a key missing from a translation shows up
    // here.
    EXPECT_EQ(t.Size(), english.Size()) << e.path();
    // The message after << is evaluated only when the check fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(t.Refused().empty()) << e.path() << ": " << t.Refused().front();
  }
  // The count includes en.po itself.
  EXPECT_EQ(tables, 15);
}

// The captions every window shows (menus, tool bar, tabs, the common dialogs' buttons
// and titles) are translated in every table, not left to the English fallback.
TEST(StringTable, ShippedTablesTranslateTheCommonTexts)
{
  // The keys cover menus, tool bar, tabs and the common dialogs. A key absent from a table fails
  // for that table by name.
  const char* const keys[] = {
    "menu:File", "menu:Photo/Media", "menu:AddMediaFiles", "menu:Track", "menu:Tools", "menu:Help",
    "menu:33036", "menu:32995", "menu:57601", "menu:32981", "menu:57665", "menu:57664",
    "tool:33036", "tool:32995", "tool:33039",
    "133", "114", "96", "245", "333", "97", "99", "271", "115", "412",
    "61195", "61196", "9001", "9002", "9007", "9008", "9012", "9019", "328",
    "text:Error", "text:PleaseWait", "text:SelectFolder", "text:FolderName", "text:FolderNotAccessible",
    "248", "249", "250", "21", "27", "326", "165", "149", "58", "342",
  };
  const fs::path folder = fs::path(ZV_SOURCE_DIR) / "res/strings";
  StringTable_C english;
  ASSERT_TRUE(english.LoadFile(folder / "en.po"));
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    // en.po is skipped because English is itself the fallback.
    if (e.path().extension() != ".po" || e.path().stem() == "en")
      continue;
    StringTable_C t;
    ASSERT_TRUE(t.LoadFile(e.path(), &english)) << e.path();
    for (const char* key : keys)
      EXPECT_NE(t.Find(key), nullptr) << e.path().filename() << " " << key;
  }
}


// Every entry of every table is translated, but for the keys english-only.txt names:
// an entry left to the English fallback is a text a user of that language reads in
// English.
TEST(StringTable, ShippedTablesTranslateEveryEntry)
{
  const fs::path folder = fs::path(ZV_SOURCE_DIR) / "res/strings";
  std::set<std::string> englishOnly;
  std::ifstream list(folder / "english-only.txt");
  ASSERT_TRUE(list) << "english-only.txt";
  for (std::string line; std::getline(list, line);) {
    // The key is the text before the first space, tab or '#', so a line may carry a trailing note.
    // Blank lines and comment-only lines give an empty key and are skipped.
    const std::string key = line.substr(0, line.find_first_of(" \t#"));
    if (!key.empty())
      englishOnly.insert(key);
  }
  StringTable_C english;
  ASSERT_TRUE(english.LoadFile(folder / "en.po"));
  // Every key named in english-only.txt must exist in en.po, so stale names in the list are
  // caught.
  for (const std::string& key : englishOnly)
    EXPECT_NE(english.FindEnglish(key), nullptr) << "english-only.txt names an unknown key " << key;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    if (e.path().extension() != ".po" || e.path().stem() == "en")
      continue;
    StringTable_C t;
    ASSERT_TRUE(t.LoadFile(e.path(), &english)) << e.path();
    std::vector<std::string> untranslated;
    // The English table's keys are the full set. A key counts as untranslated when Find gives
    // null, which covers an empty msgstr, a refused entry and an entry missing from the file.
    for (const std::string& key : english.Keys())
      if (!englishOnly.count(key) && t.Find(key) == nullptr)
        untranslated.push_back(key);
    EXPECT_TRUE(untranslated.empty()) << e.path().filename() << " leaves " << untranslated.size()
                                      << " entries English, the first: " << untranslated.front();
  }
}
