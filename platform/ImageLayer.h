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

// The most pixels a decoded image may have (the raster-map image grid's limit): a file
// declaring more is refused from its header, before any pixel memory is taken.
inline constexpr int64_t kMaxPixels = int64_t(1) << 28;

// 8-bit RGB pixels, rows top to bottom, no padding.
struct Image_S {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
  bool IsEmpty() const { return width <= 0 || height <= 0; }
};

// Files are read only when they are regular files, opened without waiting (a FIFO named
// like an image is no image).
// The format by the file's first bytes.
Format DetectFormat(const std::string& path);
Format DetectFormatOfBytes(const std::string& bytes);

// The pixel size without decoding the pixels; false when the file is no readable image.
bool ReadSize(const std::string& path, int& width, int& height);

// Decodes the whole image (false above kMaxPixels).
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

// The pixels as an image with this EXIF Orientation (1-8) is shown: turned and flipped
// upright.
Image_S Orient(const Image_S& image, int orientation);
// The EXIF Orientation of an image shown as one with orientation is shown, then turned
// by 90 degrees clockwise or counter-clockwise.
int TurnedOrientation(int orientation, bool clockwise);

// Turns and flips a JPEG as its EXIF Orientation (2-8) asks, without decoding the scan
// data (every marker is kept): the result is upright.  Only the main image is turned:
// every byte after its end marker follows the turned image unchanged, and an MPF index
// pointing there is kept pointing there (JpegLayout.h).  False when the turn could not be
// exact (partial blocks at the edges that it would drop or misplace), the bytes are no
// JPEG or their MPF index is damaged; a warning of the JPEG library is no failure.
bool TransformJpegLossless(const std::string& jpeg, int orientation, std::string& out);
// The same for a quarter turn clockwise (orientation 6) or counter-clockwise (8).
bool RotateJpegLossless(const std::string& jpeg, bool clockwise, std::string& out);

} // namespace ZvImage
