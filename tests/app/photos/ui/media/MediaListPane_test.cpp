// MediaListPane_test.cpp: the "Media List" page in a frame under Xvfb, over clips made
// here by ffmpeg: the player (WebKitGTK over GStreamer) reports ffprobe's size and
// duration into the property rows (a sound: none); one page per file, numbered in a
// cycle of five; the buttons by kind; full screen for a wmv; a folder name made to end
// the page's script plays and runs nothing; a hidden page only marks its work; removing
// two rows asks first; a placemark's selection selects its file.
#include <cmath>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/frame.h>

#include "app/map/MapEvents.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/ui/CMediaListDlg.h"
#include "app/photos/ui/CMediaPlayerHtmlCtrl.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellUi_V.h"
#include "platform/ui/CWebBrowser2.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

using namespace phototest;

namespace
{

// A 320x240, 3 s clip of the kind the extension names (a wav: sound only).
bool MakeClip(const fs::path& path)
{
  const std::string ext = path.extension().string();
  std::vector<std::string> argv = {"ffmpeg", "-y", "-loglevel", "error"};
  if (ext != ".wav")
    argv.insert(argv.end(), {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3"});
  argv.insert(argv.end(), {"-f", "lavfi", "-i", "sine=frequency=440:duration=3"});
  if (ext == ".wmv")
    argv.insert(argv.end(), {"-c:v", "wmv2", "-c:a", "wmav2"});
  else if (ext == ".avi")
    argv.insert(argv.end(), {"-c:v", "mpeg4", "-c:a", "libmp3lame"});
  else if (ext == ".mp4" || ext == ".mov")
    argv.insert(argv.end(), {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"});
  argv.push_back(path.string());
  const zvtest::RunResult_S r = zvtest::RunCaptured(argv, {}, true);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  return r.exitCode == 0;
}

// ffprobe's reading: "W x H" ("" without a picture) and the duration as "MM:SS".
std::pair<std::string, std::string> Probe(const fs::path& path)
{
  const auto size = zvtest::RunCaptured({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                         "stream=width,height", "-of", "csv=s=x:p=0", path.string()});
  const auto length = zvtest::RunCaptured({"ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                                           "csv=p=0", path.string()});
  std::string wh = size.out.substr(0, size.out.find('\n'));
  if (const size_t x = wh.find('x'); x != std::string::npos)
    wh = wh.substr(0, x) + " x " + wh.substr(x + 1);
  const long s = std::lround(std::stod(length.out));
  char text[16];
  snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
  return {wh, text};
}

class MediaListWindow : public PhotoTest
{
protected:
  void SetUp() override
  {
    zvtest::EnsureUiApp();
    PhotoTest::SetUp();
    m_ui = std::make_unique<zvtest::TestShellUiScope_C>();
    frame = new wxFrame(nullptr, wxID_ANY, "Media", wxDefaultPosition, wxSize(760, 700));
    book = new wxAuiNotebook(frame, wxID_ANY);
    page = static_cast<CMediaListDlg*>(CreateMediaListPane(book));
    book->AddPage(page, "Media List");
    other = new wxPanel(book);
    book->AddPage(other, "Other");
    frame->Show();
    zvtest::PumpFor(100);
  }
  void TearDown() override
  {
    frame->Destroy();
    zvtest::PumpFor(50);
    m_ui.reset();
    PhotoTest::TearDown();
  }

  // Files get times a second apart, so the collection keeps them in the order added.
  CMediaFile* Add(const fs::path& path)
  {
    if (!fs::exists(path) && !MakeClip(path))
      return nullptr;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1) + std::chrono::seconds(++m_added));
    return CPhotoManager::GetInstance()->AddMediaFile(zqStrW_C::FromUtf8(path.string()));
  }
  // Shows media and waits until the page has loaded its file (readyState >= 1).
  bool Show(CMediaFile* media)
  {
    page->SelectMedia(media, true);
    return zvtest::PumpUntil([&] { return Script("Player.readyState") >= "1"; }, 20000);
  }
  std::string Script(const char* js)
  {
    wxString result;
    if (!page->Player()->IsLoaded() || !page->Player()->RunScript(js, &result))
      return "";
    return result.utf8_string();
  }
  std::string Row(int row) { return page->PropGrid()->GetRowValue(row).utf8_string(); }
  fs::path WorkFolder() { return PrjMgr_C::GetInstance()->GetActiveProjectFolder().ToUtf8(); }

  std::unique_ptr<zvtest::TestShellUiScope_C> m_ui;
  int m_added = 0;
  wxFrame* frame = nullptr;
  wxAuiNotebook* book = nullptr;
  CMediaListDlg* page = nullptr;
  wxPanel* other = nullptr;
};

} // namespace

TEST_F(MediaListWindow, RowsShowFfprobesSizeAndDurationASoundShowsNone)
{
  const struct {
    const char* name;
    bool reports;
  } cases[] = {{"clip.avi", true}, {"clip.wmv", true}, {"song.wav", false}, {"clip.mp4", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CMediaFile* media = Add(Dir() / c.name);
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(Show(media)) << "the player did not load " << c.name;
    EXPECT_EQ(Row(0), c.name);
    if (c.reports) {
      const auto [size, duration] = Probe(Dir() / c.name);
      EXPECT_EQ(size, "320 x 240");
      ASSERT_TRUE(zvtest::PumpUntil([&] { return !Row(3).empty(); }, 10000))
        << "size row \"" << Row(2) << "\", the player's duration " << Script("String(Player.duration)");
      EXPECT_EQ(Row(2), size);
      EXPECT_EQ(Row(3), duration);
    } else {
      zvtest::PumpFor(500);
      EXPECT_EQ(Row(2), "");
      EXPECT_EQ(Row(3), "");
    }
  }
}

TEST_F(MediaListWindow, OnePagePerFileNumberedInACycleOfFive)
{
  ASSERT_TRUE(MakeClip(Dir() / "c0.wmv"));
  std::vector<CMediaFile*> files;
  for (int i = 0; i < 6; ++i) {
    const fs::path p = Dir() / ("c" + std::to_string(i) + ".wmv");
    if (i > 0)
      fs::copy_file(Dir() / "c0.wmv", p);
    files.push_back(Add(p));
  }
  std::vector<std::string> pages;
  for (CMediaFile* media : files) {
    page->SelectMedia(media, true);
    pages.push_back(page->Player()->GetPagePath());
    EXPECT_TRUE(fs::equivalent(fs::path(pages.back()).parent_path(), WorkFolder())) << pages.back();
  }
  const int first = pages[0].back() == 'm' ? pages[0][pages[0].size() - 5] - '0' : -1;
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_EQ(fs::path(pages[i]).filename().string(), "MediaPlayerTemp" + std::to_string((first + int(i)) % 5) + ".htm");
  // The same file again writes no page: the page on disk keeps its time.
  struct stat before{}, after{};
  ASSERT_EQ(stat(pages.back().c_str(), &before), 0);
  zvtest::PumpFor(20);
  page->SelectMedia(files.back(), true);
  ASSERT_EQ(stat(pages.back().c_str(), &after), 0);
  EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
  EXPECT_EQ(page->Player()->GetPagePath(), pages.back());
}

TEST_F(MediaListWindow, ButtonsFollowTheSelectedKind)
{
  page->RefreshMediaList(true);
  EXPECT_EQ(page->Grid()->GetItemCount(), 0);
  EXPECT_EQ(fs::path(page->Player()->GetPagePath()).filename().string().rfind("mediaPlayerInit", 0), 0u);
  EXPECT_FALSE(page->FullScreenButton()->IsEnabled());
  EXPECT_FALSE(page->RemoveButton()->IsEnabled());
  const struct {
    const char* name;
    bool fullScreen;
  } cases[] = {{"a.mp4", false}, {"b.MOV", false}, {"c.wmv", true}, {"d.avi", true}};
  for (const auto& c : cases) {
    zvtest::WriteFileBytes(Dir() / c.name, "clip");
    page->SelectMedia(Add(Dir() / c.name), true);
    EXPECT_EQ(page->FullScreenButton()->IsEnabled(), c.fullScreen) << c.name;
    EXPECT_TRUE(page->RemoveButton()->IsEnabled()) << c.name;
  }
}

TEST_F(MediaListWindow, FullScreenPlaysTheWmvOverTheWholeScreenUntilEscape)
{
  CMediaFile* media = Add(Dir() / "clip.wmv");
  page->RefreshMediaList(true);
  ASSERT_TRUE(Show(media));
  ASSERT_TRUE(zvtest::PumpUntil([&] { return !Row(3).empty(); }, 10000))
    << "size row \"" << Row(2) << "\", the player's duration, state and error "
    << Script("Player.duration + ' ' + Player.readyState + ' ' + Player.networkState + ' ' + (Player.error ? Player.error.code : '-')")
    << ", reported " << Script("String(!firstTimePlay) + ' ' + typeof window.webkit.messageHandlers.zvMediaCmd");
  zvtest::PumpFor(500);
  EXPECT_TRUE(zvtest::ScreenshotAs("media_list_wmv", frame));
  Script("Player.currentTime = 1.0");
  page->FullScreen();
  // A window of its own over the whole screen plays the file from where it stood; the
  // player holds meanwhile.
  wxFrame* full = page->Player()->GetFullScreenWindow();
  ASSERT_NE(full, nullptr);
  EXPECT_TRUE(zvtest::PumpUntil([&] {
    const wxSize size = full->GetSize(), screen = wxGetDisplaySize();
    return size.x >= screen.x && size.y >= screen.y;
  }, 3000)) << full->GetSize().x << " x " << full->GetSize().y;
  auto* browser = dynamic_cast<CWebBrowser2*>(full->GetSizer()->GetItem(size_t(0))->GetWindow());
  ASSERT_NE(browser, nullptr);
  auto fullScript = [&](const char* js) {
    wxString r;
    return browser->IsLoaded() && browser->RunScript(js, &r) ? r.utf8_string() : std::string();
  };
  EXPECT_TRUE(zvtest::PumpUntil([&] { return fullScript("String(Player.readyState > 0 && Player.currentTime >= 1)") == "true"; }, 10000));
  EXPECT_EQ(Script("String(Player.paused)"), "true");
  fullScript("Player.play()");
  zvtest::PumpFor(1000);
  EXPECT_TRUE(zvtest::ScreenshotAs("media_fullscreen_wmv"));
  zvtest::PressKey(full, WXK_ESCAPE);
  EXPECT_TRUE(zvtest::PumpUntil([&] { return page->Player()->GetFullScreenWindow() == nullptr; }, 5000));
  EXPECT_GE(std::stod("0" + Script("String(Player.currentTime)")), 1.0);

  // Nothing to show full screen once the file has played to its end. It plays on from
  // where it stands once the seek back is over, with no seek of its own: a seek asked for
  // during another may land at the end, where WebKit sends no end, a play asked for
  // during a seek may start from the beginning, and under load a seek has been seen to
  // stay unfinished. A file played to its end has ended once the page has reported its
  // stop: its position may reach the duration a moment before.
  ASSERT_TRUE(zvtest::PumpUntil([&] { return Script("String(Player.seeking)") == "false"; }, 10000));
  const bool endedThere = Script("String(Player.ended)") == "true";
  if (!endedThere)
    Script("Player.play()");
  ASSERT_TRUE(zvtest::PumpUntil([&] {
    return (endedThere || page->Player()->GetLastEvent() == MediaCommand_S::kStop) &&
           Script("String(Player.ended)") == "true";
  }, 10000)) << Script("Player.currentTime + ' of ' + Player.duration + ', paused ' + Player.paused")
             << ", last event " << int(page->Player()->GetLastEvent());
  page->FullScreen();
  EXPECT_EQ(page->Player()->GetFullScreenWindow(), nullptr);
}

// Folder names that, pasted raw, would end the page's script and start another.
TEST_F(MediaListWindow, NameMadeToEndTheScriptPlaysAndRunsNothing)
{
  const fs::path dir = Dir() / "x'<" / "script><script>document.title='pwned';InvokeCmd('ntStopEvent','')<" / "script>";
  fs::create_directories(dir);
  CMediaFile* media = Add(dir / "it's.wmv");
  ASSERT_NE(media, nullptr);
  ASSERT_NE(media->GetPath().ToUtf8().find("'</script><script>"), std::string::npos);
  ASSERT_TRUE(Show(media));
  ASSERT_TRUE(zvtest::PumpUntil([&] { return !Row(3).empty(); }, 10000));
  EXPECT_EQ(Row(2), "320 x 240");
  EXPECT_EQ(Script("document.title"), "");
  EXPECT_EQ(Script("String(document.scripts.length)"), "1");
  EXPECT_EQ(page->Player()->GetLastEvent(), MediaCommand_S::kNone);
  EXPECT_EQ(Script("decodeURIComponent(Player.currentSrc)"), "file://" + media->GetPath().ToUtf8());
}

TEST_F(MediaListWindow, HiddenPageOnlyMarksItsWork)
{
  page->RefreshMediaList(true);
  book->SetSelection(1);
  zvtest::PumpFor(50);
  zvtest::WriteFileBytes(Dir() / "a.wmv", "clip");
  CMediaFile* media = Add(Dir() / "a.wmv");
  int32_t added = 0;
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyMediaChanged, &added);
  EXPECT_TRUE(page->IsRefreshPending());
  EXPECT_EQ(page->Grid()->GetItemCount(), 0);
  const std::string before = page->Player()->GetPagePath();
  book->SetSelection(0);
  page->Grid()->SetFocus();
  EXPECT_TRUE(zvtest::PumpUntil([&] { return !page->IsRefreshPending(); }, 2000));
  EXPECT_EQ(page->Grid()->GetItemCount(), 1);
  EXPECT_EQ(page->Grid()->FocusedMedia(), media);
  EXPECT_NE(page->Player()->GetPagePath(), before);
  EXPECT_EQ(Row(0), "a.wmv");
}

TEST_F(MediaListWindow, RemovingTwoRowsAsksFirstThenRemovesBoth)
{
  std::vector<CMediaFile*> files;
  for (const char* name : {"a.wmv", "b.wmv", "c.wmv"}) {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    files.push_back(Add(Dir() / name));
  }
  page->SelectMedia(files[2], true);
  page->RefreshMediaList(true);
  // The rows of a and b selected; c stays the collection's selected file.
  page->Grid()->Select(2, false);
  page->Grid()->Select(0);
  page->Grid()->Select(1);
  m_ui->Ui().QueueBoxAnswer(kIdNo);
  page->RemoveSelected();
  EXPECT_EQ(CPhotoManager::GetInstance()->GetMediaCount(), 3);
  EXPECT_FALSE(PrjDoc_C::GetInstance()->IsModified());

  m_ui->Ui().QueueBoxAnswer(kIdYes);
  page->RemoveSelected();
  ASSERT_EQ(m_ui->Ui().GetAnsweredBoxes().size(), 2u);
  EXPECT_EQ(m_ui->Ui().GetAnsweredBoxes()[1].ToUtf8(), "Are you sure you want to delete selection(s)?");
  EXPECT_EQ(CPhotoManager::GetInstance()->GetMediaCount(), 1);
  EXPECT_EQ(CPhotoManager::GetInstance()->GetFirstMedia(), files[2]);
  EXPECT_EQ(page->Grid()->GetItemCount(), 1);
  EXPECT_EQ(CPhotoManager::GetInstance()->GetSelectedMedia(), files[2]);
  EXPECT_TRUE(PrjDoc_C::GetInstance()->IsModified());
  bool announced = false;
  for (const Event_S& e : m_events)
    announced |= e.code == kNotifyMediaChanged && e.value == 1;
  EXPECT_TRUE(announced);
}

TEST_F(MediaListWindow, PlacemarkSelectionSelectsItsFile)
{
  std::vector<CMediaFile*> files;
  for (const char* name : {"a.avi", "b.avi"}) {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    files.push_back(Add(Dir() / name));
  }
  qorvPOI_C* poi = CreatePOIObject(Prj(), u"Pier", GetPlaceMarkType(), IntPoint_S(0, 0), GeoPoint_S(8.5, 47.25, 0),
                                   Prj()->GetGlobalMap(), false);
  files[1]->SetPlacemark(poi);
  page->RefreshMediaList(true);
  EXPECT_EQ(page->Grid()->FocusedMedia(), files[0]);
  PlacemarkSelectedMsg_S msg{poi, 0};
  NotifyHub_C::GetInstance()->Broadcast(-1, kNotifyPlacemarkSelected, &msg);
  EXPECT_EQ(page->Grid()->FocusedMedia(), files[1]);
  EXPECT_EQ(CPhotoManager::GetInstance()->GetSelectedMedia(), files[1]);
  EXPECT_EQ(Row(0), "b.avi");
  EXPECT_EQ(page->Grid()->GetItemText(1, 2).utf8_string(), "Pier");
}

TEST_F(MediaListWindow, KeyReleaseOnARowAnnouncesItsFile)
{
  std::vector<CMediaFile*> files;
  for (const char* name : {"a.wmv", "b.wmv"}) {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    files.push_back(Add(Dir() / name));
  }
  page->RefreshMediaList(true);
  EXPECT_EQ(CPhotoManager::GetInstance()->GetSelectedMedia(), files[0]);
  page->Grid()->Focus(1);
  m_events.clear();
  wxKeyEvent down(wxEVT_KEY_DOWN), up(wxEVT_KEY_UP);
  down.SetEventObject(page->Grid());
  up.SetEventObject(page->Grid());
  page->Grid()->GetEventHandler()->ProcessEvent(down);
  EXPECT_TRUE(m_events.empty());
  page->Grid()->GetEventHandler()->ProcessEvent(up);
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].code, kNotifyMediaSelected);
  EXPECT_EQ(CPhotoManager::GetInstance()->GetSelectedMedia(), files[1]);
  EXPECT_EQ(Row(0), "b.wmv");
}

// After the empty page (a selection of none) the same file shown again is shown in full.
TEST_F(MediaListWindow, TheSameFileAfterNoneIsShownAgain)
{
  zvtest::WriteFileBytes(Dir() / "a.avi", "clip");
  CMediaFile* media = Add(Dir() / "a.avi");
  page->RefreshMediaList(true);
  const std::string first = page->Player()->GetPagePath();
  EXPECT_EQ(Row(0), "a.avi");
  page->SelectMedia(nullptr, true);
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(fs::path(page->Player()->GetPagePath()).filename().string().rfind("mediaPlayerInit", 0), 0u);
  page->SelectMedia(media, true);
  EXPECT_EQ(Row(0), "a.avi");
  EXPECT_NE(page->Player()->GetPagePath(), first);
  EXPECT_NE(zvtest::ReadFileBytes(page->Player()->GetPagePath()).find(std::string("a\0.\0a\0v\0i\0", 10)),
            std::string::npos);
}

// The frame makes the page when it is first shown: a page made after files were added and
// one selected elsewhere lists them and shows that file once it is shown.
TEST_F(MediaListWindow, APageMadeLateShowsTheFileSelectedBefore)
{
  std::vector<CMediaFile*> files;
  for (const char* name : {"a.wmv", "b.wmv"}) {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    files.push_back(Add(Dir() / name));
  }
  CPhotoManager::GetInstance()->SetSelectedMedia(files[1]);
  book->SetSelection(1);
  auto* late = static_cast<CMediaListDlg*>(CreateMediaListPane(book));
  book->AddPage(late, "Late");
  EXPECT_EQ(late->Grid()->GetItemCount(), 2);
  EXPECT_TRUE(late->IsSelectionPending());
  book->SetSelection(2);
  late->Grid()->SetFocus();
  ASSERT_TRUE(zvtest::PumpUntil([&] { return !late->IsSelectionPending(); }, 2000));
  EXPECT_EQ(late->Grid()->FocusedMedia(), files[1]);
  EXPECT_EQ(late->PropGrid()->GetRowValue(0).utf8_string(), "b.wmv");
}
