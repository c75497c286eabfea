// zqXDtdTable_test.cpp: building the tag table (its messages and the broken flag), the
// checks it answers, and a two-level table driving a real parse.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqxml/xml/zqXML.h"
#include "tests/base/zqxml/XmlTestFiles.h"

namespace {

using namespace xmltest;

// An all-null entry that closes each list of definitions, as in kProjectTable. Each definition
// holds, in order: the tag name, the parent count, the colon-separated parent list, the attribute
// count, the semicolon-separated name:type list, and the text flag.
constexpr zqXDtdDef_S kEnd = {nullptr, 0, nullptr, 0, nullptr, 0};

struct BuildCase {
    const char* name;
    std::vector<zqXDtdDef_S> defs;
    std::u16string log;
};

TEST(zqXDtdTable, BuildProblemsAreLoggedAndBreakTheTable)
{
    // The last case shows that building goes on after a problem. The parent list "x:y" names two
    // parents against a count of one. Then "a:Q" and "b" are each logged. Then u's unknown parent
    // is logged. Exactly four lines result, in table order.
    const BuildCase cases[] = {
        {"ParentCountDiffers",
         {{u"a", 0, nullptr, 0, nullptr, 0}, {u"b", 2, u"a", 0, nullptr, 0}, kEnd},
         u"Error: (DTD table) parent no (2), and list (a) are not consistent in tag (b)\n"},
        {"ParentUnknown",
         {{u"b", 1, u"zz", 0, nullptr, 0}, kEnd},
         u"Error: (DTD table) can not find the parent tag (zz) of tag (b)\n"},
        {"AttributeCountDiffers",
         {{u"t", 0, nullptr, 2, u"a:S", 0}, kEnd},
         u"Error: (DTD table) attribute no (2), and list (a:S) are not consistent in tag (t)\n"},
        {"UnknownTypeLetter",
         {{u"t", 0, nullptr, 1, u"size:X", 0}, kEnd},
         u"Error: (DTD table), wrong attribute data (size:X).\n"},
        {"NoTypeLetter",
         {{u"t", 0, nullptr, 1, u"size", 0}, kEnd},
         u"Error: (DTD table), wrong attribute data (size).\n"},
        {"TwoLetterType",
         {{u"t", 0, nullptr, 1, u"size:SS", 0}, kEnd},
         u"Error: (DTD table), wrong attribute data (size:SS).\n"},
        {"EveryProblemIsReported",
         {{u"t", 1, u"x:y", 2, u"a:Q;b", 0}, {u"u", 1, u"nope", 0, nullptr, 0}, kEnd},
         u"Error: (DTD table) parent no (1), and list (x:y) are not consistent in tag (t)\n"
         u"Error: (DTD table), wrong attribute data (a:Q).\n"
         u"Error: (DTD table), wrong attribute data (b).\n"
         u"Error: (DTD table) can not find the parent tag (nope) of tag (u)\n"},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is built in the constructor, so the log is complete before any parse.
        zqXParser_C parser(nullptr, c.defs.data());
        ASSERT_NE(parser.GetTable(), nullptr);
        EXPECT_TRUE(parser.GetTable()->IsBroken());
        // The whole log is compared, so an extra, missing or reordered message fails the case.
        EXPECT_EQ(std::u16string(parser.GetLog().View()), c.log);
    }
}

TEST(zqXDtdTable, ListsAreTrimmedAndRunsOfSeparatorsCountAsOne)
{
    // "  list " trims to one parent, list, which is defined only after item. " a:S;;b::N;c:T "
    // gives three attributes: the doubled ";;" and "::" each act as a single separator.
    const zqXDtdDef_S defs[] = {
        {u"item", 1, u"  list ", 3, u" a:S;;b::N;c:T ", 1},  // a later tag named as parent
        {u"list", 0, nullptr, 0, nullptr, 0},
        kEnd,
    };
    zqXParser_C parser(nullptr, defs);
    const zqXDtdTable_C* table = parser.GetTable();
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsBroken()) << std::string(parser.GetLog().ToUtf8());
    // The closing kEnd entry is not counted as a tag.
    EXPECT_EQ(table->GetTagCount(), 2u);
    // Tags are found by pooled pointer, so lookup names must be interned in the parser's own pool.
    zqStrPool_C& pool = *parser.GetPool();
    const zqXDtdTag_S* item = table->FindTag(pool.Intern(u"item"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_parentCount, 1u);
    EXPECT_EQ(item->m_attrCount, 3u);
    // The last attribute is c with type T. The second, b, keeps N although it was written with
    // "::".
    EXPECT_EQ(item->m_pLastAttr->m_type, kXAttrT);
    EXPECT_EQ(item->m_pFirstAttr->m_pNext->m_type, kXAttrN);
}

TEST(zqXDtdTable, ListTypesKeepTheirValues)
{
    // For "kind:O:a:b", the text after the type letter becomes the value list a, b. "flag:F" has
    // no values.
    const zqXDtdDef_S defs[] = {
        {u"t", 0, nullptr, 2, u"kind:O:a:b;flag:F", 0},
        kEnd,
    };
    zqXParser_C parser(nullptr, defs);
    const zqXDtdTable_C* table = parser.GetTable();
    ASSERT_FALSE(table->IsBroken());
    zqStrPool_C& pool = *parser.GetPool();
    const zqXDtdAttr_S* kind = table->FindTag(pool.Intern(u"t"))->m_pFirstAttr;
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->m_pName, pool.Intern(u"kind"));
    EXPECT_EQ(kind->m_type, kXAttrO);
    ASSERT_EQ(kind->m_valueCount, 2u);
    EXPECT_EQ(kind->m_pFirstValue->m_pValue, pool.Intern(u"a"));
    EXPECT_EQ(kind->m_pLastValue->m_pValue, pool.Intern(u"b"));
    EXPECT_EQ(kind->m_pNext->m_type, kXAttrF);
    EXPECT_EQ(kind->m_pNext->m_valueCount, 0u);
    // Values are stored, not consulted.
    EXPECT_TRUE(table->CheckAttribute(pool.Intern(u"t"), pool.Intern(u"kind"), pool.Intern(u"zzz")));
}

TEST(zqXDtdTable, ChecksFollowParentsAttributesAndTextFlags)
{
    // root is top-level only, with attribute id of type N. leaf may sit under root or under branch
    // and allows text. branch, named before it is defined, sits under root.
    const zqXDtdDef_S defs[] = {
        {u"root", 0, nullptr, 1, u"id:N", 0},
        {u"leaf", 2, u"root:branch", 0, nullptr, 1},
        {u"branch", 1, u"root", 0, nullptr, 0},
        kEnd,
    };
    zqXParser_C parser(nullptr, defs);
    const zqXDtdTable_C& t = *parser.GetTable();
    ASSERT_FALSE(t.IsBroken());
    zqStrPool_C& pool = *parser.GetPool();
    const char16_t* root = pool.Intern(u"root");
    const char16_t* leaf = pool.Intern(u"leaf");
    const char16_t* branch = pool.Intern(u"branch");
    const char16_t* other = pool.Intern(u"other");
    struct Check {
        const char16_t* tag;
        const char16_t* parent;
        uint32_t depth;
        bool ok;
    } checks[] = {
        {root, nullptr, 0, true},   {root, leaf, 1, false},  // no parents: top only
        {leaf, nullptr, 0, false},  {leaf, root, 1, true},  {leaf, branch, 2, true},
        {leaf, leaf, 2, false},     {branch, root, 1, true}, {other, nullptr, 0, false},
    };
    // CheckTag takes the tag, its parent and its depth. A tag with parents fails at the top (leaf
    // with a null parent at depth 0). A parent missing from its list fails (leaf under leaf). A
    // tag that has no parents fails anywhere below the top (root under leaf).
    for (const Check& c : checks)
        EXPECT_EQ(t.CheckTag(c.tag, c.parent, c.depth), c.ok) << std::string(c.tag, c.tag + 4);
    // Only pooled texts match: the same letters from outside the pool are unknown.
    const std::u16string outside = u"root";
    // Lookup compares pointers, so equal letters held outside the pool do not match.
    EXPECT_FALSE(t.CheckTag(outside.c_str(), nullptr, 0));

    // A declared attribute passes whatever its value, even text that is not a number for type N.
    EXPECT_TRUE(t.CheckAttribute(root, pool.Intern(u"id"), pool.Intern(u"not a number")));
    // An undeclared attribute name fails, and so does any attribute of an unknown tag.
    EXPECT_FALSE(t.CheckAttribute(root, pool.Intern(u"name"), pool.Intern(u"x")));
    EXPECT_FALSE(t.CheckAttribute(other, pool.Intern(u"id"), pool.Intern(u"1")));
    EXPECT_TRUE(t.IsTextAllowed(leaf));
    EXPECT_FALSE(t.IsTextAllowed(root));
    EXPECT_FALSE(t.IsTextAllowed(other));
}

TEST(zqXDtdTable, TwoLevelTableDrivesAParse)
{
    // list is the only top-level tag. item sits under list, takes attribute n and may hold text.
    const zqXDtdDef_S defs[] = {
        {u"list", 0, nullptr, 0, nullptr, 0},
        {u"item", 1, u"list", 1, u"n:S", 1},
        kEnd,
    };
    struct Case {
        std::u16string text;
        bool ok;
        std::u16string error;
    } cases[] = {
        {u"<list>\n <item n=\"1\">one</item>\n <item>two</item>\n</list>", true, u""},
        {u"<item>x</item>", false, u"Error: Invalid tag name item (ln:1, col:0).\n"},
        {u"<list><list/></list>", false, u"Error: Invalid tag name list (ln:1, col:6).\n"},
        {u"<list>text</list>", false, u"Error: invalid characters text in tag (list) (ln:1, col:6).\n"},
        {u"<list><item m=\"2\"/></list>", false,
         u"Error: Invalid tag (item) attribute m=2 (ln:1, col:6).\n"},
    };
    // One file is rewritten for each case, and its UTF-16 path is built once.
    zvtest::TempDir dir;
    const std::u16string path = U16(dir / "list.xml");
    for (const Case& c : cases) {
        WriteUtf16(dir / "list.xml", c.text);
        zqXParser_C parser(nullptr, defs);
        EXPECT_EQ(parser.ParseFile(path.c_str()), c.ok);
        // After any error, the log ends with the "--- Parsing <path>" line. Positions are those of
        // the offending start tag or text. For example, "<list><list/>" reports col 6, the length
        // of "<list>", and "<item>" at the top reports col 0 because item needs a parent.
        const std::u16string tail = u"--- Parsing " + path + (c.ok ? u" successed. \n" : u" failed. \n");
        EXPECT_EQ(std::u16string(parser.GetLog().View()), c.error + tail);
    }
}

}  // namespace
