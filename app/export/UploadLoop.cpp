// UploadLoop.cpp: the Flickr and locr upload loops and their queue (UploadLoop.h).
// Export and sharing, headless.
#include "app/export/UploadLoop.h"

#include <cstdlib>
#include <system_error>

#include "app/shell/LocalizedString.h"

namespace
{

// A private folder (mode 0700) for one run's copies, removed with what is left in it.
class UploadTempFolder_C
{
public:
  // An empty root means the system temporary folder; on any failure m_path stays empty, and
  // RunUploadLoop reads that as no folder.
  explicit UploadTempFolder_C(const std::filesystem::path& root)
  {
    std::error_code ec;
    const std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(ec) : root;
    if (ec)
      return;
    std::string pattern = (base / "zvupload-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place and creates the folder with mode 0700, so pattern
    // becomes the path only on success.
    if (::mkdtemp(pattern.data()))
      m_path = pattern;
  }
  ~UploadTempFolder_C()
  {
    // The error_code overload keeps remove_all from throwing inside a destructor; anything still
    // in the folder is removed with it.
    std::error_code ec;
    if (!m_path.empty())
      std::filesystem::remove_all(m_path, ec);
  }
  // Copying is deleted so that two objects can never remove the same folder.
  UploadTempFolder_C(const UploadTempFolder_C&) = delete;
  UploadTempFolder_C& operator=(const UploadTempFolder_C&) = delete;
  const std::filesystem::path& Path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

// The copy's name: the photo's file name when it is a plain name, else a made-up one.
std::string i_CopyName(const zqStrW_C& fileName, int32_t index)
{
  const std::string name = fileName.ToUtf8();
  // Empty names, "." and "..", and any name with '/' or a control byte fall back: "a/b.jpg" at
  // index 3 gives "photo3.jpg". Two photos with the same plain name share one path, which works
  // because each copy is removed before the next item starts.
  bool plain = !name.empty() && name != "." && name != "..";
  for (char c : name)
    if (c == '/' || static_cast<unsigned char>(c) < 0x20)
      plain = false;
  return plain ? name : "photo" + std::to_string(index) + ".jpg";
}

void i_ShowError(UploadService service, int32_t code)
{
  if (service == UploadService::kFlickr)
    ShowFlickrUploadError(code);
  else
    ShowLocrUploadError(code);
}

// Uploads one item from its copy at path; the result code.
int32_t i_UploadOne(UploadService service, UploadItem_S& item, const std::filesystem::path& path, int32_t edge,
                    UploadClient_V& client, UiProgress_V& progress)
{
  std::error_code ec;
  // This needs a photo, a successful resized save and a regular file at path, checked in that
  // order and stopping at the first failure.
  const bool written = item.photo && item.photo->SaveResizedCopy(path.string(), edge) &&
                       std::filesystem::is_regular_file(path, ec);
  if (!written)
    return kUploadNoFile; // nothing to send: the service is not contacted
  zqStrW_C photoId, imageUrl;
  // The transfer's callback lets the progress window repaint; cancel acts between photos.
  const ZvHttp::RequestProgress_F repaint = [&progress](int64_t, int64_t) {
    progress.IsCancelled();
    return true;
  };
  const int32_t code = client.Upload(path.string(), item.param, photoId, imageUrl, repaint);
  // The photo keeps its Flickr id and image address whenever both came back, whatever the result
  // code.
  if (service == UploadService::kFlickr && !photoId.IsEmpty() && !imageUrl.IsEmpty())
    item.photo->SetFlickrInfo(photoId, imageUrl);
  return code;
}

} // namespace

void UploadQueue_C::Rebuild(const std::vector<UploadPhoto_V*>& checked)
{
  m_items.clear();
  // Every item starts with default parameters, and entries with a null photo stay in the queue.
  for (UploadPhoto_V* p : checked)
    m_items.push_back(UploadItem_S{p, FlickrUploadParam_S()});
  // Rebuilding clears the flag, so the next WriteDefaultsOnce fills in the new items.
  m_defaultsWritten = false;
}

void UploadQueue_C::WriteDefaultsOnce()
{
  if (m_defaultsWritten)
    return;
  // The flag is set before the loop, so later calls leave alone any parameters the user has edited
  // since.
  m_defaultsWritten = true;
  for (UploadItem_S& item : m_items) {
    if (!item.photo)
      continue;
    item.param.title = item.photo->GetFileName();
    item.param.description = item.photo->GetName();
    double lat = 0.0, lon = 0.0;
    // Latitude and longitude keep their defaults when the photo has no placemark position.
    if (item.photo->GetPlacemarkPosition(lat, lon)) {
      item.param.latitude = lat;
      item.param.longitude = lon;
    }
  }
}

zqStrW_C FlickrUploadErrorText(int32_t code)
{
  static const uint32_t kIds[] = {0, 220, 218, 219, 220, 221, 222};
  // Entry 0 of the table is never read; codes outside 1 to 6 return an empty text, so no box is
  // shown.
  if (code < 1 || code > 6)
    return zqStrW_C();
  return LoadLocalizedString(kIds[code]);
}

zqStrW_C LocrUploadErrorText(int32_t code)
{
  static const char16_t* const kTexts[] = {u"",
                                           u"ERROR",
                                           u"SERVER NO RESPONSE",
                                           u"OPEN FILE FAILED",
                                           u"UPLOAD FAILED",
                                           u"PHOTO GETSIZE FALIED",
                                           u"PHOTO LOCATION FAILED",
                                           u"INVALID ACCOUNT"};
  // Codes 1 to 7 index the texts directly; entry 0 only fills the slot.
  if (code < 1 || code > 7)
    return zqStrW_C();
  return zqStrW_C(kTexts[code]);
}

void ShowFlickrUploadError(int32_t code)
{
  const zqStrW_C text = FlickrUploadErrorText(code);
  if (!text.IsEmpty())
    ShellMessageBox(text.GetText(), kMbOk | kMbIconError);
}

void ShowLocrUploadError(int32_t code)
{
  const zqStrW_C text = LocrUploadErrorText(code);
  if (!text.IsEmpty())
    ShellMessageBox(text.GetText(), kMbOk | kMbIconError);
}

UploadRun_S RunUploadLoop(UploadService service, UploadQueue_C& queue, int32_t maxEdge, UploadClient_V& client,
                          UiProgress_V& progress, const std::filesystem::path& tempRoot)
{
  UiWaitCursor_C wait;
  UploadRun_S run;
  const std::string title = LoadLocalizedString(service == UploadService::kFlickr ? 186 : 408).ToUtf8();
  const int32_t count = static_cast<int32_t>(queue.Items().size());
  progress.SetLine(1, zqStrW_C::FromUtf8(title).GetText());
  progress.SetRange(0, count);
  progress.SetPos(0);
  // An empty queue returns a zeroed run before any folder is made.
  if (count == 0)
    return run;
  const UploadTempFolder_C folder(tempRoot);
  // Without a folder, no item is attempted and a single error is shown for the whole run.
  if (folder.Path().empty()) {
    run.noTempFolder = true;
    i_ShowError(service, kUploadNoFile);
    return run;
  }
  // Zero and negative limits all pass to SaveResizedCopy as 0.
  const int32_t edge = maxEdge >= 1 ? maxEdge : 0;
  for (int32_t i = 1; i <= count; ++i) {
    // Cancel is checked before each item, so an upload already under way always finishes before it
    // takes effect.
    if (progress.IsCancelled()) {
      run.cancelled = true;
      break;
    }
    UploadItem_S& item = queue.Items()[static_cast<size_t>(i - 1)];
    const std::filesystem::path copy =
        folder.Path() / i_CopyName(item.photo ? item.photo->GetFileName() : zqStrW_C(), i);
    // Example: the third of five photos shows the title followed by " (3/5)".
    const std::string line1 = title + " (" + std::to_string(i) + "/" + std::to_string(count) + ")";
    progress.SetLine(1, zqStrW_C::FromUtf8(line1).GetText());
    progress.SetLine(2, zqStrW_C::FromUtf8(copy.string()).GetText());
    // The position is set to the item being sent, so the bar reaches count while the last photo is
    // still under way.
    progress.SetPos(i);
    const int32_t code = i_UploadOne(service, item, copy, edge, client, progress);
    ++run.attempted;
    if (code != 0) {
      ++run.failed;
      // Each failure shows its own message box before the next item starts.
      i_ShowError(service, code);
    }
    std::error_code ec;
    // The copy is removed after each item whatever the result; the folder's destructor clears
    // anything left at return.
    std::filesystem::remove(copy, ec);
  }
  return run;
}
