// RasterMapTestUtil.cpp: the raster-map test stand-ins.
#include "tests/app/map/RasterMapTestUtil.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/shell/DebugLog.h"
#include "tests/support/ZvTest.h"

namespace maptest
{

// Reads only the magic word and two whitespace-separated sizes; any magic other than P4, P5 or P6,
// or a failed read, gives nullptr. The image carries the file's name, which RecordingCanvas_C
// reports.
std::unique_ptr<RasterImage_V> PnmSizeLoader_C::Load(const std::filesystem::path& file) const
{
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  if (!(in >> magic >> w >> h) || (magic != "P4" && magic != "P5" && magic != "P6"))
    return nullptr;
  return std::make_unique<PnmImage_C>(w, h, file.filename().string());
}

void LinearProjection_C::SetView(double centerLon, double centerLat, int, int width, int height)
{
  // Places the edges so the centre falls at pixel (width / 2, height / 2): a width of 1024 at
  // 1/1024 degree per pixel puts the left edge 0.5 degrees west of the centre.
  m_left = centerLon - width * m_deg / 2;
  m_top = centerLat + height * m_deg / 2;
}

void LinearProjection_C::GeoToPixel(double lon, double lat, int* x, int* y)
{
  *x = int(std::trunc((lon - m_left) / m_deg));
  *y = int(std::trunc((m_top - lat) / m_deg));
}

void LinearProjection_C::PixelToGeo(int x, int y, double* lon, double* lat)
{
  *lon = m_left + x * m_deg;
  *lat = m_top - y * m_deg;
}

void RecordingCanvas_C::StretchImage(const RasterImage_V& image, int x, int y, int w, int h)
{
  // Every image drawn on this canvas must be a PnmImage_C, which is what PnmSizeLoader_C returns.
  m_calls.push_back({static_cast<const PnmImage_C&>(image).GetName(), x, y, w, h});
}

void WritePgm(const std::filesystem::path& file, int w, int h)
{
  std::string bytes = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  // All pixels are mid-grey 0x80; the sizes are multiplied as size_t before the bytes are
  // appended.
  bytes.append(size_t(w) * size_t(h), '\x80');
  zvtest::WriteFileBytes(file, bytes);
}

void WriteBorderGmi(const std::filesystem::path& folder, const std::string& name, int w, int h, double left,
                    double top, double right, double bottom)
{
  WritePgm(folder / (name + ".pgm"), w, h);
  char border[160];
  // Border order is top;left;bottom;right to match the GMI reader, and %.17g writes each double so
  // that it reads back exactly.
  std::snprintf(border, sizeof border, "%.17g;%.17g;%.17g;%.17g", top, left, bottom, right);
  zvtest::WriteFileBytes(folder / (name + ".gmi"), "Calibration data file\r\n" + name + ".pgm\r\n" +
                                                       std::to_string(w) + "\r\n" + std::to_string(h) +
                                                       "\r\nBorder\r\n" + border + "\r\n");
}

std::vector<std::string> SkippedMapLogLines()
{
  // The log is UTF-16LE; its lines here are ASCII.
  const std::string raw = zvtest::ReadFileBytes(GetDebugLogPath());
  std::string text;
  // Skips the first two bytes and keeps the low byte of each 16-bit unit after them; a trailing
  // odd byte is ignored.
  for (size_t i = 2; i + 1 < raw.size(); i += 2)
    text += raw[i];
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline splits on "\n" only, so a "\r" may remain at the end of each line; the substring
  // search still matches.
  for (std::string line; std::getline(in, line);)
    if (line.find("RasterMap: skipped") != std::string::npos)
      lines.push_back(line);
  return lines;
}

} // namespace maptest
