// MediaPlayerPage_test.cpp: the media player's pages: their texts against golden files,
// UTF-16LE with mark on disk, numbered names cycling 0..4 per kind, one page for the
// same file twice, a failed write still naming the page; file addresses that no name
// can break out of; the command channel; and the reporting page's own script run by
// node against a stand-in <video> (size and duration once, play/pause/stop, durations,
// full screen only while a file is loaded and not ended).
#include <gtest/gtest.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/MediaPlayerPage.h"
#include "base/zqSys/zqUtf.h"
#include "platform/PercentText.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

fs::path Data(const std::string& name)
{
  return fs::path(ZV_TESTS_DIR) / "app/photos/data" / name;
}

// The page file's text; fails the test unless it starts with the UTF-16LE mark.
std::string ReadPage(const fs::path& path)
{
  // A missing mark returns a marker text instead of the page, so the comparison that follows shows
  // the failure; an odd last byte is dropped.
  const std::string bytes = zvtest::ReadFileBytes(path);
  EXPECT_GE(bytes.size(), 2u);
  if (bytes.size() < 2 || bytes[0] != '\xFF' || bytes[1] != '\xFE')
    return "no UTF-16LE mark";
  std::u16string text;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    text.push_back(char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8)));
  return SysUtf16ToUtf8(text);
}

// Runs the page's scripts and then scenario under node; what the scenario put in `out`.
std::string RunPage(const fs::path& page, const std::string& scenario)
{
  // The scenario is written next to the page; each run overwrites it.
  const fs::path file = page.parent_path() / "scenario.js";
  zvtest::WriteFileBytes(file, scenario);
  const zvtest::RunResult_S r = zvtest::RunCaptured({"node", Data("run_media_page.js").string(), page.string(),
                                                     file.string()}, {}, true);
  EXPECT_EQ(r.exitCode, 0) << r.out;
  // Trims trailing newlines; output made only of newlines gives npos + 1 = 0 and so an empty
  // string.
  return r.out.substr(0, r.out.find_last_not_of('\n') + 1);
}

void WriteUtf16Page(const fs::path& path, const zqStrW_C& text)
{
  // The format the player's pages use on disk: the UTF-16LE mark, then each unit low byte first.
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text.View()) {
    bytes.push_back(char(c & 0xFF));
    bytes.push_back(char(c >> 8));
  }
  zvtest::WriteFileBytes(path, bytes);
}

} // namespace

TEST(MediaPlayerPage, PageTextsMatchTheirGoldenFiles)
{
  const std::string uri = MediaFileUri(u"/media/clip one.wmv");
  const struct {
    zqStrW_C text;
    const char* golden;
  } cases[] = {
    {BuildEmptyMediaPage(), "media_empty.htm"},
    {BuildReportingMediaPage(uri, MediaMimeType(u"WMV")), "media_reporting.htm"},
    {BuildQuickTimeMediaPage(MediaFileUri(u"/media/clip one.mov")), "media_quicktime.htm"},
  };
  // The golden files are compared against the UTF-8 form of each page text; FirstDifference gives
  // "" on a match.
  for (const auto& c : cases)
    EXPECT_EQ(zvtest::FirstDifference(c.text.ToUtf8(), zvtest::ReadFileBytes(Data(c.golden))), "") << c.golden;
}

TEST(MediaPlayerPage, FileUriKeepsOnlyUnreservedBytesAndSlashes)
{
  // Letters, digits and the unreserved marks stay; everything else becomes %XX of its UTF-8 bytes:
  // a space is %20, ':' is %3A, é is %C3%A9, and '%' itself becomes %25. Backslashes become
  // slashes, and a drive path gets a leading slash.
  const struct {
    const char16_t* path;
    const char* uri;
  } cases[] = {
    {u"/v/a.wmv", "file:///v/a.wmv"},
    {u"/v/clip one.avi", "file:///v/clip%20one.avi"},
    {u"C:\\Clips\\a.wmv", "file:///C%3A/Clips/a.wmv"},
    {u"/v/it's</script><b>.wmv", "file:///v/it%27s%3C/script%3E%3Cb%3E.wmv"},
    {u"/v/\"q\"&amp;#1?x=%41.wav", "file:///v/%22q%22%26amp%3B%231%3Fx%3D%2541.wav"},
    {u"/v/caf\u00e9\u2028.mp4", "file:///v/caf%C3%A9%E2%80%A8.mp4"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MediaFileUri(c.path), c.uri) << zqStrW_C(c.path).ToUtf8();
    zqStrW_C slashes(c.path);
    slashes.Replace(u"\\", u"/");
    std::string back = ZvText::PercentDecode(std::string(c.uri).substr(7), false);
    // The drive path gained a leading slash, removed here to compare with "C:/Clips/a.wmv".
    if (back.compare(0, 2, "/C") == 0)
      back.erase(0, 1);
    EXPECT_EQ(back, slashes.ToUtf8());
  }
}

// The browser knows the Windows Media kinds only by the ASF type; playlists get none.
TEST(MediaPlayerPage, PlayerTypeByExtension)
{
  // The lookup ignores case, as "WMV" and "Wav" show; playlists, unknown and empty extensions get
  // "".
  const struct {
    const char16_t* ext;
    const char* type;
  } cases[] = {{u"WMV", "video/x-ms-asf"}, {u"wma", "video/x-ms-asf"}, {u"dvr-ms", "video/x-ms-asf"},
               {u"avi", "video/x-msvideo"}, {u"Wav", "audio/wav"},     {u"mpg", "video/mpeg"},
               {u"mp4", "video/mp4"},       {u"mov", "video/quicktime"}, {u"m3u", ""},
               {u"asx", ""},                {u"snd", ""},              {u"", ""}};
  for (const auto& c : cases)
    EXPECT_STREQ(MediaMimeType(c.ext), c.type) << zqStrW_C(c.ext).ToUtf8();
  // With no type the page sets only the source address, not source.type.
  const std::string page = BuildReportingMediaPage(MediaFileUri(u"/v/list.m3u"), "").ToUtf8();
  EXPECT_EQ(page.find("source.type"), std::string::npos);
  EXPECT_NE(page.find("source.src = 'file:///v/list.m3u';\n"), std::string::npos);
}

TEST(MediaPlayerPage, ChannelTextsAndWhatTheyAskFor)
{
  using K = MediaCommand_S::Kind;
  // Only a lower-case "cmd" at the start counts. Repeated '#' separators are passed over, as the
  // second case shows, so a missing size or duration leaves too few fields and the text is
  // ignored; extra fields and unknown names are ignored too, while ntStopEvent needs no trailing
  // '#'.
  const struct {
    const char16_t* text;
    K kind;
    const char* size;
    const char* duration;
  } cases[] = {
    {u"cmd#updateMediaInfo#320 x 240#00:03", K::kMediaInfo, "320 x 240", "00:03"},
    {u"cmd##updateMediaInfo###320 x 240##01:00:02#", K::kMediaInfo, "320 x 240", "01:00:02"},
    {u"cmd#updateMediaInfo##00:03", K::kNone, "", ""},          // a sound: no size
    {u"cmd#updateMediaInfo#320 x 240#", K::kNone, "", ""},      // no duration
    {u"cmd#updateMediaInfo#a#b#c", K::kNone, "", ""},
    {u"CMD#updateMediaInfo#320 x 240#00:03", K::kNone, "", ""},
    {u"xcmd#ntPlayEvent#", K::kNone, "", ""},
    {u"updateMediaInfo#320 x 240#00:03", K::kNone, "", ""},
    {u"cmd#ntPlayEvent#", K::kPlay, "", ""},
    {u"cmd#ntPauseEvent#", K::kPause, "", ""},
    {u"cmd#ntStopEvent", K::kStop, "", ""},
    {u"cmd#somethingElse#1#2", K::kNone, "", ""},
    {u"cmd", K::kNone, "", ""},
    {u"###", K::kNone, "", ""},
    {u"", K::kNone, "", ""},
  };
  for (const auto& c : cases) {
    const MediaCommand_S cmd = ParseMediaChannel(c.text);
    const std::string what = zqStrW_C(c.text).ToUtf8();
    EXPECT_EQ(cmd.m_kind, c.kind) << what;
    EXPECT_EQ(cmd.m_size.ToUtf8(), c.size) << what;
    EXPECT_EQ(cmd.m_duration.ToUtf8(), c.duration) << what;
  }
}

TEST(MediaPlayerPage, ReportingScriptReportsOnceThenPlayPauseStop)
{
  zvtest::TempDir dir;
  const fs::path page = dir.Path() / "page.htm";
  // The page goes to disk as the player's pages do. In the run below SetFullScreen gives "" before
  // the metadata and after the end, two metadata events post one updateMediaInfo, and the pause
  // that comes with the end plus the ended event post a single ntStopEvent.
  WriteUtf16Page(page, BuildReportingMediaPage(MediaFileUri(u"/v/a.wmv"), "video/x-ms-asf"));
  // Full screen waits for a loaded file and holds it where it stands; the first metadata
  // reports, a second does not.
  EXPECT_EQ(RunPage(page, "out.fullScreen.push(SetFullScreen());\n"
                          "Player.videoWidth = 320; Player.videoHeight = 240; Player.duration = 3.0;\n"
                          "Player.readyState = 1;\n"
                          "handlers.loadedmetadata(); handlers.loadedmetadata();\n"
                          "out.fullScreen.push(SetFullScreen());\n"
                          "handlers.play(); handlers.pause();\n"
                          "Player.paused = false; Player.currentTime = 1.5;\n"
                          "out.fullScreen.push(SetFullScreen(), String(Player.paused));\n"
                          "Player.ended = true; handlers.pause(); handlers.ended();\n"
                          "out.fullScreen.push(SetFullScreen());\n"
                          "out.src = Player.source.src; out.type = Player.source.type;\n"),
            "{\"posted\":[\"cmd#updateMediaInfo#320 x 240#00:03\",\"cmd#ntPlayEvent#\",\"cmd#ntPauseEvent#\","
            "\"cmd#ntStopEvent#\"],\"fullScreen\":[\"\",\"0;0\",\"1.5;1\",\"true\",\"\"],\"scripts\":1,"
            "\"src\":\"file:///v/a.wmv\",\"type\":\"video/x-ms-asf\"}");
  // A sound has no picture: the size is empty, so the channel shows nothing.
  const std::string sound = RunPage(page, "Player.duration = 3.0; Player.readyState = 1;\n"
                                          "handlers.loadedmetadata();\n");
  // A second run of the same page with no video size, so the posted text has an empty size field.
  EXPECT_EQ(sound, "{\"posted\":[\"cmd#updateMediaInfo##00:03\"],\"fullScreen\":[],\"scripts\":1}");
  // The parser rejects that text, so a sound shows no media info.
  EXPECT_EQ(ParseMediaChannel(u"cmd#updateMediaInfo##00:03").m_kind, MediaCommand_S::kNone);
}

TEST(MediaPlayerPage, ASizeOrDurationLearntAfterTheMetadataIsReportedAgain)
{
  zvtest::TempDir dir;
  const fs::path page = dir.Path() / "page.htm";
  // Before the metadata a duration change posts nothing; after it, a NaN duration reports an empty
  // duration and the later change reports both again. In the second run a resize before the
  // metadata posts nothing, and one after reports the size.
  WriteUtf16Page(page, BuildReportingMediaPage(MediaFileUri(u"/v/a.wmv"), "video/x-ms-asf"));
  // A change before the metadata reports nothing; one after reports size and duration again.
  EXPECT_EQ(RunPage(page, "Player.duration = NaN; handlers.durationchange();\n"
                          "Player.videoWidth = 320; Player.videoHeight = 240; Player.readyState = 1;\n"
                          "handlers.loadedmetadata();\n"
                          "Player.duration = 3.0; handlers.durationchange();\n"),
            "{\"posted\":[\"cmd#updateMediaInfo#320 x 240#\",\"cmd#updateMediaInfo#320 x 240#00:03\"],"
            "\"fullScreen\":[],\"scripts\":1}");
  // The picture's size known only after the metadata (its first report reads as a sound's).
  EXPECT_EQ(RunPage(page, "Player.videoWidth = 0; Player.videoHeight = 0; handlers.resize();\n"
                          "Player.duration = 3.0; Player.readyState = 1; handlers.loadedmetadata();\n"
                          "Player.videoWidth = 320; Player.videoHeight = 240; handlers.resize();\n"),
            "{\"posted\":[\"cmd#updateMediaInfo##00:03\",\"cmd#updateMediaInfo#320 x 240#00:03\"],"
            "\"fullScreen\":[],\"scripts\":1}");
}

TEST(MediaPlayerPage, DurationTextsInMinutesThenHours)
{
  zvtest::TempDir dir;
  const fs::path page = dir.Path() / "page.htm";
  WriteUtf16Page(page, BuildReportingMediaPage(MediaFileUri(u"/v/a.wmv"), "video/x-ms-asf"));
  // Durations round to the nearest second: 2.6 is 00:03, 59.6 is 01:00, 3599.4 is 59:59. From 3600
  // on hours are added (45296 is 12:34:56) and are not capped at two digits (360000 is 100:00:00);
  // NaN, Infinity and negative values give "".
  EXPECT_EQ(RunPage(page, "out.posted = [0, 2.6, 3.0, 59.4, 59.6, 605, 3599.4, 3600, 45296, 360000, NaN, Infinity, -1]"
                          ".map(DurationText);\n"),
            "{\"posted\":[\"00:00\",\"00:03\",\"00:03\",\"00:59\",\"01:00\",\"10:05\",\"59:59\",\"01:00:00\","
            "\"12:34:56\",\"100:00:00\",\"\",\"\",\"\"],\"fullScreen\":[],\"scripts\":1}");
}

// A name made to end the script or the attribute stays one file address in the page.
TEST(MediaPlayerPage, HostileNameStaysInsideItsLiteralAndAttribute)
{
  // The name tries to close the script and the attribute and to post ntStopEvent.
  const std::u16string path = u"/v/it's'</script><script>InvokeCmd('ntStopEvent','')</script>\".wmv";
  const std::string uri = MediaFileUri(zqStrW_C(path.c_str()));
  zvtest::TempDir dir;
  const fs::path page = dir.Path() / "page.htm";
  WriteUtf16Page(page, BuildReportingMediaPage(uri, "audio/wav"));
  // The source decodes back to the whole name, and "posted" stays empty: the injected call never
  // ran.
  EXPECT_EQ(RunPage(page, "out.src = decodeURIComponent(Player.currentSrc);\n"),
            "{\"posted\":[],\"fullScreen\":[],\"scripts\":1,\"src\":\"file:///v/it's'</script><script>"
            "InvokeCmd('ntStopEvent','')</script>\\\".wmv\"}");

  const std::string qt = BuildQuickTimeMediaPage(MediaFileUri(u"/v/a'b\"c<d>&e.mov")).ToUtf8();
  const size_t at = qt.find("src='");
  ASSERT_NE(at, std::string::npos);
  // The value runs to the next single quote; it decodes to the whole name only if the name's own
  // quote was percent-encoded.
  const std::string value = qt.substr(at + 5, qt.find('\'', at + 5) - at - 5);
  EXPECT_EQ(ZvText::PercentDecode(value.substr(7), false), "/v/a'b\"c<d>&e.mov");
  // The raw "<d>" appears nowhere in the page.
  EXPECT_EQ(qt.find("<d>"), std::string::npos);
}

class MediaPages : public PhotoTest
{
protected:
  CMediaFile* Clip(const std::string& name)
  {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    return CPhotoManager::GetInstance()->AddMediaFile(zqStrW_C::FromUtf8((Dir() / name).string()));
  }
  // The "work" folder under the test folder, made by SetUp, where the pages go.
  zqStrW_C Folder() { return zqStrW_C::FromUtf8((Dir() / "work").string()); }
  void SetUp() override
  {
    PhotoTest::SetUp();
    fs::create_directory(Dir() / "work");
  }
};

TEST_F(MediaPages, SixFilesCycleZeroToFourThenZeroAndTheSameFileWritesNothing)
{
  MediaPlayerPages_C pages;
  std::vector<std::string> names;
  // Six clips go through one pages object.
  for (int i = 0; i < 6; ++i) {
    CMediaFile* media = Clip("c" + std::to_string(i) + ".wmv");
    ASSERT_NE(media, nullptr);
    std::string path;
    bool written = false;
    ASSERT_TRUE(pages.WriteMediaPage(*media, Folder(), path, written));
    EXPECT_TRUE(written);
    names.push_back(fs::path(path).filename().string());
    EXPECT_NE(ReadPage(path).find(MediaFileUri(media->GetPath())), std::string::npos);
    // The same file again writes no page and leaves the counter.
    std::string again = "unchanged";
    // A second call for the same file writes nothing and leaves the path argument untouched.
    ASSERT_TRUE(pages.WriteMediaPage(*media, Folder(), again, written));
    EXPECT_FALSE(written);
    EXPECT_EQ(again, "unchanged");
  }
  // The sixth file takes number 0 again, overwriting the first page.
  EXPECT_EQ(names, (std::vector<std::string>{"MediaPlayerTemp0.htm", "MediaPlayerTemp1.htm", "MediaPlayerTemp2.htm",
                                             "MediaPlayerTemp3.htm", "MediaPlayerTemp4.htm", "MediaPlayerTemp0.htm"}));
  // The last file's page is the one numbered 0 now.
  EXPECT_NE(ReadPage(Dir() / "work/MediaPlayerTemp0.htm").find("c5.wmv"), std::string::npos);
  size_t count = 0;
  // So the folder ends with 5 pages, not 6.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(Dir() / "work"))
    ++count;
  EXPECT_EQ(count, 5u);
}

TEST_F(MediaPages, EachKindCountsOnItsOwnAndTheEmptyPageForgetsTheLastFile)
{
  MediaPlayerPages_C pages;
  std::string path;
  bool written = false;
  ASSERT_TRUE(pages.WriteMediaPage(*Clip("a.wmv"), Folder(), path, written));
  EXPECT_EQ(fs::path(path).filename(), "MediaPlayerTemp0.htm");
  CMediaFile* b = Clip("b.MP4");
  // "b.MP4" goes to the QuickTime page, which counts from 0 apart from the media-player pages.
  ASSERT_TRUE(pages.WriteMediaPage(*b, Folder(), path, written));
  EXPECT_EQ(fs::path(path).filename(), "QuickTimePlayerTemp0.htm");
  EXPECT_EQ(ReadPage(path), BuildQuickTimeMediaPage(MediaFileUri(zqStrW_C::FromUtf8((Dir() / "b.MP4").string()))).ToUtf8());
  // The empty page has its own name, mediaPlayerInit0.htm.
  ASSERT_TRUE(pages.WriteEmptyPage(Folder(), path));
  EXPECT_EQ(fs::path(path).filename(), "mediaPlayerInit0.htm");
  EXPECT_EQ(ReadPage(path), BuildEmptyMediaPage().ToUtf8());
  // After the empty page the last file is shown again (not left on an empty player).
  EXPECT_TRUE(pages.GetLastPath().IsEmpty());
  // b is written again after the empty page, under the next QuickTime number.
  ASSERT_TRUE(pages.WriteMediaPage(*b, Folder(), path, written));
  EXPECT_TRUE(written);
  EXPECT_EQ(fs::path(path).filename(), "QuickTimePlayerTemp1.htm");
  // The media-player counter continues from its own last number, 0, to 1.
  ASSERT_TRUE(pages.WriteMediaPage(*Clip("c.wav"), Folder(), path, written));
  EXPECT_EQ(fs::path(path).filename(), "MediaPlayerTemp1.htm");
}

TEST_F(MediaPages, UnwritableFolderFailsButStillNamesThePage)
{
  MediaPlayerPages_C pages;
  std::string path;
  const zqStrW_C missing = zqStrW_C::FromUtf8((Dir() / "gone").string());
  // Writing into a folder that does not exist fails, yet path still names the page it tried.
  EXPECT_FALSE(pages.WriteEmptyPage(missing, path));
  EXPECT_EQ(path, (Dir() / "gone/mediaPlayerInit0.htm").string());
  bool written = false;
  EXPECT_FALSE(pages.WriteMediaPage(*Clip("a.avi"), missing, path, written));
  // written is still true when the write fails.
  EXPECT_TRUE(written);
  EXPECT_EQ(path, (Dir() / "gone/MediaPlayerTemp0.htm").string());
}
