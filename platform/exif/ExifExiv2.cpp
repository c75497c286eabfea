// ExifExiv2.cpp: the EXIF module (ExifModule.h), ExifData.h's calls over exiv2.  exiv2 is
// told to keep quiet; every call catches its exceptions and reports false.
#include "platform/ExifModule.h"

#include <exiv2/exiv2.hpp>
#include <sys/stat.h>

namespace ZvExif
{
namespace
{

void i_Quiet()
{
  static const bool s_done = [] {
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
    // Reading XMP starts exiv2's XMP toolkit, which is not safe to start from two
    // threads at once (the thumbnail lists read photos on worker threads).
    Exiv2::XmpParser::initialize();
    return true;
  }();
  (void)s_done;
}

// exiv2 opens files with a plain open: a FIFO named like a photo would block it.
bool i_IsRegular(const std::string& path)
{
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void i_Collect(Exiv2::Image& image, Info_S& out)
{
  image.readMetadata();
  out.width = image.pixelWidth();
  out.height = image.pixelHeight();
  const Exiv2::ExifData& data = image.exifData();
  for (const Exiv2::Exifdatum& d : data) {
    Entry_S e;
    e.group = d.groupName();
    e.tag = d.tag();
    e.type = static_cast<int>(d.typeId());
    if (e.type == kAscii) {
      e.text = d.toString();
      const size_t nul = e.text.find('\0');
      if (nul != std::string::npos)
        e.text.resize(nul);
    } else {
      const long n = d.count();
      for (long i = 0; i < n && i < 64; ++i) {
        const Exiv2::Rational r = d.toRational(i);
        if (e.type == kRational || e.type == kSRational)
          e.values.emplace_back(e.type == kRational ? static_cast<int64_t>(static_cast<uint32_t>(r.first)) : r.first,
                                e.type == kRational ? static_cast<int64_t>(static_cast<uint32_t>(r.second)) : r.second);
        else
          e.values.emplace_back(d.toLong(i), 1);
      }
    }
    out.entries.push_back(std::move(e));
  }
}

// Opens the image through open() and collects its entries; exceptions become false.
template <class Open>
bool i_ReadWith(Open open, Info_S& out)
{
  i_Quiet();
  out = Info_S();
  try {
    auto image = open();
    if (!image.get())
      return false;
    i_Collect(*image, out);
    return true;
  } catch (...) {
    out = Info_S();
    return false;
  }
}

bool i_Read(const std::string& path, Info_S& out)
{
  out = Info_S();
  return i_IsRegular(path) && i_ReadWith([&] { return Exiv2::ImageFactory::open(path); }, out);
}

bool i_ReadBytes(const uint8_t* data, size_t size, Info_S& out)
{
  return i_ReadWith([&] { return Exiv2::ImageFactory::open(data, static_cast<long>(size)); }, out);
}

bool i_ReadThumbnail(const std::string& path, std::string& jpeg, int& imageWidth, int& imageHeight)
{
  i_Quiet();
  jpeg.clear();
  if (!i_IsRegular(path))
    return false;
  try {
    auto image = Exiv2::ImageFactory::open(path);
    if (!image.get())
      return false;
    image->readMetadata();
    const Exiv2::ExifThumbC thumb(image->exifData());
    if (thumb.mimeType() != std::string("image/jpeg"))
      return false;
    const Exiv2::DataBuf buf = thumb.copy();
    if (buf.size_ <= 0)
      return false;
    jpeg.assign(reinterpret_cast<const char*>(buf.pData_), static_cast<size_t>(buf.size_));
    imageWidth = image->pixelWidth();
    imageHeight = image->pixelHeight();
    return true;
  } catch (...) {
    jpeg.clear();
    return false;
  }
}

bool i_ReadAllText(const std::string& path, std::map<std::string, std::string>& out)
{
  i_Quiet();
  out.clear();
  if (!i_IsRegular(path))
    return false;
  try {
    auto image = Exiv2::ImageFactory::open(path);
    if (!image.get())
      return false;
    image->readMetadata();
    for (const Exiv2::Exifdatum& d : image->exifData())
      out[d.key()] = d.toString();
    return true;
  } catch (...) {
    out.clear();
    return false;
  }
}

bool i_Write(const std::string& path, const std::vector<Edit_S>& edits)
{
  i_Quiet();
  if (!i_IsRegular(path))
    return false;
  try {
    auto image = Exiv2::ImageFactory::open(path);
    if (!image.get())
      return false;
    image->readMetadata();
    Exiv2::ExifData& data = image->exifData();
    for (const Edit_S& e : edits) {
      const Exiv2::ExifKey key(e.key);
      Exiv2::ExifData::iterator it = data.findKey(key);
      while (it != data.end()) {
        data.erase(it);
        it = data.findKey(key);
      }
      if (e.remove)
        continue;
      auto value = Exiv2::Value::create(static_cast<Exiv2::TypeId>(e.type));
      if (value->read(e.text) != 0)
        return false;
      data.add(key, value.get());
    }
    image->writeMetadata();
    return true;
  } catch (...) {
    return false;
  }
}

bool i_CopyAll(const std::string& source, const std::string& target)
{
  i_Quiet();
  if (!i_IsRegular(source) || !i_IsRegular(target))
    return false;
  try {
    auto from = Exiv2::ImageFactory::open(source);
    auto to = Exiv2::ImageFactory::open(target);
    if (!from.get() || !to.get())
      return false;
    from->readMetadata();
    to->readMetadata();
    to->setExifData(from->exifData());
    to->writeMetadata();
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace
} // namespace ZvExif

extern "C" __attribute__((visibility("default"))) const ZvExif::ExifModule_S* zv_exif_module()
{
  static const ZvExif::ExifModule_S s_module{ZvExif::i_Read,          ZvExif::i_ReadBytes,
                                             ZvExif::i_ReadThumbnail, ZvExif::i_ReadAllText,
                                             ZvExif::i_Write,         ZvExif::i_CopyAll};
  return &s_module;
}
