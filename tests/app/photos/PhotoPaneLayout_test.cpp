// PhotoPaneLayout_test.cpp: the geometry of the photo windows: where the viewer draws a
// photo and its frame width, the strip's cells, neighbour counts, click cells and
// thumbnail sizes, and controls moved by their resize anchors.
#include "app/photos/PhotoPaneLayout.h"

#include <gtest/gtest.h>

namespace
{

struct ViewCase_S {
  const char* what;
  int clientW, clientH, imageW, imageH;
  bool draw;
  PixRect_S picture;
  int frame;
};

TEST(PhotoViewBox, FitsCentresAndFramesByTheTable)
{
  const ViewCase_S cases[] = {
    {"landscape in a tall viewer fills the width, centred vertically", 220, 620, 640, 480, true, {10, 235, 200, 150}, 2},
    {"portrait in a wide viewer fills the height, centred horizontally", 620, 220, 480, 640, true, {235, 10, 150, 200}, 2},
    {"a box larger than 150 both ways gets the 5-pixel frame", 420, 320, 400, 300, true, {10, 10, 400, 300}, 5},
    {"a box 150 high gets the 2-pixel frame", 300, 170, 640, 480, true, {50, 10, 200, 150}, 2},
    {"client width 20: no box, background only", 20, 300, 640, 480, false, {}, 0},
    {"client height 20: no box, background only", 300, 20, 640, 480, false, {}, 0},
    {"a box 1 pixel wide draws nothing", 21, 400, 640, 480, false, {}, 0},
    // Regression: a client narrower than its margins gave a negative box ratio and a
    // picture hundreds of pixels wide drawn over the neighbouring windows.
    {"client narrower than its margins draws nothing", 15, 300, 640, 480, false, {}, 0},
    {"an image without size draws nothing", 300, 300, 0, 480, false, {}, 0},
  };
  for (const ViewCase_S& c : cases) {
    const PhotoViewBox_S box = ComputePhotoViewBox(c.clientW, c.clientH, c.imageW, c.imageH);
    EXPECT_EQ(box.draw, c.draw) << c.what;
    if (!c.draw)
      continue;
    EXPECT_EQ(box.picture, c.picture) << c.what;
    EXPECT_EQ(box.frame, c.frame) << c.what;
  }
}

TEST(PhotoStrip, CellsAndNeighbourCounts)
{
  // 80 pixels high: cells 106 wide (80 / 0.75 truncated).
  EXPECT_EQ(StripCellWidth(80), 106);
  EXPECT_EQ(StripNeighbourCount(600, 80), 3);
  EXPECT_EQ(StripNeighbourCount(318, 80), 2);
  // Narrower than one cell: the centre photo and at most one neighbour on each side.
  EXPECT_EQ(StripNeighbourCount(50, 80), 1);
  EXPECT_EQ(StripCell(600, 80, 0), (PixRect_S{247, 0, 106, 80}));
  EXPECT_EQ(StripCell(600, 80, -2), (PixRect_S{35, 0, 106, 80}));
  EXPECT_EQ(StripCell(600, 80, 1), (PixRect_S{353, 0, 106, 80}));
  // A 57 x 76 portrait thumbnail in the centre cell shrunk by 8, and its frame.
  const PixRect_S at = StripPlace(StripCell(600, 80, 0), 8, 57, 76);
  EXPECT_EQ(at, (PixRect_S{271, 2, 57, 76}));
  EXPECT_EQ(StripFrame(at), (PixRect_S{269, 0, 61, 80}));
}

TEST(PhotoStrip, ClickCellsTruncateTowardTheCentre)
{
  struct Click_S {
    int x;
    int offset;
  };
  // 600 x 80: centre x 300, cells 106 wide.
  const Click_S clicks[] = {{300, 0}, {352, 0}, {248, 0}, {250, 0}, {360, 1}, {240, -1},
                            {500, 2}, {100, -2}, {0, -3}, {599, 3}};
  for (const Click_S& c : clicks)
    EXPECT_EQ(StripClickOffset(c.x, 600, 80), c.offset) << "x " << c.x;
  EXPECT_EQ(StripClickOffset(10, 600, 0), 0); // no height, no cells
}

TEST(PhotoStrip, ThumbnailSizesByShape)
{
  struct Thumb_S {
    const char* what;
    int imageW, imageH;
    int w, h;
  };
  // Strip 80 high: box 76.
  const Thumb_S thumbs[] = {
    {"portrait: as high as the box, narrower than the cell", 480, 640, 57, 76},
    {"panorama: the full 4:3 width, lower than the box", 1200, 300, 101, 25},
    {"exactly 4:3: the full height", 640, 480, 101, 76},
    {"square", 600, 600, 76, 76},
    {"no size", 0, 480, 0, 0},
  };
  for (const Thumb_S& t : thumbs) {
    const StripThumbSize_S s = StripThumbSize(80, t.imageW, t.imageH);
    EXPECT_EQ(s.w, t.w) << t.what;
    EXPECT_EQ(s.h, t.h) << t.what;
  }
  EXPECT_EQ(StripThumbSize(4, 640, 480).w, 0); // no box left
}

TEST(PaneAnchors, CornersMoveByTheirShareOfTheGrowth)
{
  const PixRect_S r{10, 20, 100, 50};
  EXPECT_EQ(AnchoredRect(r, {0, 0, 100, 100}, 40, 30), (PixRect_S{10, 20, 140, 80}));
  EXPECT_EQ(AnchoredRect(r, {0, 100, 100, 100}, 40, 30), (PixRect_S{10, 50, 140, 50}));
  EXPECT_EQ(AnchoredRect(r, {100, 100, 100, 100}, 40, 30), (PixRect_S{50, 50, 100, 50}));
  EXPECT_EQ(AnchoredRect(r, {0, 0, 100, 0}, -40, -30), (PixRect_S{10, 20, 60, 50}));
  // Shrunk past its size: no negative width.
  EXPECT_EQ(AnchoredRect(r, {0, 0, 100, 100}, -200, 0).w, 0);
}

TEST(PaneAnchors, AWindowSmallerThanDesignedScalesTheDesignDown)
{
  // Designed 500 x 400; the preview at (0, 200, 250, 200) anchored 0,100;100,100.
  const PixRect_S preview{0, 200, 250, 200};
  const PaneAnchor_S anchor{0, 100, 100, 100};
  // Wider and higher: plain anchors.
  EXPECT_EQ(PlacePaneRect(preview, anchor, 500, 400, 600, 500), (PixRect_S{0, 300, 350, 200}));
  // Half as wide: half the width, not 250 - 250 = nothing.
  EXPECT_EQ(PlacePaneRect(preview, anchor, 500, 400, 250, 500), (PixRect_S{0, 300, 125, 200}));
  // A control on the right edge stays inside a narrow window.
  const PixRect_S button{450, 200, 50, 30};
  const PixRect_S placed = PlacePaneRect(button, {100, 100, 100, 100}, 500, 400, 250, 200);
  EXPECT_EQ(placed, (PixRect_S{225, 100, 25, 15}));
  EXPECT_LE(placed.x + placed.w, 250);
}

} // namespace
