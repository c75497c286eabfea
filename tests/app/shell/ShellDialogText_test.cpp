// ShellDialogText_test.cpp: the rules of the shell's small dialogs without windows:
// picked tags join a tag field once, the rename check, the web addresses the about box
// may open, GTK file filters in both cases, and the balloon tip's geometry.
#include <gtest/gtest.h>

#include "app/shell/InfoTipShape.h"
#include "app/shell/ShellDialogText.h"

namespace
{

TEST(ShellDialogText, PickedTagsAreAppendedOnce)
{
  const struct {
    const char16_t* field;
    std::vector<zqStrW_C> picked;
    const char* out;
  } cases[] = {
    {u"", {zqStrW_C(u"food")}, "food"},
    {u"food", {zqStrW_C(u"food")}, "food"},
    {u"food", {zqStrW_C(u"fuel")}, "food fuel"},
    {u"\"road side\"\tfood", {zqStrW_C(u"road side"), zqStrW_C(u"")}, "\"road side\"\tfood"},
    {u"food", {zqStrW_C(u"road side")}, "food \"road side\""},
    {u"a", {zqStrW_C(u"b"), zqStrW_C(u"b")}, "a b"},
    {u"Food", {zqStrW_C(u"food")}, "Food food"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AppendTagsToText(zqStrW_C(c.field), c.picked).ToUtf8(), c.out) << zqStrW_C(c.field).ToUtf8();
}

TEST(ShellDialogText, RenameRefusesEmptyAndPlaceholder)
{
  const zqStrW_C placeholder(u"<Enter Name>");
  EXPECT_FALSE(IsAcceptableNewName(zqStrW_C(u""), placeholder));
  EXPECT_FALSE(IsAcceptableNewName(zqStrW_C(u"  "), placeholder));
  EXPECT_FALSE(IsAcceptableNewName(placeholder, placeholder));
  EXPECT_TRUE(IsAcceptableNewName(zqStrW_C(u"Track1"), placeholder)); // the old name is fine
}

TEST(ShellDialogText, OnlyHttpAndHttpsAddressesOpen)
{
  const struct {
    const char16_t* url;
    bool ok;
  } cases[] = {
    {u"https://example.org/", true},     {u"HTTP://example.org", true},
    {u"http://example.org/a?b=$(id)", true},
    {u"file:///etc/passwd", false},      {u"javascript:alert(1)", false},
    {u"https://", false},                {u"-https://x", false},
    {u"https://exa mple.org", false},    {u"https://x\n--help", false},
    {u"example.org", false},             {u"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsWebAddress(zqStrW_C(c.url)), c.ok) << zqStrW_C(c.url).ToUtf8();
}

TEST(ShellDialogText, GtkFiltersCarryEachPatternInBothCases)
{
  EXPECT_EQ(GtkFileFilter(zqStrW_C(u"Map File (*.qjm)|*.qjm||")).ToUtf8(), "Map File (*.qjm)|*.qjm;*.QJM");
  EXPECT_EQ(GtkFileFilter(zqStrW_C(u"Image (BMP;JPEG)|*.BMP;*.JPG|PNG (*.PNG)|*.PNG||")).ToUtf8(),
            "Image (BMP;JPEG)|*.bmp;*.BMP;*.jpg;*.JPG|PNG (*.PNG)|*.png;*.PNG");
  EXPECT_EQ(GtkFileFilter(zqStrW_C(u"")).ToUtf8(), "");
}

TEST(InfoTipShape, ThePointersTipSitsOnThePointWhateverTheTextSize)
{
  const struct {
    int tw, th, iw, ih;
  } cases[] = {{40, 14, 0, 0}, {200, 28, 0, 0}, {10, 10, 32, 32}, {0, 0, 0, 0}};
  const TipPoint_S tip{500, 300};
  for (const auto& c : cases) {
    const BalloonShape_S s = BalloonShape(c.tw, c.th, c.iw, c.ih, tip);
    EXPECT_EQ(s.windowPos.x + s.pointer[1].x, tip.x);
    EXPECT_EQ(s.windowPos.y + s.pointer[1].y, tip.y);
    EXPECT_EQ(s.windowHeight, s.bodyHeight + 25);
  }
  // Two lines make the body two lines high; without an icon the text starts at 12.
  const BalloonShape_S one = BalloonShape(60, 14, 0, 0, tip);
  const BalloonShape_S two = BalloonShape(60, 28, 0, 0, tip);
  EXPECT_EQ(two.bodyHeight - one.bodyHeight, 14);
  EXPECT_EQ(one.textPos.x, 12);
  EXPECT_EQ(one.bodyWidth, 84);
  // An icon widens the body by its width + 5 and raises a lower body to its height.
  const BalloonShape_S icon = BalloonShape(60, 14, 48, 48, tip);
  EXPECT_EQ(icon.bodyWidth, 84 + 53);
  EXPECT_EQ(icon.bodyHeight, 48);
  EXPECT_EQ(icon.textPos.x, 12 + 53);
}

} // namespace
