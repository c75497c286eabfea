// UploadPageParts.cpp: the upload pages' shared pieces (UploadPageParts.h).
// Window export layer.
#include "app/export/ui/UploadPageParts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include "app/export/UploadLoop.h"
#include "app/export/UploadPageRules.h"
#include "app/export/ui/CThumbListCtrl.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"

namespace
{
// Each thumbnail is requested at this pixel height.
constexpr int32_t kThumbSourceHeight = 100;
constexpr uint32_t kStrSelectedCount = 183;
} // namespace

namespace
{

// Reads the thumbnails of a fill on worker threads, a few ahead of the list, which takes
// them in order on the UI thread.  Each photo's thumbnail is asked for on one worker only.
class i_ThumbReader_C
{
public:
  // Keeps a reference to entries, which FillThumbList holds for the reader's whole life.
  explicit i_ThumbReader_C(const std::vector<ThumbListEntry_S>& entries)
    : m_entries(entries), m_thumbs(entries.size(), nullptr), m_ready(entries.size(), 0)
  {
    // hardware_concurrency may return 0, so the clamp yields 1 to 4 workers. With 4 workers, work
    // may run up to 8 entries past the last one taken. There are never more threads than entries,
    // and none when entries is empty.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    m_ahead = 2 * workers;
    for (unsigned i = 0; i < workers && i < entries.size(); ++i)
      m_threads.emplace_back([this] { i_Work(); });
  }
  // m_bQuit is set under the lock before all waiters are woken. A worker already inside
  // GetThumbnail finishes that call before join returns.
  ~i_ThumbReader_C()
  {
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_bQuit = true;
    }
    m_cv.notify_all();
    for (std::thread& t : m_threads)
      t.join();
  }
  i_ThumbReader_C(const i_ThumbReader_C&) = delete;
  i_ThumbReader_C& operator=(const i_ThumbReader_C&) = delete;

  // The thumbnail of entry i (null: none), once read.
  const ZvImage::Image_S* Take(size_t i)
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Publishing m_taken and waking the workers moves their window forward. Because the window now
    // reaches past i, entry i is always claimed eventually, so the wait ends.
    m_taken = i + 1;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_ready[i] != 0; });
    return m_thumbs[i];
  }
  // Entries not started yet get no thumbnail (a white cell).
  void StopThumbnails() { m_bNoThumbs = true; }

private:
  void i_Work()
  {
    for (;;) {
      size_t i = 0;
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Example: with m_ahead 4 and m_taken 3, workers may claim indices up to 6 and then sleep.
        m_cv.wait(lock, [&] { return m_bQuit || m_next >= m_entries.size() || m_next < m_taken + m_ahead; });
        if (m_bQuit || m_next >= m_entries.size())
          return;
        i = m_next++;
      }
      UploadPhoto_V* photo = m_entries[i].photo;
      // GetThumbnail runs outside the lock so workers read in parallel. A null photo or a stop
      // gives null, which still marks the entry ready, so Take never waits forever.
      const ZvImage::Image_S* thumb = photo && !m_bNoThumbs ? photo->GetThumbnail(kThumbSourceHeight) : nullptr;
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_thumbs[i] = thumb;
        m_ready[i] = 1;
      }
      m_cv.notify_all();
    }
  }

  const std::vector<ThumbListEntry_S>& m_entries;
  std::vector<const ZvImage::Image_S*> m_thumbs;
  std::vector<char> m_ready;
  size_t m_next = 0;  // the next entry a worker takes
  size_t m_taken = 0; // entries the list asked for so far
  size_t m_ahead = 0;
  bool m_bQuit = false;
  std::atomic<bool> m_bNoThumbs{false};
  std::mutex m_mutex;
  std::condition_variable m_cv;
  std::vector<std::thread> m_threads;
};

} // namespace

void FillThumbList(CThumbListCtrl& list, const std::vector<ThumbListEntry_S>& entries, bool check,
                   UiProgress_V* progress)
{
  // The busy cursor and the Freeze last for the whole fill. Thaw and Refresh come only after the
  // reader's block has joined all workers.
  wxBusyCursor wait;
  list.Freeze();
  list.DeleteAllItems();
  if (progress && !entries.empty()) {
    // The range is set only for non-empty input. The position i+1 reaches the range at the last
    // entry.
    progress->SetRange(0, static_cast<int32_t>(entries.size()));
    progress->SetPos(0);
  }
  {
    i_ThumbReader_C thumbs(entries);
    for (size_t i = 0; i < entries.size(); ++i) {
      // An entry without a photo is listed with an empty name.
      const zqStrW_C name = entries[i].photo ? entries[i].photo->GetFileName() : zqStrW_C();
      if (progress) {
        progress->SetLine(2, name.GetText());
        progress->SetPos(static_cast<int32_t>(i + 1));
        // A cancel does not stop the listing: every entry is still appended, and only the
        // thumbnails not yet started are skipped.
        if (progress->IsCancelled())
          thumbs.StopThumbnails();
      }
      // The cell itself is made when it is first drawn.
      const int item = list.AppendItem(Wx(name), thumbs.Take(i), entries[i].data);
      list.SetChecked(item, check);
    }
  }
  list.Thaw();
  list.Refresh();
}

wxString SelectedCountText(int32_t count, int32_t total)
{
  zqStrW_C text;
  text.Format(LoadLocalizedString(kStrSelectedCount).GetText(), count, total);
  return Wx(text);
}

wxStaticText* MakeBoldLabel(wxWindow* parent, int id, const wxString& text)
{
  auto* label = new wxStaticText(parent, id, text);
  label->SetFont(label->GetFont().Bold());
  return label;
}

void FillAccountChoice(wxChoice& choice, const std::vector<zqStrW_C>& names, const zqStrW_C& active)
{
  choice.Clear();
  // The last name equal to active wins. Example: for {a, b, a} with active a, index 2 is selected.
  // With no match the first entry is selected; with an empty list, none.
  int selected = names.empty() ? wxNOT_FOUND : 0;
  for (size_t i = 0; i < names.size(); ++i) {
    choice.Append(Wx(names[i]));
    if (names[i] == active)
      selected = static_cast<int>(i);
  }
  choice.SetSelection(selected);
}

zqStrW_C ChosenAccount(const wxChoice& choice)
{
  const int at = choice.GetSelection();
  // Returns an empty string when nothing is selected.
  return at == wxNOT_FOUND ? zqStrW_C() : Zq(choice.GetString(static_cast<unsigned>(at)));
}

void FillPhotoSizeChoice(wxChoice& choice)
{
  choice.Clear();
  for (const PhotoSizeChoice_S& size : kPhotoSizeChoices)
    choice.Append(WxString(size.stringId));
  choice.SetSelection(kDefaultPhotoSizeChoice);
}

int32_t ChosenMaxEdge(const wxChoice& choice)
{
  const int at = choice.GetSelection();
  // With no selection or an index outside the table, the edge of the default choice is returned,
  // so the caller always gets a table value.
  if (at < 0 || at >= static_cast<int>(kPhotoSizeChoices.size()))
    return kPhotoSizeChoices[kDefaultPhotoSizeChoice].maxEdge;
  return kPhotoSizeChoices[static_cast<size_t>(at)].maxEdge;
}
