// ExifModule.h: the calls of the EXIF module (libzvexif.so, platform/exif/), the one
// piece of the program that links exiv2.  ExifData.cpp opens the module with the first
// EXIF read or write, so start-up loads no exiv2.  Platform layer.
#pragma once

#include "platform/ExifData.h"

namespace ZvExif
{

// What the module hands out: the calls of ExifData.h that need exiv2.
struct ExifModule_S {
  bool (*read)(const std::string& path, Info_S& out);
  bool (*readBytes)(const uint8_t* data, size_t size, Info_S& out);
  bool (*readThumbnail)(const std::string& path, std::string& jpeg, int& imageWidth, int& imageHeight);
  bool (*readAllText)(const std::string& path, std::map<std::string, std::string>& out);
  bool (*write)(const std::string& path, const std::vector<Edit_S>& edits);
  bool (*copyAll)(const std::string& source, const std::string& target);
};

} // namespace ZvExif

// The module's one exported call (extern "C", looked up by this name).
#define ZV_EXIF_MODULE_ENTRY "zv_exif_module"
using ZvExifModuleEntry_T = const ZvExif::ExifModule_S* (*)();
