// JpegLayout.cpp: the segment walk, the end of the main image and the MPF index of a
// JPEG (JpegLayout.h). Platform layer.
#include "platform/JpegLayout.h"

#include <cstring>
#include <functional>

namespace ZvImage
{

namespace
{

constexpr uint8_t kSos = 0xDA;
constexpr uint8_t kEoi = 0xD9;
constexpr uint8_t kApp2 = 0xE2;

uint8_t i_Byte(std::string_view b, size_t i)
{
  return static_cast<uint8_t>(b[i]);
}

size_t i_Be16(std::string_view b, size_t i)
{
  return (size_t{i_Byte(b, i)} << 8) | i_Byte(b, i + 1);
}

// Past the entropy-coded data that starts at i: the offset of the next marker (stuffed
// zeros, restart markers and fill bytes belong to the data), or the end of the bytes.
size_t i_SkipEntropyData(std::string_view b, size_t i)
{
  while (i + 1 < b.size()) {
    const void* ff = std::memchr(b.data() + i, 0xFF, b.size() - i - 1);
    if (!ff)
      return b.size();
    i = static_cast<size_t>(static_cast<const char*>(ff) - b.data());
    const uint8_t next = i_Byte(b, i + 1);
    if (next == 0x00 || (next >= 0xD0 && next <= 0xD7))
      i += 2;
    else if (next == 0xFF)
      ++i;
    else
      return i;
  }
  return b.size();
}

// One segment with a length: its marker, where the marker sits and its payload.
struct Segment_S {
  uint8_t marker;
  size_t pos;
  std::string_view payload;
};

// Walks the main image from its start-of-image marker, calling visit for every segment
// with a length (false from visit ends the walk there: npos); the offset past the
// end-of-image marker, or npos.  Bytes between segments that are no marker are passed
// over, as the JPEG library does (with a warning).
size_t i_Walk(std::string_view b, const std::function<bool(const Segment_S&)>& visit)
{
  if (b.size() < 4 || i_Byte(b, 0) != 0xFF || i_Byte(b, 1) != 0xD8)
    return std::string_view::npos;
  size_t i = 2;
  while (i + 1 < b.size()) {
    if (i_Byte(b, i) != 0xFF) {
      ++i;
      continue;
    }
    const uint8_t marker = i_Byte(b, i + 1);
    if (marker == 0xFF || marker == 0x00) {
      ++i;
      continue;
    }
    if (marker == kEoi)
      return i + 2;
    if (marker == 0xD8)
      return std::string_view::npos;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    if (i + 4 > b.size())
      return std::string_view::npos;
    const size_t length = i_Be16(b, i + 2);
    if (length < 2 || length > b.size() - i - 2)
      return std::string_view::npos;
    if (!visit({marker, i, b.substr(i + 4, length - 2)}))
      return std::string_view::npos;
    i += 2 + length;
    if (marker == kSos)
      i = i_SkipEntropyData(b, i);
  }
  return std::string_view::npos;
}

// The MPF index of a JPEG: where its TIFF-style header starts in the file, the byte order
// and where the MP entries (16 bytes each) lie.
struct MpfIndex_S {
  bool found = false;
  size_t base = 0;
  bool bigEndian = false;
  size_t entries = 0;
  size_t count = 0;
  std::string_view segment;
};

uint32_t i_Get(std::string_view b, size_t i, bool big, int bytes)
{
  uint32_t v = 0;
  for (int k = 0; k < bytes; ++k) {
    const int shift = big ? 8 * (bytes - 1 - k) : 8 * k;
    v |= uint32_t{i_Byte(b, i + static_cast<size_t>(k))} << shift;
  }
  return v;
}

void i_Put32(std::string& b, size_t i, bool big, uint32_t v)
{
  for (int k = 0; k < 4; ++k) {
    const int shift = big ? 8 * (3 - k) : 8 * k;
    b[i + static_cast<size_t>(k)] = static_cast<char>((v >> shift) & 0xFF);
  }
}

// Reads the MP entry tag (0xB002) of an MPF segment's payload; false when it is damaged.
bool i_ReadMpfPayload(std::string_view p, size_t payloadPos, MpfIndex_S& out)
{
  constexpr size_t kHeader = 4; // "MPF\0"
  if (p.size() < kHeader + 8 || (p.substr(kHeader, 2) != "II" && p.substr(kHeader, 2) != "MM"))
    return false;
  const std::string_view tiff = p.substr(kHeader);
  const bool big = tiff[0] == 'M';
  const size_t ifd = i_Get(tiff, 4, big, 4);
  if (i_Get(tiff, 2, big, 2) != 42 || ifd > tiff.size() - 2)
    return false;
  const size_t n = i_Get(tiff, ifd, big, 2);
  if (n > (tiff.size() - ifd - 2) / 12)
    return false;
  for (size_t k = 0; k < n; ++k) {
    const size_t e = ifd + 2 + 12 * k;
    if (i_Get(tiff, e, big, 2) != 0xB002)
      continue;
    const size_t bytes = i_Get(tiff, e + 4, big, 4);
    const size_t at = bytes <= 4 ? e + 8 : i_Get(tiff, e + 8, big, 4);
    if (i_Get(tiff, e + 2, big, 2) != 7 || bytes % 16 != 0 || at > tiff.size() || bytes > tiff.size() - at)
      return false;
    out = {true, payloadPos + kHeader, big, payloadPos + kHeader + at, bytes / 16, p};
    return true;
  }
  return true; // an MPF segment without image entries points nowhere
}

// The MPF index of the main image; false when one is there but damaged.
bool i_FindMpf(std::string_view b, MpfIndex_S& out)
{
  out = MpfIndex_S();
  bool ok = true;
  i_Walk(b, [&](const Segment_S& s) {
    if (s.marker == kSos)
      return false;
    if (s.marker != kApp2 || !s.payload.starts_with(std::string_view("MPF\0", 4)) || out.found)
      return true;
    ok = i_ReadMpfPayload(s.payload, s.pos + 4, out);
    return ok;
  });
  return ok;
}

} // namespace

size_t JpegScanStart(std::string_view jpeg)
{
  size_t start = std::string_view::npos;
  i_Walk(jpeg, [&](const Segment_S& s) {
    if (s.marker == kSos)
      start = s.pos;
    return s.marker != kSos;
  });
  return start;
}

size_t JpegImageEnd(std::string_view jpeg)
{
  return i_Walk(jpeg, [](const Segment_S&) { return true; });
}

bool KeepMpfIndexAfterRewrite(std::string_view before, std::string& after)
{
  MpfIndex_S old, now;
  if (!i_FindMpf(before, old) || !i_FindMpf(after, now))
    return false;
  if (!old.found && !now.found)
    return true;
  const size_t oldEnd = JpegImageEnd(before), newEnd = JpegImageEnd(after);
  // The rewrite copies the segment: the same index, in the same byte order.
  if (!old.found || !now.found || old.segment != now.segment || oldEnd == std::string_view::npos ||
      newEnd == std::string_view::npos)
    return false;
  std::string result = after;
  for (size_t k = 0; k < now.count; ++k) {
    const size_t e = now.entries + 16 * k;
    const uint64_t size = i_Get(before, old.entries + 16 * k + 4, old.bigEndian, 4);
    const uint64_t offset = i_Get(before, old.entries + 16 * k + 8, old.bigEndian, 4);
    uint64_t newSize = size, newOffset = offset;
    if (offset == 0 && size == oldEnd) {
      newSize = newEnd; // the main image itself
    } else if (offset != 0 && old.base + offset >= oldEnd) {
      newOffset = old.base + offset - oldEnd + newEnd - now.base;
    }
    if (newSize > UINT32_MAX || newOffset > UINT32_MAX)
      return false;
    i_Put32(result, e + 4, now.bigEndian, static_cast<uint32_t>(newSize));
    i_Put32(result, e + 8, now.bigEndian, static_cast<uint32_t>(newOffset));
  }
  after = std::move(result);
  return true;
}

} // namespace ZvImage
