// CCmdLineParser_test.cpp: switches are read argument by argument ("-name:value"),
// names ignore case, the first occurrence counts, and the first plain argument is
// the project file; "/" starts a path, not a switch.
#include "app/shell/CCmdLineParser.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace
{

// One table row: the arguments are parsed, then one switch is looked up by name. A null value
// means that switch must be absent and GetSwitchValue must return null. firstPlain is the expected
// first plain argument, "" when there is none.
struct Case_S {
  const char* what;
  std::vector<std::string> args;
  const char16_t* name;
  const char16_t* value; // null: the switch is absent
  const char* firstPlain;
};

// In "-play" followed by "/tmp/j.cmd", the switch is present with an empty value and the path
// becomes the first plain argument. A leading "/" in "/home/u/p.qjm" makes no switch named "home".
const Case_S kCases[] = {
  {"value after colon", {"-play:/tmp/j.cmd"}, u"play", u"/tmp/j.cmd", ""},
  {"name in capitals", {"-LOG:/tmp/a b.cmd"}, u"log", u"/tmp/a b.cmd", ""},
  {"lookup ignores case", {"-log:x"}, u"LoG", u"x", ""},
  {"quoted value loses quotes", {"-dump:\"/tmp/d d.log\""}, u"dump", u"/tmp/d d.log", ""},
  {"value after a blank is not taken", {"-play", "/tmp/j.cmd"}, u"play", u"", "/tmp/j.cmd"},
  {"colon last: empty value", {"-play:"}, u"play", u"", ""},
  {"first occurrence counts", {"-log:first", "-log:second"}, u"log", u"first", ""},
  {"slash starts a path", {"/home/u/p.qjm"}, u"home", nullptr, "/home/u/p.qjm"},
  {"empty name is a plain argument", {"-:value"}, u"", nullptr, "-:value"},
  {"lone minus is a plain argument", {"-"}, u"", nullptr, "-"},
  {"value keeps further colons", {"-log:a:b:c"}, u"log", u"a:b:c", ""},
  {"project file after switches", {"-log:j", "p1.qjm", "p2.qjm"}, u"log", u"j", "p1.qjm"},
  {"non-ASCII value", {"-play:/tmp/\xC3\xA9t\xC3\xA9.cmd"}, u"play", u"/tmp/\u00e9t\u00e9.cmd", ""},
};

} // namespace

TEST(CCmdLineParser, SwitchesAndPlainArgumentsTable)
{
  for (const Case_S& c : kCases) {
    // Each case gets a fresh parser built with false, so lookups ignore case: "LoG" finds
    // "-log:x".
    CCmdLineParser p(false);
    p.ParseArgs(c.args);
    if (c.value) {
      ASSERT_TRUE(p.HasSwitch(c.name)) << c.what;
      EXPECT_EQ(std::u16string(p.GetSwitchValue(c.name)), std::u16string(c.value)) << c.what;
      // HasSwitchValue holds only for a non-empty value, so "-play:" has the switch but no value.
      EXPECT_EQ(p.HasSwitchValue(c.name), *c.value != 0) << c.what;
    } else {
      EXPECT_FALSE(p.HasSwitch(c.name)) << c.what;
      EXPECT_EQ(p.GetSwitchValue(c.name), nullptr) << c.what;
    }
    EXPECT_EQ(p.GetFirstPlainArg().ToUtf8(), c.firstPlain) << c.what;
  }
}

TEST(CCmdLineParser, CaseSensitiveParserKeepsNames)
{
  CCmdLineParser p(true);
  p.ParseArgs({"-Log:x"});
  EXPECT_TRUE(p.HasSwitch(u"Log"));
  EXPECT_FALSE(p.HasSwitch(u"log"));
}

TEST(CCmdLineParser, ParseReplacesEarlierEntriesAndIteratesInNameOrder)
{
  CCmdLineParser p;
  p.ParseArgs({"-old:1", "x"});
  const char* argv[] = {"zelvoran", "-play:p", "-dump:d", "-log:l"};
  // The argc/argv form skips argv[0] and drops everything the first parse stored. Neither "old"
  // nor "x" survives.
  p.ParseArgs(4, argv);
  EXPECT_FALSE(p.HasSwitch(u"old"));
  EXPECT_TRUE(p.GetPlainArgs().empty());

  zqStrW_C out(u"unchanged");
  // The out-parameter overload returns false for a missing switch and leaves out as it was.
  EXPECT_FALSE(p.GetSwitchValue(u"old", out));
  EXPECT_EQ(out.ToUtf8(), "unchanged");

  std::vector<std::string> seen;
  zqStrW_C name, value;
  // Next fills name and value and advances pos. Entries come back sorted by name (dump, log,
  // play), not in the order they were given.
  for (auto pos = p.First(); !p.IsEnd(pos);) {
    p.Next(pos, name, value);
    seen.push_back(name.ToUtf8() + "=" + value.ToUtf8());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"dump=d", "log=l", "play=p"}));
  auto end = p.First();
  while (!p.IsEnd(end))
    p.Next(end, name, value);
  // Calling Next once more at the end position yields an empty name.
  p.Next(end, name, value);
  EXPECT_TRUE(name.IsEmpty());
}
