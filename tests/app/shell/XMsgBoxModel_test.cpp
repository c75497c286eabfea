// XMsgBoxModel_test.cpp: the extended message box's rules without a window: the
// button row of each set (with Yes/No to All, custom captions and Help), the default
// button, what Escape does, the check box, the countdown caption and the result bits.
#include <gtest/gtest.h>

#include "app/shell/XMsgBoxModel_C.h"

namespace
{

// Gathers the button ids in row order, so a whole row is compared in one check.
std::vector<int32_t> Ids(const XMsgBoxModel_C& m)
{
  std::vector<int32_t> ids;
  for (const XMsgButton_S& b : m.GetButtons())
    ids.push_back(b.id);
  return ids;
}

struct SetCase_S {
  uint32_t style;
  std::vector<int32_t> ids;
  int32_t escape; // 0: ignored
};

TEST(XMsgBoxModel, EachSetHasItsButtonsAndEscapeRule)
{
  // With both extra flags, set 3's row 6, 7, 2 becomes 6, 19, 7, 20, 2: 19 follows 6 and 20
  // follows 7. With kMbHelp, 300 is added at the end of the row.
  const SetCase_S cases[] = {
    {0, {1}, 1},
    {1, {1, 2}, 2},
    {2, {3, 4, 5}, 0},
    {3, {6, 7, 2}, 2},
    {4, {6, 7}, 0},
    {5, {4, 2}, 2},
    {6, {2, 10, 11}, 2},
    {7, {11, 3}, 0},
    {8, {14, 15, 2}, 2},
    {9, {5, 16, 2}, 2},
    {12, {1}, 0}, // a set value of 12 gives a single OK
    {3 | kMbYesToAll | kMbNoToAll, {6, 19, 7, 20, 2}, 2},
    {4 | kMbNoToAll, {6, 7, 20}, 0},
    {1 | kMbYesToAll, {1, 2}, 2}, // only the Yes/No sets take the extra buttons
    {0 | kMbHelp, {1, 300}, 1},
  };
  for (const SetCase_S& c : cases) {
    // Default parameters in every case, so only the style decides the row and the Escape result.
    const XMsgBoxModel_C m(c.style, XMsgBoxParams_S());
    EXPECT_EQ(Ids(m), c.ids) << std::hex << c.style;
    EXPECT_EQ(m.GetEscapeResult(), c.escape) << std::hex << c.style;
  }
}

TEST(XMsgBoxModel, CustomButtonsReplaceTheSetAndIgnoreEscape)
{
  XMsgBoxParams_S p;
  // Five newline-separated captions give ids 23 to 26, then Help's 300. The Yes/No/Cancel set
  // gives no buttons. Escape returns 0 even though the set alone would map it.
  p.customButtons = u"One\nTwo\nThree\nFour\nFive";
  const XMsgBoxModel_C m(kMbYesNoCancel | kMbHelp, p);
  EXPECT_EQ(Ids(m), (std::vector<int32_t>{23, 24, 25, 26, 300}));
  EXPECT_EQ(m.GetButtons()[3].caption.ToUtf8(), "Four");
  EXPECT_EQ(m.GetEscapeResult(), 0);
}

TEST(XMsgBoxModel, DefaultButtonBeyondTheRowIsTheFirst)
{
  const struct {
    uint32_t style;
    int32_t defId;
  } cases[] = {{kMbYesNoCancel | kMbDefButton2, kIdNo},
               {kMbYesNoCancel | kMbDefButton3, kIdCancel},
               {kMbOk | kMbDefButton3, kIdOk},
               {kMbOkCancel | 0x500, kIdOk},
               {kMbYesNoCancel | kMbYesToAll | kMbNoToAll | 0x400, kIdCancel},
               {kMbOk | kMbHelp | kMbDefButton2, kIdHelp}};
  // A default-button choice with no matching place in the row falls back to the first button. With
  // Help at the end of an OK row, the second place is Help.
  for (const auto& c : cases)
    EXPECT_EQ(XMsgBoxModel_C(c.style, XMsgBoxParams_S()).GetDefaultId(), c.defId) << std::hex << c.style;
}

TEST(XMsgBoxModel, CheckBoxKindCaptionAndResultBits)
{
  XMsgBoxParams_S p;
  const XMsgBoxModel_C show(kMbOk | kMbCheckDontShow, p);
  EXPECT_EQ(show.GetCheckText().ToUtf8(), "Don't show again");
  // A ticked check box ORs 0x04000000 into the button id. The third argument sets the top bit, and
  // both can join the id as shown.
  EXPECT_EQ(show.Result(kIdOk, true, false), 0x04000001); // not 1
  EXPECT_EQ(show.Result(kIdOk, false, false), 1);
  EXPECT_EQ(uint32_t(show.Result(kIdOk, false, true)), 0x80000001u);

  // More than one kind: the first of ask, tell, show wins; the caller's text replaces it.
  const XMsgBoxModel_C ask(kMbOk | kMbCheckDontAsk | kMbCheckDontShow, p);
  EXPECT_EQ(ask.GetCheckBit(), uint32_t(kMbCheckDontAsk));
  EXPECT_EQ(ask.GetCheckText().ToUtf8(), "Don't ask me again");
  // The caller's checkText replaces the default caption of whichever kind is chosen.
  p.checkText = u"Nicht mehr anzeigen";
  EXPECT_EQ(XMsgBoxModel_C(kMbOk | kMbCheckDontTell, p).GetCheckText().ToUtf8(), "Nicht mehr anzeigen");
  // Without a check flag, the check bit is 0 even when checkText is set.
  EXPECT_EQ(XMsgBoxModel_C(kMbOk, p).GetCheckBit(), 0u);
}

TEST(XMsgBoxModel, SecondsOfAThousandOrMoreCountAsTenAndTheCaptionCountsDown)
{
  XMsgBoxParams_S p;
  // Values of 1000 or more become 10, 999 stays, and a negative count becomes 0. With
  // kMbDefButton2 on OK/Cancel, the default is Cancel, so the countdown caption reads "Cancel =
  // 10".
  p.timeoutSec = 5000;
  p.disabledSec = 1000;
  const XMsgBoxModel_C m(kMbOkCancel | kMbDefButton2, p);
  EXPECT_EQ(m.GetTimeoutSec(), 10);
  EXPECT_EQ(m.GetDisabledSec(), 10);
  EXPECT_EQ(m.CountdownCaption(10).ToUtf8(), "Cancel = 10");
  p.timeoutSec = 999;
  p.disabledSec = -3;
  const XMsgBoxModel_C n(kMbOk, p);
  EXPECT_EQ(n.GetTimeoutSec(), 999);
  EXPECT_EQ(n.GetDisabledSec(), 0);
}

TEST(XMsgBoxModel, IconBits)
{
  const struct {
    uint32_t style;
    XMsgIcon icon;
  } cases[] = {{0, XMsgIcon::kNone}, {0x10, XMsgIcon::kStop}, {0x20, XMsgIcon::kQuestion},
               {0x30, XMsgIcon::kExclamation}, {0x40, XMsgIcon::kInfo}, {0x70, XMsgIcon::kExclamation}};
  // The icon is taken from the style's icon bits. A value outside the single bits, such as 0x70,
  // gives the result listed.
  for (const auto& c : cases)
    EXPECT_EQ(XMsgBoxModel_C(c.style, XMsgBoxParams_S()).GetIcon(), c.icon) << c.style;
  // Beeping needs an icon and no kMbNoBeep. A plain OK box with no icon stays silent.
  EXPECT_TRUE(XMsgBoxModel_C(kMbIconInfo, XMsgBoxParams_S()).Beeps());
  EXPECT_FALSE(XMsgBoxModel_C(kMbIconInfo | kMbNoBeep, XMsgBoxParams_S()).Beeps());
  EXPECT_FALSE(XMsgBoxModel_C(kMbOk, XMsgBoxParams_S()).Beeps());
}

} // namespace
