// UploadLoop.h: the upload loops of the Flickr and locr upload wizards: for each queued
// photo, a resized copy in a private temporary folder, the service client, the message
// of a failure, the Flickr id and image address stored with the photo, the copy
// deleted; cancel acts between photos.  Also what the loops need of a photo and of a
// client, as small interfaces.
// Export and sharing, headless; the wizards (ui/) run it under a progress display.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/export/FlickrClient_C.h"
#include "app/export/LocrClient_C.h"
#include "app/shell/ShellUi_V.h"
#include "platform/ImageLayer.h"

// What the upload pages and loops need of a project photo.
class UploadPhoto_V
{
public:
  virtual ~UploadPhoto_V() = default;
  // The photo's file name without folder (list text, default title, copy name).
  virtual zqStrW_C GetFileName() const = 0;
  // The title the user gave the photo (the default description).
  virtual zqStrW_C GetName() const = 0;
  // True and the position of the placemark the photo is attached to.
  virtual bool GetPlacemarkPosition(double& latitude, double& longitude) const = 0;
  // Writes a copy at path with its largest edge at most maxEdge pixels (0: the file as
  // it is); false when no complete copy was written.
  virtual bool SaveResizedCopy(const std::string& path, int32_t maxEdge) const = 0;
  // Stores the Flickr id and image address with the photo's file record ("flickrID",
  // "flickrSrc"); nothing when the photo has none.
  virtual void SetFlickrInfo(const zqStrW_C& photoId, const zqStrW_C& imageUrl) = 0;
  // The kept thumbnail of that height for the pages' lists (made on first use); null
  // when the file cannot be read as an image.
  virtual const ZvImage::Image_S* GetThumbnail(int32_t /*height*/) { return nullptr; }
};

// One queued photo: the photo (not owned) and its upload parameters.
struct UploadItem_S {
  UploadPhoto_V* photo = nullptr;
  FlickrUploadParam_S param;
};

// The wizard's queue, in the order the selection page checked the photos.
class UploadQueue_C
{
public:
  // Empties the queue and adds one new item per photo (leaving the selection page).
  void Rebuild(const std::vector<UploadPhoto_V*>& checked);
  // The per-photo page's defaults (title = file name, description = the photo's name,
  // the placemark's position), written only the first time after a rebuild, so that
  // edits survive Back and Next.
  void WriteDefaultsOnce();
  std::vector<UploadItem_S>& Items() { return m_items; }
  const std::vector<UploadItem_S>& Items() const { return m_items; }

private:
  std::vector<UploadItem_S> m_items;
  bool m_defaultsWritten = false;
};

// A service client as the loops use it.
class UploadClient_V
{
public:
  virtual ~UploadClient_V() = default;
  // Uploads the file at path; 0 or a result code; Flickr also gives id and image address.
  virtual int32_t Upload(const std::string& path, const FlickrUploadParam_S& param, zqStrW_C& photoId,
                         zqStrW_C& imageUrl, const ZvHttp::RequestProgress_F& progress) = 0;
};

class FlickrUploadClient_C : public UploadClient_V
{
public:
  explicit FlickrUploadClient_C(FlickrClient_C& client) : m_client(client) {}
  int32_t Upload(const std::string& path, const FlickrUploadParam_S& param, zqStrW_C& photoId,
                 zqStrW_C& imageUrl, const ZvHttp::RequestProgress_F& progress) override
  {
    return m_client.Upload(path, param, photoId, imageUrl, progress);
  }

private:
  FlickrClient_C& m_client;
};

class LocrUploadClient_C : public UploadClient_V
{
public:
  explicit LocrUploadClient_C(LocrClient_C& client) : m_client(client) {}
  int32_t Upload(const std::string& path, const FlickrUploadParam_S& param, zqStrW_C&, zqStrW_C&,
                 const ZvHttp::RequestProgress_F& progress) override
  {
    return m_client.PostPhoto(path, param, progress);
  }

private:
  LocrClient_C& m_client;
};

enum class UploadService { kFlickr, kLocr };

struct UploadRun_S {
  int32_t attempted = 0; // photos handed to the client (or failed before it)
  int32_t failed = 0;    // photos with a non-zero code
  bool cancelled = false;
  bool noTempFolder = false; // the run stopped before the first photo
  // The locr wizard's result: no photo failed and the run could start.
  bool AllOk() const { return failed == 0 && !noTempFolder; }
};

// The messages of result codes: Flickr's from the string table (1-6), locr's fixed
// English texts (1-7); other codes show nothing.  Empty when the code has none.
zqStrW_C FlickrUploadErrorText(int32_t code);
zqStrW_C LocrUploadErrorText(int32_t code);
void ShowFlickrUploadError(int32_t code);
void ShowLocrUploadError(int32_t code);

// The loop.  maxEdge: the largest edge chosen (-1 full size, which becomes a plain
// copy).  The copies go to a new private folder under tempRoot (empty: the system's
// temporary folder), removed after the run.
UploadRun_S RunUploadLoop(UploadService service, UploadQueue_C& queue, int32_t maxEdge, UploadClient_V& client,
                          UiProgress_V& progress, const std::filesystem::path& tempRoot = {});
