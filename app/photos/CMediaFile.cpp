// CMediaFile.cpp: media kinds, the file time, placemark ties (CMediaFile.h).
// Headless photo layer.
#include "app/photos/CMediaFile.h"

#include <sys/stat.h>

#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoTime.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"

namespace
{

// 26 lower-case extensions, without dots.
const char16_t* const kMediaKinds[] = {u"asx", u"wax", u"m3u", u"wpl", u"wvx", u"wmx", u"dvr-ms", u"mid", u"rmi",
                                       u"midi", u"mpge", u"mpg", u"mlv", u"mp2", u"mpa", u"wav", u"snd", u"au",
                                       u"aif", u"asf", u"wm", u"wma", u"wmv", u"avi", u"mov", u"mp4"};

// Only ASCII capitals of a are folded, so b must be lower case. Lengths must match: "MP4" equals
// u"mp4", while "mp" does not, since b still has a '4'.
bool i_EqualNoCase(const zqStrW_C& a, const char16_t* b)
{
  const std::u16string_view v = a.View();
  size_t i = 0;
  for (; i < v.size() && b[i]; ++i) {
    char16_t x = v[i], y = b[i];
    if (x >= u'A' && x <= u'Z')
      x = static_cast<char16_t>(x + 32);
    if (x != y)
      return false;
  }
  return i == v.size() && !b[i];
}

// The last-write time (UTC) on the 1601 scale; 0 when the file can not be read.
uint64_t i_FileTime(const std::string& path)
{
  struct stat st{};
  if (stat(path.c_str(), &st) != 0)
    return 0;
  // Seconds and nanoseconds become 100 ns units. The constant shifts the count from 1970 onto the
  // 1601 scale, so a file time of 0 seconds gives 116444736000000000.
  const int64_t units = static_cast<int64_t>(st.st_mtim.tv_sec) * kUnitsPerSecond + st.st_mtim.tv_nsec / 100;
  return static_cast<uint64_t>(units + 116444736000000000LL);
}

} // namespace

CMediaFile::CMediaFile(const zqStrW_C& path, int32_t photoBias, int32_t displayBias, qorvFile_C* record)
  : m_path(path), m_photoBias(photoBias), m_displayBias(displayBias)
{
  const std::string utf8 = path.ToUtf8();
  const size_t slash = utf8.rfind('/');
  const std::string name = slash == std::string::npos ? utf8 : utf8.substr(slash + 1);
  // The extension is what follows the last dot of the name after the last '/'. With no dot it
  // stays empty, which is no media kind.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos)
    m_ext = zqStrW_C::FromUtf8(name.substr(dot + 1));
  // A non-media file keeps time 0 and no record or file name.
  if (!IsMediaKind())
    return;
  m_time = i_FileTime(utf8);
  m_fileName = zqStrW_C::FromUtf8(name);
  m_pRecord = record;
  if (!m_pRecord)
    m_pRecord = PrjDB_C::AddFile(PrjMgr_C::GetInstance()->GetPrjDB(), m_fileName.GetText(), m_path.GetText(),
                                 qorvFile_C::kMedia, nullptr, nullptr);
  // The record points back at this object; GetPlacemarkMediaLink relies on that link.
  if (m_pRecord)
    m_pRecord->SetMediaObject(this);
}

// The record may belong to a database already closed: it is not touched here.
CMediaFile::~CMediaFile() = default;

bool CMediaFile::IsMediaExtension(const zqStrW_C& ext)
{
  for (const char16_t* kind : kMediaKinds) {
    if (i_EqualNoCase(ext, kind))
      return true;
  }
  return false;
}

bool CMediaFile::IsMediaKind() const
{
  return IsMediaExtension(m_ext);
}

bool CMediaFile::IsQuickTimeKind() const
{
  return i_EqualNoCase(m_ext, u"mov") || i_EqualNoCase(m_ext, u"mp4");
}

bool CMediaFile::ShiftTime(int64_t span)
{
  uint64_t t = 0;
  // If AddTimeSpan fails the time stays as it was, yet true is still returned.
  if (AddTimeSpan(m_time, span, t))
    m_time = t;
  return true;
}

zqStrW_C CMediaFile::GetTimeText() const
{
  // The display bias is in minutes and is subtracted, so a bias of -60 shows a time one hour later
  // than UTC.
  return FormatTimeOfDay(m_time - static_cast<uint64_t>(static_cast<int64_t>(m_displayBias) * kUnitsPerMinute));
}

zqStrW_C CMediaFile::GetDateText() const
{
  return FormatDate(m_time - static_cast<uint64_t>(static_cast<int64_t>(m_displayBias) * kUnitsPerMinute));
}

void CMediaFile::SetPlacemark(qorvPOI_C* placemark)
{
  m_pPlacemark = placemark;
  TieFileToPlacemark(m_pRecord, placemark);
}

bool CMediaFile::GetPosition(double& lat, double& lon, double& alt) const
{
  // The outputs are always written, even without a position; the result says whether they mean
  // anything.
  lat = m_lat;
  lon = m_lon;
  alt = m_alt;
  return m_bHasPos;
}

void CMediaFile::SetPosition(double lat, double lon, double alt)
{
  m_lat = lat;
  m_lon = lon;
  m_alt = alt;
  m_bHasPos = true;
}

CMediaFile* GetPlacemarkMediaLink(qorvPOI_C* placemark)
{
  if (!placemark)
    return nullptr;
  zqPtrList_C files;
  if (placemark->ListFiles(files, qorvFile_C::kMedia) == 0)
    return nullptr;
  // Only the first media record counts; its media object is taken to be a CMediaFile.
  return static_cast<CMediaFile*>(static_cast<qorvFile_C*>(files.GetHeadData())->GetMediaObject());
}
