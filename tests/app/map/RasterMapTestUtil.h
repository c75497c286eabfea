// RasterMapTestUtil.h: stand-ins for what the raster-map layer gets from the program in
// tests: an image loader that reads the size from PNM headers, a plain linear projection
// with a fixed number of degrees per pixel, a fixed-size window and a canvas that
// records what it is asked to draw.  Also writers of small map files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/map/CMapDraw.h"
#include "app/map/MapDrawProjection_V.h"
#include "app/map/RasterImage_V.h"

namespace maptest
{

class PnmImage_C final : public RasterImage_V
{
public:
  PnmImage_C(int w, int h, std::string name) : m_w(w), m_h(h), m_name(std::move(name)) {}
  int GetWidth() const override { return m_w; }
  int GetHeight() const override { return m_h; }
  const std::string& GetName() const { return m_name; } // the file's name

private:
  int m_w, m_h;
  std::string m_name;
};

// Loads P4/P5/P6 files (only their header is read).
class PnmSizeLoader_C final : public RasterImageLoader_V
{
public:
  std::unique_ptr<RasterImage_V> Load(const std::filesystem::path& file) const override;
};

// lon = left + x * degPerPixel, lat = top - y * degPerPixel around the centre; pixels
// are truncated toward zero, like the program's projection.  The level is ignored.
class LinearProjection_C final : public MapDrawProjection_V
{
public:
  explicit LinearProjection_C(double degPerPixel = 1.0 / 1024) : m_deg(degPerPixel) {}
  void SetView(double centerLon, double centerLat, int level, int width, int height) override;
  void GeoToPixel(double lon, double lat, int* x, int* y) override;
  void PixelToGeo(int x, int y, double* lon, double* lat) override;

private:
  double m_deg;
  double m_left = 0.0, m_top = 0.0;
};

class FixedWindow_C final : public MapDrawWindow_V
{
public:
  FixedWindow_C(int w, int h) : m_w(w), m_h(h) {}
  void GetClientSize(int* width, int* height) const override
  {
    *width = m_w;
    *height = m_h;
  }

private:
  int m_w, m_h;
};

struct Stretch_S {
  std::string image; // the image file's name
  int x, y, w, h;
};

class RecordingCanvas_C final : public MapDrawCanvas_V
{
public:
  void StretchImage(const RasterImage_V& image, int x, int y, int w, int h) override;
  std::vector<Stretch_S> m_calls;
};

// A binary PGM of w x h pixels.
void WritePgm(const std::filesystem::path& file, int w, int h);
// A .gmi file (and its PGM image) for an image of w x h pixels whose corners (0, 0) and
// (w, h) lie at (left, top) and (right, bottom), given by a "Border" line.
void WriteBorderGmi(const std::filesystem::path& folder, const std::string& name, int w, int h, double left,
                    double top, double right, double bottom);
// The debug log's lines that mention a skipped raster map.
std::vector<std::string> SkippedMapLogLines();

} // namespace maptest
