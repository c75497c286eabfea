// qorvType_test.cpp: object types: flags byte, sibling order (also with an insertion
// point), the tree relations, inherited attribute definitions, and the objects of a type.
#include "projdb/qorvType_C.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::Project;

namespace {

// Collects UTF-8 names in list order; every entry must be a qorvObject_C.
std::vector<std::string> Names(const zqPtrList_C& list)
{
  std::vector<std::string> names;
  for (void* o : list)
    names.push_back(projdbtest::U8(static_cast<qorvObject_C*>(o)->GetName()));
  return names;
}

// The name doubles as the icon (TypeD stores fIcon equal to fName); a null insertion point appends
// after the last sibling.
qorvType_C* Add(Project& p, const char16_t* name, qorvType_C* parent, uint8_t target, bool user,
                qorvType_C* after = nullptr)
{
  return PrjDB_C::AddType(p.Prj(), name, name, parent, after, target, user);
}

} // namespace

TEST(qorvType, FlagsByteHoldsTargetTypeAndUserBitAndChildrenInheritTheTarget)
{
  Project p;
  qorvType_C* places = Add(p, u"Places", nullptr, 9, true);
  qorvType_C* routes = Add(p, u"Routes", nullptr, 11, true);
  qorvType_C* child = Add(p, u"Cafes", places, 0, false);
  // The flag byte is the user bit 0x80 plus the target type: 0x80 | 9 = 0x89 and 0x80 | 11 = 0x8B.
  EXPECT_EQ(places->GetFlagByte(), 0x89);
  EXPECT_EQ(routes->GetFlagByte(), 0x8B);
  // The child asked for target 0 and gets its parent's 9; without the user bit its flag byte is
  // plain 9.
  EXPECT_EQ(child->GetTargetType(), 9);
  EXPECT_FALSE(child->IsUserType());
  EXPECT_EQ(child->GetParent(), places);
  // A null name, a null icon or a null project each refuse the type.
  EXPECT_EQ(PrjDB_C::AddType(p.Prj(), nullptr, u"i", nullptr, nullptr, 9, true), nullptr);
  EXPECT_EQ(PrjDB_C::AddType(p.Prj(), u"n", nullptr, nullptr, nullptr, 9, true), nullptr);
  EXPECT_EQ(PrjDB_C::AddType(nullptr, u"n", u"i", nullptr, nullptr, 9, true), nullptr);
  p.Commit();
  // fUserFlag holds the flag byte (137 = 0x89, 139 = 0x8B, 9 for Cafes); fOrder counts per parent,
  // so Cafes under Places (fParentID 1) is again 1.
  EXPECT_EQ(projdbtest::Sqlite(p.File(), "SELECT fName, fIcon, fParentID, fOrder, fUserFlag FROM TypeD ORDER BY fID;"),
            "Places|Places|0|1|137\nRoutes|Routes|0|2|139\nCafes|Cafes|1|1|9");
}

TEST(qorvType, SiblingsCountFromOneAndAnInsertionPointMovesLaterOnesUp)
{
  Project p;
  qorvType_C* a = Add(p, u"A", nullptr, 9, true);
  qorvType_C* b = Add(p, u"B", nullptr, 9, true);
  qorvType_C* c = Add(p, u"C", nullptr, 9, true);
  EXPECT_EQ(a->GetOrder(), 1);
  EXPECT_EQ(c->GetOrder(), 3);
  // A2 goes right after A and takes order 2, so B moves from 2 to 3 and C from 3 to 4.
  Add(p, u"A2", nullptr, 9, true, a);
  zqPtrList_C top;
  p.Prj()->ListTypes(top, nullptr);
  EXPECT_EQ(Names(top), (std::vector<std::string>{"A", "A2", "B", "C"}));
  EXPECT_EQ(b->GetOrder(), 3);
  // The same order after a reopen shows the shifted orders were stored, not only held in memory.
  p.Reopen();
  zqPtrList_C again;
  p.Prj()->ListTypes(again, nullptr);
  EXPECT_EQ(Names(again), (std::vector<std::string>{"A", "A2", "B", "C"}));
}

TEST(qorvType, TreeRelationsExcludeTheTypeItself)
{
  Project p;
  qorvType_C* root = Add(p, u"R", nullptr, 9, true);
  qorvType_C* mid = Add(p, u"M", root, 0, true);
  qorvType_C* leaf = Add(p, u"L", mid, 0, true);
  EXPECT_TRUE(leaf->IsDescendantOf(root));
  EXPECT_TRUE(leaf->IsDescendantOf(mid));
  // The relation is strict: a type is not its own descendant, and a null ancestor is never
  // matched.
  EXPECT_FALSE(leaf->IsDescendantOf(leaf));
  EXPECT_FALSE(root->IsDescendantOf(leaf));
  EXPECT_FALSE(leaf->IsDescendantOf(nullptr));
  EXPECT_TRUE(root->IsAncestorOf(leaf));
  EXPECT_FALSE(leaf->IsAncestorOf(root));
  // A parent loop in a damaged file ends the walk instead of hanging it.
  root->SetWord(qorvType_C::kWParent, static_cast<int32_t>(leaf->GetId()), true);
  EXPECT_TRUE(leaf->IsDescendantOf(root));
  EXPECT_FALSE(leaf->IsDescendantOf(Add(p, u"X", nullptr, 9, true)));
}

TEST(qorvType, InheritedDefinitionsComeFirstRootmostThenTheOwnChain)
{
  Project p;
  qorvType_C* root = Add(p, u"R", nullptr, 9, true);
  qorvType_C* mid = Add(p, u"M", root, 0, true);
  qorvType_C* leaf = Add(p, u"L", mid, 0, true);
  PrjDB_C::AddValDef(p.Prj(), u"leaf1", leaf, 12, false);
  PrjDB_C::AddValDef(p.Prj(), u"mid1", mid, 12, false);
  PrjDB_C::AddValDef(p.Prj(), u"root1", root, 12, false);
  PrjDB_C::AddValDef(p.Prj(), u"leaf2", leaf, 12, false);
  PrjDB_C::AddValDef(p.Prj(), u"root2", root, 12, false);
  zqPtrList_C all;
  // With inheritance the root's definitions come first, then mid's, then leaf's, each type's in
  // creation order, although leaf1 was created before all the others; the return value is the
  // count.
  EXPECT_EQ(leaf->ListValDefs(all, true), 5);
  EXPECT_EQ(Names(all), (std::vector<std::string>{"root1", "root2", "mid1", "leaf1", "leaf2"}));
  zqPtrList_C own;
  EXPECT_EQ(root->ListValDefs(own, true), 2);  // a top-level type has only its own
  EXPECT_EQ(Names(own), (std::vector<std::string>{"root1", "root2"}));
}

TEST(qorvType, ObjectsOfATypeAreListedByTheirTypeField)
{
  Project p;
  qorvType_C* cafes = Add(p, u"Cafes", nullptr, 9, true);
  CreatePOIObject(p.Prj(), u"a", cafes, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, false);
  // Only b has the default POI type, so it is left out of the Cafes list below.
  CreatePOIObject(p.Prj(), u"b", p.PoiType(), IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, false);
  CreatePOIObject(p.Prj(), u"c", cafes, IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, false);
  qorvLine_C* line = CreateLineObject(p.Prj(), u"l", p.LineType(), nullptr, nullptr);
  zqPtrList_C pois, lines;
  EXPECT_EQ(cafes->ListPOIs(pois), 2);
  EXPECT_EQ(Names(pois), (std::vector<std::string>{"a", "c"}));
  // Lines are found the same way, by their type field.
  EXPECT_EQ(p.LineType()->ListLines(lines), 1);
  EXPECT_EQ(lines.GetHeadData(), line);
  EXPECT_EQ(line->GetTypeObject(), p.LineType());
}
