// RasterImage_V.h: what the raster-map layer needs of a decoded image and of the
// decoder: a file loaded into an image with its size.  The image layer of the platform
// provides the real loader; tests use a small reader of PNM headers.
// Headless map layer interfaces; the canvas (CMapDraw.h) draws the images it loaded.
#pragma once

#include <filesystem>
#include <memory>

class RasterImage_V
{
public:
  virtual ~RasterImage_V() = default;
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
};

class RasterImageLoader_V
{
public:
  virtual ~RasterImageLoader_V() = default;
  // The decoded image, or null when the file is missing, of an unknown format or broken.
  virtual std::unique_ptr<RasterImage_V> Load(const std::filesystem::path& file) const = 0;
};
