// PrjFile_test.cpp: the project file object and the description file "qjuser.qjx": the
// exact bytes written (checked by xmllint too), the check of what is read, the error
// codes and log lines of each failure, on real folders with real SQLite databases.
#include "projdb/project/PrjFile_C.h"

#include <gtest/gtest.h>

#include "projdb/PrjDB_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

// UTF-16LE with the byte-order mark, from ASCII text.
std::string Utf16File(const std::string& ascii)
{
  // Writes the FF FE mark and then each byte followed by a zero byte, so "ab" becomes FF FE 61 00
  // 62 00.
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

std::string Slash(const fs::path& p)
{
  // Tests pass folders both with and without a trailing separator, so both forms are exercised.
  return p.string() + "/";
}

bool EndsWith(const std::string& text, const std::string& tail)
{
  // The size check comes first so compare is never given a start position before the beginning of
  // text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

TEST(PrjFile, CreateWritesTheSevenLineDescriptionExactly)
{
  zvtest::TempDir tmp;
  PrjFile_C file;
  // With language 0 the description is written in UTF-16LE with CRLF line ends and language "EN",
  // and qjuser.poi is created next to it.
  ASSERT_NE(file.Create(W(Slash(tmp.Path())).GetText(), 0), nullptr);
  EXPECT_EQ(file.GetError(), 0);
  EXPECT_EQ(file.GetState(), PrjFile_C::kOpen);
  const std::string expected = Utf16File("<qjPROJECT\r\n"
                                         "    name=\"qjuser\"\r\n"
                                         "    language=\"EN\"\r\n"
                                         "    poi=\"qjuser.poi\"\r\n"
                                         "    >\r\n"
                                         "\r\n"
                                         "</qjPROJECT>\r\n");
  EXPECT_EQ(zvtest::ReadFileBytes(tmp / "qjuser.qjx"), expected);
  std::string out;
  // An xmllint exit code of 0 confirms that the exact bytes are well-formed XML; its messages are
  // captured for the failure report.
  EXPECT_EQ(RunTool({"xmllint", "--noout", (tmp / "qjuser.qjx").string()}, &out), 0) << out;
  EXPECT_TRUE(fs::is_regular_file(tmp / "qjuser.poi"));
  EXPECT_EQ(U8(file.GetLog()), " Create DB ... \nCreate successfully. \n");
  EXPECT_TRUE(file.Flush());
}

TEST(PrjFile, OpenReadsTheLanguageAndNamesTheDatabaseOfTheFolder)
{
  zvtest::TempDir tmp;
  {
    PrjFile_C file;
    // The object is destroyed at the end of this block, before the project is opened again by a
    // second object.
    ASSERT_NE(file.Create(W(tmp.Path()).GetText(), 0), nullptr);
  }
  PrjFile_C file;
  PrjDB_C* db = file.Open(W(Slash(tmp.Path())).GetText());
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->IsOpen());
  EXPECT_EQ(file.GetLanguage(), 0);
  EXPECT_EQ(U8(file.GetLanguageName()), "EN");
  // The database path is qjuser.poi inside the opened folder.
  EXPECT_EQ(U8(zqStrW_C(file.GetDBPath())), (tmp / "qjuser.poi").string());
  // Only the tail of the log is checked, since Open may write lines before these two.
  EXPECT_TRUE(EndsWith(U8(file.GetLog()), " Generate DB ... \nOpen successfully. \n")) << U8(file.GetLog());
}

TEST(PrjFile, DescriptionsAreCheckedAttributeByAttribute)
{
  // Each case gives the root's attributes, the expected error and, when the open succeeds, the
  // expected language code; the cases show that language names are case-sensitive, a missing
  // language means 0, attribute order and the name value are not checked, name and poi are
  // required, and an extra attribute is refused.
  struct Case_S {
    const char* attrs;
    int32_t error;
    int32_t language;
  } cases[] = {
      {"name=\"qjuser\" language=\"Korean\" poi=\"qjuser.poi\"", 0, 11},
      {"name=\"qjuser\" language=\"SimplifiedChinese\" poi=\"qjuser.poi\"", 0, 1},
      {"name=\"qjuser\" poi=\"qjuser.poi\"", 0, 0},
      {"poi=\"qjuser.poi\" name=\"x\"", 0, 0},
      {"name=\"qjuser\" language=\"en\" poi=\"qjuser.poi\"", kPrjFileErrParse, 0},
      {"name=\"qjuser\" language=\"English\" poi=\"qjuser.poi\"", kPrjFileErrParse, 0},
      {"name=\"qjuser\" language=\"EN\"", kPrjFileErrParse, 0},
      {"language=\"EN\" poi=\"qjuser.poi\"", kPrjFileErrParse, 0},
      {"name=\"qjuser\" language=\"EN\" poi=\"qjuser.poi\" extra=\"1\"", kPrjFileErrParse, 0},
  };
  for (const Case_S& c : cases) {
    zvtest::TempDir tmp;
    zvtest::WriteFileBytes(tmp / "qjuser.qjx",
                           Utf16File(std::string("<qjPROJECT ") + c.attrs + " >\r\n</qjPROJECT>\r\n"));
    PrjFile_C file;
    PrjDB_C* db = file.Open(W(Slash(tmp.Path())).GetText());
    EXPECT_EQ(file.GetError(), c.error) << c.attrs;
    EXPECT_EQ(db != nullptr, c.error == 0) << c.attrs;
    if (c.error == 0) {
      EXPECT_EQ(file.GetLanguage(), c.language) << c.attrs;
    } else {
      EXPECT_EQ(file.GetState(), PrjFile_C::kFailed);
      EXPECT_TRUE(EndsWith(U8(file.GetLog()), "Error: failed to parse. \n")) << U8(file.GetLog());
      // A refused description leaves no qjuser.poi, so the check comes before any database step.
      EXPECT_FALSE(fs::exists(tmp / "qjuser.poi")) << "a refused description opens no database";
    }
  }
}

TEST(PrjFile, DescriptionsThatDoNotParseFailWith8950)
{
  // A wrong root element, an unclosed root, well-formed XML that is not UTF-16 and an empty file
  // all fail with kPrjFileErrParse.
  const std::string bodies[] = {
      Utf16File("<other name=\"qjuser\" poi=\"qjuser.poi\"></other>"),
      Utf16File("<qjPROJECT name=\"qjuser\" poi=\"qjuser.poi\">"),
      std::string("<qjPROJECT name=\"qjuser\" poi=\"qjuser.poi\"></qjPROJECT>"),
      std::string(),
  };
  for (const std::string& body : bodies) {
    zvtest::TempDir tmp;
    zvtest::WriteFileBytes(tmp / "qjuser.qjx", body);
    PrjFile_C file;
    EXPECT_EQ(file.Open(W(tmp.Path()).GetText()), nullptr);
    EXPECT_EQ(file.GetError(), kPrjFileErrParse);
    EXPECT_TRUE(EndsWith(U8(file.GetLog()), "Error: failed to parse. \n"));
  }
  // A folder with no qjuser.qjx also reports a parse error rather than a separate code.
  zvtest::TempDir empty;
  PrjFile_C file;
  EXPECT_EQ(file.Open(W(empty.Path()).GetText()), nullptr);
  EXPECT_EQ(file.GetError(), kPrjFileErrParse);
}

TEST(PrjFile, AnotherPoiValueStillOpensQjuserPoi)
{
  zvtest::TempDir tmp;
  zvtest::WriteFileBytes(
      tmp / "qjuser.qjx",
      Utf16File("<qjPROJECT name=\"x\" language=\"EN\" poi=\"other.poi\">\r\n</qjPROJECT>\r\n"));
  PrjFile_C file;
  ASSERT_NE(file.Open(W(tmp.Path()).GetText()), nullptr);
  // The poi attribute is not used for the file name: the database opened or created is always
  // qjuser.poi.
  EXPECT_TRUE(fs::is_regular_file(tmp / "qjuser.poi"));
  EXPECT_FALSE(fs::exists(tmp / "other.poi"));
}

TEST(PrjFile, AFailedObjectRefusesEveryLaterOpenWith8435)
{
  zvtest::TempDir good;
  {
    PrjFile_C maker;
    ASSERT_NE(maker.Create(W(good.Path()).GetText(), 0), nullptr);
  }
  zvtest::TempDir bad;
  PrjFile_C file;
  // The failed Open leaves the object in a failed state; after that, Open on a valid project gives
  // kPrjFileErrOpenInit with the log reduced to one line, and Create gives kPrjFileErrCreateInit.
  EXPECT_EQ(file.Open(W(bad.Path()).GetText()), nullptr);
  EXPECT_EQ(file.Open(W(good.Path()).GetText()), nullptr);
  EXPECT_EQ(file.GetError(), kPrjFileErrOpenInit);
  EXPECT_EQ(U8(file.GetLog()), "Error: init project failed. \n");
  EXPECT_EQ(file.Create(W(good.Path()).GetText(), 0), nullptr);
  EXPECT_EQ(file.GetError(), kPrjFileErrCreateInit);

  PrjFile_C noFolder;
  // An empty folder string fails at the same init step.
  EXPECT_EQ(noFolder.Open(u""), nullptr);
  EXPECT_EQ(noFolder.GetError(), kPrjFileErrOpenInit);
}

TEST(PrjFile, ADatabaseThatCannotBeOpenedGives12531)
{
  zvtest::TempDir tmp;
  {
    PrjFile_C maker;
    ASSERT_NE(maker.Create(W(tmp.Path()).GetText(), 0), nullptr);
  }
  // With 4096 bytes of filler in place of the database, the description still parses but the
  // database step fails with kPrjFileErrDB.
  zvtest::WriteFileBytes(tmp / "qjuser.poi", std::string(4096, 'x'));
  PrjFile_C file;
  EXPECT_EQ(file.Open(W(tmp.Path()).GetText()), nullptr);
  EXPECT_EQ(file.GetError(), kPrjFileErrDB);
  EXPECT_TRUE(EndsWith(U8(file.GetLog()), " Generate DB ... \nError: failed to generate DB. \n"));

  zvtest::TempDir dir;
  // A directory with the database's name makes Create fail at the database step after the
  // description is written.
  fs::create_directories(dir / "qjuser.poi");
  PrjFile_C creator;
  EXPECT_EQ(creator.Create(W(dir.Path()).GetText(), 0), nullptr);
  EXPECT_EQ(creator.GetError(), kPrjFileErrDB);
  EXPECT_TRUE(EndsWith(U8(creator.GetLog()), "Error: failed to create DB. \n"));
}

TEST(PrjFile, CreateFailsWith8436WhenTheDescriptionCannotBeWritten)
{
  zvtest::TempDir tmp;
  PrjFile_C file;
  // Create cannot write the description into a folder that does not exist; language 12 is outside
  // the table, so that Create fails too and writes no qjuser.qjx.
  EXPECT_EQ(file.Create(W(tmp / "missing").GetText(), 0), nullptr);
  EXPECT_EQ(file.GetError(), kPrjFileErrCreateInit);
  PrjFile_C badLanguage;
  EXPECT_EQ(badLanguage.Create(W(tmp.Path()).GetText(), 12), nullptr);
  EXPECT_EQ(badLanguage.GetError(), kPrjFileErrCreateInit);
  EXPECT_FALSE(fs::exists(tmp / "qjuser.qjx"));
}

TEST(PrjFile, OpeningAnOpenObjectClosesTheFirstProject)
{
  zvtest::TempDir a;
  zvtest::TempDir b;
  for (const fs::path& p : {a.Path(), b.Path()}) {
    PrjFile_C maker;
    ASSERT_NE(maker.Create(W(p).GetText(), 0), nullptr);
  }
  PrjFile_C file;
  ASSERT_NE(file.Open(W(a.Path()).GetText()), nullptr);
  // A second Open on an open object closes the first project and switches to b's database.
  ASSERT_NE(file.Open(W(b.Path()).GetText()), nullptr);
  EXPECT_EQ(U8(zqStrW_C(file.GetDBPath())), (b / "qjuser.poi").string());
  file.Close();
  EXPECT_EQ(file.GetState(), PrjFile_C::kClosed);
  EXPECT_EQ(file.GetPrjDB(), nullptr);
  // After Close there is nothing to flush, the log is empty and no database is held.
  EXPECT_FALSE(file.Flush());
  EXPECT_TRUE(file.GetLog().IsEmpty());
  EXPECT_NE(file.Open(W(a.Path()).GetText()), nullptr) << "a closed object opens again";
}

TEST(PrjFile, LanguageTableRoundTrips)
{
  // Each code from 0 to 11 maps to a name and back; lookup by name is case-sensitive and gives -1
  // for no match.
  for (int32_t code = 0; code < 12; ++code)
    EXPECT_EQ(PrjLanguageCode(PrjLanguageName(code)), code);
  EXPECT_EQ(PrjLanguageName(12), nullptr);
  EXPECT_EQ(PrjLanguageCode(u"korean"), -1);
}
