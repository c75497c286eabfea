// ExifExiv2.cpp: the EXIF module (ExifModule.h), ExifData.h's calls over exiv2.  exiv2 is
// told to keep quiet; every call catches its exceptions and reports false.
#include "platform/ExifModule.h"

#include <exiv2/exiv2.hpp>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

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

// Opens the image through open(), reads its metadata and hands it to use; an image exiv2
// cannot open, and any exception, become false.
template <class Open, class Use>
bool i_WithOpened(Open open, Use use)
{
  i_Quiet();
  try {
    auto image = open();
    if (!image.get())
      return false;
    image->readMetadata();
    return use(*image);
  } catch (...) {
    return false;
  }
}

// The same for a file, which must be a regular one.
template <class Use>
bool i_WithFile(const std::string& path, Use use)
{
  return i_IsRegular(path) && i_WithOpened([&] { return Exiv2::ImageFactory::open(path); }, use);
}

// Collects the entries of the image open() opens; out is empty when that fails.
template <class Open>
bool i_ReadWith(Open open, Info_S& out)
{
  out = Info_S();
  const auto collect = [&](Exiv2::Image& image) {
    i_Collect(image, out);
    return true;
  };
  if (i_WithOpened(open, collect))
    return true;
  out = Info_S();
  return false;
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
  jpeg.clear();
  const bool ok = i_WithFile(path, [&](Exiv2::Image& image) {
    const Exiv2::ExifThumbC thumb(image.exifData());
    if (thumb.mimeType() != std::string("image/jpeg"))
      return false;
    const Exiv2::DataBuf buf = thumb.copy();
    if (buf.size_ <= 0)
      return false;
    jpeg.assign(reinterpret_cast<const char*>(buf.pData_), static_cast<size_t>(buf.size_));
    imageWidth = image.pixelWidth();
    imageHeight = image.pixelHeight();
    return true;
  });
  if (!ok)
    jpeg.clear();
  return ok;
}

bool i_ReadAllText(const std::string& path, std::map<std::string, std::string>& out)
{
  out.clear();
  const bool ok = i_WithFile(path, [&](Exiv2::Image& image) {
    for (const Exiv2::Exifdatum& d : image.exifData())
      out[d.key()] = d.toString();
    return true;
  });
  if (!ok)
    out.clear();
  return ok;
}

// Sets or removes each edit's key in data; false when a value's text does not read as its type.
bool i_ApplyEdits(Exiv2::ExifData& data, const std::vector<Edit_S>& edits)
{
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
  return true;
}

// The file's bytes; false when it cannot be read whole.
bool i_ReadWhole(const std::string& path, std::string& bytes)
{
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  if (size < 0)
    return false;
  bytes.resize(static_cast<size_t>(size));
  in.seekg(0);
  return static_cast<bool>(in.read(bytes.data(), size));
}

// Puts bytes in place of the file's content; false (errno telling why) when the write
// fails, the file then cut short.
bool i_Overwrite(const std::string& path, const std::string& bytes)
{
  const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0)
    return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0) {
      const int err = n < 0 ? errno : EIO;
      close(fd);
      errno = err;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return close(fd) == 0;
}

// Changes the EXIF data of the file at path (change: false leaves it alone) and writes
// the file back.  exiv2 writes a file back by cutting it short and writing it anew, and
// does not report when that write fails: on a full disk the file stays cut short and the
// call returns as if all were written.  So exiv2 writes the new file into memory here,
// and the bytes go to the file by a write whose failure is told (errno set).
template <class Change>
bool i_Rewrite(const std::string& path, Change change)
{
  std::string old;
  if (!i_IsRegular(path) || !i_ReadWhole(path, old))
    return false;
  std::string bytes;
  const auto fromMemory = [&] {
    return Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte*>(old.data()), static_cast<long>(old.size()));
  };
  const bool changed = i_WithOpened(fromMemory, [&](Exiv2::Image& image) {
    if (!change(image))
      return false;
    image.writeMetadata();
    Exiv2::BasicIo& io = image.io();
    if (io.open() != 0)
      return false;
    const Exiv2::DataBuf buf = io.read(static_cast<long>(io.size()));
    io.close();
    bytes.assign(reinterpret_cast<const char*>(buf.pData_), static_cast<size_t>(buf.size_));
    return !bytes.empty();
  });
  return changed && i_Overwrite(path, bytes);
}

bool i_Write(const std::string& path, const std::vector<Edit_S>& edits)
{
  return i_Rewrite(path, [&](Exiv2::Image& image) { return i_ApplyEdits(image.exifData(), edits); });
}

bool i_CopyAll(const std::string& source, const std::string& target)
{
  return i_WithFile(source, [&](Exiv2::Image& from) {
    return i_Rewrite(target, [&](Exiv2::Image& to) {
      to.setExifData(from.exifData());
      return true;
    });
  });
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
