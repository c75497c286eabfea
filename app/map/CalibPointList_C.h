// CalibPointList_C.h: the reference points of one raster map image (pixels whose
// longitude and latitude are known) and the linear transform fitted to them, which
// turns any pixel of the image into a longitude and latitude.
// Headless map layer; the raster-map loader builds one list per image and converts
// the image's corners.  Two points give a rotation-and-scale fit, three or more the
// average of the exact affine fits through every triple of points.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct CalibPoint_S {
  int32_t x = 0;    // pixel column
  int32_t y = 0;    // pixel row, downwards
  double lon = 0.0; // degrees, east positive
  double lat = 0.0; // degrees, north positive
};

class CalibPointList_C
{
public:
  CalibPointList_C();

  // Replaces the first point with the same longitude and latitude, or the same pixel
  // (exact comparison), else appends; the list has no fixed limit.  Returns true.
  bool AddPoint(int32_t x, int32_t y, double lon, double lat);

  // Converts a pixel, fitting first when the points changed.  False, with the outputs
  // untouched, when the points give no fit: fewer than two, two on the same pixel or
  // the same coordinate, or three or more with every triple on one pixel line.
  bool PixelToGeo(int32_t x, int32_t y, double* lon, double* lat);

  int GetCount() const { return static_cast<int>(m_points.size()); }
  const CalibPoint_S& GetPoint(int i) const { return m_points[static_cast<std::size_t>(i)]; }

private:
  struct Coeffs_S {
    double lonPerX = 0.0, latPerX = 0.0, lonPerY = 0.0, latPerY = 0.0;
  };
  struct Nearest_S {
    int anchor = 0;
    int second = -1; // -1: the anchor alone
  };

  void Fit();
  bool FitTwoPoints();
  bool SolveTriple(int i, int j, int l, Coeffs_S* out) const;
  Nearest_S FindNearestByPixel(int32_t x, int32_t y) const;
  void i_Estimate(const CalibPoint_S& p, int32_t x, int32_t y, double* lon, double* lat) const;

  std::vector<CalibPoint_S> m_points;
  double m_rotation = 0.0;     // radians, of the two-point fit
  double m_squaredScale = 0.0; // square degrees per square pixel, of the two-point fit
  double m_cosLat = 1.0;       // cosine of the two points' mean latitude
  bool m_dirty = false;
  bool m_hasFit = false;
  Coeffs_S m_coeffs;
};
