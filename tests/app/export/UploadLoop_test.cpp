// UploadLoop_test.cpp: the Flickr and locr upload loops over five real JPEGs against
// the loopback stand-in: progress lines, copies in a private folder removed after,
// originals untouched, failures reported while the next photo still goes, cancel
// between photos, the Flickr id and image address stored with each photo.
#include <gtest/gtest.h>

#include <fstream>

#include "PhotoServiceStandIn.h"
#include "app/export/UploadLoop.h"
#include "app/export/UploadPageRules.h"
#include "app/shell/DebugLog.h"
#include "tests/support/ZvTest.h"

namespace {

using zvtest::PhotoServiceStandIn;

// A photo of the test: a real file, copied (or resized with ImageMagick) on request.
class TestPhoto_C : public UploadPhoto_V
{
public:
  TestPhoto_C(std::string path, std::string name) : m_path(std::move(path)), m_name(std::move(name)) {}
  // Takes the part after the last '/'. With no '/', rfind gives npos, and npos + 1 wraps to 0, so
  // the whole path is used.
  zqStrW_C GetFileName() const override { return zqStrW_C::FromUtf8(m_path.substr(m_path.rfind('/') + 1)); }
  zqStrW_C GetName() const override { return zqStrW_C::FromUtf8(m_name); }
  // A latitude of exactly 0.0 counts as no position; m_lon is never consulted. So only the first
  // photo, given coordinates in SetUp, reports one.
  bool GetPlacemarkPosition(double& lat, double& lon) const override
  {
    lat = m_lat;
    lon = m_lon;
    return m_lat != 0.0;
  }
  // Every call is recorded before anything can fail, so tests can check the edge and the
  // destination path the loop chose even for a copy that is refused.
  bool SaveResizedCopy(const std::string& path, int32_t maxEdge) const override
  {
    m_edges.push_back(maxEdge);
    m_copies.push_back(path);
    if (m_failCopy)
      return false;
    // Edge 0 means the whole file, copied byte for byte with cp; any other edge is resized with
    // ImageMagick.
    if (maxEdge == 0)
      return zvtest::RunCaptured({"cp", m_path, path}).exitCode == 0;
    // The '>' flag only shrinks images larger than the box, keeping the aspect ratio. For maxEdge
    // 320 the 640x480 originals become 320x240.
    const std::string geometry = std::to_string(maxEdge) + "x" + std::to_string(maxEdge) + ">";
    return zvtest::RunCaptured({"convert", m_path, "-resize", geometry, path}).exitCode == 0;
  }
  void SetFlickrInfo(const zqStrW_C& id, const zqStrW_C& src) override
  {
    m_flickrId = id.ToUtf8();
    m_flickrSrc = src.ToUtf8();
  }

  std::string m_path, m_name;
  double m_lat = 0.0, m_lon = 0.0;
  bool m_failCopy = false;
  // These are mutable because SaveResizedCopy is const in the interface, yet each call must still
  // be logged.
  mutable std::vector<int32_t> m_edges;
  mutable std::vector<std::string> m_copies;
  std::string m_flickrId, m_flickrSrc;
};

// Records what the loop shows; "presses Cancel" once the given position was shown.
class TestProgress_C : public UiProgress_V
{
public:
  void SetLine(int32_t line, const char16_t* text) override
  {
    if (line == 1)
      m_lines.push_back(zqStrW_C(text).ToUtf8());
  }
  void SetRange(int32_t low, int32_t high) override { m_range = {low, high}; }
  // Cancel is raised as soon as the chosen position is shown, so the loop's next IsCancelled check
  // sees it. An m_cancelAt of 0 never cancels.
  void SetPos(int32_t pos) override
  {
    m_positions.push_back(pos);
    if (m_cancelAt > 0 && pos == m_cancelAt)
      m_cancelled = true;
  }
  bool IsCancelled() override { return m_cancelled; }

  std::vector<std::string> m_lines;
  std::vector<int32_t> m_positions;
  std::pair<int32_t, int32_t> m_range;
  int32_t m_cancelAt = 0;
  bool m_cancelled = false;
};

// Returns the text of every message box the headless UI recorded since SetUp cleared the records,
// in order. Other record kinds are skipped.
std::vector<std::string> i_Messages()
{
  std::vector<std::string> out;
  for (const UiRecord_S& r : GetHeadlessUi()->GetRecords())
    if (r.kind == UiRecord_S::kMessage)
      out.push_back(r.text.ToUtf8());
  return out;
}

// Whether bytes hold text as UTF-8 or as UTF-16LE (the log's and the journal's form).
bool i_Holds(const std::string& bytes, const std::string& text)
{
  std::string wide;
  const zqStrW_C utf16 = zqStrW_C::FromUtf8(text);
  for (char16_t c : utf16.Std())
    wide += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

class UploadLoopTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Every test talks to the loopback service. A failed ASSERT in SetUp keeps the test body from
    // running.
    ASSERT_TRUE(m_stand.Running());
    GetHeadlessUi()->ClearRecords();
    std::filesystem::create_directories(m_dir / "photos");
    std::filesystem::create_directories(m_dir / "tmp");
    const char* colours[] = {"red", "green", "blue", "orange", "purple"};
    for (int i = 0; i < 5; ++i) {
      const std::string path = (m_dir / "photos" / ("P" + std::to_string(i + 1) + ".jpg")).string();
      // Five 640x480 plasma images, one colour each, give five distinct files with their own
      // hashes.
      ASSERT_EQ(zvtest::RunCaptured({"convert", "-size", "640x480", std::string("plasma:") + colours[i], path}).exitCode, 0);
      m_photos.push_back(std::make_unique<TestPhoto_C>(path, "Photo " + std::to_string(i + 1)));
      // Hashes are taken before any run; TearDown compares them to show the originals were never
      // modified.
      m_shas.push_back(Sha(path));
    }
    // Only the first photo gets a position; the other four keep 0.0 and report none.
    m_photos[0]->m_lat = 25.0478;
    m_photos[0]->m_lon = 121.565;
    std::vector<UploadPhoto_V*> checked;
    for (auto& p : m_photos)
      checked.push_back(p.get());
    // The queue holds raw pointers into m_photos. m_queue is declared later, so it is destroyed
    // first and never outlives the photos.
    m_queue.Rebuild(checked);
    // Fills titles, descriptions and positions from the photos once, as the page does. Tests edit
    // items only after this.
    m_queue.WriteDefaultsOnce();
  }
  void TearDown() override
  {
    for (size_t i = 0; i < m_photos.size(); ++i)
      EXPECT_EQ(Sha(m_photos[i]->m_path), m_shas[i]) << "original " << i << " changed";
    // Every run must delete its private copy folders, including after failures and cancels, so tmp
    // has to end up empty.
    EXPECT_TRUE(std::filesystem::is_empty(m_dir / "tmp")) << "a temporary folder was left";
  }
  // sha256sum prints the hash and then the name; cut keeps the 64 hex digits. The captured output
  // keeps its newline, which is why the full-size test appends "\n" before comparing.
  static std::string Sha(const std::string& path) { return zvtest::RunCapture("sha256sum '" + path + "' | cut -c1-64"); }

  // edge is the maximum edge in pixels, and -1 means full size. The photo receives full size as 0,
  // as FullSizeSendsThePhotoBytesUnchanged checks.
  UploadRun_S RunFlickr(int32_t edge, TestProgress_C& progress)
  {
    FlickrClient_C client(m_stand.Flickr(), m_account);
    FlickrUploadClient_C adapter(client);
    return RunUploadLoop(UploadService::kFlickr, m_queue, edge, adapter, progress, m_dir / "tmp");
  }
  UploadRun_S RunLocr(TestProgress_C& progress)
  {
    LocrClient_C client(m_stand.Locr(), &m_locr);
    LocrUploadClient_C adapter(client);
    // Locr runs always pass -1, so every Locr upload sends the whole file.
    return RunUploadLoop(UploadService::kLocr, m_queue, -1, adapter, progress, m_dir / "tmp");
  }

  PhotoServiceStandIn m_stand;
  zvtest::TempDir m_dir;
  std::vector<std::unique_ptr<TestPhoto_C>> m_photos;
  std::vector<std::string> m_shas;
  UploadQueue_C m_queue;
  // m_stand is declared earlier and is therefore constructed first. Moving these members above it
  // would sign in against a service not yet built.
  CFlickrAuth_C m_account = m_stand.SignIn();
  CLocrAuth_C m_locr{zqStrW_C::FromUtf8(PhotoServiceStandIn::kLocrUser),
                     zqStrW_C::FromUtf8(PhotoServiceStandIn::kLocrPassword), {}, {}};
};

TEST_F(UploadLoopTest, FlickrUploadsFiveResizedCopiesWithProgressAndStoresTheirIds)
{
  // Friends only: the checks below expect is_public 0, is_friend 1 and is_family 0 on every
  // upload.
  ApplyPrivacyToQueue(m_queue, FlickrPagePrivacy(false, true, false));
  // This item is edited after the defaults were written, so its title differs while the others
  // keep their file names.
  m_queue.Items()[1].param.title = zqStrW_C(u"Edited title");
  TestProgress_C progress;
  const UploadRun_S run = RunFlickr(320, progress);
  EXPECT_EQ(run.attempted, 5);
  EXPECT_EQ(run.failed, 0);
  EXPECT_TRUE(i_Messages().empty());
  EXPECT_EQ(progress.m_range, std::make_pair(0, 5));
  // Position 0 is shown before the first photo and then one step per photo, giving six positions
  // and six line-1 texts. Only the first text has no count.
  EXPECT_EQ(progress.m_positions, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  ASSERT_EQ(progress.m_lines.size(), 6u);
  EXPECT_EQ(progress.m_lines[0], "Uploading photos to Flickr...");
  EXPECT_EQ(progress.m_lines[1], "Uploading photos to Flickr... (1/5)");
  EXPECT_EQ(progress.m_lines[5], "Uploading photos to Flickr... (5/5)");
  ASSERT_EQ(m_stand.Uploads(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    TestPhoto_C& p = *m_photos[static_cast<size_t>(i)];
    EXPECT_EQ(p.m_edges, std::vector<int32_t>{320});
    // A private folder of its own under the temporary root, named after the photo.
    EXPECT_EQ(p.m_copies[0].rfind((m_dir / "tmp" / "zvupload-").string(), 0), 0u);
    EXPECT_EQ(p.m_copies[0].substr(p.m_copies[0].rfind('/')), "/P" + std::to_string(i + 1) + ".jpg");
    // The expected ids run from 1000 in upload order, so photo i gets 1000 + i.
    EXPECT_EQ(p.m_flickrId, std::to_string(1000 + i));
    EXPECT_EQ(p.m_flickrSrc, "http://img.example/" + std::to_string(1000 + i) + "/medium.jpg");
    EXPECT_EQ(m_stand.UploadField(i, "is_public"), "0");
    EXPECT_EQ(m_stand.UploadField(i, "is_friend"), "1");
    EXPECT_EQ(m_stand.UploadField(i, "is_family"), "0");
    EXPECT_EQ(m_stand.UploadField(i, "description"), "Photo " + std::to_string(i + 1));
    // Resized: smaller than the 640 x 480 original.
    EXPECT_LT(std::stoi(m_stand.UploadField(i, "_size")), static_cast<int>(std::filesystem::file_size(p.m_path)));
  }
  EXPECT_EQ(m_stand.UploadField(0, "title"), "P1.jpg");
  EXPECT_EQ(m_stand.UploadField(1, "title"), "Edited title");
  // Only photo 1 had a position, so only id 1000 has a location, written with six decimals.
  EXPECT_EQ(m_stand.Get("what=locations"), "1000 25.047800 121.565000");
}

TEST_F(UploadLoopTest, FullSizeSendsThePhotoBytesUnchanged)
{
  TestProgress_C progress;
  RunFlickr(-1, progress);
  ASSERT_EQ(m_stand.Uploads(), 5);
  for (int i = 0; i < 5; ++i) {
    // Full size reaches the photo as edge 0, so cp is used and the received hash must equal the
    // original's.
    EXPECT_EQ(m_photos[static_cast<size_t>(i)]->m_edges, std::vector<int32_t>{0});
    EXPECT_EQ(m_stand.UploadField(i, "_sha256") + "\n", m_shas[static_cast<size_t>(i)]);
  }
}

TEST_F(UploadLoopTest, AFailedPhotoShowsItsMessageAndTheNextStillGoes)
{
  // The second upload fails. Uploads still counts it, and photo 3 still gets id 1002, so ids stay
  // tied to position.
  m_stand.Control("upload=ok,fail");
  TestProgress_C progress;
  const UploadRun_S run = RunFlickr(-1, progress);
  EXPECT_EQ(run.attempted, 5);
  EXPECT_EQ(run.failed, 1);
  EXPECT_EQ(i_Messages(), std::vector<std::string>{"Failed to upload photos to Flickr!"});
  EXPECT_EQ(m_stand.Uploads(), 5);
  EXPECT_TRUE(m_photos[1]->m_flickrId.empty());
  EXPECT_EQ(m_photos[2]->m_flickrId, "1002");
}

TEST_F(UploadLoopTest, LocrFailureOfPhotoTwoIsNotComplete)
{
  // The second post is dropped, so the service sees four uploads and upload index 1 belongs to
  // photo 3.
  m_stand.Control("post=ok,drop");
  TestProgress_C progress;
  const UploadRun_S run = RunLocr(progress);
  EXPECT_EQ(run.attempted, 5);
  EXPECT_FALSE(run.AllOk());
  EXPECT_EQ(i_Messages(), std::vector<std::string>{"SERVER NO RESPONSE"});
  EXPECT_EQ(m_stand.Uploads(), 4); // photo 2 dropped, 3 to 5 still sent
  EXPECT_EQ(m_stand.UploadField(1, "photo_name"), "P3.jpg");
  EXPECT_EQ(m_stand.UploadField(0, "latitude"), "25.0478");
  // Photos without a position send latitude "0", and photo 1 sends its own latitude.
  EXPECT_EQ(m_stand.UploadField(1, "latitude"), "0");
  // Locr's progress text reads "Upload", not Flickr's "Uploading".
  EXPECT_EQ(progress.m_lines[3], "Upload photos to Locr... (3/5)");
}

TEST_F(UploadLoopTest, CancelDuringPhotoThreeSendsThree)
{
  for (UploadService service : {UploadService::kFlickr, UploadService::kLocr}) {
    SCOPED_TRACE(service == UploadService::kFlickr ? "flickr" : "locr");
    // Both passes share one fixture and queue, so the service is reset and signed into again
    // before each service.
    m_stand.Control("reset=1");
    m_account = m_stand.SignIn();
    TestProgress_C progress;
    // Cancel is raised when position 3 is shown, after the third photo, so no fourth photo is
    // sent. A cancelled run still counts as all ok.
    progress.m_cancelAt = 3;
    const UploadRun_S run = service == UploadService::kFlickr ? RunFlickr(-1, progress) : RunLocr(progress);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.attempted, 3);
    EXPECT_TRUE(run.AllOk());
    EXPECT_EQ(m_stand.Uploads(), 3);
  }
}

TEST_F(UploadLoopTest, ACopyNotWrittenGives3WithoutContactingTheService)
{
  // A copy that cannot be written fails that photo before any request is made. The four other
  // photos still go.
  m_photos[0]->m_failCopy = true;
  TestProgress_C progress;
  const UploadRun_S run = RunLocr(progress);
  EXPECT_EQ(run.failed, 1);
  EXPECT_EQ(i_Messages(), std::vector<std::string>{"OPEN FILE FAILED"});
  EXPECT_EQ(m_stand.Uploads(), 4);
  EXPECT_EQ(m_stand.Count("/api/get_api_signature.php"), 8); // four photos, two each
}

TEST_F(UploadLoopTest, WithoutATemporaryFolderTheRunStopsWithAMessage)
{
  TestProgress_C progress;
  FlickrClient_C client(m_stand.Flickr(), m_account);
  FlickrUploadClient_C adapter(client);
  const UploadRun_S run =
      RunUploadLoop(UploadService::kFlickr, m_queue, -1, adapter, progress, m_dir / "tmp" / "missing");
  EXPECT_TRUE(run.noTempFolder);
  EXPECT_FALSE(run.AllOk());
  EXPECT_EQ(i_Messages(), std::vector<std::string>{"Failed to open image file!"});
  EXPECT_EQ(m_stand.Uploads(), 0);
}

TEST_F(UploadLoopTest, AnEmptyQueueSendsNothingAndIsComplete)
{
  // An empty queue sets the range to 0..0 and sends no request at all.
  m_queue.Rebuild({});
  TestProgress_C progress;
  const UploadRun_S run = RunLocr(progress);
  EXPECT_TRUE(run.AllOk());
  EXPECT_EQ(progress.m_range, std::make_pair(0, 0));
  EXPECT_EQ(m_stand.Count("/api/get_api_signature.php"), 0);
}

TEST_F(UploadLoopTest, NoSecretReachesAnyFileOfTheProgram)
{
  // The headless progress display writes its lines to debug.log.
  m_stand.Control("upload=ok,fail&post=ok,drop");
  {
    std::unique_ptr<UiProgress_V> progress = GetShellUi()->BeginProgress(u"Uploading", u"Cancel");
    FlickrClient_C client(m_stand.Flickr(), m_account);
    FlickrUploadClient_C adapter(client);
    RunUploadLoop(UploadService::kFlickr, m_queue, -1, adapter, *progress, m_dir / "tmp");
  }
  {
    std::unique_ptr<UiProgress_V> progress = GetShellUi()->BeginProgress(u"Uploading", u"Cancel");
    LocrClient_C client(m_stand.Locr(), &m_locr);
    LocrUploadClient_C adapter(client);
    RunUploadLoop(UploadService::kLocr, m_queue, -1, adapter, *progress, m_dir / "tmp");
  }
  EXPECT_EQ(m_stand.Uploads(), 9);
  // The log is closed so everything written to it is in the file before the home folder is read.
  CloseDebugLog();
  std::string all;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::getenv("ZELVORAN_HOME")))
    if (e.is_regular_file())
      all += zvtest::ReadFileBytes(e.path());
  EXPECT_TRUE(i_Holds(all, "P5.jpg")); // the log was written
  // Each name is searched in both UTF-8 and UTF-16LE across every regular file under the program's
  // home.
  for (const std::string& secret : {m_account.token.ToUtf8(), m_account.tokenSecret.ToUtf8(),
                                    std::string(PhotoServiceStandIn::kLocrPassword), std::string("oauth_signature"),
                                    std::string("auth_token"), std::string(PhotoServiceStandIn::kSecret)})
    EXPECT_FALSE(i_Holds(all, secret)) << secret;
}

TEST(UploadErrorTextTest, CodesAndTheirMessages)
{
  EXPECT_EQ(FlickrUploadErrorText(1).ToUtf8(), "Failed to upload photos to Flickr!");
  EXPECT_EQ(FlickrUploadErrorText(2).ToUtf8(), "Server no response!");
  EXPECT_EQ(FlickrUploadErrorText(5).ToUtf8(), "Failed to get photo size from Flickr!");
  // Codes with no text give an empty string, for example 7 and -2 for Flickr and 8 for Locr.
  EXPECT_TRUE(FlickrUploadErrorText(7).IsEmpty());
  EXPECT_TRUE(FlickrUploadErrorText(-2).IsEmpty());
  EXPECT_EQ(LocrUploadErrorText(5).ToUtf8(), "PHOTO GETSIZE FALIED");
  EXPECT_EQ(LocrUploadErrorText(7).ToUtf8(), "INVALID ACCOUNT");
  EXPECT_TRUE(LocrUploadErrorText(8).IsEmpty());
}

} // namespace
