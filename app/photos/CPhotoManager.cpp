// CPhotoManager.cpp: the two lists, their lazy sort, adding and removing, loading from
// the project, time shifts, rotation and the batch GPS write (CPhotoManager.h).
// Headless photo layer.  Binding lives in PhotoBind.cpp, KMZ and preview in PhotoKmz.cpp.
#include "app/photos/CPhotoManager.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <sys/stat.h>

#include "app/photos/PhotoEvents.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoSideFile.h"
#include "app/photos/PhotoTime.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "platform/ExiftoolRunner.h"
#include "platform/FileOps.h"
#include "platform/SideFiles.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"

namespace
{

PrjDB_C* i_Prj()
{
  // The open project's database, or null when none is open.
  return PrjMgr_C::GetInstance()->GetPrjDB();
}

template <class T>
void i_SortList(T*& first, T*& last, uint64_t (*key)(const T*))
{
  // The links are rebuilt from a vector. stable_sort keeps equal times in their current list
  // order: times 30, 10, 30' become 10, 30, 30'. An empty list leaves first and last null.
  std::vector<T*> items;
  for (T* p = first; p; p = p->m_pNext)
    items.push_back(p);
  std::stable_sort(items.begin(), items.end(), [key](const T* a, const T* b) { return key(a) < key(b); });
  first = last = nullptr;
  for (size_t i = 0; i < items.size(); ++i) {
    items[i]->m_pPrev = i ? items[i - 1] : nullptr;
    items[i]->m_pNext = i + 1 < items.size() ? items[i + 1] : nullptr;
  }
  if (!items.empty()) {
    first = items.front();
    last = items.back();
  }
}

uint64_t i_PhotoKey(const CPhoto* p)
{
  // The key is the raw camera time without any bias, so changing a time zone never calls for a
  // re-sort.
  return p->GetTime();
}

uint64_t i_MediaKey(const CMediaFile* m)
{
  return m->GetTime();
}

int64_t i_Span(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds)
{
  // A failed conversion gives 0, which callers reject exactly like a zero span.
  int64_t span = 0;
  return PhotoTimeSpan(forward, days, hours, minutes, seconds, span) ? span : 0;
}

std::string i_Join(const std::string& folder, const std::string& name)
{
  // "" + "a" gives "a", "/x/" + "a" gives "/x/a", and "/x" + "a" gives "/x/a".
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// A regular file (links followed).
bool i_IsRegularFile(const std::string& path)
{
  // stat follows links, so a link to a regular file counts and a dangling link does not.
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

CPhotoManager* CPhotoManager::GetInstance()
{
  // Built on the first call and kept until exit.
  static CPhotoManager s_mgr;
  return &s_mgr;
}

CPhotoManager::CPhotoManager()
{
  // The default pause really sleeps; i_Shift waits through it after a failed write.
  m_pause = [](int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // this is the user pointer that OnNotify casts back; the id is kept for removal in the
  // destructor.
  m_listenerId = NotifyHub_C::GetInstance()->AddListener(&CPhotoManager::OnNotify, this);
}

CPhotoManager::~CPhotoManager()
{
  // The listener is removed before the lists are cleared, so no notification reaches OnNotify
  // while they are torn down. The thumbnail folder is removed last.
  JoinPreviewThreads();
  NotifyHub_C::GetInstance()->RemoveListener(m_listenerId);
  ClearPhotos();
  ClearMedia();
  if (!m_thumbFolder.empty())
    ZvFs::RemoveTree(m_thumbFolder);
}

int32_t CPhotoManager::OnNotify(int32_t, int32_t code, void* data, void* user)
{
  // The two codes are checked independently, and the result is always 0.
  auto* self = static_cast<CPhotoManager*>(user);
  if (code == kNotifyObjectChanged && data && static_cast<PhotoObjChange_S*>(data)->subCode == kObjLineAddedBack)
    self->BindPhotosToTracks();
  // A project was created, opened or reopened under another name: its objects are new.
  if (code == kNotifyProjectChanged)
    self->LoadFromProject();
  return 0;
}

void CPhotoManager::ApplyTimeOptions(const TimeOptions_S& options)
{
  SetPhotoTimeZone(options.photoBias);
  SetDisplayTimeZone(options.dispBias);
  SetMaxPhotoDiffTime(options.maxDiffPhotoTime);
  SetGroupPhotoDistance(options.groupPhotoDistance);
}

void CPhotoManager::SetPhotoTimeZone(int32_t bias)
{
  // The bias is kept for photos added later and pushed to every existing photo and media file. No
  // re-sort follows, since the sort key ignores bias.
  m_photoBias = bias;
  for (CPhoto* p = m_pFirstPhoto; p; p = p->m_pNext)
    p->SetPhotoTimeZone(bias);
  for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext)
    m->SetPhotoTimeZone(bias);
}

void CPhotoManager::SetDisplayTimeZone(int32_t bias)
{
  m_displayBias = bias;
  for (CPhoto* p = m_pFirstPhoto; p; p = p->m_pNext)
    p->SetDisplayTimeZone(bias);
  for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext)
    m->SetDisplayTimeZone(bias);
}

const std::string& CPhotoManager::GetThumbnailFolder()
{
  // Made again when something removed it (a cleaner of temporary files).
  if (m_thumbFolder.empty() || ZvFs::GetPathKind(m_thumbFolder) != ZvFs::PathKind::kFolder)
    m_thumbFolder = MakePrivateTempFolder();
  return m_thumbFolder;
}

// ---- Lists ------------------------------------------------------------------------------

CPhoto* CPhotoManager::GetFirstPhoto()
{
  // Every list getter sorts first, so callers walking m_pNext see capture-time order.
  SortPhotosIfNeeded();
  return m_pFirstPhoto;
}

CPhoto* CPhotoManager::GetLastPhoto()
{
  SortPhotosIfNeeded();
  return m_pLastPhoto;
}

CMediaFile* CPhotoManager::GetFirstMedia()
{
  SortPhotosIfNeeded();
  return m_pFirstMedia;
}

CMediaFile* CPhotoManager::GetLastMedia()
{
  SortPhotosIfNeeded();
  return m_pLastMedia;
}

void CPhotoManager::SortPhotosIfNeeded()
{
  if (!m_bNeedsSort)
    return;
  // The flag is cleared before sorting. Both lists share it, so either one being dirty re-sorts
  // both.
  m_bNeedsSort = false;
  i_SortList(m_pFirstMedia, m_pLastMedia, i_MediaKey);
  i_SortList(m_pFirstPhoto, m_pLastPhoto, i_PhotoKey);
}

CPhoto* CPhotoManager::FindPhotoByPath(const zqStrW_C& path) const
{
  // Only an exact path match is found; media files are not indexed here.
  const auto it = m_pathMap.find(path.Std());
  return it == m_pathMap.end() ? nullptr : it->second;
}

int32_t CPhotoManager::CollectPhotosOfPlacemark(const qorvPOI_C* placemark, std::vector<CPhoto*>& list)
{
  // Appends without clearing list. The count returned is the whole list size, earlier entries
  // included.
  if (!placemark)
    return 0;
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (p->GetPlacemark() == placemark)
      list.push_back(p);
  }
  return static_cast<int32_t>(list.size());
}

int32_t CPhotoManager::ListCameraModels(std::vector<zqStrW_C>& models)
{
  // Models already in the vector are not added again, and photos without a model are skipped. The
  // return counts all entries.
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (!p->GetModel().IsEmpty() && std::find(models.begin(), models.end(), p->GetModel()) == models.end())
      models.push_back(p->GetModel());
  }
  return static_cast<int32_t>(models.size());
}

void CPhotoManager::CollectPhotosOfCamera(std::vector<CPhoto*>& list, const zqStrW_C& model)
{
  // An empty model collects the photos that have none.
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (p->GetModel() == model)
      list.push_back(p);
  }
}

void CPhotoManager::i_InsertPhoto(CPhoto* photo)
{
  // New photos go to the head in constant time and the list is marked for sorting. The first photo
  // added while nothing is selected becomes the selection. The path map then points that path to
  // this photo.
  photo->m_pPrev = nullptr;
  photo->m_pNext = m_pFirstPhoto;
  if (m_pFirstPhoto)
    m_pFirstPhoto->m_pPrev = photo;
  m_pFirstPhoto = photo;
  if (!m_pLastPhoto)
    m_pLastPhoto = photo;
  if (!m_pSelPhoto)
    m_pSelPhoto = photo;
  ++m_photoCount;
  m_pathMap[photo->GetPath().Std()] = photo;
  m_bNeedsSort = true;
}

void CPhotoManager::i_InsertMedia(CMediaFile* media)
{
  media->m_pPrev = nullptr;
  media->m_pNext = m_pFirstMedia;
  if (m_pFirstMedia)
    m_pFirstMedia->m_pPrev = media;
  m_pFirstMedia = media;
  if (!m_pLastMedia)
    m_pLastMedia = media;
  if (!m_pSelMedia)
    m_pSelMedia = media;
  ++m_mediaCount;
  m_bNeedsSort = true;
}

// The two ternary assignments update the neighbour or, at an end, the head or tail. The path map,
// the selection and the sort flag are left to the caller, since a removal keeps the order.
void CPhotoManager::i_UnlinkPhoto(CPhoto* photo)
{
  (photo->m_pPrev ? photo->m_pPrev->m_pNext : m_pFirstPhoto) = photo->m_pNext;
  (photo->m_pNext ? photo->m_pNext->m_pPrev : m_pLastPhoto) = photo->m_pPrev;
  photo->m_pNext = photo->m_pPrev = nullptr;
  --m_photoCount;
}

void CPhotoManager::i_UnlinkMedia(CMediaFile* media)
{
  (media->m_pPrev ? media->m_pPrev->m_pNext : m_pFirstMedia) = media->m_pNext;
  (media->m_pNext ? media->m_pNext->m_pPrev : m_pLastMedia) = media->m_pPrev;
  media->m_pNext = media->m_pPrev = nullptr;
  --m_mediaCount;
}

// ---- Adding and removing ------------------------------------------------------------------

void CPhotoManager::i_WriteThumbnail(CPhoto* photo)
{
  // The name is "p" + record id + ".jpg". A photo without a record gets an empty name, so no
  // thumbnail is written.
  const zqStrW_C name = photo->MakeCopyName(u"p");
  if (!name.IsEmpty() && !GetThumbnailFolder().empty())
    photo->SaveThumbnail(i_Join(m_thumbFolder, name.ToUtf8()));
}

CPhoto* CPhotoManager::AddPhoto(const zqStrW_C& path)
{
  // A path already loaded returns the existing photo without reading the file again.
  if (CPhoto* known = FindPhotoByPath(path))
    return known;
  auto* photo = new CPhoto(path, m_photoBias, m_displayBias, nullptr);
  // A file with no readable capture time is offered to the media list instead; nullptr is returned
  // even when the media list keeps it.
  if (!photo->IsLoaded()) {
    delete photo;
    AddMediaFile(path);
    return nullptr;
  }
  // Counts photos added since the manager started; it feeds the folder progress text.
  ++m_addedSinceStart;
  i_InsertPhoto(photo);
  i_WriteThumbnail(photo);
  return photo;
}

CMediaFile* CPhotoManager::AddMediaFile(const zqStrW_C& path)
{
  // Unlike photos, media files are not checked for a duplicate path.
  auto* media = new CMediaFile(path, m_photoBias, m_displayBias, nullptr);
  if (!media->IsMediaKind()) {
    delete media;
    return nullptr;
  }
  i_InsertMedia(media);
  return media;
}

void CPhotoManager::AddPhotosFromFolder(const zqStrW_C& folder, bool recurse, PhotoProgressFn progress, void* data)
{
  // Taken before any recursion. When no photos existed at the start, the earliest photo becomes
  // the selection after the walk.
  const bool wasEmpty = m_photoCount == 0;
  const std::string dir = folder.ToUtf8();
  // Leftover files of earlier writes are removed before listing, so they are never offered as
  // photos.
  ZvFs::RemoveStaleLeftovers(dir);
  std::vector<ZvFs::EntryInfo_S> entries;
  ZvFs::ListFolder(dir, entries);
  // Subfolders first, then files, each in name order; links to folders are not walked.
  std::stable_partition(entries.begin(), entries.end(), [](const ZvFs::EntryInfo_S& e) { return e.isDir; });
  const size_t n = entries.size();
  for (size_t i = 0; i < n; ++i) {
    const ZvFs::EntryInfo_S& e = entries[i];
    // Side files are skipped without a progress call.
    if (IsPhotoSideFileName(e.name))
      continue;
    const zqStrW_C path = zqStrW_C::FromUtf8(i_Join(dir, e.name));
    if (progress) {
      zqStrW_C text;
      text.Format(u"%d %s", m_addedSinceStart, path.GetText());
      // The percentage is taken over this folder's entries only: entry 2 of 4 gives 50. n is at
      // least 1 inside the loop, so there is no division by zero. A false return ends this
      // folder's walk.
      if (!progress(static_cast<int32_t>(i * 100 / n), text.GetText(), data))
        break;
    }
    if (e.isDir) {
      if (recurse && !e.isLink)
        AddPhotosFromFolder(path, recurse, progress, data);
    } else if (i_IsRegularFile(i_Join(dir, e.name))) {
      // A FIFO or device named like a photo would never answer a read.
      AddPhoto(path);
    }
  }
  // Set even when nothing was added; the sort runs at the next list getter.
  m_bNeedsSort = true;
  if (wasEmpty) {
    SortPhotosIfNeeded();
    m_pSelPhoto = m_pFirstPhoto;
  }
}

bool CPhotoManager::i_DropEmptyAutoPlacemark(qorvPOI_C* placemark)
{
  zqPtrList_C files;
  // A placemark is dropped only when it has no file of any kind left and is marked as auto-bound.
  if (!placemark || placemark->ListFiles(files, 0) != 0 || !IsAutoBindPlacemark(placemark))
    return false;
  // The id is taken first because the placemark no longer exists when the change is broadcast.
  const uint32_t id = placemark->GetId();
  DeletePOIWithLinks(placemark);
  PhotoObjChange_S change = PhotoObjChange_S::WithId(kObjPlacemarkRemoved, id);
  NotifyHub_C::GetInstance()->Broadcast(m_listenerId, kNotifyObjectChanged, &change);
  return true;
}

bool CPhotoManager::RemovePhoto(CPhoto* photo)
{
  if (!photo)
    return false;
  // The placemark is read before the photo is deleted. The return value tells whether that
  // placemark was dropped, not whether the photo was removed.
  qorvPOI_C* placemark = photo->GetPlacemark();
  m_pathMap.erase(photo->GetPath().Std());
  // The selection moves to the next photo, else the previous one, else null.
  if (m_pSelPhoto == photo)
    m_pSelPhoto = photo->m_pNext ? photo->m_pNext : photo->m_pPrev;
  i_UnlinkPhoto(photo);
  if (qorvFile_C* record = photo->GetLinkObject()) {
    // Both links are cut before the record is deleted, so the record no longer names the photo.
    photo->SetLinkObject(nullptr);
    record->SetMediaObject(nullptr);
    record->DeleteWithLinks();
  }
  delete photo;
  return i_DropEmptyAutoPlacemark(placemark);
}

bool CPhotoManager::RemoveMedia(CMediaFile* media)
{
  if (!media)
    return false;
  qorvPOI_C* placemark = media->GetPlacemark();
  if (m_pSelMedia == media)
    m_pSelMedia = media->m_pNext ? media->m_pNext : media->m_pPrev;
  i_UnlinkMedia(media);
  if (qorvFile_C* record = media->GetLinkObject()) {
    media->SetLinkObject(nullptr);
    record->SetMediaObject(nullptr);
    record->DeleteWithLinks();
  }
  delete media;
  return i_DropEmptyAutoPlacemark(placemark);
}

void CPhotoManager::ClearPhotos()
{
  // Released first, since the view may name a photo about to be deleted. Records keep their
  // media-object pointers here; LoadFromProject clears them.
  ReleaseViewImage();
  for (CPhoto* p = m_pFirstPhoto; p;) {
    CPhoto* next = p->m_pNext;
    delete p;
    p = next;
  }
  m_pFirstPhoto = m_pLastPhoto = m_pSelPhoto = nullptr;
  m_photoCount = 0;
  m_pathMap.clear();
  m_bNeedsSort = false;
}

void CPhotoManager::ClearMedia()
{
  for (CMediaFile* m = m_pFirstMedia; m;) {
    CMediaFile* next = m->m_pNext;
    delete m;
    m = next;
  }
  m_pFirstMedia = m_pLastMedia = m_pSelMedia = nullptr;
  m_mediaCount = 0;
  m_bNeedsSort = false;
}

void CPhotoManager::LoadFromProject()
{
  ClearPhotos();
  ClearMedia();
  PrjDB_C* prj = i_Prj();
  // Remembered even when null; with no project open, the lists stay empty.
  m_loadedDb = prj;
  if (!prj)
    return;
  // No record of this project may name an element of the lists just cleared.
  zqPtrList_C allFiles, photoFiles, mediaFiles;
  prj->ListFiles(allFiles, 0);
  for (void* item : allFiles)
    static_cast<qorvFile_C*>(item)->SetMediaObject(nullptr);
  prj->ListFiles(photoFiles, qorvFile_C::kPhoto);
  for (void* item : photoFiles) {
    auto* record = static_cast<qorvFile_C*>(item);
    auto* photo = new CPhoto(zqStrW_C(record->GetPath()), m_photoBias, m_displayBias, record);
    // A record whose file cannot be read stays in the project but gets no photo.
    if (!photo->IsLoaded()) {
      delete photo;
      continue;
    }
    // SetName also writes the same text back into the record.
    photo->SetName(zqStrW_C(record->GetUserText()));
    zqPtrList_C pois;
    // Only the first linked placemark counts. Its point replaces the file's position and, through
    // SetPosition, marks the position unsaved.
    if (record->ListLinkedPOIs(pois) > 0) {
      auto* poi = static_cast<qorvPOI_C*>(pois.GetHeadData());
      // A placemark the user attached the photo to stays the photo's after a reopen.
      photo->SetPlacemark(poi, IsManualBindPlacemark(poi));
      const GeoPoint_S pt = poi->GetGeoPoint();
      photo->SetPosition(pt.m_lat, pt.m_lon, pt.m_alt);
    }
    i_InsertPhoto(photo);
    i_WriteThumbnail(photo);
  }
  prj->ListFiles(mediaFiles, qorvFile_C::kMedia);
  for (void* item : mediaFiles) {
    auto* record = static_cast<qorvFile_C*>(item);
    auto* media = new CMediaFile(zqStrW_C(record->GetPath()), m_photoBias, m_displayBias, record);
    if (!media->IsMediaKind()) {
      delete media;
      continue;
    }
    zqPtrList_C pois;
    if (record->ListLinkedPOIs(pois) > 0) {
      auto* poi = static_cast<qorvPOI_C*>(pois.GetHeadData());
      media->SetPlacemark(poi);
      const GeoPoint_S pt = poi->GetGeoPoint();
      media->SetPosition(pt.m_lat, pt.m_lon, pt.m_alt);
    }
    i_InsertMedia(media);
  }
  m_bNeedsSort = true;
  // After the sort, the selections are reset to the earliest photo and media file.
  SortPhotosIfNeeded();
  m_pSelPhoto = m_pFirstPhoto;
  m_pSelMedia = m_pFirstMedia;
}

// ---- Times, turns, GPS -----------------------------------------------------------------------

bool CPhotoManager::i_Shift(const std::vector<CPhoto*>& photos, int64_t span, PhotoProgressFn progress, void* data)
{
  // The divisor is the whole photo count, not the size of the given list, and at least 1: shifting
  // 3 of 10 photos ends at 30 percent.
  const int32_t total = std::max(m_photoCount, 1);
  int32_t done = 0;
  // One exiftool session serves every write of the batch.
  ZvExiftool::Session_C session;
  for (CPhoto* photo : photos) {
    ClearDiskFullNote();
    // A failed write is reported only when there is a progress callback; it then waits 3000 ms
    // through m_pause and goes on. A false from progress stops the batch and returns false.
    if (!photo->ShiftTime(span, &session) && progress) {
      zqStrW_C text;
      text.Format(u"Can not change time of %s", photo->GetFileName().GetText());
      if (!progress(done * 100 / total, WriteFailureMessage(text).GetText(), data))
        return false;
      m_pause(3000);
    }
    // Set after every attempt, failed ones included.
    m_bNeedsSort = true;
    ++done;
    if (progress && !progress(done * 100 / total, photo->GetFileName().GetText(), data))
      return false;
  }
  return true;
}

bool CPhotoManager::ShiftAllTimes(bool forward, int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                                  PhotoProgressFn progress, void* data)
{
  const int64_t span = i_Span(forward, days, hours, minutes, seconds);
  // A zero span, whether given or from a failed conversion, returns false and touches nothing.
  if (span == 0)
    return false;
  std::vector<CPhoto*> photos;
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext)
    photos.push_back(p);
  // When progress stops the photo shift, media times stay unshifted and true is still returned.
  if (!i_Shift(photos, span, progress, data))
    return true;
  // Media are walked from m_pFirstMedia without a sort.
  for (CMediaFile* m = m_pFirstMedia; m; m = m->m_pNext)
    m->ShiftTime(span);
  m_bNeedsSort = true;
  return true;
}

bool CPhotoManager::ShiftPhotoTimes(const std::vector<CPhoto*>& photos, bool forward, int32_t days, int32_t hours,
                                    int32_t minutes, int32_t seconds, PhotoProgressFn progress, void* data)
{
  const int64_t span = i_Span(forward, days, hours, minutes, seconds);
  if (span == 0)
    return false;
  // Taken in list order, whatever order the caller gave them in.
  std::vector<CPhoto*> ordered;
  // Photos the manager does not hold are ignored, and a photo given twice is shifted once. The
  // result is true even when progress stops the batch.
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (std::find(photos.begin(), photos.end(), p) != photos.end())
      ordered.push_back(p);
  }
  i_Shift(ordered, span, progress, data);
  return true;
}

bool CPhotoManager::RotatePhoto(CPhoto* photo, int32_t transform)
{
  // A null photo or a failed turn returns false and leaves the thumbnail as it is.
  if (!photo || !photo->Rotate(transform))
    return false;
  const zqStrW_C name = photo->MakeCopyName(u"p");
  if (!name.IsEmpty() && !GetThumbnailFolder().empty()) {
    const std::string path = i_Join(m_thumbFolder, name.ToUtf8());
    // The old thumbnail file is removed, then written again from the turned photo.
    ZvFs::RemoveFile(path);
    photo->SaveThumbnail(path);
  }
  return true;
}

void CPhotoManager::RemoveLeftoversBeside(const std::vector<zqStrW_C>& paths)
{
  std::set<std::string> folders;
  for (const zqStrW_C& path : paths) {
    const std::string p = path.ToUtf8();
    const size_t slash = p.rfind('/');
    // "/x/y/a.jpg" gives "/x/y", "/a.jpg" gives "/" through max(slash, 1), and a bare name gives
    // ".". The set makes each folder's leftovers removed once.
    folders.insert(slash == std::string::npos ? std::string(".") : p.substr(0, std::max<size_t>(slash, 1)));
  }
  for (const std::string& folder : folders)
    ZvFs::RemoveStaleLeftovers(folder);
}

void CPhotoManager::SaveAllGPSData(PhotoProgressFn progress, void* data)
{
  const int32_t total = std::max(m_photoCount, 1);
  int32_t done = 0;
  std::vector<zqStrW_C> paths;
  // The paths are collected first, so leftovers beside every photo are removed before any write
  // starts.
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext)
    paths.push_back(p->GetPath());
  RemoveLeftoversBeside(paths);
  ZvExiftool::Session_C session;
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    ClearDiskFullNote();
    // Each failure shows its own message box and the batch goes on; only progress can stop it.
    if (!p->SaveGPSData(&session)) {
      zqStrW_C text;
      text.Format(u"Can not save GPS data to %s", p->GetFileName().GetText());
      GetShellUi()->MessageBox(WriteFailureMessage(text).GetText(), nullptr, kMbOk | kMbIconError);
    }
    if (progress) {
      // done advances only when progress is given, since it serves only the percentage.
      ++done;
      if (!progress(done * 100 / total, p->GetFileName().GetText(), data))
        break;
    }
  }
}
