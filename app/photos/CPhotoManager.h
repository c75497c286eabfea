// CPhotoManager.h: the process-wide collection of the open project's photos and media
// files, each list kept in time order (sorted lazily), with the selections, the options
// of time matching, adding files and folders, removing, loading from the project,
// shifting capture times, rotating, binding to track points by time with the automatic
// placemarks (PhotoBind.cpp), and the KMZ export, Google Earth preview and export copies
// (PhotoKmz.cpp).  Headless photo layer; every pane, command and wizard reaches it
// through GetInstance.  UI thread only, except the preview's copy thread, which works
// on a snapshot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "app/photos/CMediaFile.h"
#include "app/photos/CPhoto.h"

class qorvLine_C;
class qorvPOI_C;
class qorvVStyle_C;
struct TimeOptions_S;

// (percentage 0-100, text, data); false when the user cancels.
using PhotoProgressFn = bool (*)(int32_t percent, const char16_t* text, void* data);

class CPhotoManager
{
public:
  static CPhotoManager* GetInstance();
  virtual ~CPhotoManager();
  CPhotoManager(const CPhotoManager&) = delete;
  CPhotoManager& operator=(const CPhotoManager&) = delete;

  // ---- Options ----
  void SetMaxPhotoDiffTime(int32_t minutes) { m_maxDiffMinutes = minutes; }
  int32_t GetMaxPhotoDiffTime() const { return m_maxDiffMinutes; }
  void SetPhotoTimeZone(int32_t bias);
  void SetDisplayTimeZone(int32_t bias);
  int32_t GetPhotoTimeZone() const { return m_photoBias; }
  // The display bias the panes show times in.
  int32_t GetDisplayTimeZone() const { return m_displayBias; }
  void SetGroupPhotoDistance(int32_t metres) { m_groupDistance = metres; }
  int32_t GetGroupPhotoDistance() const { return m_groupDistance; }
  // Takes the four time options (start-up and the options dialog push them in).
  void ApplyTimeOptions(const TimeOptions_S& options);

  // ---- Lists and selection ----
  int32_t GetPhotoCount() const { return m_photoCount; }
  int32_t GetMediaCount() const { return m_mediaCount; }
  CPhoto* GetFirstPhoto();
  CPhoto* GetLastPhoto();
  CMediaFile* GetFirstMedia();
  CMediaFile* GetLastMedia();
  CPhoto* GetSelectedPhoto() const { return m_pSelPhoto; }
  void SetSelectedPhoto(CPhoto* photo) { m_pSelPhoto = photo; }
  CMediaFile* GetSelectedMedia() const { return m_pSelMedia; }
  void SetSelectedMedia(CMediaFile* media) { m_pSelMedia = media; }
  CPhoto* FindPhotoByPath(const zqStrW_C& path) const;
  int32_t CollectPhotosOfPlacemark(const qorvPOI_C* placemark, std::vector<CPhoto*>& list);
  int32_t ListCameraModels(std::vector<zqStrW_C>& models);
  void CollectPhotosOfCamera(std::vector<CPhoto*>& list, const zqStrW_C& model);
  // Marks a time change, so the next walk sorts again.
  void SetNeedsSort() { m_bNeedsSort = true; }
  void SortPhotosIfNeeded();

  // ---- Adding and removing ----
  // Each folder walked is first rid of the staging folders and side files a killed
  // program left in it (RemoveLeftoversBeside).
  void AddPhotosFromFolder(const zqStrW_C& folder, bool recurse, PhotoProgressFn progress, void* data);
  // Removes, in the folders of these files, our staging folders and side files that no
  // running program holds; nothing else there is touched.
  static void RemoveLeftoversBeside(const std::vector<zqStrW_C>& paths);
  CPhoto* AddPhoto(const zqStrW_C& path);
  CMediaFile* AddMediaFile(const zqStrW_C& path);
  // Both return true when the element's automatic placemark went with it.
  bool RemovePhoto(CPhoto* photo);
  bool RemoveMedia(CMediaFile* media);
  void ClearPhotos();
  void ClearMedia();
  // Rebuilds both lists from the open project's file records.  A record whose file can
  // not be read is kept in the project (the file may come back) but makes no photo.
  void LoadFromProject();

  // ---- Times and turns ----
  bool ShiftAllTimes(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                     PhotoProgressFn progress, void* data);
  bool ShiftPhotoTimes(const std::vector<CPhoto*>& photos, bool forward, int32_t days, int32_t hours,
                       int32_t minutes, int32_t seconds, PhotoProgressFn progress, void* data);
  bool RotatePhoto(CPhoto* photo, int32_t transform);
  // Writes every photo's unsaved position (one exiftool process for the batch); each
  // failure is shown as "Can not save GPS data to %s", one the disk had no room for as a
  // full disk with the photo's path (a time shift's failure likewise, as its progress
  // text).  The photos' folders are first
  // rid of leftovers (RemoveLeftoversBeside).
  void SaveAllGPSData(PhotoProgressFn progress, void* data);
  // The pause after a failed time shift (3000 ms); tests put in their own.
  void SetPauseFunction(std::function<void(int32_t ms)> pause) { m_pause = std::move(pause); }

  // ---- Binding (PhotoBind.cpp) ----
  void BindPhotosToTracks();
  bool TryBindPhotoToWayPoint(CPhoto* photo, qorvWayPoint_C* wp, uint64_t t);
  bool TryBindMediaToWayPoint(CMediaFile* media, qorvWayPoint_C* wp, uint64_t t);
  void PlacePhotoAutoBind(CPhoto* photo);
  void PlaceMediaAutoBind(CMediaFile* media);
  // Gives the style the camera (or media) icon, making sure the project has it.
  void SetPlacemarkIcon(qorvVStyle_C* style, bool media);

  // ---- KMZ, preview, export copies (PhotoKmz.cpp) ----
  bool ExportKMZ(const zqStrW_C& kmzPath, const std::vector<qorvLine_C*>& lines, const std::vector<CPhoto*>& photos,
                 int32_t largestSide, PhotoProgressFn progress, void* data);
  bool ViewInGoogleEarth(int32_t largestSide);
  bool PrepareGoogleEarthPreview(int32_t largestSide);
  // Waits for the preview's copy threads (at exit, and in tests).
  void JoinPreviewThreads();
  void CollectExportPlacemarks(const std::vector<CPhoto*>& photos, std::vector<qorvPOI_C*>& placemarks);
  // The photos' resized copies ("p" + file id + ".jpg", and "t..." thumbnails) in folder;
  // false when cancelled (errno ECANCELED) or when a copy met a full disk (errno says so,
  // PrjIsDiskFullError).
  bool CopyPhotosForExport(const zqStrW_C& folder, int32_t largestSide, const std::vector<CPhoto*>& photos,
                           PhotoProgressFn progress, void* data, bool withThumbs, int32_t thumbSide);

  // The folder of this run's thumbnails ("p" + id + ".jpg"), made on first use; the map
  // view passes it as the photo folder of its marker literals (GetTempFolder).
  const std::string& GetThumbnailFolder();
  zqStrW_C GetTempFolder() { return zqStrW_C::FromUtf8(GetThumbnailFolder()); }

private:
  CPhotoManager();
  static int32_t OnNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_InsertPhoto(CPhoto* photo);
  void i_InsertMedia(CMediaFile* media);
  void i_UnlinkPhoto(CPhoto* photo);
  void i_UnlinkMedia(CMediaFile* media);
  void i_WriteThumbnail(CPhoto* photo);
  bool i_DropEmptyAutoPlacemark(qorvPOI_C* placemark);
  bool i_Shift(const std::vector<CPhoto*>& photos, int64_t span, PhotoProgressFn progress, void* data);
  void i_SyncProjectFileNames();

  int32_t m_photoCount = 0;
  CPhoto* m_pFirstPhoto = nullptr;
  CPhoto* m_pLastPhoto = nullptr;
  CPhoto* m_pSelPhoto = nullptr;
  int32_t m_mediaCount = 0;
  CMediaFile* m_pFirstMedia = nullptr;
  CMediaFile* m_pLastMedia = nullptr;
  CMediaFile* m_pSelMedia = nullptr;
  bool m_bNeedsSort = false;
  int32_t m_maxDiffMinutes = 120;
  int32_t m_photoBias = 0;
  int32_t m_displayBias = 0;
  int32_t m_listenerId = 0;
  std::string m_thumbFolder;
  std::unordered_map<std::u16string, CPhoto*> m_pathMap;
  int32_t m_groupDistance = 50;
  int32_t m_addedSinceStart = 0;
  // The project file icons were made sure of, per icon ("camera", "media").
  std::unordered_map<std::u16string, zqStrW_C> m_checkedIcons;
  const void* m_iconProject = nullptr;
  const void* m_loadedDb = nullptr; // the database the lists were loaded from
  std::function<void(int32_t)> m_pause;
  std::vector<std::thread> m_previewThreads;
};
