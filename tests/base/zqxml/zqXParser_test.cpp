// zqXParser_test.cpp: the node tree built from UTF-16LE files, the log texts of every
// failure, Expat's positions in them, and what the parser must never read.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/doDI/TextBuf_C.h"
#include "base/zqxml/xml/zqXML.h"
#include "tests/base/zqxml/XmlTestFiles.h"

namespace {

using namespace xmltest;

// Copies the log view, so the result stays valid after later logging.
std::u16string Log(const zqXParser_C& p)
{
    return std::u16string(p.GetLog().View());
}

// Parses text (written as UTF-16LE with its mark) and returns ParseFile's result.
struct Parsed {
    zvtest::TempDir dir;
    std::u16string path;
    zqXParser_C parser;
    bool ok = false;

    Parsed(const std::u16string& text, const zqXDtdDef_S* defs = nullptr, zqStrPool_C* pool = nullptr)
        : path(U16(dir / "doc.xml")), parser(pool, defs)
    {
        WriteUtf16(dir / "doc.xml", text);
        ok = parser.ParseFile(path.c_str());
    }
    // A failed parse logs its error followed by this closing line naming the path.
    std::u16string Failed(const std::u16string& error) const
    {
        return error + u"--- Parsing " + path + u" failed. \n";
    }
};

TEST(zqXParser, DescriptionFileGivesRootWithThreeAttributesAndNoText)
{
    // Written as the description writer does: CR LF lines through the UTF-16 text file,
    // which stores them as CR CR LF.
    zvtest::TempDir dir;
    // SaveToFile goes through the UTF-16 text file writer, so the file carries the mark that
    // ParseFile needs.
    const auto file = dir / "qjuser.qjx";
    TextBuf_C buf;
    buf.Append(u"<qjPROJECT\r\n    name=\"qjuser\"\r\n    language=\"EN\"\r\n"
               u"    poi=\"qjuser.poi\"\r\n    >\r\n\r\n</qjPROJECT>");
    ASSERT_TRUE(buf.SaveToFile(U16(file).c_str(), 3));

    zqXParser_C parser(nullptr, kProjectTable);
    // kProjectTable builds without problems, so the constructor logs nothing.
    EXPECT_EQ(Log(parser), u"");
    ASSERT_TRUE(parser.ParseFile(U16(file).c_str()));
    EXPECT_EQ(Log(parser), u"--- Parsing " + U16(file) + u" successed. \n");

    const zqXElem_S* root = parser.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_kind, kXNodeElement);
    EXPECT_EQ(root->m_depth, 0u);
    EXPECT_EQ(root->m_pParent, nullptr);
    EXPECT_EQ(std::u16string(root->m_pName), u"qjPROJECT");
    EXPECT_EQ(root->m_attrCount, 3u);
    EXPECT_EQ(root->m_childCount, 0u);
    EXPECT_EQ(root->m_textCount, 0u);
    EXPECT_EQ(root->m_pFirstText, nullptr);
    // Attributes keep their order from the file.
    const decltype(Attrs(root)) want = {{u"name", u"qjuser"}, {u"language", u"EN"}, {u"poi", u"qjuser.poi"}};
    EXPECT_EQ(Attrs(root), want);
    // Each attribute is one level below its element and points back to it.
    for (const zqXAttr_S* a = root->m_pFirstAttr; a; a = a->m_pNext) {
        EXPECT_EQ(a->m_kind, kXNodeAttribute);
        EXPECT_EQ(a->m_depth, 1u);
        EXPECT_EQ(a->m_pParent, root);
    }
    EXPECT_EQ(root->m_pLastAttr->m_pNext, nullptr);
}

// Anything that is not UTF-16LE behind FF FE fails at open. That includes UTF-8 with or without
// its own mark, UTF-16 without a mark, and an empty file. No tree is left behind.
TEST(zqXParser, FileNotInUtf16WithMarkFailsToOpen)
{
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"Utf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><qjPROJECT/>"},
        {"Utf8WithMark", "\xEF\xBB\xBF<qjPROJECT/>"},
        {"Utf16WithoutMark", Utf16Bytes(u"<qjPROJECT/>", false)},
        {"Empty", ""},
    };
    zvtest::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zvtest::WriteFileBytes(dir / c.name, c.bytes);
        zqXParser_C parser(nullptr, kProjectTable);
        const std::u16string path = U16(dir / c.name);
        EXPECT_FALSE(parser.ParseFile(path.c_str()));
        // An open failure logs only this line, without the closing "--- Parsing" line that parse
        // failures add.
        EXPECT_EQ(Log(parser), u"Error: open " + path + u" file failed.\n");
        EXPECT_EQ(parser.GetRoot(), nullptr);
    }
    zqXParser_C parser(nullptr, nullptr);
    const std::u16string missing = U16(dir / "missing.qjx");
    EXPECT_FALSE(parser.ParseFile(missing.c_str()));
    EXPECT_EQ(Log(parser), u"Error: open " + missing + u" file failed.\n");
}

TEST(zqXParser, TableRejectionsLogTheirMessageWithExpatPosition)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string error;
    } cases[] = {
        {"UnknownChild", u"<qjPROJECT name=\"a\">\n  <child/>\n</qjPROJECT>",
         u"Error: Invalid tag name child (ln:2, col:2).\n"},
        {"UnknownRoot", u"<project/>", u"Error: Invalid tag name project (ln:1, col:0).\n"},
        {"UndeclaredAttribute", u"<qjPROJECT poi=\"p\" size=\"3\"/>",
         u"Error: Invalid tag (qjPROJECT) attribute size=3 (ln:1, col:0).\n"},
        // Expat hands the line feed over as a piece of its own, which is blank.
        {"TextInRoot", u"<qjPROJECT>\n  hello</qjPROJECT>",
         u"Error: invalid characters   hello in tag (qjPROJECT) (ln:2, col:0).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p(c.text, kProjectTable);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(Log(p.parser), p.Failed(c.error));
    }
}

// Building stops at the first rejected tag. The root keeps its attribute, but neither child nor
// other is added.
TEST(zqXParser, ElementsBeforeARejectedTagStayInTheTree)
{
    Parsed p(u"<qjPROJECT name=\"a\"><child/><other/></qjPROJECT>", kProjectTable);
    EXPECT_FALSE(p.ok);
    const zqXElem_S* root = p.parser.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(std::u16string(root->m_pName), u"qjPROJECT");
    EXPECT_EQ(root->m_attrCount, 1u);
    EXPECT_EQ(root->m_childCount, 0u);  // nothing is built after the rejection
}

// Every attribute is optional and may come in any order. Entity references are allowed in values.
// In the last document the root's content is only line feeds, tabs and blanks; it is accepted
// although kProjectTable's root allows no text.
TEST(zqXParser, ProjectTableTakesAnySubsetOfItsAttributesInAnyOrder)
{
    const std::u16string docs[] = {
        u"<qjPROJECT/>",
        u"<qjPROJECT poi=\"x\"/>",
        u"<qjPROJECT poi=\"x\" name=\"\" language=\"Korean\"></qjPROJECT>",
        u"<qjPROJECT language=\"&lt;&amp;\" name=\"n\"  >\n\t \n</qjPROJECT>",
    };
    for (const std::u16string& doc : docs) {
        Parsed p(doc, kProjectTable);
        EXPECT_TRUE(p.ok) << std::string(Log(p.parser).begin(), Log(p.parser).end());
    }
}

// Positions come from Expat. For example, text after "<qjPROJECT/>" is reported at col 12, the
// length of that tag. "no element found" points at the end of the input the parser saw.
TEST(zqXParser, ExpatRefusalsLogItsTextLineAndColumn)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::u16string error;
    } cases[] = {
        {"TextAfterRoot", u"<qjPROJECT/>x", u"Error: junk after document element (ln:1, col:12).\n"},
        {"MismatchedTag", u"<a>\n  <b></a>", u"Error: mismatched tag (ln:2, col:7).\n"},
        {"Unclosed", u"<a>\n<b>", u"Error: no element found (ln:2, col:3).\n"},
        {"MarkOnly", u"", u"Error: no element found (ln:1, col:0).\n"},
        {"NulUnitInsideRoot", std::u16string(u"<a>\0</a>", 8), u"Error: no element found (ln:1, col:3).\n"},
        {"UndefinedEntity", u"<a>&nope;</a>", u"Error: undefined entity (ln:1, col:3).\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p(c.text);
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(Log(p.parser), p.Failed(c.error));
    }
}

// Depth grows by one per level: a is 0, b and c are 1, b's text and d are 2, and d's attribute is
// 3.
TEST(zqXParser, TreeKeepsDocumentOrderDepthsAndCounts)
{
    Parsed p(u"<a x=\"1\" y=\"2\">\n  <b>t1</b>\n  <c><d k=\"v\"/></c>\n  tail\n</a>");
    ASSERT_TRUE(p.ok);
    const zqXElem_S* a = p.parser.GetRoot();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->m_childCount, 2u);
    EXPECT_EQ(a->m_attrCount, 2u);
    const auto kids = Children(a);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(std::u16string(kids[0]->m_pName), u"b");
    EXPECT_EQ(std::u16string(kids[1]->m_pName), u"c");
    EXPECT_EQ(a->m_pLastChild, kids[1]);
    for (const zqXElem_S* k : kids) {
        EXPECT_EQ(k->m_depth, 1u);
        EXPECT_EQ(k->m_pParent, a);
    }
    EXPECT_EQ(Texts(kids[0]), std::vector<std::u16string>{u"t1"});
    EXPECT_EQ(kids[0]->m_pFirstText->m_depth, 2u);
    const zqXElem_S* d = kids[1]->m_pFirstChild;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_depth, 2u);
    EXPECT_EQ(d->m_pFirstAttr->m_depth, 3u);
    // Blank pieces (Expat hands over each line feed on its own) make no nodes; the piece
    // that holds "tail" keeps its leading blanks.
    EXPECT_EQ(Texts(a), std::vector<std::u16string>{u"  tail"});
    EXPECT_EQ(a->m_pFirstText->m_depth, 1u);
    EXPECT_EQ(a->m_textCount, 1u);
}

// Entity and character references break the character data into several pieces. Each piece becomes
// its own node, and m_textCount counts them all.
TEST(zqXParser, EachPieceOfCharacterDataIsItsOwnTextNode)
{
    Parsed p(u"<a>x &amp; y&#x1F600;</a>");
    ASSERT_TRUE(p.ok);
    const auto texts = Texts(p.parser.GetRoot());
    std::u16string joined;
    for (const auto& t : texts)
        joined += t;
    EXPECT_EQ(joined, u"x & y\U0001F600");
    EXPECT_GT(texts.size(), 1u);
    EXPECT_EQ(p.parser.GetRoot()->m_textCount, texts.size());
}

// The internal entity expands to its text. The external general entity, the external parameter
// entity and the external DTD are never loaded, yet each parse must still succeed.
TEST(zqXParser, InternalEntitiesExpandButExternalOnesAreNeverRead)
{
    zvtest::TempDir dir;
    const auto secret = dir / "secret.txt";
    zvtest::WriteFileBytes(secret, "SECRET");
    const std::string sp = secret.string();
    const std::u16string path16 = U16(secret);
    Parsed internal(u"<!DOCTYPE a [<!ENTITY n \"named\">]><a>&n;</a>");
    ASSERT_TRUE(internal.ok);
    EXPECT_EQ(Texts(internal.parser.GetRoot()), std::vector<std::u16string>{u"named"});

    const std::u16string docs[] = {
        u"<!DOCTYPE a [<!ENTITY e SYSTEM \"file://" + path16 + u"\">]><a>[&e;]</a>",
        u"<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + path16 + u"\"> %p;]><a>[x]</a>",
        u"<!DOCTYPE a SYSTEM \"" + path16 + u"\"><a>[x]</a>",
    };
    for (const std::u16string& doc : docs) {
        Parsed p(doc);
        ASSERT_TRUE(p.ok) << std::string(Log(p.parser).begin(), Log(p.parser).end());
        for (const auto& t : Texts(p.parser.GetRoot()))
            EXPECT_EQ(t.find(u"SECRET"), std::u16string::npos);
    }
}

// e0 holds "lol", and each of e1 to e9 holds ten references to the entity before it. Expanding e9
// would give 10^9 copies. Expat stops the parse, and its message names amplification.
TEST(zqXParser, EntityExpansionBombIsRefused)
{
    // Ten levels of ten references each: a billion copies of "lol" if expanded.
    std::u16string doc = u"<!DOCTYPE a [<!ENTITY e0 \"lol\">";
    for (char16_t i = u'1'; i <= u'9'; ++i) {
        doc += u"<!ENTITY e" + std::u16string(1, i) + u" \"";
        for (int k = 0; k < 10; ++k)
            doc += u"&e" + std::u16string(1, static_cast<char16_t>(i - 1)) + u";";
        doc += u"\">";
    }
    doc += u"]><a>&e9;</a>";
    Parsed p(doc);
    EXPECT_FALSE(p.ok);
    EXPECT_NE(Log(p.parser).find(u"amplification"), std::u16string::npos);
}

// The six units of "<r><t>" plus 4088 'a' reach unit 4094, so the pair lands on units 4094 and
// 4095. The element t plus the 3000 items make 3001 children.
TEST(zqXParser, TextAcrossReadChunksAndSurrogatePairsSurvives)
{
    // A surrogate pair at units 4094/4095 of the text (after the mark) is cut by the
    // first 4095-unit chunk; thousands of elements run over many more chunks.
    std::u16string doc = u"<r><t>";
    doc += std::u16string(4094 - doc.size(), u'a');
    doc += u"\U0001F600</t>";
    for (int i = 0; i < 3000; ++i)
        doc += u"<item n=\"" + std::u16string(1, u'0' + i % 10) + u"\">\u00E9\U0001F600\u4E2D</item>";
    doc += u"</r>";
    Parsed p(doc);
    ASSERT_TRUE(p.ok);
    const zqXElem_S* r = p.parser.GetRoot();
    EXPECT_EQ(r->m_childCount, 3001u);
    const auto kids = Children(r);
    for (std::size_t i = 0; i < kids.size(); ++i) {
        std::u16string joined;
        for (const auto& t : Texts(kids[i]))
            joined += t;
        ASSERT_EQ(joined, i == 0 ? std::u16string(4088, u'a') + u"\U0001F600" : u"\u00E9\U0001F600\u4E2D") << i;
    }
}

// Both parsers intern into one pool, so equal names and values share one pointer. poi is the last
// attribute in the first document and the only one in the second.
TEST(zqXParser, ParsersSharingAPoolGiveEqualPointersForEqualNames)
{
    zqStrPool_C pool(4096);
    Parsed one(u"<qjPROJECT name=\"n\" poi=\"p\"/>", kProjectTable, &pool);
    Parsed two(u"<qjPROJECT poi=\"p\"/>", kProjectTable, &pool);
    ASSERT_TRUE(one.ok);
    ASSERT_TRUE(two.ok);
    EXPECT_EQ(one.parser.GetRoot()->m_pName, two.parser.GetRoot()->m_pName);
    EXPECT_EQ(one.parser.GetRoot()->m_pLastAttr->m_pName, two.parser.GetRoot()->m_pFirstAttr->m_pName);
    EXPECT_EQ(one.parser.GetRoot()->m_pLastAttr->m_pValue, two.parser.GetRoot()->m_pFirstAttr->m_pValue);
    EXPECT_EQ(one.parser.GetRoot()->m_pName, pool.Intern(u"qjPROJECT"));
}

// A broken table logs while it is built. ParseFile then fails before reading the file, appends its
// own line, and leaves no root.
TEST(zqXParser, BrokenTableRefusesEveryParse)
{
    const zqXDtdDef_S defs[] = {
        {u"qjPROJECT", 0, nullptr, 1, u"size:X", 0},
        {nullptr, 0, nullptr, 0, nullptr, 0},
    };
    zvtest::TempDir dir;
    WriteUtf16(dir / "ok.xml", u"<qjPROJECT/>");
    zqXParser_C parser(nullptr, defs);
    const std::u16string built = u"Error: (DTD table), wrong attribute data (size:X).\n";
    EXPECT_EQ(Log(parser), built);
    EXPECT_FALSE(parser.ParseFile(U16(dir / "ok.xml").c_str()));
    EXPECT_EQ(Log(parser), built + u"--- Parsing failed on init DTD table. \n");
    EXPECT_EQ(parser.GetRoot(), nullptr);
}

TEST(zqXParser, TextOutsideAnyElementIsRejected)
{
    // Expat refuses such text itself; the parser's own check is reached only when a
    // piece arrives with no element open.
    zqXParser_C parser(nullptr, nullptr);
    ASSERT_TRUE(parser.Create(u"UTF-16LE", nullptr));
    // A piece that is only blanks is dropped without an error.
    parser.OnCharacterData(u" \t\n", 3);
    EXPECT_EQ(Log(parser), u"");
    parser.OnCharacterData(u"stray", 5);
    EXPECT_EQ(Log(parser), u"Error: invalid characters stray (ln:1, col:0).\n");
    // After the failure, further events are ignored, so no root is made.
    parser.OnStartElement(u"a", nullptr);  // ignored once failed
    EXPECT_EQ(parser.GetRoot(), nullptr);
}

// The threadsafe style runs each death statement in a fresh run of the test binary. Without Create
// there is no parser, and each call stops on an assertion.
TEST(zqXParserDeathTest, WrapperWithoutParserIsABrokenContract)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    zqXml_A xml;
    EXPECT_FALSE(xml.HasParser());
    EXPECT_DEATH(xml.GetLineNumber(), "Assertion failed in file .*zqXml_T");
    EXPECT_DEATH(xml.Parse(u"<a/>", -1, true), "Assertion failed in file");
}

TEST(zqXml, WrapperHandsSlotsUtf16NamesAttributesAndText)
{
    // The handlers are switched on in OnPostCreate, so each Create reconnects them.
    struct Recorder : zqXml_A {
        std::vector<std::u16string> events;
        void OnPostCreate() override
        {
            EnableStartElementHandler(true);
            EnableEndElementHandler(true);
            EnableCharacterDataHandler(true);
        }
        void OnStartElement(const char16_t* name, const char16_t** attrs) override
        {
            std::u16string e = u"<" + std::u16string(name);
            // attrs is a null-ended array of name and value pairs, read two entries at a time.
            for (int i = 0; attrs[i]; i += 2)
                e += u" " + std::u16string(attrs[i]) + u"=" + attrs[i + 1];
            events.push_back(e);
        }
        void OnEndElement(const char16_t* name) override { events.push_back(u"/" + std::u16string(name)); }
        void OnCharacterData(const char16_t* units, int count) override
        {
            events.emplace_back(units, static_cast<std::size_t>(count));
        }
    } rec;
    ASSERT_TRUE(rec.Create(u"UTF-16LE", nullptr));
    const std::u16string doc = u"<\u00E9l \u4E2D=\"\U0001F600\">\U0001F600</\u00E9l>";
    // A length of -1 is used with a terminated string. The final flag false leaves the document
    // open, and the empty call with true then ends it.
    EXPECT_TRUE(rec.Parse(doc.c_str(), -1, false));
    EXPECT_TRUE(rec.Parse(nullptr, 0, true));
    const std::vector<std::u16string> want = {u"<\u00E9l \u4E2D=\U0001F600", u"\U0001F600", u"/\u00E9l"};
    EXPECT_EQ(rec.events, want);
    EXPECT_EQ(rec.GetLineNumber(), 1);

    // Disconnected slots get nothing; a new Create starts over.
    ASSERT_TRUE(rec.Create(u"UTF-16LE", nullptr));
    // Switching off the character data slot after Create means the text "text" produces no event.
    rec.EnableCharacterDataHandler(false);
    rec.events.clear();
    EXPECT_TRUE(rec.Parse(u"<a>text</a>", -1, true));
    EXPECT_EQ(rec.events, (std::vector<std::u16string>{u"<a", u"/a"}));

    // With a namespace separator Expat joins the namespace and the local name.
    ASSERT_TRUE(rec.Create(u"UTF-16LE", u"|"));
    rec.events.clear();
    EXPECT_TRUE(rec.Parse(u"<p:a xmlns:p=\"urn:x\"/>", -1, true));
    EXPECT_EQ(rec.events, (std::vector<std::u16string>{u"<urn:x|a", u"/urn:x|a"}));

    ASSERT_TRUE(rec.Create(u"UTF-16LE", nullptr));
    // GetErrorText holds Expat's message alone, without the line and column that the parser's log
    // adds.
    EXPECT_FALSE(rec.Parse(u"<a></b>", -1, true));
    EXPECT_EQ(std::u16string(rec.GetErrorText().View()), u"mismatched tag");
}

}  // namespace
