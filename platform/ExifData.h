// ExifData.h: EXIF data of image files through exiv2: the entries of the main, EXIF and
// GPS directories with their types and values, every entry as text for comparisons, and
// edits (set or remove entries) written into a file.  exiv2's exceptions never leave
// this layer: a failure is a false result.
// Platform layer over libexiv2; used by the photo layer (reading facts, the second way
// of writing tags, verifying side files) and its fuzz target.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZvExif
{

// TIFF value types.
enum : int { kByte = 1, kAscii = 2, kShort = 3, kLong = 4, kRational = 5, kSRational = 10 };

// One entry: the directory ("Image", "Photo", "GPSInfo"...), the tag number, the TIFF
// type, the text of an ASCII entry, the numbers of the others (numerator, denominator;
// integers over 1).
struct Entry_S {
  std::string group;
  uint16_t tag = 0;
  int type = 0;
  std::string text;
  std::vector<std::pair<int64_t, int64_t>> values;
};

struct Info_S {
  int width = 0;  // the image's pixel size as exiv2 reports it
  int height = 0;
  std::vector<Entry_S> entries;
  // The entry of a main-image (Image or Photo directory) or GPS tag with that type, or null.
  const Entry_S* FindMain(uint16_t tag, int type) const;
  const Entry_S* FindGps(uint16_t tag, int type) const;
};

// Reads the entries of a file; false when exiv2 can not open or read it.
bool Read(const std::string& path, Info_S& out);
// The same from bytes in memory (the fuzz target).
bool ReadBytes(const uint8_t* data, size_t size, Info_S& out);

// The EXIF thumbnail of a file when it is a JPEG (its bytes), with the main image's pixel
// size as exiv2 reports it; false when there is none or the file cannot be read.
bool ReadThumbnail(const std::string& path, std::string& jpeg, int& imageWidth, int& imageHeight);

// Every EXIF entry as key ("Exif.GPSInfo.GPSLatitude") to its value text.
bool ReadAllText(const std::string& path, std::map<std::string, std::string>& out);

// One change: set key to a value of the TIFF type read from text ("48/1 51/1 29/1",
// "0 0 2 2", "N"), or remove the key.
struct Edit_S {
  std::string key;
  int type = 0;
  std::string text;
  bool remove = false;
};
// Applies the edits to the file's EXIF data and writes it back into that file.  The file
// is written over in place: when that write fails it is cut short, and the call is false
// with errno telling why (ENOSPC for a full disk).
bool Write(const std::string& path, const std::vector<Edit_S>& edits);
// Puts the EXIF data of source into target (replacing target's), leaving the pixels;
// target is written over as by Write.
bool CopyAll(const std::string& source, const std::string& target);

} // namespace ZvExif
