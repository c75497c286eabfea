// DestText_test.cpp: the text rules of destinations: tag words (blanks, tabs, quoted
// words, unclosed and empty quotes), the Latin-1 check, route groups (nesting, unbalanced
// groups, text that does not start with a group) and case-blind name comparison.
#include "app/logger/DestText.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/dest/DestTestUtil.h"

using desttest::U8List;

namespace
{

// One case: the input text and the words expected from it, as UTF-8.
struct SplitCase_S {
  std::u16string text;
  std::vector<std::string> words;
};

TEST(DestText, SplitTextToListFindsBlankSeparatedAndQuotedWords)
{
  // The cases cover runs of blanks and tabs, an unclosed quote that takes the rest of the text,
  // empty quotes that yield no word, a word right after a closing quote, and non-ASCII letters.
  const SplitCase_S cases[] = {
      {u"food  \"fast food\" food", {"food", "fast food", "food"}},
      {u"\tbeach\t\tsun ", {"beach", "sun"}},
      {u"a \"unclosed quote runs on", {"a", "unclosed quote runs on"}},
      {u"x \"\" y", {"x", "y"}},
      {u"\"\"", {}},
      {u"   \t ", {}},
      {u"", {}},
      {u"\"quoted\"next", {"quoted", "next"}},
      {u"caf\u00E9 \u4E2D\u6587", {"café", "中文"}},
  };
  for (const SplitCase_S& c : cases) {
    std::vector<zqStrW_C> words;
    SplitTextToList(zqStrW_C(std::u16string_view(c.text)), words);
    // The streamed input names the failing case.
    EXPECT_EQ(U8List(words), c.words) << zqStrW_C(std::u16string_view(c.text)).ToUtf8();
  }
}

TEST(DestText, SplitTextToListAppendsToWhatTheListHolds)
{
  // The list starts filled, which shows that splitting appends to it rather than clearing it.
  std::vector<zqStrW_C> words{zqStrW_C(u"kept")};
  SplitTextToList(zqStrW_C(u"new"), words);
  EXPECT_EQ(U8List(words), (std::vector<std::string>{"kept", "new"}));
}

// The boundary is exact: U+00FF passes and U+0100 fails, and an empty text counts as Latin-1.
TEST(DestText, Latin1CheckStopsAboveCode255)
{
  EXPECT_TRUE(IsLatin1Text(zqStrW_C(u"")));
  EXPECT_TRUE(IsLatin1Text(zqStrW_C(u"Caf\u00E9 M\u00FCnchen \u00FF")));
  EXPECT_FALSE(IsLatin1Text(zqStrW_C(u"Cafe \u0100")));
  EXPECT_FALSE(IsLatin1Text(zqStrW_C(u"\u20AC5")));
}

struct GroupCase_S {
  std::u16string text;
  std::string group;
  std::u16string rest;
};

TEST(DestText, TakeParenGroupTakesOneBalancedGroup)
{
  // Only the first group is taken. Nested groups keep their inner parentheses, an unclosed group
  // takes all of the remaining text, and text not starting with "(" (even a leading blank) gives
  // an empty group and is left unchanged.
  const GroupCase_S cases[] = {
      {u"(Day 1)(Hotel)", "Day 1", u"(Hotel)"},
      {u"((Day 1)(Hotel))((Day 2))", "(Day 1)(Hotel)", u"((Day 2))"},
      {u"(Cafe (Old) Town)x", "Cafe (Old) Town", u"x"},
      {u"(never closed (inner)", "never closed (inner)", u""},
      {u"()(Hotel)", "", u"(Hotel)"},
      {u"Hotel(x)", "", u"Hotel(x)"},
      {u" (x)", "", u" (x)"},
      {u"", "", u""},
  };
  for (const GroupCase_S& c : cases) {
    // TakeParenGroup moves this view past the group it takes, so the rest is read back from the
    // view.
    std::u16string_view text = c.text;
    const zqStrW_C group = TakeParenGroup(text);
    EXPECT_EQ(group.ToUtf8(), c.group) << zqStrW_C(std::u16string_view(c.text)).ToUtf8();
    EXPECT_EQ(std::u16string(text), c.rest) << zqStrW_C(std::u16string_view(c.text)).ToUtf8();
  }
}

TEST(DestText, NamesCompareWithoutCaseBeyondAscii)
{
  EXPECT_TRUE(DestTextEqualNoCase(zqStrW_C(u"Food"), zqStrW_C(u"fOOD")));
  // Checks that case folding reaches past ASCII: é against É.
  EXPECT_TRUE(DestTextEqualNoCase(zqStrW_C(u"Caf\u00E9"), zqStrW_C(u"CAF\u00C9")));
  EXPECT_TRUE(DestTextEqualNoCase(zqStrW_C(u""), zqStrW_C(u"")));
  EXPECT_FALSE(DestTextEqualNoCase(zqStrW_C(u"food"), zqStrW_C(u"foods")));
  EXPECT_FALSE(DestTextEqualNoCase(zqStrW_C(u"food"), zqStrW_C(u"")));
}

} // namespace
