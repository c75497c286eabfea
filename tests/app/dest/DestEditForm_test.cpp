// DestEditForm_test.cpp: the destination dialog's content without windows: the name
// and brief rules, the category chosen by prefix, the position texts, and writing a
// form back (only what changed counts; the schedule never does).
#include "app/logger/DestEditForm.h"

#include "DestTestUtil.h"
#include "app/logger/DestMgr_C.h"

using namespace desttest;

namespace
{

// Checks the destination edit form without any window: CheckDestForm reports the first rule a name
// and brief break, FindEntryByPrefix picks a category by case-blind prefix, and the latitude and
// longitude texts are formatted in two modes. ReadDestForm fills a DestEditForm_S from a record,
// and ApplyDestForm writes it back, returning true only when a stored field differs. The schedule
// is set on the record either way but never counts as a change.
const std::vector<zqStrW_C> kCategories = {zqStrW_C(u"Sights"), zqStrW_C(u"Food"), zqStrW_C(u"Beds")};

// Each test gets a fresh project named "Trip" whose manager knows these three categories, so a
// stored catid is an index into kCategories.
class DestEditForm : public DestTest
{
protected:
  void SetUp() override
  {
    DestTest::SetUp();
    CreateProject("Trip");
    m_dest.Init(kCategories, false);
  }
  DestMgr_C m_dest;
};

} // namespace

TEST(DestEditFormRules, NameAndBriefChecks)
{
  struct Case_S {
    const char16_t* name;
    const char16_t* brief;
    DestFormCheck_E want;
  };
  // The second name has 15 characters, all in Latin-1, and passes, while "Sixteen chars!!!" has 16
  // and fails. A character outside Latin-1 fails the name, and the euro sign fails the brief.
  const Case_S cases[] = {
    {u"Harbour", u"", DestFormCheck_E::kOk},
    {u"Caf\u00e9 \u00c5\u00e4\u00f6 Z\u00fcrich", u"Br\u00fccke", DestFormCheck_E::kOk}, // 15, Latin-1
    {u"", u"", DestFormCheck_E::kBadName},
    {u"Sixteen chars!!!", u"", DestFormCheck_E::kBadName},
    {u"Ca\u0109e", u"", DestFormCheck_E::kBadName},
    {u"Harbour", u"\u20ac5", DestFormCheck_E::kBadBrief},
    {u"", u"\u20ac5", DestFormCheck_E::kBadName}, // the name is checked first
  };
  for (const Case_S& c : cases) {
    DestEditForm_S form;
    form.name = zqStrW_C(c.name);
    form.brief = zqStrW_C(c.brief);
    // Both texts go to the failure message in UTF-8, so a failing row can be told apart from the
    // others.
    EXPECT_EQ(CheckDestForm(form), c.want) << U8(form.name) << " / " << U8(form.brief);
  }
}

TEST(DestEditFormRules, CategoryByPrefixAndPositionTexts)
{
  struct Case_S {
    const char16_t* text;
    int32_t want;
  };
  // The empty prefix matches the first entry, giving 0. "Foods" is longer than every entry and
  // gives -1, as does "x", which starts none of them.
  for (const Case_S& c : {Case_S{u"", 0}, Case_S{u"food", 1}, Case_S{u"BE", 2}, Case_S{u"Foods", -1},
                          Case_S{u"x", -1}})
    EXPECT_EQ(FindEntryByPrefix(kCategories, zqStrW_C(c.text)), c.want) << U8(zqStrW_C(c.text));
  // An empty list has nothing to match, so even the empty prefix gives -1.
  EXPECT_EQ(FindEntryByPrefix({}, zqStrW_C(u"")), -1);

  // In mode 0, 25.5 becomes 25 degrees and 0.5 × 60 = 30 minutes, with N for a positive value. For
  // -121.2525, 0.2525 × 60 = 15.15 minutes, then 0.15 × 60 = 9 seconds, with W for the negative
  // sign. Mode 1 keeps the sign and prints six decimals.
  EXPECT_EQ(U8(DestLatitudeText(25.5, 0)), "25\u00b030'0\"N");
  EXPECT_EQ(U8(DestLongitudeText(-121.2525, 0)), "121\u00b015'9\"W");
  EXPECT_EQ(U8(DestLatitudeText(-25.5, 1)), "-25.500000\u00b0");
}

TEST_F(DestEditForm, ApplyWritesWhatChangedAndTheScheduleUncounted)
{
  // The category is passed as "food", yet the form reads back "Food", the spelling stored among
  // the categories.
  DestRecord_C* cafe = m_dest.AddDest(zqStrW_C(u"Cafe"), zqStrW_C(u"food"), zqStrW_C(u"coffee"), 4,
                                      zqStrW_C(u"Corner"), zqStrW_C(u"Best beans"), 25.5, 121.25);
  DestEditForm_S form = ReadDestForm(*cafe);
  EXPECT_EQ(U8(form.category), "Food");
  EXPECT_EQ(form.rating, 4);
  EXPECT_FALSE(form.scheduled);
  // Nothing changed; a schedule alone is no change but is kept.
  form.scheduled = true;
  ASSERT_TRUE(zqTime_S::FromUtcFields(2027, 5, 1, 8, 30, 0, form.schedule));
  // Only the schedule differs from what ReadDestForm gave, so ApplyDestForm reports no change, yet
  // the record now holds that time.
  EXPECT_FALSE(ApplyDestForm(*cafe, form));
  zqTime_S when;
  EXPECT_TRUE(cafe->GetSchedule(when));
  EXPECT_EQ(when, form.schedule);

  form.name = zqStrW_C(u"Bistro");
  form.category = zqStrW_C(u"Beds");
  form.rating = 2;
  form.brief = zqStrW_C(u"Quay");
  form.description = zqStrW_C(u"Open late");
  form.tags = zqStrW_C(u"wine \"late night\"");
  // Turning scheduled off clears the record's schedule, as the GetSchedule check that follows
  // shows.
  form.scheduled = false;
  EXPECT_TRUE(ApplyDestForm(*cafe, form));
  EXPECT_FALSE(cafe->GetSchedule(when));
  // Only "Bistro" is left among the live placemarks, so the name was changed on the existing
  // placemark rather than on a new one.
  EXPECT_EQ(Query("SELECT fName FROM POI WHERE fZero = 0 AND fName IN ('Cafe', 'Bistro');"), "Bistro");
  // The category "Beds" is written as catid=2, its index in kCategories, and the tag text is
  // stored with its quotes as typed.
  EXPECT_EQ(Query("SELECT group_concat(d.fName || '=' || v.fValue, ' ') FROM (SELECT * FROM Val ORDER BY fID) v "
                  "JOIN ValD d ON d.fID = v.fEndID JOIN POI p ON p.fID = v.fStartID WHERE v.fStartType = 9 "
                  "AND v.fZero = 0 AND d.fZero = 0 AND p.fZero = 0 AND p.fName = 'Bistro';"),
            "catid=2 tag=wine \"late night\" rating=2 brief=Quay Description=Open late");
}
