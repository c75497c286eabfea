// PhotoKmz.cpp: the KMZ export, the Google Earth preview with its copy thread, and the
// photo copies of the HTML export (CPhotoManager.h).  Headless photo layer.  Every export
// works in a private temporary folder; the KMZ export removes it at the end, on failure
// and on cancel, and an existing KMZ file is replaced only by a complete archive.  The
// preview's folder stays for the viewer; its thread copies from a snapshot of
// {path, file id} pairs and writes each copy under a temporary name first.
#include <algorithm>
#include <cerrno>

#include "app/export/KmlExport.h"
#include "app/export/qorvProjExport_C.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoSideFile.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "base/util/GeoBounds_S.h"
#include "base/util/ZipWriter.h"
#include "platform/FileOps.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"

namespace
{

struct i_CopyJob {
  std::string photoPath;
  uint32_t fileId;
};

bool i_Step(PhotoProgressFn progress, void* data, int32_t percent, const char16_t* text)
{
  return !progress || progress(percent, text, data);
}

std::string i_CopyPath(const std::string& folder, const zqStrW_C& name)
{
  return folder + "/" + name.ToUtf8();
}

// Steps 1 to 5 of both the export and the preview: track.kml's folder with "photo" and
// a copy of the icon pool as "icon".
bool i_Prepare(const std::string& folder, PhotoProgressFn progress, void* data)
{
  if (folder.empty() || !ZvFs::MakeDir(folder + "/photo"))
    return false;
  i_Step(progress, data, 5, u"Preparing kml file");
  i_Step(progress, data, 10, u"Packing icons");
  SystemPoolIconMgr* pool = GetSystemPoolIconMgr();
  zqStrW_C poolFolder = pool ? pool->GetFolder() : zqStrW_C();
  std::string source = poolFolder.ToUtf8();
  while (source.size() > 1 && source.back() == '/')
    source.pop_back();
  if (source.empty() || ZvFs::GetPathKind(source) != ZvFs::PathKind::kFolder)
    return ZvFs::MakeDir(folder + "/icon");
  return ZvFs::CopyTree(source, folder + "/icon");
}

// The archive, replacing kmzPath only when whole; a failure for a full disk notes the
// path (NoteIfDiskFull) for the command's message.
bool i_Zip(const zqStrW_C& kmzPath, const std::string& folder)
{
  ZipWriter_S* zip = nullptr;
  if (ZipCreateFile(kmzPath.GetText(), &zip) != kZipOk) {
    NoteIfDiskFull(errno, kmzPath);
    return false;
  }
  const zqStrW_C base = zqStrW_C::FromUtf8(folder + "/");
  auto path = [&](const char16_t* name) {
    zqStrW_C p = base;
    p.AppendText(name);
    return p;
  };
  int rc = ZipAddFile(zip, u"track.kml", path(u"track.kml").GetText());
  if (rc == kZipOk)
    rc = ZipAddFolder(zip, u"photo");
  if (rc == kZipOk)
    rc = ZipAddFolderTree(zip, path(u"photo/").GetText(), u"photo", 2);
  if (rc == kZipOk)
    rc = ZipAddFolder(zip, u"icon");
  if (rc == kZipOk)
    rc = ZipAddFolderTree(zip, path(u"icon/").GetText(), u"icon", 2);
  int err = errno; // why an entry failed, before the abandon's own calls
  if (rc == kZipOk) {
    rc = ZipClose(zip);
    err = errno;
  } else {
    ZipAbandon(zip);
  }
  if (rc != kZipOk)
    NoteIfDiskFull(err, kmzPath);
  return rc == kZipOk;
}

void i_CopyThread(std::string photoFolder, int32_t largestSide, std::vector<i_CopyJob> jobs)
{
  for (const i_CopyJob& job : jobs)
    SavePhotoResizedCopy(job.photoPath, photoFolder + "/p" + std::to_string(job.fileId) + ".jpg", largestSide);
}

} // namespace

void CPhotoManager::i_SyncProjectFileNames()
{
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (qorvFile_C* record = p->GetLinkObject())
      record->SetUserText(p->GetName().GetText());
  }
}

void CPhotoManager::CollectExportPlacemarks(const std::vector<CPhoto*>& photos, std::vector<qorvPOI_C*>& placemarks)
{
  auto add = [&](qorvPOI_C* poi) {
    if (poi && std::find(placemarks.begin(), placemarks.end(), poi) == placemarks.end())
      placemarks.push_back(poi);
  };
  for (CPhoto* p : photos)
    add(p->GetPlacemark());
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj)
    return;
  zqPtrList_C pois;
  prj->ListPOIsInArea(pois, nullptr, GeoBounds_S());
  for (void* item : pois) {
    auto* poi = static_cast<qorvPOI_C*>(item);
    if (!IsAutoBindPlacemark(poi))
      add(poi);
  }
}

bool CPhotoManager::ExportKMZ(const zqStrW_C& kmzPath, const std::vector<qorvLine_C*>& lines,
                              const std::vector<CPhoto*>& photos, int32_t largestSide, PhotoProgressFn progress,
                              void* data)
{
  PhotoTempFolder_C temp;
  if (!temp.IsValid())
    return false;
  const std::string& folder = temp.GetPath();
  i_SyncProjectFileNames();
  if (!i_Prepare(folder, progress, data))
    return false;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!prj || kmzPath.IsEmpty())
    return false;
  std::vector<qorvPOI_C*> placemarks;
  CollectExportPlacemarks(photos, placemarks);
  zqPtrList_C lineList, poiList, fileList;
  for (qorvLine_C* l : lines)
    lineList.AddTail(l);
  for (qorvPOI_C* poi : placemarks)
    poiList.AddTail(poi);
  for (CPhoto* p : photos) {
    if (p->GetLinkObject())
      fileList.AddTail(p->GetLinkObject());
  }
  ExportFolders_S folders;
  folders.m_outputPath = zqStrW_C::FromUtf8(folder + "/track.kml").Std();
  folders.m_photoFolder = u"photo";
  folders.m_iconFolder = u"icon";
  qorvProjExportKML_C kml(prj, &folders, &lineList, &poiList, &fileList);
  if (!kml.Export())
    return false;
  const int32_t total = std::max(m_photoCount, 1);
  int32_t done = 0;
  for (CPhoto* p : photos) {
    const zqStrW_C name = p->MakeCopyName(u"p");
    if (!name.IsEmpty())
      p->SaveResizedCopy(i_CopyPath(folder + "/photo", name), largestSide);
    ++done;
    zqStrW_C text;
    text.Format(u"Packing %s", p->GetFileName().GetText());
    if (!i_Step(progress, data, (done * 85 + 10) / total, text.GetText()))
      return false;
  }
  if (!i_Zip(kmzPath, folder))
    return false;
  i_Step(progress, data, 98, u"Cleaning temp files");
  ZvFs::RemoveTree(temp.Release());
  i_Step(progress, data, 100, u"Done");
  return true;
}

bool CPhotoManager::ViewInGoogleEarth(int32_t largestSide)
{
  return PrepareGoogleEarthPreview(largestSide);
}

bool CPhotoManager::PrepareGoogleEarthPreview(int32_t largestSide)
{
  PhotoTempFolder_C temp;
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  if (!temp.IsValid() || !prj)
    return false;
  i_SyncProjectFileNames();
  const std::string folder = temp.GetPath();
  const zqStrW_C kml = zqStrW_C::FromUtf8(folder + "/track.kml");
  if (!i_Prepare(folder, nullptr, nullptr) || !PrjExportKmlTracks(prj, kml.GetText(), u"photo", u"icon") ||
      !GetShellUi()->OpenWithDesktop(kml.GetText()))
    return false;
  temp.Release();
  std::vector<i_CopyJob> jobs;
  for (CPhoto* p = GetFirstPhoto(); p; p = p->m_pNext) {
    if (p->GetFileId() != 0)
      jobs.push_back({p->GetPathUtf8(), p->GetFileId()});
  }
  m_previewThreads.emplace_back(i_CopyThread, folder + "/photo", largestSide, std::move(jobs));
  return true;
}

void CPhotoManager::JoinPreviewThreads()
{
  for (std::thread& t : m_previewThreads) {
    if (t.joinable())
      t.join();
  }
  m_previewThreads.clear();
}

bool CPhotoManager::CopyPhotosForExport(const zqStrW_C& folder, int32_t largestSide, const std::vector<CPhoto*>& photos,
                                        PhotoProgressFn progress, void* data, bool withThumbs, int32_t thumbSide)
{
  i_SyncProjectFileNames();
  const std::string dir = folder.ToUtf8();
  const size_t n = photos.size();
  for (size_t i = 0; i < n; ++i) {
    CPhoto* p = photos[i];
    zqStrW_C text;
    text.Format(u"Preparing %s", p->GetFileName().GetText());
    if (progress && !progress(static_cast<int32_t>((i + 1) * 100 / n), text.GetText(), data)) {
      errno = ECANCELED;
      return false;
    }
    const zqStrW_C name = p->MakeCopyName(u"p");
    if (name.IsEmpty())
      continue;
    // A photo that cannot be read is left out; a full disk ends the copies (every later
    // one would fail the same way).
    if (!p->SaveResizedCopy(i_CopyPath(dir, name), largestSide) && PrjIsDiskFullError(errno))
      return false;
    if (withThumbs && !p->SaveResizedCopy(i_CopyPath(dir, p->MakeCopyName(u"t")), thumbSide) &&
        PrjIsDiskFullError(errno))
      return false;
  }
  return true;
}
