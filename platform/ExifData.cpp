// ExifData.cpp: ExifData.h's calls through the EXIF module (ExifModule.h), opened with the
// first of them; the entry lookups, which need no exiv2, are here.  Platform layer.
#include "platform/ExifData.h"

#include <dlfcn.h>

#include <cstdio>

#include "platform/ExifModule.h"
#include "platform/ZvModules.h"

namespace ZvExif
{
namespace
{

constexpr const char* kModuleName = "libzvexif.so";

const ExifModule_S* i_Open()
{
#ifdef ZV_EXIF_MODULE
  const char* built = ZV_EXIF_MODULE;
#else
  const char* built = nullptr;
#endif
  const std::filesystem::path path = ZvModules::Find(kModuleName, built);
  // Never closed: exiv2 keeps state (its XMP toolkit) until the program ends.
  void* lib = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto entry = lib ? reinterpret_cast<ZvExifModuleEntry_T>(dlsym(lib, ZV_EXIF_MODULE_ENTRY)) : nullptr;
  if (!entry) {
    // A broken installation: every photo would read as having no EXIF data.
    std::fprintf(stderr, "zelvoran: the EXIF module %s could not be loaded: %s\n", kModuleName,
                 lib ? "no entry" : (path.empty() ? "not found" : dlerror()));
    return nullptr;
  }
  return entry();
}

// The module, opened once; null when it cannot be (each call then fails).
const ExifModule_S* i_Module()
{
  static const ExifModule_S* const module = i_Open();
  return module;
}

const Entry_S* i_Find(const Info_S& info, bool gps, uint16_t tag, int type)
{
  for (const Entry_S& e : info.entries) {
    const bool isGps = e.group == "GPSInfo";
    const bool isMain = e.group == "Image" || e.group == "Photo";
    if (e.tag == tag && e.type == type && (gps ? isGps : isMain))
      return &e;
  }
  return nullptr;
}

} // namespace

const Entry_S* Info_S::FindMain(uint16_t tag, int type) const
{
  return i_Find(*this, false, tag, type);
}

const Entry_S* Info_S::FindGps(uint16_t tag, int type) const
{
  return i_Find(*this, true, tag, type);
}

bool Read(const std::string& path, Info_S& out)
{
  out = Info_S();
  const ExifModule_S* module = i_Module();
  return module && module->read(path, out);
}

bool ReadBytes(const uint8_t* data, size_t size, Info_S& out)
{
  out = Info_S();
  const ExifModule_S* module = i_Module();
  return module && module->readBytes(data, size, out);
}

bool ReadThumbnail(const std::string& path, std::string& jpeg, int& imageWidth, int& imageHeight)
{
  jpeg.clear();
  const ExifModule_S* module = i_Module();
  return module && module->readThumbnail(path, jpeg, imageWidth, imageHeight);
}

bool ReadAllText(const std::string& path, std::map<std::string, std::string>& out)
{
  out.clear();
  const ExifModule_S* module = i_Module();
  return module && module->readAllText(path, out);
}

bool Write(const std::string& path, const std::vector<Edit_S>& edits)
{
  const ExifModule_S* module = i_Module();
  return module && module->write(path, edits);
}

bool CopyAll(const std::string& source, const std::string& target)
{
  const ExifModule_S* module = i_Module();
  return module && module->copyAll(source, target);
}

} // namespace ZvExif
