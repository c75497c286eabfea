// FrameLayout_test.cpp: the main window's saved layout: kept across a normal exit,
// dropped by the start after a crash, and never a place too small to use.
#include "app/shell/FrameLayout.h"

#include <fstream>

#include <gtest/gtest.h>

#include "app/shell/ShellApp_C.h"
#include "platform/ZvPaths.h"
#include "tests/app/shell/ShellTestUtil.h"

namespace
{

class FrameLayout : public shelltest::HomeTest
{
protected:
  void SetUp() override { ShellApp_C::Get().ResetForTest(); }
  void TearDown() override { ShellApp_C::Get().ResetForTest(); }

  static FrameLayout_S Sample()
  {
    FrameLayout_S l;
    l.perspective = u"layout2|name=LeftTabs;caption=;state=768|dock_size(5,0,0)=100|";
    l.hasPlacement = true;
    l.x = 10;
    l.y = 20;
    l.width = 900;
    l.height = 600;
    l.maximized = true;
    return l;
  }
};

} // namespace

TEST_F(FrameLayout, SavedLayoutSurvivesANormalExitAndIsDroppedAfterACrash)
{
  EXPECT_TRUE(LoadFrameLayout().perspective.empty());
  EXPECT_FALSE(LoadFrameLayout().hasPlacement);

  ShellApp_C& app = ShellApp_C::Get();
  app.CheckPreRunningFile();
  SaveFrameLayout(Sample());
  app.DoExitInstance(); // a normal exit lets go of the marker
  app.ResetForTest();
  app.CheckPreRunningFile();
  FrameLayout_S back = LoadFrameLayout();
  EXPECT_EQ(back.perspective, Sample().perspective);
  EXPECT_TRUE(back.hasPlacement);
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.height, 600);
  EXPECT_TRUE(back.maximized);
  app.ResetForTest(); // deletes the marker: write a crashed run's marker by hand

  std::ofstream(ShellApp_C::RunMarkerPath()) << "4242\n";
  app.CheckPreRunningFile();
  EXPECT_TRUE(app.PreviousRunCrashed());
  EXPECT_TRUE(LoadFrameLayout().perspective.empty());
  EXPECT_FALSE(LoadFrameLayout().hasPlacement);
}

TEST_F(FrameLayout, APlaceBelowTheSmallestSizeCountsAsNone)
{
  FrameLayout_S l = Sample();
  l.width = 150;
  SaveFrameLayout(l);
  EXPECT_FALSE(LoadFrameLayout().hasPlacement);
  EXPECT_EQ(LoadFrameLayout().perspective, l.perspective);
}
