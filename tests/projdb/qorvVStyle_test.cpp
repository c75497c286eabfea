// qorvVStyle_test.cpp: visual styles: colour packing as stored, style names, one style
// per object, shared styles and their last link, stale links, and a reopen.
#include "projdb/qorvVStyle_C.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::Project;
using projdbtest::Sqlite;
using projdbtest::U8;

namespace {

// A new placemark named "p" of the default POI type.
qorvPOI_C* Poi(Project& p)
{
  return CreatePOIObject(p.Prj(), u"p", p.PoiType(), IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, false);
}

} // namespace

TEST(qorvVStyle, ColoursPackRedLowAndReadBackWithFullAlpha)
{
  // Red goes to the low byte and alpha to the high: 255 → 0xFF, 128 → 0x80, 0 → 0x00 and 200 →
  // 0xC8 give 0xC80080FF.
  EXPECT_EQ(PackRGBA(255, 128, 0, 200), 0xC80080FFu);
  // 0x1FF keeps 0xFF, -1 keeps 0xFF and 0x100 keeps 0x00, giving 0x0000FFFF.
  EXPECT_EQ(PackRGBA(0x1FF, -1, 0x100, 0), 0x0000FFFFu);  // only the low byte of each counts
  Project p;
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), nullptr);
  ASSERT_TRUE(style->SetFColor(255, 128, 0, 200));
  // SetFColor returns true only when the stored value changes.
  EXPECT_FALSE(style->SetFColor(255, 128, 0, 200));  // unchanged: nothing to write
  style->SetBColor(1, 2, 3, 4);
  int r = 0, g = 0, b = 0, a = 0;
  style->GetFColor(r, g, b, a);
  // The stored alpha 200 reads back as 255.
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{255, 128, 0, 255}));
  style->GetBColor(r, g, b, a);
  EXPECT_EQ((std::vector<int>{r, g, b, a}), (std::vector<int>{1, 2, 3, 255}));
  p.Commit();
  // The column reads as a signed 32-bit value, so 0xC80080FF shows as negative; the back colour
  // 1,2,3,4 was stored as 0x04030201, its alpha 4 included.
  EXPECT_EQ(Sqlite(p.File(), "SELECT fVSFColor, fVSBColor FROM VStyle;"),
            std::to_string(static_cast<int32_t>(0xC80080FFu)) + "|" + std::to_string(0x04030201));
}

TEST(qorvVStyle, StylesAreNamedAfterTheirObjectOrSystem)
{
  Project p;
  for (int i = 0; i < 11; ++i)
    Poi(p);
  qorvPOI_C* twelfth = Poi(p);
  // Eleven placemarks come first so this one gets id 12, which the style name uses.
  ASSERT_EQ(twelfth->GetId(), 12u);
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), twelfth);
  // An object's style is named after its type and id, and its define type is the object's type; a
  // style without an object is "system", with define type 0 and no links.
  EXPECT_EQ(U8(style->GetName()), "POI_12");
  EXPECT_EQ(style->GetDefineType(), kTypePOI);
  qorvLine_C* line = CreateLineObject(p.Prj(), u"l", p.LineType(), nullptr, nullptr);
  EXPECT_EQ(U8(CreateObjectVStyle(p.Prj(), line)->GetName()), "Line_1");
  qorvVStyle_C* system = CreateObjectVStyle(p.Prj(), nullptr);
  EXPECT_EQ(U8(system->GetName()), "system");
  EXPECT_EQ(system->GetDefineType(), 0);
  zqPtrList_C links;
  EXPECT_EQ(system->ListLinks(links), 0);
  // A null project yields no style.
  EXPECT_EQ(CreateObjectVStyle(nullptr, twelfth), nullptr);
}

TEST(qorvVStyle, NewStyleReplacesTheOldOneWhichGoesWhenUnused)
{
  Project p;
  qorvPOI_C* poi = Poi(p);
  qorvVStyle_C* first = CreateObjectVStyle(p.Prj(), poi);
  first->SetIconName(u"red");
  const uint32_t firstId = first->GetId();
  qorvVStyle_C* second = CreateObjectVStyle(p.Prj(), poi);
  // The old style went (its record and id serve the new one, which starts blank).
  EXPECT_EQ(second->GetId(), firstId);
  EXPECT_EQ(second->GetIconName(), nullptr);
  EXPECT_EQ(p.DB()->CountObjects(kTypeVStyle, true), 1u);
  EXPECT_EQ(poi->GetVStyle(), second);
  // One link record remains, now naming the new style.
  EXPECT_EQ(p.DB()->CountObjects(kTypeVSTag, true), 1u);
  // A style shared with another object survives the replacement.
  qorvPOI_C* other = Poi(p);
  second->LinkTo(other);
  // Because other still uses second, only poi's link moves; poi's link record now ends at third's
  // id.
  qorvVStyle_C* third = CreateObjectVStyle(p.Prj(), poi);
  EXPECT_FALSE(second->IsDeleted());
  EXPECT_EQ(other->GetVStyle(), second);
  EXPECT_EQ(FindObjectVStyle(p.Prj(), poi), third);
  EXPECT_EQ(FindObjectVSTag(poi)->GetEndId(), third->GetId());
}

TEST(qorvVStyle, RemovingTheLastLinkDeletesTheStyleAndOneOfTwoKeepsIt)
{
  Project p;
  qorvPOI_C* a = Poi(p);
  qorvPOI_C* b = Poi(p);
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), a);
  style->LinkTo(b);
  zqPtrList_C links;
  EXPECT_EQ(style->ListLinks(links), 2);
  // Removing a's link keeps the style while b still links to it; removing b's, the last, deletes
  // it.
  style->RemoveLinksTo(a);
  EXPECT_FALSE(style->IsDeleted());
  EXPECT_EQ(a->GetVStyle(), nullptr);
  style->RemoveLinksTo(b);
  EXPECT_TRUE(style->IsDeleted());
  // Without an object every link goes, and the style with them.
  qorvVStyle_C* shared = CreateObjectVStyle(p.Prj(), a);
  shared->LinkTo(b);
  // A null object removes every link at once.
  shared->RemoveLinksTo(nullptr);
  EXPECT_TRUE(shared->IsDeleted());
  EXPECT_EQ(p.DB()->CountObjects(kTypeVSTag, true), 0u);
}

TEST(qorvVStyle, LinkToADeletedStyleIsDroppedWhenANewStyleIsMade)
{
  Project p;
  qorvPOI_C* poi = Poi(p);
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), poi);
  const uint32_t oldId = style->GetId();
  // Deleting the style directly leaves poi's link record naming a style that is gone, and
  // GetVStyle then returns null.
  p.DB()->DeleteObject(style, false);  // behind the model's back
  EXPECT_EQ(poi->GetVStyle(), nullptr);
  qorvVStyle_C* fresh = CreateObjectVStyle(p.Prj(), poi);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->GetId(), oldId);  // the freed id is reused...
  // The stale link was dropped rather than kept beside the new one.
  EXPECT_EQ(p.DB()->CountObjects(kTypeVSTag, true), 1u);  // ...and only the new link names it
  EXPECT_EQ(poi->GetVStyle(), fresh);
}

TEST(qorvVStyle, StyleAndLinkComeBackAfterReopen)
{
  Project p;
  const uint32_t id = Poi(p)->GetId();
  qorvVStyle_C* style = CreateObjectVStyle(p.Prj(), p.DB()->FindObject(kTypePOI, id));
  style->SetIconName(u"pin");
  style->SetWidth(4);
  style->SetFontName(u"Sans");
  style->SetPatternName(u"dash");
  // Icon, width, font and pattern must all come back from the file along with the link.
  p.Reopen();
  qorvVStyle_C* again = p.DB()->FindObject(kTypePOI, id)->GetVStyle();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(U8(again->GetIconName()), "pin");
  EXPECT_EQ(again->GetWidth(), 4);
  EXPECT_EQ(U8(again->GetFontName()), "Sans");
  EXPECT_EQ(U8(again->GetPatternName()), "dash");
  zqPtrList_C styles;
  // The project lists just the one style.
  EXPECT_EQ(p.Prj()->ListVStyles(styles), 1);
}
