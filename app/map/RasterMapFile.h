// RasterMapFile.h: readers of the two calibration formats of installed raster maps,
// the program's own "*.gmi" files and OziExplorer "*.map" files, from their bytes.
// Headless map layer; CRMapView reads every file of the RasterMap folder with them and
// the fuzz target drives them directly.  Nothing here opens the image or touches the
// disk.  Input is untrusted: lines are cut at 4,095 bytes, at most 256 points are read,
// and numbers saturate instead of overflowing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/map/CalibPointList_C.h"

// At most this many reference points are read from one file.
inline constexpr int kMaxMapFilePoints = 256;
// Calibration files are a few kilobytes; bigger ones are refused unread.
inline constexpr size_t kMaxMapFileBytes = 4u << 20;

// Reads 8-bit text line by line, as the program always has: at most 4,095 bytes per
// read (the rest of a longer line comes as the next line), each line kept up to its
// first byte that is not printable ASCII (0x20-0x7E), so the line end, a tab or any
// non-ASCII byte ends it.  After the end of the text every line is empty.
class MapFileLineReader_C
{
public:
  explicit MapFileLineReader_C(std::string_view bytes) : m_bytes(bytes) {}
  std::string ReadLine();

private:
  std::string_view m_bytes;
  size_t m_pos = 0;
};

// The fields of a line between separators; leading separators and runs of them count
// as one, so there are no empty fields.  A field keeps its blanks.
std::vector<std::string> SplitMapFields(std::string_view line, char separator);

// An integer like the C runtime's wtoi: leading blanks skipped, optional sign, digits up
// to the first other character; 0 without digits; saturates at the int range.
int MapFieldInt(std::string_view field);
// A real like wtof: leading blanks skipped, then sign, digits, point, digits and an
// exponent as far as they go; 0 without digits; +-infinity beyond the double range.
// Never depends on the process locale.
double MapFieldReal(std::string_view field);

// What a calibration file says about its map.
struct MapFileCalib_S {
  std::string image; // .gmi: file name relative to the folder; .map: path as written
  int width = 0;     // .gmi: the image size the file declares; .map: 0
  int height = 0;
  std::vector<CalibPoint_S> points; // in file order
};

// Each returns true with the calibration filled, or false with a short reason (for the
// debug log) when the file is to be skipped.
bool ParseGmiFile(std::string_view bytes, MapFileCalib_S* out, std::string* reason);
bool ParseOziMapFile(std::string_view bytes, MapFileCalib_S* out, std::string* reason);
