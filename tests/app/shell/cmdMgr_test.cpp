// cmdMgr_test.cpp: the command registry: registration keeps the first entry, the
// journal's exact bytes (UTF-16LE, FF FE, "%s(%s);" and CR CR LF, flushed per line),
// line reading with any line end and length, and replay (unknown names skipped, a
// line that is not a command ends it, a replay journals an identical journal).
#include "app/shell/cmdMgr_C.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/shell/CmdTestUtil.h"
#include "tests/app/shell/ShellTestUtil.h"

using shelltest::EchoLog;
using shelltest::ReadUtf16File;
using shelltest::Utf16LeBytes;

namespace
{

// The static result keeps the returned pointer valid after the call. First reports true and Second
// reports false, so a check on the status shows which of the two Dispatch ran.
CmdResult_S* First(JsonValue_C*)
{
  static CmdResult_S r;
  r.Finish(true);
  return &r;
}

CmdResult_S* Second(JsonValue_C*)
{
  static CmdResult_S r;
  r.Finish(false);
  return &r;
}

class CmdMgr : public testing::Test
{
protected:
  // Registers the test commands tEcho and tFail and clears their echo log. It then opens a fresh
  // journal and dump file in this test's temporary folder.
  void SetUp() override
  {
    shelltest::RegisterTestCommands();
    EchoLog().clear();
    m_journal = m_dir / "cmdLog.cmd";
    m_dump = m_dir / "dump.log";
    Mgr()->Open(zqStrW_C::FromUtf8(m_journal.string()).GetText(),
                zqStrW_C::FromUtf8(m_dump.string()).GetText(), 0, nullptr);
  }
  void TearDown() override { Mgr()->CloseFiles(); }

  static cmdMgr_C* Mgr() { return cmdMgr_C::GetInstance(); }

  PlayReport_S Play(const std::u16string& text) { return Mgr()->PlayText(text); }

  zvtest::TempDir m_dir;
  std::filesystem::path m_journal;
  std::filesystem::path m_dump;
};

} // namespace

TEST_F(CmdMgr, SecondRegistrationOfANameIsRefusedAndTheFirstStays)
{
  EXPECT_TRUE(Mgr()->RegisterCmd(u"tTwice", First));
  EXPECT_FALSE(Mgr()->RegisterCmd(u"tTwice", Second));
  EXPECT_FALSE(Mgr()->RegisterCmd(nullptr, First));
  CmdResult_S* r = nullptr;
  EXPECT_TRUE(Mgr()->Dispatch(u"tTwice", nullptr, &r));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->status, kCmdOk);
  // An unknown name makes Dispatch return false and sets the result pointer to null.
  EXPECT_FALSE(Mgr()->Dispatch(u"tNeverRegistered", nullptr, &r));
  EXPECT_EQ(r, nullptr);
  EXPECT_FALSE(Mgr()->Dispatch(u"TTwice", nullptr)); // names keep their case
}

TEST_F(CmdMgr, JournalLinesHaveTheProgramsExactBytesAndReachTheDiskAtOnce)
{
  // An empty value is written as "name();". Objects are written as "{ key : value , ... }", with
  // quotes and backslashes escaped and é kept as is. The keys come out as exportFileName before
  // projectName, not in the order they were added.
  Mgr()->RecordCmd(u"saveProject", JsonValue_C());
  JsonValue_C args;
  args.SetObject();
  CmdArgAddText(args, u"projectFileName", u"C:\\maps\\trip \"one\".qjm");
  Mgr()->RecordCmd(u"openProject", args);
  JsonValue_C two;
  two.SetObject();
  CmdArgAddText(two, u"projectName", u"P");
  CmdArgAddText(two, u"exportFileName", u"/tmp/\u00e9.qjm");
  Mgr()->RecordCmd(u"exportProject", two);

  // Read while the journal is still open: every line was flushed.
  const std::string expected =
    "\xFF\xFE" +
    Utf16LeBytes(u"saveProject();\r\r\n"
                 u"openProject( { \"projectFileName\" : \"C:\\\\maps\\\\trip \\\"one\\\".qjm\" } );\r\r\n"
                 u"exportProject( { \"exportFileName\" : \"/tmp/\u00e9.qjm\" , \"projectName\" : \"P\" } );\r\r\n");
  // The file is read before CloseFiles, so matching bytes show each line was flushed when it was
  // recorded.
  EXPECT_EQ(zvtest::ReadFileBytes(m_journal), expected);
  // The dump file holds only its mark, because nothing was dumped.
  EXPECT_EQ(zvtest::ReadFileBytes(m_dump), "\xFF\xFE");
}

TEST_F(CmdMgr, JournalThatCannotBeCreatedIsSilentlyOff)
{
  // When the path cannot be created, the journal stays closed and later RecordCmd calls write
  // nothing.
  Mgr()->Open(u"/nonexistent-folder/x/cmdLog.cmd", u"", 0, nullptr);
  EXPECT_FALSE(Mgr()->IsJournalOpen());
  Mgr()->RecordCmd(u"saveProject", JsonValue_C()); // nothing happens
}

TEST(CmdMgrReadLine, LineEndsAndCommandLineShapes)
{
  struct Case_S {
    const char16_t* text;
    std::vector<std::u16string> lines; // "name|args" of each valid line until the first invalid
    bool endsBad;
  };
  // The name is everything before the first "(", and the args are everything after it, ");"
  // included. For example, "a(b(c));" gives a and b(c));. A lone CR is removed inside the line, so
  // "a(1);\r\rb(2);" is read as one line.
  const Case_S cases[] = {
    {u"a();\r\r\nb();\r\r\n", {u"a|);", u"b|);"}, false},
    {u"a();\r\nb();\r\n", {u"a|);", u"b|);"}, false},
    {u"a();\nb();\n", {u"a|);", u"b|);"}, false},
    {u"a(x);\r\r\nb(y);", {u"a|x);", u"b|y);"}, false}, // last line without line end
    {u"a(b(c));\n", {u"a|b(c));"}, false},
    {u"(x);\n", {u"|x);"}, false},
    {u"a();\n\nb();\n", {u"a|);"}, true},     // a blank line ends the replay
    {u"a(\nb();\n", {}, true},               // nothing behind "("
    {u"no paren\nb();\n", {}, true},
    {u"a(1);\r\rb(2);\n", {u"a|1);b(2);"}, false}, // lone CRs are dropped
  };
  for (const Case_S& c : cases) {
    const std::u16string_view text(c.text);
    std::size_t pos = 0;
    std::u16string name, args;
    std::vector<std::u16string> got;
    bool bad = false;
    // ReadCmdLine moves pos past each line it reads. The loop stops at the end of the text or at
    // the first line it refuses.
    while (pos < text.size()) {
      if (!cmdMgr_C::ReadCmdLine(text, pos, name, args)) {
        bad = true;
        break;
      }
      got.push_back(name + u"|" + args);
    }
    const std::string what = zqStrW_C(c.text).ToUtf8();
    EXPECT_EQ(got, c.lines) << what;
    EXPECT_EQ(bad, c.endsBad) << what;
  }
}

TEST_F(CmdMgr, ReplaySkipsUnknownNamesAndStopsAtTheFirstLineThatIsNotACommand)
{
  // A wrong-case name such as TECHO is skipped like an unknown one and listed with it. lines
  // counts the four lines read before the bad one, and badLine names the bad line by its 1-based
  // number, 5. The tEcho after it never runs.
  const PlayReport_S r = Play(u"tEcho( { \"text\" : \"one\" } );\r\r\n"
                              u"noSuchCommand( { } );\r\r\n"
                              u"TECHO( { \"text\" : \"case\" } );\r\r\n"
                              u"tEcho( { \"text\" : \"two\" } );\r\r\n"
                              u"this is not a command line\r\r\n"
                              u"tEcho( { \"text\" : \"never\" } );\r\r\n");
  EXPECT_TRUE(r.opened);
  EXPECT_EQ(EchoLog(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(r.lines, 4);
  EXPECT_EQ(r.dispatched, 2);
  EXPECT_EQ(r.notTrue, 0);
  ASSERT_EQ(r.skipped.size(), 2u);
  EXPECT_EQ(r.skipped[0].ToUtf8(), "noSuchCommand");
  EXPECT_EQ(r.skipped[1].ToUtf8(), "TECHO");
  EXPECT_EQ(r.badLine, 5);
}

TEST_F(CmdMgr, ReplayCountsCommandsThatDidNotReportTrue)
{
  // tFail is still dispatched; its result that is not true is counted in notTrue. A badLine of 0
  // means every line was read.
  const PlayReport_S r = Play(u"tFail();\r\r\ntEcho( { \"text\" : \"x\" } );\r\r\n");
  EXPECT_EQ(r.dispatched, 2);
  EXPECT_EQ(r.notTrue, 1);
  EXPECT_EQ(r.badLine, 0);
}

TEST_F(CmdMgr, HundredKilobyteLineReplays)
{
  // A single argument of 102400 characters must pass through unchanged.
  const std::u16string big(100 * 1024, u'x');
  const PlayReport_S r = Play(u"tEcho( { \"text\" : \"" + big + u"\" } );\r\r\n");
  EXPECT_EQ(r.badLine, 0);
  ASSERT_EQ(EchoLog().size(), 1u);
  EXPECT_EQ(EchoLog()[0].size(), big.size());
}

TEST_F(CmdMgr, ArgumentsThatAreNotAnObjectReadAsMissing)
{
  // Empty parentheses, an array, a number and broken JSON all reach tEcho as missing arguments, so
  // it logs an empty text each time.
  Play(u"tEcho();\ntEcho( [ 1 , 2 ] );\ntEcho(42);\ntEcho({ bad json );\n");
  EXPECT_EQ(EchoLog(), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(CmdMgr, ReplayedJournalIsWrittenAgainByteForByte)
{
  EchoLog().clear();
  shelltest::EchoBody(u"first");
  shelltest::EchoBody(u"quote \" backslash \\ line\nfeed \u00e9 \U0001F600");
  shelltest::EchoBody(u"");
  // The journal is closed before it is read, so the copy is complete. The replay then writes its
  // lines into second.cmd, and that file must equal the original.
  Mgr()->CloseFiles();
  const std::string original = zvtest::ReadFileBytes(m_journal);

  const auto second = m_dir / "second.cmd";
  Mgr()->Open(zqStrW_C::FromUtf8(second.string()).GetText(), nullptr, 0, nullptr);
  const PlayReport_S r = Mgr()->PlayFile(zqStrW_C::FromUtf8(m_journal.string()).GetText());
  Mgr()->CloseFiles();
  EXPECT_EQ(r.dispatched, 3);
  EXPECT_EQ(r.badLine, 0);
  EXPECT_EQ(zvtest::ReadFileBytes(second), original);
  // Entries 0 to 2 come from the first calls and 3 to 5 from the replay, so entry 4 is the
  // replayed second text. The line feed did not split its journal line, since all three lines were
  // dispatched.
  EXPECT_EQ(EchoLog()[4], "quote \" backslash \\ line\nfeed \xC3\xA9 \xF0\x9F\x98\x80");
}

TEST_F(CmdMgr, JournalFilesAreReadByTheirMark)
{
  struct Case_S { const char* what; std::string bytes; bool ok; const char16_t* text; };
  // A file with no mark is read as UTF-16LE. EF BB BF switches decoding to UTF-8, and FE FF is
  // refused with empty text.
  const Case_S cases[] = {
    {"UTF-16LE with mark", "\xFF\xFE" + Utf16LeBytes(u"a();"), true, u"a();"},
    {"UTF-16LE without mark", Utf16LeBytes(u"b();"), true, u"b();"},
    {"UTF-8 with mark", "\xEF\xBB\xBF" "c(\xC3\xA9);", true, u"c(\u00e9);"},
    {"big-endian mark refused", "\xFE\xFF\0a", false, u""},
    {"odd byte at the end dropped", "\xFF\xFE" + Utf16LeBytes(u"d") + "x", true, u"d"},
  };
  for (const Case_S& c : cases) {
    const auto p = m_dir / "j.cmd";
    zvtest::WriteFileBytes(p, c.bytes);
    std::u16string text;
    EXPECT_EQ(cmdMgr_C::ReadJournalText(zqStrW_C::FromUtf8(p.string()).GetText(), text), c.ok) << c.what;
    EXPECT_EQ(text, std::u16string(c.text)) << c.what;
  }
  std::u16string text;
  // A missing file makes ReadJournalText return false, and PlayFile reports that it did not open.
  EXPECT_FALSE(cmdMgr_C::ReadJournalText(u"/nonexistent/j.cmd", text));
  EXPECT_FALSE(Mgr()->PlayFile(u"/nonexistent/j.cmd").opened);
}

TEST_F(CmdMgr, LastResultIsADeepCopy)
{
  JsonValue_C v;
  v.SetObject();
  CmdArgAddText(v, u"return", u"true");
  // Clearing v afterwards leaves the stored result unchanged, so the stored "return" value is
  // still true.
  Mgr()->SetLastResult(kCmdOk, v);
  v.Clear();
  EXPECT_EQ(Mgr()->GetLastResult().status, kCmdOk);
  EXPECT_TRUE(Mgr()->GetLastResult().IsTrue());
}
