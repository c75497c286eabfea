// CPhoto.cpp: the photo record, its construction and the two ways of reading its EXIF
// facts: exiv2 in process first, and, when that gives no capture time, the real exiftool
// on a copy in a private temporary folder whose "-n" dump is read by key (CPhoto.h).
// Headless photo layer.  Every write lives in PhotoWrite.cpp.
#include "app/photos/CPhoto.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoSideFile.h"
#include "app/photos/PhotoTime.h"
#include "platform/ExifData.h"
#include "platform/ExiftoolRunner.h"
#include "platform/FileOps.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"

namespace
{

// The photo whose image is held for viewing, and the image.
struct ViewImage_S {
  // Compared with this in GetViewImage and ~CPhoto; it is null while no image is held.
  const CPhoto* owner = nullptr;
  int boundW = 0; // the bound it was decoded for (0: whole)
  int boundH = 0;
  ZvImage::Image_S image;
};
// Never destroyed: the collection's own destruction at exit may still release it.
ViewImage_S& i_View()
{
  static ViewImage_S* s_view = new ViewImage_S;
  return *s_view;
}

zqStrW_C i_Widen(const std::string& text)
{
  // Each byte becomes the UTF-16 unit of the same value, so ASCII text comes through unchanged and
  // a multi-byte UTF-8 sequence becomes one unit per byte.
  zqStrW_C out;
  for (unsigned char c : text)
    out.AppendChar(static_cast<char16_t>(c));
  return out;
}

double i_Ratio(const std::pair<int64_t, int64_t>& r)
{
  // A zero denominator yields 0.0 instead of a division; 1/250 gives 0.004.
  return r.second == 0 ? 0.0 : static_cast<double>(r.first) / static_cast<double>(r.second);
}

// degrees + minutes / 60 + seconds / 3600 of a RATIONAL x 3 entry.
double i_Dms(const ZvExif::Entry_S* e)
{
  // Example: values 51/1, 30/1, 36/1 give 51 + 0.5 + 0.01 = 51.51. With fewer than three values
  // only those present are added. A null entry gives 0. The sign comes from the caller's reference
  // tag.
  if (!e)
    return 0;
  double v = 0;
  const double scale[] = {1.0, 60.0, 3600.0};
  for (size_t i = 0; i < 3 && i < e->values.size(); ++i)
    v += i_Ratio(e->values[i]) / scale[i];
  return v;
}

bool i_Rational(const ZvExif::Info_S& info, uint16_t tag, int type, double& out)
{
  // Only the first value is read. On false, out is left untouched, so the caller's member keeps
  // the value it had before.
  const ZvExif::Entry_S* e = info.FindMain(tag, type);
  if (!e || e->values.empty() || e->values[0].second == 0)
    return false;
  out = i_Ratio(e->values[0]);
  return true;
}

// Leading blanks skipped, then as much of a number as there is; 0 without one.
double i_Number(std::string_view s)
{
  // from_chars accepts neither leading blanks nor a '+', hence their removal, and it leaves v at 0
  // when no number starts the text: " +12.5 mm" gives 12.5, "n/a" gives 0.
  while (!s.empty() && (s[0] == ' ' || s[0] == '\t'))
    s.remove_prefix(1);
  if (!s.empty() && s[0] == '+')
    s.remove_prefix(1);
  double v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

int32_t i_Int(std::string_view s)
{
  // Values outside int32 are clamped to its limits. Inside that range the cast truncates toward
  // zero, so "3.9" gives 3 and "-3.9" gives -3.
  const double v = i_Number(s);
  return v >= 2147483647.0 ? 2147483647 : (v <= -2147483648.0 ? INT32_MIN : static_cast<int32_t>(v));
}

std::string_view i_Trim(std::string_view s)
{
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

// A copy name in the private folder: "photo" and the photo's extension when it is plain.
std::string i_CopyName(const std::string& path)
{
  // The dot must follow the last slash with at least one name character before it, so "/a/.hidden"
  // and "/a.b/file" keep "img". "/x/IMG_1.JPG" gives "photo.JPG". "/x/a.tar-gz" gives "photo.img"
  // because of the '-', and so does any extension over 8 characters.
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  std::string ext = "img";
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash + 1)) {
    const std::string e = path.substr(dot + 1);
    bool plain = !e.empty() && e.size() <= 8;
    for (char c : e)
      plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'));
    if (plain)
      ext = e;
  }
  return "photo." + ext;
}

} // namespace

// ---- Dump ------------------------------------------------------------------------------

std::string GetExifDumpValue(std::string_view key, std::string_view line)
{
  // The key is compared after trimming the text before the first colon. The value keeps any later
  // colons and its trailing blanks: "F Number : 2.8" for key "F Number" gives "2.8". A line of
  // another key, or one without a colon, gives "".
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos || i_Trim(line.substr(0, colon)) != key)
    return std::string();
  std::string_view value = line.substr(colon + 1);
  while (!value.empty() && (value[0] == ' ' || value[0] == '\t'))
    value.remove_prefix(1);
  return std::string(value);
}

void ExifDump_C::TakeLine(std::string_view line)
{
  std::string v;
  // has() both tests and fills v. An empty value counts as no match, so the line falls through to
  // later keys, which also fail since keys are compared exactly.
  auto has = [&](const char* key) { return !(v = GetExifDumpValue(key, line)).empty(); };
  // The first matching key wins, so a line sets at most one field. Flash counts as fired when
  // either of the two lowest bits of its number is set. hasGPS becomes true from either coordinate
  // line alone.
  if (has("Date/Time Original"))
    time = ParseExifDateTime(v);
  else if (has("GPS Latitude"))
    latitude = i_Number(v), hasGPS = true;
  else if (has("GPS Longitude"))
    longitude = i_Number(v), hasGPS = true;
  else if (has("Orientation"))
    orientation = i_Int(v);
  else if (has("Make"))
    make = i_Widen(v);
  else if (has("Camera Model Name"))
    model = i_Widen(v);
  else if (has("Flash"))
    flash = (i_Int(v) & 3) != 0;
  else if (has("Focal Length"))
    focalLength = i_Number(v);
  else if (has("Exposure Time"))
    exposure = ExposureFromSeconds(i_Number(v), exposure);
  else if (has("F Number"))
    fNumber = i_Number(v);
  else if (has("ISO"))
    iso = i_Int(v);
  else if (has("Exposure Compensation"))
    exposureCompensation = i_Number(v);
}

bool ExifDump_C::Read(const std::string& copyPath)
{
  // The dump path is the copy path with its extension replaced: ".../photo.jpg" reads
  // ".../photo.exif". A path with no dot in its last part fails.
  const size_t slash = copyPath.rfind('/');
  const size_t dot = copyPath.rfind('.');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  if (dot == std::string::npos || dot <= nameStart)
    return false;
  std::ifstream in(copyPath.substr(0, dot) + ".exif", std::ios::binary);
  // A missing dump fails, but an empty or keyless one succeeds and leaves every field at its
  // default, time 0 included.
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line)) {
    // A CR from CR LF line endings is dropped so values do not carry it.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    TakeLine(line);
  }
  return true;
}

// ---- The record -------------------------------------------------------------------------

CPhoto::CPhoto(const zqStrW_C& path, int32_t photoBias, int32_t displayBias, qorvFile_C* record) : m_path(path)
{
  // The biases are stored even when reading fails. The file name, the record and the upright turn
  // are set up only for a loaded photo.
  m_bLoaded = LoadExif(path);
  m_photoBias = photoBias;
  m_displayBias = displayBias;
  if (!m_bLoaded)
    return;
  const std::string utf8 = path.ToUtf8();
  const size_t slash = utf8.rfind('/');
  m_fileName = zqStrW_C::FromUtf8(slash == std::string::npos ? utf8 : utf8.substr(slash + 1));
  m_pRecord = record;
  // With no record given, one is added to the open project's database; if that fails m_pRecord
  // stays null and GetFileId returns 0.
  if (!m_pRecord) {
    m_pRecord = PrjDB_C::AddFile(PrjMgr_C::GetInstance()->GetPrjDB(), m_fileName.GetText(), m_path.GetText(),
                                 qorvFile_C::kPhoto, nullptr, nullptr);
  }
  // The record points back at this photo, which is how GetPlacemarkPhotoLink finds it from a
  // placemark.
  if (m_pRecord)
    m_pRecord->SetMediaObject(this);
  ApplyOrientation();
}

// Only a view image this photo owns is released; one held for another photo stays.
CPhoto::~CPhoto()
{
  // The record may belong to a database already closed: it is not touched here.
  if (i_View().owner == this)
    ReleaseViewImage();
}

uint32_t CPhoto::GetFileId() const
{
  return m_pRecord ? m_pRecord->GetId() : 0;
}

void CPhoto::SetName(const zqStrW_C& name)
{
  m_name = name;
  if (m_pRecord)
    m_pRecord->SetUserText(name.GetText());
}

uint64_t CPhoto::GetUTCTime() const
{
  // The bias counts minutes, scaled by kUnitsPerMinute. A negative product cast to uint64 wraps,
  // so the sum subtracts.
  return m_time + static_cast<uint64_t>(static_cast<int64_t>(m_photoBias) * kUnitsPerMinute);
}

zqStrW_C CPhoto::GetTimeText() const
{
  // The shown time moves by the difference of the two biases: photoBias 120 and displayBias 60 add
  // 60 minutes' worth of units, and equal biases leave the camera time unchanged.
  return FormatTimeOfDay(m_time + static_cast<uint64_t>(static_cast<int64_t>(m_photoBias - m_displayBias) * kUnitsPerMinute));
}

zqStrW_C CPhoto::GetDateText() const
{
  return FormatDate(m_time + static_cast<uint64_t>(static_cast<int64_t>(m_photoBias - m_displayBias) * kUnitsPerMinute));
}

bool CPhoto::GetPosition(double& lat, double& lon, double& alt) const
{
  lat = m_lat;
  lon = m_lon;
  alt = m_alt;
  return m_bHasPos;
}

void CPhoto::SetPosition(double lat, double lon, double alt)
{
  m_lat = lat;
  m_lon = lon;
  m_alt = alt;
  m_bHasPos = true;
  // Every call marks the position unsaved, including one made from a linked placemark at load;
  // SaveGPSData then writes it.
  m_bPosUnsaved = true;
}

void CPhoto::ResetPositionToFile()
{
  m_bPosUnsaved = false;
  // Only latitude and longitude are kept from the file, so the altitude always returns to 0.
  m_bHasPos = m_bPosInFile;
  m_lat = m_bPosInFile ? m_fileLat : 0;
  m_lon = m_bPosInFile ? m_fileLon : 0;
  m_alt = 0;
}

void CPhoto::SetPlacemark(qorvPOI_C* placemark, bool byHand)
{
  m_pPlacemark = placemark;
  // byHand counts only with a placemark. A null placemark clears it and unties the record.
  m_bByHand = placemark && byHand;
  TieFileToPlacemark(m_pRecord, placemark);
  if (m_pRecord && placemark && byHand)
    MarkPlacemarkManualBind(placemark);
}

void CPhoto::KeepPlacemarkText(const zqStrW_C& name, const zqStrW_C& description)
{
  m_keptName = name;
  m_keptDesc = description;
}

void CPhoto::ClearKeptPlacemarkText()
{
  m_keptName.Empty();
  m_keptDesc.Empty();
}

// ---- Reading -----------------------------------------------------------------------------

bool CPhoto::LoadExif(const zqStrW_C& path)
{
  // The path is set and the view image dropped first, so no decoded image of an earlier file
  // survives a reload. exiftool runs only when exiv2 cannot size or read the file or finds no
  // capture-time tag.
  m_path = path;
  ReleaseViewImage();
  const std::string utf8 = path.ToUtf8();
  return LoadExifExiv2(utf8) || LoadExifExiftool(utf8);
}

bool CPhoto::LoadExifExiv2(const std::string& path)
{
  int w = 0, h = 0;
  ZvExif::Info_S info;
  // The pixel size decides below whether the raw Orientation is kept.
  if (!ZvImage::ReadSize(path, w, h) || !ZvExif::Read(path, info))
    return false;
  // Without the capture-time tag this path fails and LoadExif falls back to exiftool.
  const ZvExif::Entry_S* dto = info.FindMain(36867, ZvExif::kAscii);
  if (!dto)
    return false;
  m_time = ParseExifDateTime(dto->text);
  const ZvExif::Entry_S* latRef = info.FindGps(1, ZvExif::kAscii);
  const ZvExif::Entry_S* lat = info.FindGps(2, ZvExif::kRational);
  const ZvExif::Entry_S* lon = info.FindGps(4, ZvExif::kRational);
  // A position needs the latitude reference and both coordinates. A latitude reference starting
  // with "S" negates latitude, and a missing longitude reference counts as positive.
  if (latRef && lat && lon) {
    const ZvExif::Entry_S* lonRef = info.FindGps(3, ZvExif::kAscii);
    m_fileLat = m_lat = i_Dms(lat) * (latRef->text.starts_with("S") ? -1 : 1);
    m_fileLon = m_lon = i_Dms(lon) * (lonRef && lonRef->text.starts_with("W") ? -1 : 1);
    m_bHasPos = m_bPosInFile = true;
  } else {
    m_bHasPos = m_bPosInFile = false;
  }
  const ZvExif::Entry_S* e = nullptr;
  // The shown orientation is kept within 1..8, anything else shows as 1. m_orientation takes the
  // raw value only when the stored frame is wider than tall: 4000x3000 with value 6 sets 6, while
  // 3000x4000 leaves it as it was.
  if ((e = info.FindMain(274, ZvExif::kShort)) && !e->values.empty()) {
    const int64_t o = e->values[0].first;
    m_shownOrientation = o >= 1 && o <= 8 ? static_cast<int32_t>(o) : 1;
    if (h < w)
      m_orientation = static_cast<int32_t>(o);
  }
  // Absent tags leave their members as they were; nothing is reset on this path.
  if ((e = info.FindMain(271, ZvExif::kAscii)))
    m_make = i_Widen(e->text);
  if ((e = info.FindMain(272, ZvExif::kAscii)))
    m_model = i_Widen(e->text);
  if ((e = info.FindMain(37385, ZvExif::kShort)) && !e->values.empty())
    m_bFlash = (e->values[0].first & 3) != 0;
  i_Rational(info, 37386, ZvExif::kRational, m_focalLength);
  double x = 0;
  if (i_Rational(info, 33434, ZvExif::kRational, x))
    m_exposure = ExposureFromSeconds(x, m_exposure);
  i_Rational(info, 33437, ZvExif::kRational, m_fNumber);
  if ((e = info.FindMain(34855, ZvExif::kShort)) && !e->values.empty())
    m_iso = static_cast<int32_t>(e->values[0].first);
  // Read as a signed rational, so negative compensation keeps its sign.
  i_Rational(info, 37380, ZvExif::kSRational, m_exposureComp);
  return true;
}

bool CPhoto::LoadExifExiftool(const std::string& path)
{
  int w = 0, h = 0;
  // The size is read first, so a file the image layer cannot read never reaches exiftool.
  if (!ZvImage::ReadSize(path, w, h))
    return false;
  PhotoTempFolder_C folder;
  if (!folder.IsValid())
    return false;
  // exiftool works on a copy in the private folder, so its dump file is written there and not
  // beside the user's photo.
  const std::string copy = folder.GetPath() + "/" + i_CopyName(path);
  if (!ZvFs::CopyFileReplacing(path, copy))
    return false;
  // "-n" prints values as plain numbers, which the dump reader parses. "-w exif" writes the output
  // to a file named like the copy with extension ".exif". Only the fact that the run happened is
  // checked here.
  if (!ZvExiftool::RunOnce({"-n", "-w", "exif", copy}).ran)
    return false;
  ExifDump_C dump;
  if (!dump.Read(copy))
    return false;
  // !(h < w) makes square frames count with portrait ones, so they keep their earlier
  // m_orientation.
  i_TakeDump(dump, !(h < w));
  return true;
}

void CPhoto::i_TakeDump(const ExifDump_C& dump, bool portraitOrSquare)
{
  // Unlike the exiv2 path, every camera fact is overwritten, taking the dump's defaults where its
  // lines were missing.
  m_time = dump.time;
  // Without GPS lines the coordinates keep their old values, but both position flags become false.
  if (dump.hasGPS) {
    m_fileLat = m_lat = dump.latitude;
    m_fileLon = m_lon = dump.longitude;
  }
  m_bHasPos = m_bPosInFile = dump.hasGPS;
  if (!portraitOrSquare)
    m_orientation = dump.orientation;
  m_shownOrientation = dump.orientation >= 1 && dump.orientation <= 8 ? dump.orientation : 1;
  m_make = dump.make;
  m_model = dump.model;
  m_bFlash = dump.flash;
  m_focalLength = dump.focalLength;
  m_exposure = dump.exposure;
  m_fNumber = dump.fNumber;
  m_iso = dump.iso;
  m_exposureComp = dump.exposureCompensation;
}

// ---- Images ------------------------------------------------------------------------------

const ZvImage::Image_S* CPhoto::GetViewImage(int boundW, int boundH)
{
  ViewImage_S& view = i_View();
  // The held image is reused only for the same photo and the same bound; any other request
  // replaces it.
  if (view.owner != this || view.boundW != boundW || view.boundH != boundH) {
    ReleaseViewImage();
    const std::string path = GetPathUtf8();
    int minW = 0, minH = 0, w = 0, h = 0;
    // The smallest scaled decode that still covers the picture fitted into the bound.
    if (boundW > 0 && boundH > 0 && ReadPhotoShownSize(path, w, h) && w > 0 && h > 0) {
      // Example: a shown size of 6000x4000 in a 1920x1080 bound gives scale min(1, 0.32, 0.27) =
      // 0.27 and a minimum of 1620x1080. A picture smaller than the bound keeps scale 1. Without a
      // bound or a readable size the minimum stays 0x0, which means a whole decode.
      const double scale = std::min({1.0, static_cast<double>(boundW) / w, static_cast<double>(boundH) / h});
      minW = static_cast<int>(w * scale);
      minH = static_cast<int>(h * scale);
    }
    // On failure the view was already released, so nothing is held and owner stays null.
    if (!LoadPhotoUpright(path, minW, minH, view.image))
      return nullptr;
    view.owner = this;
    view.boundW = boundW;
    view.boundH = boundH;
  }
  // The pointer stays valid until the next release or a request from another photo or bound.
  return &view.image;
}

void ReleaseViewImage()
{
  // Assigning a fresh struct frees the image and clears the owner and the bound.
  i_View() = ViewImage_S();
}

CPhoto* GetPlacemarkPhotoLink(qorvPOI_C* placemark)
{
  if (!placemark)
    return nullptr;
  zqPtrList_C files;
  // Only photo records are listed. The first one's media object is returned, which is null when no
  // CPhoto is tied to that record.
  if (placemark->ListFiles(files, qorvFile_C::kPhoto) == 0)
    return nullptr;
  return static_cast<CPhoto*>(static_cast<qorvFile_C*>(files.GetHeadData())->GetMediaObject());
}

std::vector<zqStrW_C> PhotoPaths(const std::vector<CPhoto*>& photos)
{
  std::vector<zqStrW_C> paths;
  paths.reserve(photos.size());
  // No entry may be null; each one is dereferenced.
  for (const CPhoto* photo : photos)
    paths.push_back(photo->GetPath());
  return paths;
}
