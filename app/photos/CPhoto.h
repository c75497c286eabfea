// CPhoto.h: one photo of the open project: its file, the facts read from its EXIF data
// (capture time as the camera clock read it, GPS position, orientation, camera facts),
// the time zones that interpret the capture time, and its ties to the project (file
// record, placemark, bound track point).  Writing into the file (times, GPS tags,
// rotation) and derived images (copies, thumbnails) are here too (PhotoWrite.cpp).
// Headless photo layer; owned by CPhotoManager.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqStrW_C.h"
#include "platform/ImageLayer.h"

class qorvFile_C;
class qorvPOI_C;
class qorvWayPoint_C;
namespace ZvExiftool
{
class Session_C;
}

// Rotation transforms: 90 degrees clockwise, 90 degrees counter-clockwise.
enum : int32_t { kRotateRight = 13, kRotateLeft = 15 };

// The facts one exiftool dump gives (lines "Key : value" of "exiftool -n").
struct ExifDump_C {
  uint64_t time = 0;
  double latitude = 0, longitude = 0;
  bool hasGPS = false;
  int32_t orientation = 1;
  zqStrW_C make, model;
  bool flash = false;
  double focalLength = 0;
  int32_t exposure = 1;
  double fNumber = 0;
  int32_t iso = 0;
  double exposureCompensation = 0;

  // Reads the dump written beside the copy (its path up to the last '.' + ".exif").
  bool Read(const std::string& copyPath);
  // Takes the facts of one dump line.
  void TakeLine(std::string_view line);
};

// The value of a dump line for the key ("" when the line is not that key's).
std::string GetExifDumpValue(std::string_view key, std::string_view line);

class CPhoto
{
public:
  // Reads the facts; when they were read, takes the file record given or makes one in
  // the open project and turns the image upright (orientation 6 or 8).  The caller
  // checks IsLoaded and deletes an unloaded photo.
  CPhoto(const zqStrW_C& path, int32_t photoBias, int32_t displayBias, qorvFile_C* record);
  virtual ~CPhoto();
  CPhoto(const CPhoto&) = delete;
  CPhoto& operator=(const CPhoto&) = delete;

  bool IsLoaded() const { return m_bLoaded; }
  const zqStrW_C& GetPath() const { return m_path; }
  std::string GetPathUtf8() const { return m_path.ToUtf8(); }
  const zqStrW_C& GetFileName() const { return m_fileName; }
  void SetFileName(const zqStrW_C& name) { m_fileName = name; }
  qorvFile_C* GetLinkObject() const { return m_pRecord; }
  void SetLinkObject(qorvFile_C* record) { m_pRecord = record; }
  // The file record's id, 0 without one.
  uint32_t GetFileId() const;
  const zqStrW_C& GetName() const { return m_name; }
  void SetName(const zqStrW_C& name);

  void SetPhotoTimeZone(int32_t bias) { m_photoBias = bias; }
  void SetDisplayTimeZone(int32_t bias) { m_displayBias = bias; }
  int32_t GetPhotoTimeZone() const { return m_photoBias; }

  // ---- Times ----
  uint64_t GetTime() const { return m_time; }
  uint64_t GetUTCTime() const;
  zqStrW_C GetTimeText() const;
  zqStrW_C GetDateText() const;

  // ---- Position ----
  bool GetPosition(double& lat, double& lon, double& alt) const;
  void SetPosition(double lat, double lon, double alt);
  // Forgets a position given after reading: the file's own position when it has one
  // (kept from the read), else none.
  void ResetPositionToFile();
  bool HasFilePosition() const { return m_bPosInFile; }
  bool IsPositionUnsaved() const { return m_bPosUnsaved; }

  // ---- Placemark and binding ----
  qorvPOI_C* GetPlacemark() const { return m_pPlacemark; }
  // Stores the placemark and ties the file record to it (exclusively), or unties it from
  // every placemark; by hand marks the placemark "manualbind" "1".
  void SetPlacemark(qorvPOI_C* placemark, bool byHand);
  bool IsAttachedByHand() const { return m_bByHand; }
  qorvWayPoint_C* GetBoundWayPoint() const { return m_pBoundWP; }
  void SetBoundWayPoint(qorvWayPoint_C* wp) { m_pBoundWP = wp; }
  void KeepPlacemarkText(const zqStrW_C& name, const zqStrW_C& description);
  const zqStrW_C& GetKeptPlacemarkName() const { return m_keptName; }
  const zqStrW_C& GetKeptPlacemarkDescription() const { return m_keptDesc; }
  void ClearKeptPlacemarkText();

  // ---- Camera facts ----
  int32_t GetOrientation() const { return m_orientation; }
  const zqStrW_C& GetMake() const { return m_make; }
  const zqStrW_C& GetModel() const { return m_model; }
  bool IsFlashFired() const { return m_bFlash; }
  double GetFocalLength() const { return m_focalLength; }
  int32_t GetExposure() const { return m_exposure; }
  double GetFNumber() const { return m_fNumber; }
  int32_t GetISO() const { return m_iso; }
  double GetExposureCompensation() const { return m_exposureComp; }

  // ---- Reading ----
  bool LoadExif(const zqStrW_C& path);
  bool LoadExifExiv2(const std::string& path);
  bool LoadExifExiftool(const std::string& path);

  // ---- Writing (PhotoWrite.cpp); the flags change only after the photo was replaced ----
  // Writes capture time + span into DateTimeOriginal.
  bool ShiftTime(int64_t span, ZvExiftool::Session_C* session = nullptr);
  // Writes an unsaved position into the GPS tags; true when there is nothing to write.
  bool SaveGPSData(ZvExiftool::Session_C* session = nullptr);
  // Turns the photo as shown by 90 degrees (kRotateRight, kRotateLeft): its pixels by an
  // exact lossless turn (Orientation 1, size tags swapped), or, where no exact turn
  // exists, its Orientation tag only.  Nothing is decoded and encoded again.
  bool Rotate(int32_t transform);
  // Orientation 6 or 8: the pixels turned upright when an exact lossless turn exists;
  // otherwise the file stays as it is and is shown turned.
  bool ApplyOrientation();
  // The Orientation the photo is shown with (1 once its pixels stand upright).
  int32_t GetShownOrientation() const { return m_shownOrientation; }
  // A copy whose longer side is at most largestSide (0: the file byte for byte), with
  // the photo's EXIF data; true only when the copy was written whole.
  bool SaveResizedCopy(const std::string& target, int32_t largestSide) const;
  // The kept thumbnail of that height (made on the first call).
  const ZvImage::Image_S* GetThumbnail(int32_t height);
  // Writes the 120-pixel-high thumbnail as a JPEG.
  bool SaveThumbnail(const std::string& target);
  // prefix + file record id + ".jpg"; empty without a file record.
  zqStrW_C MakeCopyName(const char16_t* prefix) const;

  // The view image: the one image held for viewing (released before any file work).
  // With a bound (the screen's size) a JPEG is decoded at the smallest scale that still
  // covers the picture fitted into it; without one, whole.
  const ZvImage::Image_S* GetViewImage(int boundW = 0, int boundH = 0);

  // The list links of CPhotoManager.
  CPhoto* m_pNext = nullptr;
  CPhoto* m_pPrev = nullptr;

private:
  friend struct PhotoWriteAccess_S;
  void i_TakeDump(const ExifDump_C& dump, bool portraitOrSquare);
  bool i_SetUpright(int32_t orientation, bool orElseTag);

  zqStrW_C m_path;
  zqStrW_C m_fileName;
  uint64_t m_time = 0;
  double m_lat = 0, m_lon = 0, m_alt = 0;
  double m_fileLat = 0, m_fileLon = 0; // the position the file holds
  qorvPOI_C* m_pPlacemark = nullptr;
  bool m_bHasPos = false;
  bool m_bPosInFile = false;
  bool m_bPosUnsaved = false;
  qorvFile_C* m_pRecord = nullptr;
  int32_t m_orientation = 0;
  int32_t m_shownOrientation = 1;
  zqStrW_C m_make, m_model;
  bool m_bFlash = false;
  double m_focalLength = 0;
  int32_t m_exposure = 0;
  double m_fNumber = 0;
  int32_t m_iso = 0;
  double m_exposureComp = 0;
  int32_t m_photoBias = 0;
  int32_t m_displayBias = 0;
  zqStrW_C m_name;
  bool m_bLoaded = false;
  ZvImage::Image_S m_thumb;
  qorvWayPoint_C* m_pBoundWP = nullptr;
  bool m_bByHand = false;
  zqStrW_C m_keptName, m_keptDesc;
};

// The resized copy of a photo file (CPhoto::SaveResizedCopy without the record, for the
// preview's copy thread).
bool SavePhotoResizedCopy(const std::string& photoPath, const std::string& target, int32_t largestSide);

// A photo file's EXIF Orientation (1 when it has none or it can not be read).
int ReadPhotoOrientation(const std::string& path);
// The pixel size of the photo as shown (sides swapped when its Orientation turns it).
bool ReadPhotoShownSize(const std::string& path, int& width, int& height);
// Decodes the photo as shown, upright, at the smallest scale whose sides still cover
// minWidth x minHeight (0: whole).
bool LoadPhotoUpright(const std::string& path, int minWidth, int minHeight, ZvImage::Image_S& out);

// Frees the view image held for whichever photo asked last.
void ReleaseViewImage();

// The CPhoto of the placemark's first photo file record, or null.
CPhoto* GetPlacemarkPhotoLink(qorvPOI_C* placemark);

// The file paths of photos, in their order.
std::vector<zqStrW_C> PhotoPaths(const std::vector<CPhoto*>& photos);
