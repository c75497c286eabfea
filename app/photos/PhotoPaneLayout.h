// PhotoPaneLayout.h: the geometry of the photo windows, kept free of any toolkit so that
// tests check it without a display: where the image viewer draws a photo and how wide
// its white frame is, and the thumbnail strip's cells, neighbour counts, click cells
// and thumbnail sizes.  Headless photo layer; used by app/photos/ui and the strip's
// thumbnail pool.  All sizes are in pixels of the window's client area.
#pragma once

#include <cstdint>

struct PixRect_S {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool operator==(const PixRect_S&) const = default;
};

// ---- Image viewer ----

struct PhotoViewBox_S {
  bool draw = false;   // false: only the background is painted
  PixRect_S picture;   // where the image is drawn, scaled
  int frame = 0;       // the white frame's width, drawn just outside the picture
};

// The photo fitted into the client area less a 10-pixel margin, centred; the frame is
// 5 pixels, or 2 when the picture is 150 pixels wide or high or less.  A box without
// width or height (client side of 20 pixels or less) draws nothing.
PhotoViewBox_S ComputePhotoViewBox(int clientW, int clientH, int imageW, int imageH);

// ---- Thumbnail strip ----

struct StripThumbSize_S {
  int w = 0;
  int h = 0;
};

// A cell is as high as the strip and 4:3 wide.
int StripCellWidth(int clientH);
// How many neighbours are drawn on each side of the centre cell (at least 1).
int StripNeighbourCount(int clientW, int clientH);
// The cell `offset` steps right (negative: left) of the centre cell.
PixRect_S StripCell(int clientW, int clientH, int offset);
// A size centred in the cell shrunk by `inset` on each side (the centre photo uses 8,
// neighbours 2).
PixRect_S StripPlace(const PixRect_S& cell, int inset, int w, int h);
// The selected photo's frame: 2 pixels outside the thumbnail all round.
PixRect_S StripFrame(const PixRect_S& thumb);
// The cell of a click at client x: 0 the centre, -1 the first on the left, 1 the first
// on the right.
int StripClickOffset(int x, int clientW, int clientH);
// The thumbnail of an image in a strip of that height: 2 pixels off each edge, a
// picture wider than 4:3 gets the full 4:3 width, any other the full height.
StripThumbSize_S StripThumbSize(int clientH, int imageW, int imageH);

// ---- Resizing ----

// A control's resize anchors: how many percent of the window's growth its top-left and
// bottom-right corners move.
struct PaneAnchor_S {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The control's rectangle when the window is dx wider and dy higher than designed.
PixRect_S AnchoredRect(const PixRect_S& designed, const PaneAnchor_S& anchor, int dx, int dy);
// The control's rectangle in a window of nowW x nowH designed as designW x designH:
// growth moves the corners by their anchors; on an axis where the window is smaller
// than designed the design is scaled down instead, so that anchored controls are not
// pushed over each other or out of a narrow tab page.
PixRect_S PlacePaneRect(const PixRect_S& designed, const PaneAnchor_S& anchor, int designW, int designH, int nowW,
                        int nowH);
