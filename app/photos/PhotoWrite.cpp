// PhotoWrite.cpp: every change of a photo file and the images derived from it: shifted
// capture times and GPS tags (exiftool first, exiv2 second, each on a verified side
// file), lossless turns (TurboJPEG, else a re-encode with the tags copied back), resized
// copies and thumbnails (CPhoto.h).  Headless photo layer.
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <unistd.h>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoSideFile.h"
#include "app/photos/PhotoTime.h"
#include "platform/ExifData.h"
#include "platform/ExiftoolRunner.h"
#include "platform/FileOps.h"
#include "projdb/qorvFile_C.h"

namespace
{

// What one tag write changes, for both ways, and how its result is checked.
struct i_TagWrite {
  std::vector<std::string> exiftoolArgs;
  std::vector<ZvExif::Edit_S> edits;
  std::vector<std::string> writtenPrefixes;
  std::function<bool(const std::string& side)> check;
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

bool i_Verify(const std::string& photo, const std::string& side, const std::map<std::string, std::string>& before,
              const i_TagWrite& w)
{
  std::map<std::string, std::string> after;
  if (!ZvExif::ReadAllText(side, after) || !ExifUnchangedExcept(before, after, w.writtenPrefixes) || !w.check(side))
    return false;
  return ZvImage::DetectFormat(photo) != ZvImage::Format::kJpeg || JpegScanDataEqual(photo, side);
}

bool i_WriteTags(const std::string& photo, const i_TagWrite& w, ZvExiftool::Session_C* session)
{
  std::map<std::string, std::string> before;
  if (!ZvExif::ReadAllText(photo, before))
    return false;
  for (int way = 0; way < 2; ++way) {
    PhotoSideFile_C side;
    if (!side.Create(photo))
      return false;
    const bool wrote = way == 0 ? i_ExiftoolWay(w, side.GetPath(), session) : ZvExif::Write(side.GetPath(), w.edits);
    if (wrote && i_Verify(photo, side.GetPath(), before, w) && side.Commit())
      return true;
  }
  return false;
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

double i_ReadDms(const ZvExif::Entry_S* e)
{
  double v = 0;
  const double scale[] = {1.0, 60.0, 3600.0};
  for (size_t i = 0; e && i < 3 && i < e->values.size(); ++i) {
    if (e->values[i].second != 0)
      v += static_cast<double>(e->values[i].first) / static_cast<double>(e->values[i].second) / scale[i];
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
  w.exiftoolArgs = {"-GPSVersionID=0.0.2.2", "-GPSLatitudeRef=" + latRef, "-GPSLatitude=" + i_Fixed(std::fabs(lat), 6),
                    "-GPSLongitudeRef=" + lonRef, "-GPSLongitude=" + i_Fixed(std::fabs(lon), 6)};
  w.edits = {{"Exif.GPSInfo.GPSVersionID", ZvExif::kByte, "0 0 2 2"},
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
  w.check = [=](const std::string& side) {
    ZvExif::Info_S info;
    if (!ZvExif::Read(side, info))
      return false;
    const ZvExif::Entry_S* lr = info.FindGps(1, ZvExif::kAscii);
    const ZvExif::Entry_S* gr = info.FindGps(3, ZvExif::kAscii);
    const double tolerance = 2e-6;
    return lr && gr && lr->text == latRef && gr->text == lonRef &&
           std::fabs(i_ReadDms(info.FindGps(2, ZvExif::kRational)) - std::fabs(lat)) < tolerance &&
           std::fabs(i_ReadDms(info.FindGps(4, ZvExif::kRational)) - std::fabs(lon)) < tolerance &&
           (info.FindGps(6, ZvExif::kRational) != nullptr) == hasAlt;
  };
  return w;
}

i_TagWrite i_TimeWrite(const std::string& text)
{
  i_TagWrite w;
  w.exiftoolArgs = {"-DateTimeOriginal=" + text};
  w.edits = {{"Exif.Photo.DateTimeOriginal", ZvExif::kAscii, text}};
  w.writtenPrefixes = {"Exif.Photo.DateTimeOriginal"};
  w.check = [text](const std::string& side) {
    std::map<std::string, std::string> all;
    return ZvExif::ReadAllText(side, all) && all["Exif.Photo.DateTimeOriginal"] == text;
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

bool i_CopyExifInto(const std::string& temp, const void* source)
{
  // A photo without EXIF data still gets its copy.
  ZvExif::CopyAll(*static_cast<const std::string*>(source), temp);
  return true;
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
  if (m_orientation == 6)
    return Rotate(kRotateRight);
  if (m_orientation == 8)
    return Rotate(kRotateLeft);
  return false;
}

bool CPhoto::Rotate(int32_t transform)
{
  ReleaseViewImage();
  m_thumb = ZvImage::Image_S();
  if (transform != kRotateRight && transform != kRotateLeft)
    return false;
  const bool clockwise = transform == kRotateRight;
  const std::string photo = GetPathUtf8();
  const ZvImage::Format format = ZvImage::DetectFormat(photo);
  std::string bytes, turned;
  PhotoSideFile_C side;
  // The lossless way: the scan data turned, every marker kept, Orientation set to 1.
  if (format == ZvImage::Format::kJpeg && i_ReadBytes(photo, bytes) &&
      ZvImage::RotateJpegLossless(bytes, clockwise, turned) && side.CreateEmpty(photo) &&
      i_WriteBytes(side.GetPath(), turned) &&
      ZvExif::Write(side.GetPath(), {{"Exif.Image.Orientation", ZvExif::kShort, "1"}}) && side.Commit())
    return true;
  // The fallback: decode, turn, encode, and copy the tags back with Orientation 1.
  if (format != ZvImage::Format::kJpeg && format != ZvImage::Format::kTiff)
    return false;
  ZvImage::Image_S image;
  if (!ZvImage::Load(photo, image) || !side.CreateEmpty(photo))
    return false;
  image = ZvImage::Rotate90(image, clockwise);
  bool saved = false;
  if (format == ZvImage::Format::kJpeg)
    saved = ZvImage::EncodeJpeg(image, 98, turned) && i_WriteBytes(side.GetPath(), turned);
  else
    saved = ZvImage::SaveTiff(image, side.GetPath());
  if (!saved)
    return false;
  const std::string sidePath = side.GetPath();
  const bool ran = ZvExiftool::RunOnce({"-TagsFromFile", i_FileArg(photo), "-all:all", "-Orientation#=1",
                                        i_FileArg(sidePath)}).ran;
  unlink((sidePath + "_original").c_str());
  return ran && side.Commit();
}

bool CPhoto::SaveResizedCopy(const std::string& target, int32_t largestSide) const
{
  return SavePhotoResizedCopy(GetPathUtf8(), target, largestSide);
}

bool SavePhotoResizedCopy(const std::string& photo, const std::string& target, int32_t largestSide)
{
  if (largestSide <= 0)
    return ZvFs::CopyFileReplacing(photo, target);
  int w = 0, h = 0;
  if (!ZvImage::ReadSize(photo, w, h))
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
  if (!ZvImage::LoadAtLeast(photo, tw, th, image))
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
  if (height <= 0 || !ZvImage::ReadSize(GetPathUtf8(), w, h) || w == 0)
    return nullptr;
  const float ratio = static_cast<float>(h) / static_cast<float>(w);
  const int tw = std::max(1, static_cast<int>(static_cast<float>(height) / ratio));
  ZvImage::Image_S image;
  if (!ZvImage::LoadAtLeast(GetPathUtf8(), tw, height, image) || !ZvImage::Resize(image, tw, height, m_thumb))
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
