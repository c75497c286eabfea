// PhotoWrite.cpp: every change of a photo file and the images derived from it: shifted
// capture times and GPS tags (exiftool first, exiv2 second, each on a verified side
// file), exact lossless turns through the same side file and check (a turn that can not
// be exact is only shown: the Orientation tag says it), resized copies and thumbnails
// (CPhoto.h).  A photo is never decoded and encoded again.  A side file the disk has no
// room for notes the photo's path (NoteIfDiskFull, app/shell/PrjErrors.h) for the message.
// Headless photo layer.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <unistd.h>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoSideFile.h"
#include "app/photos/PhotoTime.h"
#include "app/shell/PrjErrors.h"
#include "platform/ExifData.h"
#include "platform/ExiftoolRunner.h"
#include "platform/FileOps.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"

namespace
{

// What one tag write changes, for both ways, and how its result is checked.  prepare,
// when given, first changes the side file's copy of the photo (a lossless turn); false
// from it ends the write with nothing changed.
struct i_TagWrite {
  std::vector<std::string> exiftoolArgs;
  std::vector<ZvExif::Edit_S> edits;
  std::vector<std::string> writtenPrefixes;
  // Reads the written values back: the side file and every entry of it as text.
  std::function<bool(const std::string& side, const std::map<std::string, std::string>& after)> check;
  std::function<bool(const std::string& side)> prepare;
};

// exiftool reads an argument starting with '-' as an option.
std::string i_FileArg(const std::string& path)
{
  return !path.empty() && path[0] == '-' ? "./" + path : path;
}

bool i_RunExiftool(const std::vector<std::string>& args, ZvExiftool::Session_C* session)
{
  if (session && session->Execute(args).ran)
    return true;
  return ZvExiftool::RunOnce(args).ran;
}

// exiftool on the side file: the backup it leaves tells that it wrote.
bool i_ExiftoolWay(const i_TagWrite& w, const std::string& side, ZvExiftool::Session_C* session)
{
  std::vector<std::string> args = w.exiftoolArgs;
  args.push_back(i_FileArg(side));
  const bool ran = i_RunExiftool(args, session);
  const std::string backup = side + "_original";
  const bool wrote = access(backup.c_str(), F_OK) == 0;
  unlink(backup.c_str());
  return ran && wrote;
}

// The side file after the write: the tags meant and no other changed, and a JPEG's scan
// data as it was before the tags were written (the photo's, or its lossless turn).
bool i_Verify(const std::string& side, const std::map<std::string, std::string>& before,
              const std::optional<std::string>& scan, const i_TagWrite& w)
{
  std::map<std::string, std::string> after;
  if (!ZvExif::ReadAllText(side, after) || !ExifUnchangedExcept(before, after, w.writtenPrefixes) || !w.check(side, after))
    return false;
  return !scan || JpegScanData(side) == *scan;
}

// The scan data a JPEG must keep (none to keep for other formats); false for a JPEG
// without any.
bool i_ScanToKeep(const std::string& path, std::optional<std::string>& scan)
{
  scan.reset();
  if (ZvImage::DetectFormat(path) != ZvImage::Format::kJpeg)
    return true;
  scan = JpegScanData(path);
  return !scan->empty();
}

enum class i_Outcome { kWritten, kFailed, kPhotoChanged, kNotPrepared };

// One attempt: both ways on side files of the photo as it is now.
i_Outcome i_TryWrite(const std::string& photo, const i_TagWrite& w, ZvExiftool::Session_C* session)
{
  for (int way = 0; way < 2; ++way) {
    PhotoSideFile_C side;
    if (!side.Create(photo)) {
      NoteIfDiskFull(side.GetError(), zqStrW_C::FromUtf8(photo));
      return i_Outcome::kFailed;
    }
    // The tags of the copy: the photo as it was when copied.
    std::map<std::string, std::string> before;
    if (!ZvExif::ReadAllText(side.GetPath(), before))
      return i_Outcome::kFailed;
    if (w.prepare && !w.prepare(side.GetPath()))
      return i_Outcome::kNotPrepared;
    std::optional<std::string> scan;
    if (!i_ScanToKeep(side.GetPath(), scan))
      return i_Outcome::kFailed;
    // A turn of a photo without orientation or size tags has no tag to write.
    const bool wrote = w.edits.empty() ||
                       (way == 0 ? i_ExiftoolWay(w, side.GetPath(), session) : ZvExif::Write(side.GetPath(), w.edits));
    if (wrote && i_Verify(side.GetPath(), before, scan, w) && side.Commit())
      return i_Outcome::kWritten;
    NoteIfDiskFull(side.GetError(), zqStrW_C::FromUtf8(photo));
    if (side.PhotoChanged())
      return i_Outcome::kPhotoChanged;
  }
  return i_Outcome::kFailed;
}

// A photo that another program changed while it was written is written again from its
// new state (what that program wrote stays); one that keeps changing is left alone.
i_Outcome i_WriteTagsOutcome(const std::string& photo, const i_TagWrite& w, ZvExiftool::Session_C* session)
{
  constexpr int kAttempts = 3;
  i_Outcome outcome = i_Outcome::kFailed;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    outcome = i_TryWrite(photo, w, session);
    if (outcome != i_Outcome::kPhotoChanged)
      break;
  }
  return outcome;
}

bool i_WriteTags(const std::string& photo, const i_TagWrite& w, ZvExiftool::Session_C* session)
{
  return i_WriteTagsOutcome(photo, w, session) == i_Outcome::kWritten;
}

std::string i_Fixed(double v, int decimals)
{
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// degrees/1 minutes/1 hundredths-of-seconds/100, rounded once with carry.
std::string i_DmsRational(double value)
{
  const int64_t total = std::llround(std::fabs(value) * 360000.0);
  return std::to_string(total / 360000) + "/1 " + std::to_string(total % 360000 / 6000) + "/1 " +
         std::to_string(total % 6000) + "/100";
}

// The text of an entry, "" when missing.
std::string i_Text(const std::map<std::string, std::string>& tags, const char* key)
{
  const auto it = tags.find(key);
  return it == tags.end() ? std::string() : it->second;
}

// Degrees from the text of three rationals ("48/1 51/1 2960/100"); -1 when it is none.
double i_ReadDms(const std::string& text)
{
  double v = 0;
  const double scale[] = {1.0, 60.0, 3600.0};
  const char* p = text.c_str();
  const char* end = p + text.size();
  for (int i = 0; i < 3; ++i) {
    while (p < end && *p == ' ')
      ++p;
    uint64_t num = 0, den = 0;
    auto r = std::from_chars(p, end, num);
    if (r.ec != std::errc() || r.ptr == end || *r.ptr != '/')
      return -1;
    r = std::from_chars(r.ptr + 1, end, den);
    if (r.ec != std::errc())
      return -1;
    p = r.ptr;
    if (den != 0)
      v += static_cast<double>(num) / static_cast<double>(den) / scale[i];
  }
  return v;
}

// Altitudes at or below this are unset.
constexpr double kUnsetAltitude = -3000.0;

i_TagWrite i_GpsWrite(double lat, double lon, double alt)
{
  const std::string latRef = lat > 0 ? "N" : "S";
  const std::string lonRef = lon > 0 ? "E" : "W";
  const bool hasAlt = alt > kUnsetAltitude;
  const std::string altRef = alt >= 0 ? "0" : "1";
  i_TagWrite w;
  // Version 2.2 is the bytes 2, 2, 0, 0.
  w.exiftoolArgs = {"-GPSVersionID=2.2.0.0", "-GPSLatitudeRef=" + latRef, "-GPSLatitude=" + i_Fixed(std::fabs(lat), 6),
                    "-GPSLongitudeRef=" + lonRef, "-GPSLongitude=" + i_Fixed(std::fabs(lon), 6)};
  w.edits = {{"Exif.GPSInfo.GPSVersionID", ZvExif::kByte, "2 2 0 0"},
             {"Exif.GPSInfo.GPSLatitudeRef", ZvExif::kAscii, latRef},
             {"Exif.GPSInfo.GPSLatitude", ZvExif::kRational, i_DmsRational(lat)},
             {"Exif.GPSInfo.GPSLongitudeRef", ZvExif::kAscii, lonRef},
             {"Exif.GPSInfo.GPSLongitude", ZvExif::kRational, i_DmsRational(lon)}};
  if (hasAlt) {
    // Numeric ("#"): exiftool reads a printed "1" as a positive height, above sea level.
    w.exiftoolArgs.push_back("-GPSAltitudeRef#=" + altRef);
    w.exiftoolArgs.push_back("-GPSAltitude#=" + i_Fixed(std::fabs(alt), 6));
    w.edits.push_back({"Exif.GPSInfo.GPSAltitudeRef", ZvExif::kByte, altRef});
    w.edits.push_back({"Exif.GPSInfo.GPSAltitude", ZvExif::kRational,
                       std::to_string(std::llround(std::fabs(alt) * 100.0)) + "/100"});
  } else {
    w.exiftoolArgs.push_back("-GPSAltitudeRef=");
    w.exiftoolArgs.push_back("-GPSAltitude=");
    w.edits.push_back({"Exif.GPSInfo.GPSAltitudeRef", 0, "", true});
    w.edits.push_back({"Exif.GPSInfo.GPSAltitude", 0, "", true});
  }
  w.writtenPrefixes = {"Exif.GPSInfo."};
  w.check = [=](const std::string&, const std::map<std::string, std::string>& after) {
    const double tolerance = 2e-6;
    return i_Text(after, "Exif.GPSInfo.GPSVersionID") == "2 2 0 0" &&
           i_Text(after, "Exif.GPSInfo.GPSLatitudeRef") == latRef &&
           i_Text(after, "Exif.GPSInfo.GPSLongitudeRef") == lonRef &&
           std::fabs(i_ReadDms(i_Text(after, "Exif.GPSInfo.GPSLatitude")) - std::fabs(lat)) < tolerance &&
           std::fabs(i_ReadDms(i_Text(after, "Exif.GPSInfo.GPSLongitude")) - std::fabs(lon)) < tolerance &&
           after.count("Exif.GPSInfo.GPSAltitude") == (hasAlt ? 1u : 0u);
  };
  return w;
}

i_TagWrite i_TimeWrite(const std::string& text)
{
  i_TagWrite w;
  w.exiftoolArgs = {"-DateTimeOriginal=" + text};
  w.edits = {{"Exif.Photo.DateTimeOriginal", ZvExif::kAscii, text}};
  w.writtenPrefixes = {"Exif.Photo.DateTimeOriginal"};
  w.check = [text](const std::string&, const std::map<std::string, std::string>& after) {
    return i_Text(after, "Exif.Photo.DateTimeOriginal") == text;
  };
  return w;
}

bool i_ReadBytes(const std::string& path, std::string& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool i_WriteBytes(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return out.good();
}

int i_FileOrientation(const ZvExif::Info_S& info)
{
  const ZvExif::Entry_S* e = info.FindMain(274, ZvExif::kShort);
  const int64_t o = e && !e->values.empty() ? e->values[0].first : 1;
  return o >= 1 && o <= 8 ? static_cast<int>(o) : 1;
}

bool i_CopyExifInto(const std::string& temp, const void* source)
{
  // A photo without EXIF data still gets its copy; one the full disk cut short does not
  // (errno tells the caller).  The copy's pixels stand upright.
  errno = 0;
  if (!ZvExif::CopyAll(*static_cast<const std::string*>(source), temp) && PrjIsDiskFullError(errno))
    return false;
  errno = 0;
  return ZvExif::Write(temp, {{"Exif.Image.Orientation", ZvExif::kShort, "1"}}) || !PrjIsDiskFullError(errno);
}

// Sets one short tag of the main image to a value; exiftool's name for it.
void i_SetShort(i_TagWrite& w, const ZvExif::Info_S& info, uint16_t tag, const char* key, const char* exiftoolName,
                int64_t value)
{
  const ZvExif::Entry_S* e = info.FindMain(tag, ZvExif::kShort);
  if (!e)
    e = info.FindMain(tag, ZvExif::kLong);
  if (!e)
    return;
  w.exiftoolArgs.push_back(std::string("-") + exiftoolName + "#=" + std::to_string(value));
  w.edits.push_back({key, e->type, std::to_string(value)});
  w.writtenPrefixes.push_back(key);
}

int64_t i_MainValue(const ZvExif::Info_S& info, uint16_t tag)
{
  const ZvExif::Entry_S* e = info.FindMain(tag, ZvExif::kShort);
  if (!e)
    e = info.FindMain(tag, ZvExif::kLong);
  return e && !e->values.empty() ? e->values[0].first : 0;
}

// A lossless turn of a JPEG of w x h pixels as its orientation asks: the scan data turned
// in the side file, Orientation 1, the size tags swapped on a quarter turn, every other
// tag kept.
i_TagWrite i_TurnWrite(const ZvExif::Info_S& info, int orientation, int w, int h)
{
  i_TagWrite t;
  t.exiftoolArgs = {"-n"};
  const bool swap = orientation >= 5;
  i_SetShort(t, info, 274, "Exif.Image.Orientation", "IFD0:Orientation", 1);
  if (swap) {
    const int64_t px = i_MainValue(info, 40962), py = i_MainValue(info, 40963);
    const int64_t iw = i_MainValue(info, 256), ih = i_MainValue(info, 257);
    i_SetShort(t, info, 40962, "Exif.Photo.PixelXDimension", "ExifIFD:ExifImageWidth", py);
    i_SetShort(t, info, 40963, "Exif.Photo.PixelYDimension", "ExifIFD:ExifImageHeight", px);
    i_SetShort(t, info, 256, "Exif.Image.ImageWidth", "IFD0:ImageWidth", ih);
    i_SetShort(t, info, 257, "Exif.Image.ImageLength", "IFD0:ImageHeight", iw);
  }
  t.prepare = [orientation](const std::string& side) {
    std::string bytes, turned;
    return i_ReadBytes(side, bytes) && ZvImage::TransformJpegLossless(bytes, orientation, turned) &&
           i_WriteBytes(side, turned);
  };
  const int newW = swap ? h : w, newH = swap ? w : h;
  const bool hadOrientation = info.FindMain(274, ZvExif::kShort) != nullptr;
  t.check = [hadOrientation, newW, newH](const std::string& side, const std::map<std::string, std::string>& after) {
    int sw = 0, sh = 0;
    return ZvImage::ReadSize(side, sw, sh) && sw == newW && sh == newH &&
           (!hadOrientation || i_Text(after, "Exif.Image.Orientation") == "1");
  };
  return t;
}

// Only the Orientation tag: the photo is shown turned, its pixels stay as they are.
i_TagWrite i_OrientationWrite(int orientation)
{
  i_TagWrite t;
  t.exiftoolArgs = {"-IFD0:Orientation#=" + std::to_string(orientation)};
  t.edits = {{"Exif.Image.Orientation", ZvExif::kShort, std::to_string(orientation)}};
  t.writtenPrefixes = {"Exif.Image.Orientation"};
  t.check = [orientation](const std::string&, const std::map<std::string, std::string>& after) {
    return i_Text(after, "Exif.Image.Orientation") == std::to_string(orientation);
  };
  return t;
}

} // namespace

bool CPhoto::ShiftTime(int64_t span, ZvExiftool::Session_C* session)
{
  ReleaseViewImage();
  uint64_t t = 0;
  if (!AddTimeSpan(m_time, span, t))
    return false;
  const std::string text = FormatExifDateTime(t);
  if (text.empty() || !i_WriteTags(GetPathUtf8(), i_TimeWrite(text), session))
    return false;
  m_time = t;
  return true;
}

bool CPhoto::SaveGPSData(ZvExiftool::Session_C* session)
{
  ReleaseViewImage();
  if (!m_bHasPos || !m_bPosUnsaved)
    return true;
  if (!i_WriteTags(GetPathUtf8(), i_GpsWrite(m_lat, m_lon, m_alt), session))
    return false;
  m_bPosInFile = true;
  m_bPosUnsaved = false;
  m_fileLat = m_lat;
  m_fileLon = m_lon;
  return true;
}

bool CPhoto::ApplyOrientation()
{
  if (m_orientation != 6 && m_orientation != 8)
    return false;
  // A turn that can not be exact leaves the file alone; the photo is shown turned.
  return i_SetUpright(m_orientation, false);
}

bool CPhoto::Rotate(int32_t transform)
{
  if (transform != kRotateRight && transform != kRotateLeft)
    return false;
  ZvExif::Info_S info;
  if (!ZvExif::Read(GetPathUtf8(), info))
    return false;
  return i_SetUpright(ZvImage::TurnedOrientation(i_FileOrientation(info), transform == kRotateRight), true);
}

bool CPhoto::i_SetUpright(int32_t orientation, bool orElseTag)
{
  ReleaseViewImage();
  m_thumb = ZvImage::Image_S();
  const std::string photo = GetPathUtf8();
  ZvExif::Info_S info;
  int w = 0, h = 0;
  if (!ZvImage::ReadSize(photo, w, h) || !ZvExif::Read(photo, info))
    return false;
  if (orientation != 1 && ZvImage::DetectFormat(photo) == ZvImage::Format::kJpeg) {
    switch (i_WriteTagsOutcome(photo, i_TurnWrite(info, orientation, w, h), nullptr)) {
    case i_Outcome::kWritten:
      m_shownOrientation = 1;
      return true;
    case i_Outcome::kNotPrepared:
      break;
    default:
      return false;
    }
  }
  if (!orElseTag || !i_WriteTags(photo, i_OrientationWrite(orientation), nullptr))
    return false;
  m_shownOrientation = orientation;
  return true;
}

bool CPhoto::SaveResizedCopy(const std::string& target, int32_t largestSide) const
{
  return SavePhotoResizedCopy(GetPathUtf8(), target, largestSide);
}

int ReadPhotoOrientation(const std::string& path)
{
  ZvExif::Info_S info;
  return ZvExif::Read(path, info) ? i_FileOrientation(info) : 1;
}

bool ReadPhotoShownSize(const std::string& path, int& width, int& height)
{
  if (!ZvImage::ReadSize(path, width, height))
    return false;
  if (ReadPhotoOrientation(path) >= 5)
    std::swap(width, height);
  return true;
}

bool LoadPhotoUpright(const std::string& path, int minWidth, int minHeight, ZvImage::Image_S& out)
{
  const int orientation = ReadPhotoOrientation(path);
  const bool swap = orientation >= 5;
  if (!ZvImage::LoadAtLeast(path, swap ? minHeight : minWidth, swap ? minWidth : minHeight, out))
    return false;
  if (orientation != 1)
    out = ZvImage::Orient(out, orientation);
  return true;
}

bool SavePhotoResizedCopy(const std::string& photo, const std::string& target, int32_t largestSide)
{
  if (largestSide <= 0)
    return ZvFs::CopyFileReplacing(photo, target);
  int w = 0, h = 0;
  if (!ReadPhotoShownSize(photo, w, h))
    return false;
  int tw = w, th = h;
  if (h < w && w > largestSide) {
    tw = largestSide;
    th = static_cast<int>(static_cast<int64_t>(largestSide) * h / w);
  } else if (h >= w && h > largestSide) {
    th = largestSide;
    tw = static_cast<int>(static_cast<int64_t>(largestSide) * w / h);
  }
  tw = std::max(tw, 1);
  th = std::max(th, 1);
  ZvImage::Image_S image;
  if (!LoadPhotoUpright(photo, tw, th, image))
    return false;
  if ((image.width != tw || image.height != th) && !ZvImage::Resize(image, tw, th, image))
    return false;
  std::string bytes;
  return ZvImage::EncodeJpeg(image, 98, bytes) && WriteFileWhole(target, bytes, i_CopyExifInto, &photo);
}

const ZvImage::Image_S* CPhoto::GetThumbnail(int32_t height)
{
  if (!m_thumb.IsEmpty())
    return &m_thumb;
  int w = 0, h = 0;
  if (height <= 0 || !ReadPhotoShownSize(GetPathUtf8(), w, h) || w == 0)
    return nullptr;
  const float ratio = static_cast<float>(h) / static_cast<float>(w);
  const int tw = std::max(1, static_cast<int>(static_cast<float>(height) / ratio));
  ZvImage::Image_S image;
  if (!LoadPhotoUpright(GetPathUtf8(), tw, height, image) || !ZvImage::Resize(image, tw, height, m_thumb))
    return nullptr;
  return &m_thumb;
}

bool CPhoto::SaveThumbnail(const std::string& target)
{
  const ZvImage::Image_S* thumb = GetThumbnail(120);
  std::string bytes;
  return thumb && ZvImage::EncodeJpeg(*thumb, 100, bytes) && WriteFileWhole(target, bytes);
}

zqStrW_C CPhoto::MakeCopyName(const char16_t* prefix) const
{
  zqStrW_C name;
  if (m_pRecord)
    name.Format(u"%s%d.jpg", prefix, static_cast<int32_t>(m_pRecord->GetId()));
  return name;
}
