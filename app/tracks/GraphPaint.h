// GraphPaint.h: how the speed/altitude graph paints itself, layer by layer, onto a small
// canvas interface: statistics panel, background grid, drag band, x ticks, curves,
// placemark marks, side margins, value axes, titles, hover read-out and photo, cursor.
// Headless; the graph window's canvas draws through the window toolkit, tests record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/tracks/GraphModel_C.h"

// Colours are 0xRRGGBB.
class GraphCanvas_V {
public:
  enum Align : int { kLeft = 0, kCentre = 1, kRight = 2 };
  virtual ~GraphCanvas_V() = default;
  virtual void FillRect(const GraphRect_S& r, uint32_t rgb) = 0;
  virtual void Line(int x1, int y1, int x2, int y2, uint32_t rgb, int width, bool dashed) = 0;
  virtual void Polyline(const std::vector<GraphPixel_S>& points, uint32_t rgb, int width) = 0;
  // A rounded 8 x 8 box with a white outline.
  virtual void Mark(int x, int y, uint32_t rgb) = 0;
  virtual void TextExtent(const std::u16string& text, int& width, int& height) = 0;
  // Single line, not clipped; background < 0x1000000 draws it opaque.
  virtual void Text(const std::u16string& text, const GraphRect_S& r, Align align, uint32_t rgb,
                    uint32_t background = 0xFFFFFFFF) = 0;
  // The photo's thumbnail (height 100) with its right edge at right and top at top.
  virtual void Thumbnail(const std::u16string& path, int right, int top) = 0;
  // Limits what is drawn to r until the next call; null: no limit.
  virtual void Clip(const GraphRect_S* r) { (void)r; }
};

// The x tick values drawn: step multiples after the view start, before its end, at most 200.
std::vector<int64_t> XTickValues(const GraphModel_C& g);
// The x ticks drawn: the step's multiples as XTickValues gives them, or, when their
// labels would come closer than a gap, the multiples of the smallest of 2, 5, 10, 20,
// 50 ... times the step whose labels keep it; at most 200, spread over the whole view.
// The labels are measured at the full range's end (the widest), so a scroll keeps the
// choice.
std::vector<int64_t> XTicksThatFit(const GraphModel_C& g, GraphCanvas_V& dc);
// The width of the widest x tick label of the track (the one at its full range's end).
int XTickLabelWidth(const GraphModel_C& g, GraphCanvas_V& dc);
// "%.1f" of thousandths, or "%.2d:%.2d:%.2d" of seconds.
std::u16string XTickLabel(const GraphModel_C& g, int64_t value);
// The statistics panel's texts, row by row, two a row (three or four rows).
std::vector<std::u16string> StatisticsTexts(GraphModel_C& g);
// The hover read-out of a curve's hovered point (value, time, distance); empty without one.
std::vector<std::u16string> HoverTexts(const GraphModel_C& g, int curve);
// Brings the model up to date and draws every layer; background: the theme colour.
void PaintGraph(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background);
// The two halves of PaintGraph: the layers that the mouse's hover leaves alone
// (statistics, grid, drag band, ticks, curves, marks, axes, titles; brings the model up to
// date first), then those drawn over them (hover read-out, photo, cursor). A window may
// keep the first half's picture while only the hover moves.
void PaintGraphBase(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background);
void PaintGraphOverlay(GraphModel_C& g, GraphCanvas_V& dc);
// PaintGraphBase in three parts, for a window that shifts the picture when the view
// scrolls (the model brought up to date beforehand):
// - the statistics panel (when shown);
void PaintGraphStatistics(GraphModel_C& g, GraphCanvas_V& dc);
// - the layers that move with the view inside the graph area (background, grid, drag
//   band, x ticks, curves, marks), only what reaches the columns fromX to toX (excluded);
//   the canvas is clipped to them by the caller;
void PaintGraphScrolling(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background, int fromX, int toX);
// - what stands still over them (side margins, value axes, titles).
void PaintGraphFrame(GraphModel_C& g, GraphCanvas_V& dc, uint32_t background);
// How far in from the plot's sides a picture of the moving layers differs from the
// same layers drawn for another view start (labels of ticks beyond the view's ends,
// curve ends): a scrolled picture keeps only what lies further in.
int ScrollEdgeMargin(const GraphModel_C& g, GraphCanvas_V& dc);
