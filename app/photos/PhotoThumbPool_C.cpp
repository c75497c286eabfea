// PhotoThumbPool_C.cpp: the strip's thumbnail cache and workers (PhotoThumbPool_C.h).
#include "app/photos/PhotoThumbPool_C.h"

#include <algorithm>

#include "app/photos/CPhoto.h"
#include "app/photos/PhotoPaneLayout.h"

// At least one worker is started even for a count of zero or less; each runs i_Work until the
// destructor stops it.
PhotoThumbPool_C::PhotoThumbPool_C(int workers)
{
  for (int i = 0; i < std::max(1, workers); ++i)
    m_threads.emplace_back([this] { i_Work(); });
}

// The stop flag and the emptied queue are set under the lock before waking, so each waiting worker
// returns at once. A worker still making a thumbnail finishes it, and its ready callback, before
// it returns, and join waits for that.
PhotoThumbPool_C::~PhotoThumbPool_C()
{
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
    m_jobs.clear();
  }
  m_wake.notify_all();
  for (std::thread& t : m_threads)
    t.join();
}

void PhotoThumbPool_C::SetReadyCallback(ReadyFn ready)
{
  std::lock_guard<std::mutex> hold(m_lock);
  m_ready = std::move(ready);
}

// A hit returns the stored image, null while still pending. A miss records a pending entry with a
// fresh ticket and appends the job at the back, where workers take from.
PhotoThumbPool_C::Image PhotoThumbPool_C::Get(const std::string& path, const std::string& smallCopy, int stripHeight)
{
  std::lock_guard<std::mutex> hold(m_lock);
  auto it = m_entries.find(path);
  if (it != m_entries.end()) {
    if (!it->second.image) {
      // Still queued: move it to the front, it is wanted now.
      auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [&](const i_Job_S& j) { return j.path == path; });
      // Workers pop from the back, so moving the job there makes it the next one taken; a job
      // already at the back stays.
      if (job != m_jobs.end() && job != m_jobs.end() - 1) {
        i_Job_S moved = std::move(*job);
        m_jobs.erase(job);
        m_jobs.push_back(std::move(moved));
      }
    }
    return it->second.image;
  }
  // The ticket tells this request from a later one for the same path after Drop or Clear, so a
  // worker's result for an older request is not stored.
  const uint64_t ticket = m_nextTicket++;
  m_entries[path] = i_Entry_S{ticket, nullptr};
  m_jobs.push_back(i_Job_S{path, smallCopy, stripHeight, ticket});
  m_wake.notify_one();
  return nullptr;
}

// A job a worker has already taken keeps running, but its result is thrown away because the entry
// is gone; the next Get queues it again.
void PhotoThumbPool_C::Drop(const std::string& path)
{
  std::lock_guard<std::mutex> hold(m_lock);
  m_entries.erase(path);
  std::erase_if(m_jobs, [&](const i_Job_S& j) { return j.path == path; });
}

void PhotoThumbPool_C::Clear()
{
  std::lock_guard<std::mutex> hold(m_lock);
  m_entries.clear();
  m_jobs.clear();
}

// Returns at once when nothing is queued or running; otherwise it wakes on the worker's notify
// after the last job and its callback finish.
void PhotoThumbPool_C::WaitIdle()
{
  std::unique_lock<std::mutex> hold(m_lock);
  m_idle.wait(hold, [this] { return m_jobs.empty() && m_busy == 0; });
}

// Pending entries are not counted; a failed read still counts, since its image is a non-null empty
// one.
size_t PhotoThumbPool_C::CachedCount() const
{
  std::lock_guard<std::mutex> hold(m_lock);
  return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(),
                                           [](const auto& e) { return e.second.image != nullptr; }));
}

void PhotoThumbPool_C::i_Work()
{
  std::unique_lock<std::mutex> hold(m_lock);
  for (;;) {
    m_wake.wait(hold, [this] { return m_stop || !m_jobs.empty(); });
    if (m_stop)
      return;
    // Taking from the back serves the newest request first.
    i_Job_S job = std::move(m_jobs.back());
    m_jobs.pop_back();
    ++m_busy;
    hold.unlock();
    // Decoding runs without the lock so Get, Drop and the other workers are not held up.
    auto image = std::make_shared<const ZvImage::Image_S>(MakeThumbnail(job.path, job.smallCopy, job.height));
    hold.lock();
    ReadyFn ready;
    auto it = m_entries.find(job.path);
    // Dropped or cleared meanwhile (the file may have changed): the result is stale.
    if (it != m_entries.end() && it->second.ticket == job.ticket) {
      it->second.image = std::move(image);
      // The callback is copied under the lock and run without it, so a callback that calls Get or
      // Drop does not deadlock.
      ready = m_ready;
    }
    if (ready) {
      hold.unlock();
      ready();
      hold.lock();
    }
    // Idle only once the callback has returned: a waiter may then let its state go.
    --m_busy;
    if (m_jobs.empty() && m_busy == 0)
      m_idle.notify_all();
  }
}

// Each failure (unreadable size, empty target, failed load or resize) returns an empty image. The
// small copy is used only when it is at least the target size on both sides; the result is resized
// unless it already matches exactly.
ZvImage::Image_S PhotoThumbPool_C::MakeThumbnail(const std::string& path, const std::string& smallCopy, int stripHeight)
{
  ZvImage::Image_S out;
  int w = 0, h = 0;
  if (!ReadPhotoShownSize(path, w, h))
    return out;
  const StripThumbSize_S size = StripThumbSize(stripHeight, w, h);
  if (size.w <= 0 || size.h <= 0)
    return out;
  int sw = 0, sh = 0;
  const bool useSmall = !smallCopy.empty() && ZvImage::ReadSize(smallCopy, sw, sh) && sw >= size.w && sh >= size.h;
  ZvImage::Image_S decoded;
  // The small copy stands upright already.
  const bool loaded = useSmall ? ZvImage::LoadAtLeast(smallCopy, size.w, size.h, decoded)
                               : LoadPhotoUpright(path, size.w, size.h, decoded);
  if (!loaded)
    return out;
  if (decoded.width == size.w && decoded.height == size.h)
    return decoded;
  if (!ZvImage::Resize(decoded, size.w, size.h, out))
    out = ZvImage::Image_S();
  return out;
}
