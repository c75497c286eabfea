// PhotoThumbPool_C.h: the thumbnail strip's cache and the small pool of worker threads
// that fills it.  Thumbnails are kept by the photo's path; asking for one that is not
// there yet queues its making (newest request first, so the photos around the one just
// shown come before older ones) and returns null; a worker decodes the photo scaled
// down (from the collection's small copy when that is large enough), stores the
// thumbnail and calls the ready callback.  Dropping an entry or clearing the cache
// cancels what is queued for it and discards what a worker is still making.
// Headless photo layer; used by the strip window (which repaints on ready) and bench/.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/ImageLayer.h"

class PhotoThumbPool_C
{
public:
  using Image = std::shared_ptr<const ZvImage::Image_S>;
  // Called on a worker thread after a thumbnail was stored.
  using ReadyFn = std::function<void()>;

  explicit PhotoThumbPool_C(int workers = 2);
  ~PhotoThumbPool_C();
  PhotoThumbPool_C(const PhotoThumbPool_C&) = delete;
  PhotoThumbPool_C& operator=(const PhotoThumbPool_C&) = delete;

  void SetReadyCallback(ReadyFn ready);
  // The thumbnail of the photo for a strip of that client height: the cached one, or
  // null while it is being made.  A file that can not be read gives an empty image
  // (it draws nothing and is not tried again until dropped).
  Image Get(const std::string& path, const std::string& smallCopy, int stripHeight);
  void Drop(const std::string& path);
  void Clear();
  // Blocks until nothing is queued or being made and every ready callback has returned
  // (tests and benchmarks).
  void WaitIdle();
  size_t CachedCount() const;

  // One thumbnail, made on the calling thread (what a worker runs).
  static ZvImage::Image_S MakeThumbnail(const std::string& path, const std::string& smallCopy, int stripHeight);

private:
  struct i_Job_S {
    std::string path;
    std::string smallCopy;
    int height = 0;
    uint64_t ticket = 0;
  };
  struct i_Entry_S {
    uint64_t ticket = 0;
    Image image; // null while pending
  };

  void i_Work();

  mutable std::mutex m_lock;
  std::condition_variable m_wake;
  std::condition_variable m_idle;
  std::deque<i_Job_S> m_jobs;
  std::unordered_map<std::string, i_Entry_S> m_entries;
  uint64_t m_nextTicket = 1;
  int m_busy = 0;
  bool m_stop = false;
  ReadyFn m_ready;
  std::vector<std::thread> m_threads;
};
