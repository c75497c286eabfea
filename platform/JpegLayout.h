// JpegLayout.h: where things sit in a JPEG file without decoding it: its segments, the
// start of its scan data, the end of its main image (phones keep data of their own after
// it: time stamps, depth maps, second images), and the MPF index that points into that
// trailing data, kept pointing at it when the main image is rewritten.
// Platform layer (std only); used by the lossless turns (ImageLayer) and the photo layer's
// side-file checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZvImage
{

// The offset of the first start-of-scan marker (FF DA), reached by walking the segments
// from the start-of-image marker; npos when the bytes are no JPEG or hold none.
size_t JpegScanStart(std::string_view jpeg);

// The offset just past the main image's end-of-image marker (FF D9), reached by walking
// its segments and its entropy-coded data: an end marker inside a segment (an embedded
// thumbnail) or after the image (a second image appended) is never taken for it. Every
// byte from there on is trailing data. npos when the bytes are no JPEG or the image ends
// without the marker.
size_t JpegImageEnd(std::string_view jpeg);

// After the main image of before was rewritten into after (same segments, other scan
// data, before's trailing data appended unchanged): the MPF index of after (its APP2
// "MPF" segment) is set to point at the same trailing images again, and the first image's
// length in it to the new main image's. False, with after unchanged, when either file's
// index can not be read or a new value would not fit; true also when there is no index.
bool KeepMpfIndexAfterRewrite(std::string_view before, std::string& after);

} // namespace ZvImage
