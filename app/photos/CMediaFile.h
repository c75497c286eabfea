// CMediaFile.h: one video, audio or playlist file of the project: a time (the file's
// last-write time, UTC) and a place like a photo, but no EXIF data; times shift in memory
// only.  Headless photo layer; owned by CPhotoManager.
#pragma once

#include <cstdint>

#include "base/zqSys/zqStrW_C.h"

class qorvFile_C;
class qorvPOI_C;
class qorvWayPoint_C;

class CMediaFile
{
public:
  // Takes the file's time and a file record (the one given or a new one in the open
  // project) when the extension is a media kind; otherwise nothing else happens.
  CMediaFile(const zqStrW_C& path, int32_t photoBias, int32_t displayBias, qorvFile_C* record);
  virtual ~CMediaFile();
  CMediaFile(const CMediaFile&) = delete;
  CMediaFile& operator=(const CMediaFile&) = delete;

  // One of the 26 media extensions (letter case ignored).
  static bool IsMediaExtension(const zqStrW_C& ext);
  bool IsMediaKind() const;
  // "mov" and "mp4".
  bool IsQuickTimeKind() const;

  const zqStrW_C& GetPath() const { return m_path; }
  const zqStrW_C& GetExtension() const { return m_ext; }
  const zqStrW_C& GetFileName() const { return m_fileName; }
  void SetFileName(const zqStrW_C& name) { m_fileName = name; }
  uint64_t GetTime() const { return m_time; }
  // In memory only; always true.
  bool ShiftTime(int64_t span);
  zqStrW_C GetTimeText() const;
  zqStrW_C GetDateText() const;
  void SetPhotoTimeZone(int32_t bias) { m_photoBias = bias; }
  void SetDisplayTimeZone(int32_t bias) { m_displayBias = bias; }

  qorvFile_C* GetLinkObject() const { return m_pRecord; }
  void SetLinkObject(qorvFile_C* record) { m_pRecord = record; }
  qorvPOI_C* GetPlacemark() const { return m_pPlacemark; }
  // Stores the placemark and ties the file record to it exclusively (none unties it).
  void SetPlacemark(qorvPOI_C* placemark);
  bool GetPosition(double& lat, double& lon, double& alt) const;
  void SetPosition(double lat, double lon, double alt);
  void ClearPosition() { m_bHasPos = false; }
  bool HasPosition() const { return m_bHasPos; }
  qorvWayPoint_C* GetBoundWayPoint() const { return m_pBoundWP; }
  void SetBoundWayPoint(qorvWayPoint_C* wp) { m_pBoundWP = wp; }

  CMediaFile* m_pNext = nullptr;
  CMediaFile* m_pPrev = nullptr;

private:
  zqStrW_C m_path;
  zqStrW_C m_ext;
  int32_t m_photoBias = 0;
  int32_t m_displayBias = 0;
  uint64_t m_time = 0;
  qorvFile_C* m_pRecord = nullptr;
  zqStrW_C m_fileName;
  qorvPOI_C* m_pPlacemark = nullptr;
  bool m_bHasPos = false;
  double m_lat = 0, m_lon = 0, m_alt = 0;
  qorvWayPoint_C* m_pBoundWP = nullptr;
};

// The CMediaFile of the placemark's first media file record, or null.
CMediaFile* GetPlacemarkMediaLink(qorvPOI_C* placemark);
