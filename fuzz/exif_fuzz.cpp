// exif_fuzz.cpp: libFuzzer target for the EXIF reading of outside files: the bytes are
// read as an image by exiv2 (every exception must stay inside the layer) and as an
// exiftool dump, line by line, the way a photo's facts are taken, and walked as a JPEG
// (scan start, image end, MPF index). Invariants: reading never throws or crashes,
// entries found by tag have the type asked for, a dump line matched by a key gives a
// value without the blanks after the colon, the image ends within the bytes (and after
// its first scan), and an MPF index kept across an unchanged image stays as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/photos/CPhoto.h"
#include "platform/ExifData.h"
#include "platform/JpegLayout.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  ZvExif::Info_S info;
  if (ZvExif::ReadBytes(data, size, info)) {
    for (uint16_t tag : {uint16_t{274}, uint16_t{33434}, uint16_t{36867}}) {
      for (int type : {ZvExif::kAscii, ZvExif::kShort, ZvExif::kRational}) {
        const ZvExif::Entry_S* e = info.FindMain(tag, type);
        Check(!e || (e->tag == tag && e->type == type));
      }
    }
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const size_t scan = ZvImage::JpegScanStart(text), end = ZvImage::JpegImageEnd(text);
  Check(scan == std::string_view::npos || scan < size);
  Check(end == std::string_view::npos || (end <= size && (scan == std::string_view::npos || end > scan)));
  std::string same(text);
  Check(!ZvImage::KeepMpfIndexAfterRewrite(text, same) || same == text);
  ExifDump_C dump;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    dump.TakeLine(line);
    const std::string value = GetExifDumpValue("Make", line);
    Check(value.empty() || (value[0] != ' ' && value[0] != '\t'));
    if (end == std::string_view::npos)
      break;
    start = end + 1;
  }
  return 0;
}
