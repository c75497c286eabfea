// XmlWellFormed_test.cpp: the parser (without a tag table) and the real xmllint agree on
// which documents are well-formed, for the same UTF-16LE files with their mark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqxml/xml/zqXML.h"
#include "tests/base/zqxml/XmlTestFiles.h"

extern char** environ;

namespace {

using namespace xmltest;

// xmllint's verdict: 0 well-formed, 1 not, -1 when xmllint cannot be run.
int XmllintVerdict(const std::filesystem::path& file)
{
    // Both output streams of the child go to /dev/null so that only the exit status is read. The
    // file actions are destroyed right after the spawn, whether or not it succeeded.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string path = file.string();
    // argv needs non-const pointers and a null end. The path lives in a local string so that its
    // c_str stays valid until the spawn returns. --nonet keeps xmllint from fetching anything over
    // the network.
    std::vector<char*> argv = {const_cast<char*>("xmllint"), const_cast<char*>("--noout"),
                               const_cast<char*>("--nonet"), const_cast<char*>(path.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xmllint", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A nonzero rc means the spawn itself failed, for example when xmllint is not on PATH, and
    // that counts as not runnable.
    if (rc != 0)
        return -1;
    int status = 0;
    // A failed wait or a child ended by a signal gives no verdict.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    // Exit code 127 is taken as xmllint not having run, so it never counts as a verdict. Every
    // other nonzero code means not well-formed.
    return code == 0 ? 0 : code == 127 ? -1 : 1;
}

// A label, used only in failure messages, paired with the document text. The text is written to
// its file with the FF FE mark.
struct Doc {
    const char* name;
    std::u16string text;
};

// The expected answer for each document comes from xmllint at run time, not from this list.
// Entries only have to cover cases, whether well-formed or not.
std::vector<Doc> Documents()
{
    return {
        {"Empty element", u"<a/>"},
        {"Declaration", u"<?xml version=\"1.0\"?><a/>"},
        {"Utf16Declaration", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<a>x</a>\n"},
        {"Standalone", u"<?xml version=\"1.0\" standalone=\"yes\"?><a/>"},
        {"Mixed", u"<a b='1' c=\"2\"><d>t &amp; &lt; &#x41;&#65;</d><![CDATA[<x>&]]>"
                  u"<!-- note --><?pi data?></a>"},
        {"Blank lines", u"\n<a>\n</a>\n\n"},
        {"Internal entity", u"<!DOCTYPE a [<!ENTITY e \"v\">]><a>&e;</a>"},
        {"Attribute default", u"<!DOCTYPE a [<!ATTLIST a k CDATA \"d\">]><a/>"},
        {"Outside BMP text", u"<a>\u00E9\U0001F600\u4E2D</a>"},
        {"Non-ASCII names", u"<\u00E9\u4E2D \u00FC='1'/>"},
        {"Namespace", u"<a:b xmlns:a='urn:x'/>"},
        {"Undeclared prefix", u"<a:b/>"},
        {"Description file", u"<qjPROJECT\r\r\n    name=\"qjuser\"\r\r\n    language=\"EN\"\r\r\n"
                             u"    poi=\"qjuser.poi\"\r\r\n    >\r\r\n\r\r\n</qjPROJECT>"},
        {"Only mark", u""},
        {"Only blanks", u"  \n "},
        {"Unclosed", u"<a>"},
        {"Mismatched", u"<a></b>"},
        {"Two roots", u"<a/><b/>"},
        {"Text after root", u"<a/>x"},
        {"Text only", u"text"},
        {"Duplicate attribute", u"<a b='1' b='2'/>"},
        {"Less-than in attribute", u"<a b='<'/>"},
        {"Unquoted attribute", u"<a b=1/>"},
        {"Undefined entity", u"<a>&undef;</a>"},
        {"Reference to NUL", u"<a>&#0;</a>"},
        {"Control character", u"<a>\u0001</a>"},
        {"Non-character", u"<a>\uFFFE</a>"},
        {"Lone high surrogate", std::u16string{u'<', u'a', u'>', 0xD800, u'<', u'/', u'a', u'>'}},
        {"Lone low surrogate", std::u16string{u'<', u'a', u'>', 0xDC00, u'<', u'/', u'a', u'>'}},
        // A stored NUL unit ends the text for both.
        {"NUL then junk", std::u16string(u"<a/>\0junk", 9)},
        {"NUL at the end", std::u16string(u"<a/>\0", 5)},
        {"NUL in element", std::u16string(u"<a>x\0</a>", 9)},
        {"NUL in attribute", std::u16string(u"<a b=\"\0\"/>", 10)},
        {"NUL first", std::u16string(u"\0<a/>", 5)},
        {"Name starts with digit", u"<1a/>"},
        {"Blank before declaration", u" <?xml version='1.0'?><a/>"},
        {"CDATA end in text", u"<a>]]></a>"},
        {"Double hyphen in comment", u"<a><!-- -- --></a>"},
        {"Recursive entity", u"<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>"},
        {"Entity with markup", u"<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>"},
        {"Bad declaration", u"<?xml encoding='UTF-16'?><a/>"},
    };
}

bool OursAccepts(const std::filesystem::path& file)
{
    // With no tag table, only Expat's own well-formedness checks decide the result.
    zqXParser_C parser(nullptr, nullptr);
    return parser.ParseFile(U16(file).c_str());
}

TEST(XmlWellFormed, ParserAgreesWithXmllint)
{
    // A one-element probe checks that xmllint runs and accepts UTF-16LE with its mark. If it does
    // not, the test is skipped instead of failing on every document.
    zvtest::TempDir dir;
    WriteUtf16(dir / "probe.xml", u"<a/>");
    if (XmllintVerdict(dir / "probe.xml") != 0)
        GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    int index = 0;
    for (const Doc& d : Documents()) {
        // The running index gives each document its own file, doc0.xml, doc1.xml and so on.
        const auto file = dir / ("doc" + std::to_string(index++) + ".xml");
        WriteUtf16(file, d.text);
        zqXParser_C parser(nullptr, nullptr);
        const bool ours = parser.ParseFile(U16(file).c_str());
        const int theirs = XmllintVerdict(file);
        // The probe has already succeeded, so -1 here means xmllint stopped working partway
        // through, and that fails the test outright.
        ASSERT_NE(theirs, -1);
        // The parser's log is printed with the name, so a disagreement shows why this parser
        // refused.
        EXPECT_EQ(ours, theirs == 0) << d.name << ": " << parser.GetLog().ToUtf8();
    }
}

}  // namespace

// Expat applies the name rules of XML 1.0 before its fifth edition, which have no
// characters outside the Basic Multilingual Plane; libxml2 takes them. Kept here so a
// change of either library is noticed.
TEST(XmlWellFormed, NamesOutsideTheBmpAreTheOneKnownDifference)
{
    zvtest::TempDir dir;
    const auto file = dir / "name.xml";
    // U+10000 as the second character of the element name.
    WriteUtf16(file, u"<a\U00010000/>");
    const int theirs = XmllintVerdict(file);
    if (theirs == -1)
        GTEST_SKIP() << "xmllint is not installed (package libxml2-utils)";
    EXPECT_EQ(theirs, 0);
    EXPECT_FALSE(OursAccepts(file));
    // The same file is rewritten with the character moved into text.
    WriteUtf16(file, u"<a>\U00010000</a>");  // in text they are fine for both
    EXPECT_EQ(XmllintVerdict(file), 0);
    EXPECT_TRUE(OursAccepts(file));
}
