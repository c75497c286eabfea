// ImageLayer.h: the program's own image layer in place of the Windows imaging services:
// reading image sizes, decoding JPEG (scaled while decoding), PNG and TIFF into 8-bit RGB
// pixels, cropping, box shrinking and resampling, encoding JPEG and TIFF, and turning a
// JPEG by 90 degrees without re-compression.
// Platform layer over libjpeg-turbo (TurboJPEG), libtiff, stb_image and stb_image_resize;
// used by the photo layer (thumbnails, copies, rotation) and the map views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZvImage
{

enum class Format { kUnknown, kJpeg, kTiff, kPng };

// 8-bit RGB pixels, rows top to bottom, no padding.
struct Image_S {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// The format by the file's first bytes.
Format DetectFormat(const std::string& path);
Format DetectFormatOfBytes(const std::string& bytes);

// The pixel size without decoding the pixels; false when the file is no readable image.
bool ReadSize(const std::string& path, int& width, int& height);

// Decodes the whole image.
bool Load(const std::string& path, Image_S& out);
// Decodes a JPEG at the smallest of libjpeg-turbo's scales whose result still has each
// side at least as large as minWidth x minHeight (other formats decode whole).
bool LoadAtLeast(const std::string& path, int minWidth, int minHeight, Image_S& out);

// The same for a JPEG or PNG held in memory (an embedded thumbnail).
bool LoadBytesAtLeast(const std::string& bytes, int minWidth, int minHeight, Image_S& out);

// The rectangle (clipped to the image); empty when nothing is left.
Image_S Crop(const Image_S& image, int x, int y, int width, int height);
// Averages factor x factor blocks (a partial block at the edges averages what it has).
Image_S BoxShrink(const Image_S& image, int factor);
// Resamples to width x height (stb_image_resize, its default filters).
bool Resize(const Image_S& image, int width, int height, Image_S& out);
// Turns the pixels by 90 degrees, clockwise or counter-clockwise.
Image_S Rotate90(const Image_S& image, bool clockwise);

// Encodes as baseline JPEG 4:2:0 at quality 1-100 into bytes.
bool EncodeJpeg(const Image_S& image, int quality, std::string& bytes);
// Writes an uncompressed RGB TIFF file.
bool SaveTiff(const Image_S& image, const std::string& path);

// Turns a JPEG by 90 degrees clockwise or counter-clockwise without decoding the scan
// data (every marker is kept).  False when the image has partial blocks at the edges that
// such a turn would have to drop or leave misplaced, or when the bytes are no JPEG.
bool RotateJpegLossless(const std::string& jpeg, bool clockwise, std::string& out);

} // namespace ZvImage
