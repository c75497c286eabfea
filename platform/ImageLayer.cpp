// ImageLayer.cpp: decoders, encoders, resampling and lossless turns (ImageLayer.h).
// Platform layer.  TurboJPEG handles every JPEG, libtiff every TIFF, stb_image PNG;
// stb_image_resize does the resampling.  No decoder writes to standard error.
#include "platform/ImageLayer.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <tiffio.h>
#include <turbojpeg.h>

#include "platform/LazyLib.h"
#include "platform/JpegLayout.h"

namespace ZvImage
{
namespace
{

// TurboJPEG and stb, opened (dlopen) with the first JPEG or PNG rather than at start;
// without them such images do not decode (or encode).
struct JpegLib_S {
  // i_FindJpeg fills each of these pointers from the opened library, and the set is used only when
  // every symbol was found.
  decltype(&tjInitDecompress) initDecompress = nullptr;
  decltype(&tjInitCompress) initCompress = nullptr;
  decltype(&tjInitTransform) initTransform = nullptr;
  decltype(&tjDestroy) destroy = nullptr;
  decltype(&tjDecompressHeader3) decompressHeader3 = nullptr;
  decltype(&tjGetScalingFactors) getScalingFactors = nullptr;
  decltype(&tjDecompress2) decompress2 = nullptr;
  decltype(&tjCompress2) compress2 = nullptr;
  decltype(&tjTransform) transform = nullptr;
  decltype(&tjGetErrorCode) getErrorCode = nullptr;
  decltype(&tjFree) free = nullptr;
};

// All three come from the one libstb.so.0, so a missing resizer also makes PNG decoding
// unavailable.
struct StbLib_S {
  decltype(&stbi_load_from_memory) loadFromMemory = nullptr;
  decltype(&stbi_image_free) imageFree = nullptr;
  decltype(&stbir_resize_uint8) resizeUint8 = nullptr;
};

// The && chain stops at the first symbol ZV_LAZY_FIND cannot find, and the whole lookup then
// fails.
bool i_FindJpeg(void* lib, JpegLib_S& api)
{
  return ZV_LAZY_FIND(lib, tjInitDecompress, api.initDecompress) &&
         ZV_LAZY_FIND(lib, tjInitCompress, api.initCompress) &&
         ZV_LAZY_FIND(lib, tjInitTransform, api.initTransform) && ZV_LAZY_FIND(lib, tjDestroy, api.destroy) &&
         ZV_LAZY_FIND(lib, tjDecompressHeader3, api.decompressHeader3) &&
         ZV_LAZY_FIND(lib, tjGetScalingFactors, api.getScalingFactors) &&
         ZV_LAZY_FIND(lib, tjDecompress2, api.decompress2) && ZV_LAZY_FIND(lib, tjCompress2, api.compress2) &&
         ZV_LAZY_FIND(lib, tjTransform, api.transform) &&
         ZV_LAZY_FIND(lib, tjGetErrorCode, api.getErrorCode) && ZV_LAZY_FIND(lib, tjFree, api.free);
}

bool i_FindStb(void* lib, StbLib_S& api)
{
  return ZV_LAZY_FIND(lib, stbi_load_from_memory, api.loadFromMemory) &&
         ZV_LAZY_FIND(lib, stbi_image_free, api.imageFree) &&
         ZV_LAZY_FIND(lib, stbir_resize_uint8, api.resizeUint8);
}

// Each opened once (decoding runs on the thumbnail threads too); null when it cannot be.
// A TurboJPEG handle exists only when its library was opened.
const JpegLib_S* i_Jpeg()
{
  // The same JpegLib_S pointer serves every call after the first; callers test it for null before
  // use.
  return ZvLazyLib::Load<JpegLib_S>("libturbojpeg.so.0", i_FindJpeg);
}

const StbLib_S* i_Stb()
{
  return ZvLazyLib::Load<StbLib_S>("libstb.so.0", i_FindStb);
}

// A new TurboJPEG handle of the kind init makes; null without the library.
tjhandle i_TjInit(decltype(&tjInitDecompress) JpegLib_S::*init)
{
  const JpegLib_S* jpeg = i_Jpeg();
  // The pointer to member picks which TurboJPEG init function runs, so one helper makes
  // decompress, compress and transform handles alike.
  return jpeg ? (jpeg->*init)() : nullptr;
}

struct TjDeleter {
  void operator()(void* h) const
  {
    // A non-null handle can only have come from i_TjInit with the library open, so i_Jpeg() is
    // non-null here.
    if (h)
      i_Jpeg()->destroy(h);
  }
};
using TjHandle = std::unique_ptr<void, TjDeleter>;

// Opens a regular file for reading without ever waiting for a writer (a FIFO or a
// device named like an image is refused); -1 when it is none or can not be opened.
int i_OpenRegular(const std::string& path)
{
  // O_NONBLOCK keeps open() from waiting for a writer when the path is a FIFO, and O_NOCTTY keeps
  // a terminal from becoming the controlling one; the fstat check below then refuses anything that
  // is not a regular file.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

// Reads at most limit bytes from the start of a regular file.
bool i_ReadFile(const std::string& path, std::string& bytes, size_t limit = SIZE_MAX)
{
  // bytes is cleared first, so on any failure it holds nothing or only the bytes read before the
  // error.
  bytes.clear();
  const int fd = i_OpenRegular(path);
  if (fd < 0)
    return false;
  char buf[1 << 16];
  bool ok = true;
  while (bytes.size() < limit) {
    // Each read asks for no more than what is left under limit. With limit 8, for example, one
    // read of at most 8 bytes ends the loop.
    const ssize_t r = read(fd, buf, std::min(sizeof buf, limit - bytes.size()));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0) {
      // End of file (0) is success; a read error other than EINTR is failure.
      ok = r == 0;
      break;
    }
    bytes.append(buf, static_cast<size_t>(r));
  }
  close(fd);
  return ok;
}

bool i_SizeAllowed(int64_t w, int64_t h)
{
  // The product is formed in int64_t, so two large int sides cannot overflow. For example, 20000 x
  // 20000 = 400,000,000 exceeds 2^28 = 268,435,456 and is refused.
  return w > 0 && h > 0 && w * h <= kMaxPixels;
}

// A PNG's size from its header chunk, which comes first (stb_image's own look at the
// header reads on to the first image data chunk).
bool i_PngSize(const std::string& b, int& w, int& h)
{
  // The 24 bytes are the 8-byte signature, the 4-byte chunk length, the "IHDR" type at 12 and the
  // two 4-byte sides at 16 and 20.
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) != 0 || b.compare(12, 4, "IHDR") != 0)
    return false;
  auto big32 = [&](size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint32_t(uint8_t(b[at + 3]));
  };
  const uint32_t pw = big32(16), ph = big32(20);
  // A zero side, or one above INT32_MAX, is refused so that the conversion to int below is exact.
  if (pw == 0 || ph == 0 || pw > INT32_MAX || ph > INT32_MAX)
    return false;
  w = int(pw);
  h = int(ph);
  return true;
}

// libtiff would print its warnings and errors; the caller sees a result instead.
void i_QuietTiff()
{
  // The function-local static runs the lambda once, even when several decoding threads arrive
  // together.
  static const bool s_done = [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return true;
  }();
  (void)s_done;
}

bool i_JpegHeader(tjhandle tj, const std::string& bytes, int& w, int& h, int& sub)
{
  int colorspace = 0;
  // Only width, height and subsampling are wanted; a nonzero result means the header could not be
  // read.
  return i_Jpeg()->decompressHeader3(tj, reinterpret_cast<const unsigned char*>(bytes.data()),
                                     static_cast<unsigned long>(bytes.size()), &w, &h, &sub,
                                     &colorspace) == 0;
}

bool i_DecodeJpeg(const std::string& bytes, int minW, int minH, Image_S& out)
{
  TjHandle tj(i_TjInit(&JpegLib_S::initDecompress));
  int w = 0, h = 0, sub = 0;
  if (!tj || !i_JpegHeader(tj.get(), bytes, w, h, sub) || !i_SizeAllowed(w, h))
    return false;
  int count = 0;
  // TurboJPEG's scaling factors are tried in turn. TJSCALED rounds each scaled side up.
  const tjscalingfactor* factors = i_Jpeg()->getScalingFactors(&count);
  int bestW = w, bestH = h;
  for (int i = 0; factors && i < count; ++i) {
    const int sw = TJSCALED(w, factors[i]);
    const int sh = TJSCALED(h, factors[i]);
    // A factor is taken only when both sides still reach the minimum and neither exceeds the best
    // so far, so the image is never enlarged. With minW or minH at 0, the whole image is kept.
    // Example: 4000x3000 with minimum 500x400 fails at 1/8 (500x375) but passes at 1/4 (1000x750).
    if (sw >= minW && sh >= minH && sw <= bestW && sh <= bestH && minW > 0 && minH > 0) {
      bestW = sw;
      bestH = sh;
    }
  }
  out.width = bestW;
  out.height = bestH;
  // The buffer is packed RGB; the pitch of 0 passed below means bestW * 3 bytes per row.
  out.rgb.assign(static_cast<size_t>(bestW) * bestH * 3, 0);
  const int rc = i_Jpeg()->decompress2(tj.get(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<unsigned long>(bytes.size()), out.rgb.data(), bestW, 0,
                                       bestH, TJPF_RGB, TJFLAG_ACCURATEDCT);
  // Only a fatal error discards the pixels; a warning (for example, damaged scan data) still
  // returns the decoded image.
  if (rc != 0 && i_Jpeg()->getErrorCode(tj.get()) == TJERR_FATAL) {
    out = Image_S();
    return false;
  }
  return true;
}

// Opens a TIFF for reading with its size; null when it can not be opened.
TIFF* i_OpenTiff(const std::string& path, uint32_t& w, uint32_t& h)
{
  i_QuietTiff();
  w = h = 0;
  const int fd = i_OpenRegular(path);
  // Once tif exists it holds the descriptor, and TIFFClose releases it; only a failed TIFFFdOpen
  // leaves fd for this code to close.
  TIFF* tif = fd < 0 ? nullptr : TIFFFdOpen(fd, path.c_str(), "r");
  if (!tif && fd >= 0)
    close(fd);
  if (tif) {
    // A missing tag leaves its side at 0, which callers treat as no image.
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  }
  return tif;
}

bool i_DecodeTiff(const std::string& path, Image_S& out)
{
  uint32_t w = 0, h = 0;
  TIFF* tif = i_OpenTiff(path, w, h);
  if (!tif)
    return false;
  bool ok = i_SizeAllowed(w, h);
  std::vector<uint32_t> raster;
  if (ok) {
    raster.resize(static_cast<size_t>(w) * h);
    // With ORIENTATION_TOPLEFT the raster comes back with rows top to bottom, matching Image_S;
    // each 32-bit pixel packs all four channels.
    ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0) != 0;
  }
  TIFFClose(tif);
  if (!ok)
    return false;
  out.width = static_cast<int>(w);
  out.height = static_cast<int>(h);
  // The file is closed before the conversion. TIFFGetR/G/B pick the colour channels and alpha is
  // dropped.
  out.rgb.resize(raster.size() * 3);
  for (size_t i = 0; i < raster.size(); ++i) {
    out.rgb[i * 3] = static_cast<uint8_t>(TIFFGetR(raster[i]));
    out.rgb[i * 3 + 1] = static_cast<uint8_t>(TIFFGetG(raster[i]));
    out.rgb[i * 3 + 2] = static_cast<uint8_t>(TIFFGetB(raster[i]));
  }
  return true;
}

bool i_DecodePng(const std::string& bytes, Image_S& out)
{
  int w = 0, h = 0, n = 0;
  // stb_image takes an int length, hence the INT32_MAX bound. The IHDR size is checked before stb
  // allocates any pixels.
  if (bytes.size() > INT32_MAX || !i_PngSize(bytes, w, h) || !i_SizeAllowed(w, h))
    return false;
  const StbLib_S* stb = i_Stb();
  if (!stb)
    return false;
  // Asking for 3 channels makes stb return packed RGB whatever the file holds; n receives the
  // file's own channel count and is unused.
  unsigned char* px = stb->loadFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n, 3);
  if (!px)
    return false;
  out.width = w;
  out.height = h;
  out.rgb.assign(px, px + static_cast<size_t>(w) * h * 3);
  stb->imageFree(px);
  return true;
}

} // namespace

Format DetectFormatOfBytes(const std::string& b)
{
  // A JPEG is its start-of-image marker followed by another marker byte; every check here needs at
  // most 8 bytes.
  if (b.size() >= 3 && static_cast<uint8_t>(b[0]) == 0xFF && static_cast<uint8_t>(b[1]) == 0xD8 &&
      static_cast<uint8_t>(b[2]) == 0xFF)
    return Format::kJpeg;
  // These are the little-endian and big-endian TIFF headers.
  if (b.size() >= 4 && (b.compare(0, 4, "II*\0", 4) == 0 || b.compare(0, 4, "MM\0*", 4) == 0))
    return Format::kTiff;
  if (b.size() >= 8 && b.compare(0, 8, "\x89PNG\r\n\x1a\n", 8) == 0)
    return Format::kPng;
  return Format::kUnknown;
}

Format DetectFormat(const std::string& path)
{
  std::string head;
  // Eight bytes are the most any signature check in DetectFormatOfBytes reads.
  return i_ReadFile(path, head, 8) ? DetectFormatOfBytes(head) : Format::kUnknown;
}

bool ReadSize(const std::string& path, int& width, int& height)
{
  width = height = 0;
  switch (DetectFormat(path)) {
  case Format::kJpeg: {
    std::string bytes;
    TjHandle tj(i_TjInit(&JpegLib_S::initDecompress));
    int sub = 0;
    // The whole JPEG is read because the frame header can sit after large metadata segments.
    // Unlike decoding, this does not apply kMaxPixels.
    return tj && i_ReadFile(path, bytes) && i_JpegHeader(tj.get(), bytes, width, height, sub) && width > 0 &&
           height > 0;
  }
  case Format::kTiff: {
    uint32_t w = 0, h = 0;
    TIFF* tif = i_OpenTiff(path, w, h);
    if (!tif)
      return false;
    TIFFClose(tif);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return w > 0 && h > 0;
  }
  case Format::kPng: {
    std::string head;
    // 24 bytes are exactly what i_PngSize reads.
    return i_ReadFile(path, head, 24) && i_PngSize(head, width, height);
  }
  default:
    return false;
  }
}

bool LoadAtLeast(const std::string& path, int minWidth, int minHeight, Image_S& out)
{
  out = Image_S();
  const Format f = DetectFormat(path);
  // libtiff reads from the file itself, so a TIFF is never loaded into memory first, and the
  // minimum size is not used for it.
  if (f == Format::kTiff)
    return i_DecodeTiff(path, out);
  std::string bytes;
  if (!i_ReadFile(path, bytes))
    return false;
  return LoadBytesAtLeast(bytes, minWidth, minHeight, out);
}

bool LoadBytesAtLeast(const std::string& bytes, int minWidth, int minHeight, Image_S& out)
{
  out = Image_S();
  const Format f = DetectFormatOfBytes(bytes);
  if (f == Format::kJpeg)
    return i_DecodeJpeg(bytes, minWidth, minHeight, out);
  if (f == Format::kPng)
    return i_DecodePng(bytes, out);
  // TIFF bytes are not decoded from memory.
  return false;
}

bool Load(const std::string& path, Image_S& out)
{
  return LoadAtLeast(path, 0, 0, out);
}

Image_S Crop(const Image_S& image, int x, int y, int width, int height)
{
  Image_S out;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  // The rectangle is clipped to the image. Example: on 100x80, x=-10 y=70 w=50 h=30 gives x0=0
  // y0=70 x1=40 y1=80, so the result is 40x10.
  const int x1 = std::min(image.width, x + width), y1 = std::min(image.height, y + height);
  // A rectangle entirely outside the image, or one of zero size, yields an empty Image_S.
  if (x1 <= x0 || y1 <= y0)
    return out;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int r = 0; r < out.height; ++r)
    std::memcpy(&out.rgb[static_cast<size_t>(r) * out.width * 3],
                &image.rgb[(static_cast<size_t>(y0 + r) * image.width + x0) * 3], static_cast<size_t>(out.width) * 3);
  return out;
}

Image_S BoxShrink(const Image_S& image, int factor)
{
  if (factor <= 1 || image.IsEmpty())
    return image;
  Image_S out;
  // The sides are rounded up, so a partial block still makes an output pixel. Width 10 with factor
  // 4 gives 3 columns, and the last averages 2 source columns.
  out.width = (image.width + factor - 1) / factor;
  out.height = (image.height + factor - 1) / factor;
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int oy = 0; oy < out.height; ++oy) {
    for (int ox = 0; ox < out.width; ++ox) {
      uint32_t sum[3] = {0, 0, 0};
      uint32_t n = 0;
      for (int y = oy * factor; y < std::min(image.height, (oy + 1) * factor); ++y) {
        for (int x = ox * factor; x < std::min(image.width, (ox + 1) * factor); ++x) {
          const uint8_t* p = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
          sum[0] += p[0];
          sum[1] += p[1];
          sum[2] += p[2];
          ++n;
        }
      }
      uint8_t* q = &out.rgb[(static_cast<size_t>(oy) * out.width + ox) * 3];
      for (int c = 0; c < 3; ++c)
        q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
    }
  }
  return out;
}

bool Resize(const Image_S& image, int width, int height, Image_S& out)
{
  if (image.IsEmpty() || width <= 0 || height <= 0)
    return false;
  // The result is built aside, so out is left untouched when stb is missing or fails.
  Image_S result;
  result.width = width;
  result.height = height;
  result.rgb.resize(static_cast<size_t>(width) * height * 3);
  const StbLib_S* stb = i_Stb();
  // Strides of 0 tell stb the rows are packed; 3 is the channel count.
  if (!stb || !stb->resizeUint8(image.rgb.data(), image.width, image.height, 0, result.rgb.data(), width,
                                height, 0, 3))
    return false;
  out = std::move(result);
  return true;
}

Image_S Rotate90(const Image_S& image, bool clockwise)
{
  Image_S out;
  out.width = image.height;
  out.height = image.width;
  out.rgb.resize(image.rgb.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Clockwise, source (x, y) lands at (H-1-y, x). On a 4x3 image the top-left pixel goes to
      // (2, 0), the top-right of the 3x4 result.
      const int nx = clockwise ? image.height - 1 - y : y;
      const int ny = clockwise ? x : image.width - 1 - x;
      std::memcpy(&out.rgb[(static_cast<size_t>(ny) * out.width + nx) * 3],
                  &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3], 3);
    }
  }
  return out;
}

bool EncodeJpeg(const Image_S& image, int quality, std::string& bytes)
{
  TjHandle tj(i_TjInit(&JpegLib_S::initCompress));
  if (!tj || image.IsEmpty())
    return false;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Quality is clamped to 1-100. TurboJPEG allocates buf itself, and it is freed below whether or
  // not compression succeeded.
  const int rc = i_Jpeg()->compress2(tj.get(), image.rgb.data(), image.width, 0, image.height, TJPF_RGB, &buf,
                                     &size, TJSAMP_420, std::clamp(quality, 1, 100), TJFLAG_ACCURATEDCT);
  // On failure bytes keeps whatever it held before.
  if (rc == 0)
    bytes.assign(reinterpret_cast<const char*>(buf), size);
  i_Jpeg()->free(buf);
  return rc == 0;
}

bool SaveTiff(const Image_S& image, const std::string& path)
{
  i_QuietTiff();
  if (image.IsEmpty())
    return false;
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif)
    return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.height));
  // No compression tag is set, so the file is written with libtiff's default of no compression.
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  bool ok = true;
  // Each row is copied into a scratch buffer because TIFFWriteScanline takes a non-const pointer
  // while image is const.
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * 3);
  for (int y = 0; ok && y < image.height; ++y) {
    std::memcpy(row.data(), &image.rgb[static_cast<size_t>(y) * image.width * 3], row.size());
    ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  TIFFClose(tif);
  // A failed write removes the partial file, so no truncated TIFF is left under path.
  if (!ok)
    std::remove(path.c_str());
  return ok;
}

namespace
{

// Maps an EXIF Orientation to the TurboJPEG operation that sets it upright; 1 and any unknown
// value give no operation, which still rewrites the file.
int i_TransformOp(int orientation)
{
  switch (orientation) {
  case 2: return TJXOP_HFLIP;
  case 3: return TJXOP_ROT180;
  case 4: return TJXOP_VFLIP;
  case 5: return TJXOP_TRANSPOSE;
  case 6: return TJXOP_ROT90;
  case 7: return TJXOP_TRANSVERSE;
  case 8: return TJXOP_ROT270;
  default: return TJXOP_NONE;
  }
}

// The horizontal flip and the clockwise quarter turns (applied after the flip) that set
// an image of this EXIF orientation upright.
struct i_Turn {
  bool flip;
  int quarters;
};

i_Turn i_TurnOf(int orientation)
{
  static const i_Turn kTurns[9] = {{false, 0}, {false, 0}, {true, 0}, {false, 2}, {true, 2},
                                   {true, 3},  {false, 1}, {true, 1}, {false, 3}};
  // Index 0 is a filler so the orientation can index the table directly; values outside 1-8 act as
  // 1.
  return orientation >= 1 && orientation <= 8 ? kTurns[orientation] : kTurns[1];
}

Image_S i_FlipHorizontal(const Image_S& image)
{
  // The copy gives out its size and buffer; every pixel is then overwritten by its mirror from the
  // same row.
  Image_S out = image;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x)
      std::memcpy(&out.rgb[(static_cast<size_t>(y) * image.width + (image.width - 1 - x)) * 3],
                  &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3], 3);
  }
  return out;
}

} // namespace

Image_S Orient(const Image_S& image, int orientation)
{
  const i_Turn turn = i_TurnOf(orientation);
  // The flip comes before the turns, as i_Turn defines.
  Image_S out = turn.flip ? i_FlipHorizontal(image) : image;
  for (int q = 0; q < turn.quarters; ++q)
    out = Rotate90(out, true);
  return out;
}

int TurnedOrientation(int orientation, bool clockwise)
{
  const i_Turn turn = i_TurnOf(orientation);
  // A counter-clockwise quarter is three clockwise ones, modulo 4. Example: orientation 6 turned
  // clockwise gives 2 quarters with no flip, which is orientation 3; orientation 1 turned
  // counter-clockwise gives 3 quarters, which is orientation 8.
  const int quarters = (turn.quarters + (clockwise ? 1 : 3)) % 4;
  // Turning never changes whether the image is mirrored, so the search keeps the flip and matches
  // the new quarter count.
  for (int o = 1; o <= 8; ++o) {
    const i_Turn t = i_TurnOf(o);
    if (t.flip == turn.flip && t.quarters == quarters)
      return o;
  }
  return 1;
}

bool TransformJpegLossless(const std::string& jpeg, int orientation, std::string& out)
{
  TjHandle tj(i_TjInit(&JpegLib_S::initTransform));
  if (!tj || DetectFormatOfBytes(jpeg) != Format::kJpeg)
    return false;
  // Only the main image is turned; what follows its end marker (a phone's own data, a
  // second image) is kept as it is.
  const size_t end = JpegImageEnd(jpeg);
  // Without a recognisable end marker the whole input is taken as the main image and nothing is
  // appended.
  const size_t imageSize = end == std::string::npos ? jpeg.size() : end;
  tjtransform xf{};
  xf.op = i_TransformOp(orientation);
  // TJXOPT_PERFECT makes the transform fail instead of dropping or misplacing partial edge blocks.
  xf.options = TJXOPT_PERFECT;
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Only the main image's bytes are given to TurboJPEG, which allocates buf for the result.
  const int rc = i_Jpeg()->transform(tj.get(), reinterpret_cast<const unsigned char*>(jpeg.data()),
                                     static_cast<unsigned long>(imageSize), 1, &buf, &size, &xf, 0);
  // A warning (say, extraneous bytes before a marker) leaves a whole result; an error,
  // and a turn that is not exact, leave none.
  bool ok = buf && size > 0 && (rc == 0 || i_Jpeg()->getErrorCode(tj.get()) == TJERR_WARNING);
  std::string turned;
  if (ok) {
    turned.assign(reinterpret_cast<const char*>(buf), size);
    // Every byte after the main image's end marker follows the turned image unchanged.
    turned.append(jpeg, imageSize, std::string::npos);
    // The turned image's length can differ from the original's, so the MPF offsets that point past
    // it are moved by the same amount; a damaged index fails the whole turn.
    ok = KeepMpfIndexAfterRewrite(jpeg, turned);
  }
  i_Jpeg()->free(buf);
  if (ok)
    out = std::move(turned);
  return ok;
}

bool RotateJpegLossless(const std::string& jpeg, bool clockwise, std::string& out)
{
  // 6 and 8 are the EXIF orientations that TransformJpegLossless turns by one quarter clockwise
  // and counter-clockwise.
  return TransformJpegLossless(jpeg, clockwise ? 6 : 8, out);
}

} // namespace ZvImage
