// PhotoCmd_test.cpp: the photo commands through their registered entries, as a replayed
// journal runs them: the journal lines they write, the bus events and the page shown,
// the time-period and rule texts, the lines they refuse (status 0, no journal line), and
// the leftovers of a killed write that an add or a geotag removes (only those).
#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoTime.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/cmdMgr_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "platform/SideFiles.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class PhotoCmd : public PhotoTest
{
protected:
  // The hook is installed before the journal mark is taken, so that lines written by the base
  // SetUp never reach NewLines.
  void SetUp() override
  {
    PhotoTest::SetUp();
    // The hook captures this. TearDown clears it before the fixture is destroyed, because the
    // command object is reached through GetInstance and keeps the hook across tests.
    photoCmdObj_C::GetInstance()->SetShowPageHook([this](int32_t page) { m_pages.push_back(page); });
    // Every later NewLines call cuts the journal at this length. A test that wants only the lines
    // of one call moves the mark itself.
    m_mark = Journal().size();
  }
  void TearDown() override
  {
    // Both hooks are reset, so the next test neither records into this fixture's m_pages nor gets
    // selected photos from a lambda whose captures are gone.
    photoCmdObj_C::GetInstance()->SetShowPageHook(nullptr);
    photoCmdObj_C::GetInstance()->SetSelectedPhotosProvider(nullptr);
    PhotoTest::TearDown();
  }
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  fs::path Workspace() const { return m_home.Path() / "ZelvoranV4_Workspace"; }
  // Reads cmdLog.cmd from the workspace as UTF-16 through the command manager's journal reader and
  // hands it back as UTF-8, so expectations can compare plain strings.
  std::string Journal() const
  {
    std::u16string text;
    cmdMgr_C::ReadJournalText(zqStrW_C::FromUtf8((Workspace() / "cmdLog.cmd").string()).GetText(), text);
    return zqStrW_C(std::u16string_view(text)).ToUtf8();
  }
  // The journal lines written since SetUp.
  std::string NewLines() const { return Journal().substr(m_mark); }
  // Plays one journal line; its status.
  int32_t Play(const std::string& line)
  {
    // Each played line carries the same "\r\r\n" ending that the journal lines have in the
    // NewLines expectations below.
    const zqStrW_C text = zqStrW_C::FromUtf8(line + "\r\r\n");
    const PlayReport_S report = cmdMgr_C::GetInstance()->PlayText(text.View());
    // badLine must stay 0 for every line, refused ones included. A refusal shows only in notTrue,
    // which maps to kCmdNotRun.
    EXPECT_EQ(report.badLine, 0) << line;
    return report.notTrue == 0 ? kCmdOk : kCmdNotRun;
  }
  // Paths go into the JSON arguments as they are, between double quotes.
  std::string Q(const fs::path& p) const { return "\"" + p.string() + "\""; }
  // Packs each event as code * 100 + value, so a whole sequence compares at once. For example,
  // code 3 with value 1 becomes 301.
  std::vector<int32_t> Codes() const
  {
    std::vector<int32_t> out;
    for (const Event_S& e : m_events)
      out.push_back(e.code * 100 + e.value);
    return out;
  }

  // Page numbers passed to the show-page hook, in call order.
  std::vector<int32_t> m_pages;
  size_t m_mark = 0;
};

} // namespace

TEST_F(PhotoCmd, AddingPhotosAndMediaAnnouncesWhatGrew)
{
  const fs::path media = Dir() / "media";
  fs::create_directories(media);
  zvtest::WriteFileBytes(media / "a.mp4", "mp4");
  // A folder holding only an mp4 gives one event, code 5 value 0 (500), and shows page 4.
  ASSERT_EQ(Play("addPhotoFromFolder( { \"folderName\" : " + Q(media) + " } );"), kCmdOk);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{500}));
  EXPECT_EQ(m_pages, (std::vector<int32_t>{4}));

  const fs::path a = MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00");
  m_events.clear();
  m_pages.clear();
  const std::string files = "addPhotoFromFiles( { \"fileNameList\" :  [ " + Q(a) + " ]  } );";
  // A photo gives code 3 value 0 (300) and page 3, unlike the media-only folder above.
  ASSERT_EQ(Play(files), kCmdOk);
  EXPECT_EQ(Codes(), (std::vector<int32_t>{300}));
  EXPECT_EQ(m_pages, (std::vector<int32_t>{3}));
  // The same file again: nothing grew, nothing is announced, the line is still written.
  m_events.clear();
  m_pages.clear();
  ASSERT_EQ(Play(files), kCmdOk);
  EXPECT_TRUE(m_events.empty());
  EXPECT_TRUE(m_pages.empty());
  // The repeated add is journalled even though it changed nothing, so all three lines appear in
  // order.
  EXPECT_EQ(NewLines(), "addPhotoFromFolder( { \"folderName\" : " + Q(media) + " } );\r\r\n" + files + "\r\r\n" + files +
                          "\r\r\n");
}

TEST_F(PhotoCmd, AttachDetachAndRemove)
{
  const fs::path a = MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00");
  const fs::path b = MakePhoto(Dir() / "b.jpg", "2008:05:01 11:00:00");
  qorvPOI_C* poi = CreatePOIObject(Prj(), u"Hut", GetPlaceMarkType(), IntPoint_S(0, 0), GeoPoint_S(7, 45, 0),
                                   Prj()->GetGlobalMap(), false);
  const std::string id = std::to_string(poi->GetId());
  // Neither photo is in the collection yet. attachPhoto adds both before binding them to the
  // user's placemark, so the count becomes 2.
  ASSERT_EQ(Play("attachPhoto( { \"photoAry\" :  [ " + Q(a) + " , " + Q(b) + " ]  , \"placemarkId\" : " + id + " } );"),
            kCmdOk);
  EXPECT_EQ(Mgr()->GetPhotoCount(), 2); // added on the way
  CPhoto* pa = Mgr()->FindPhotoByPath(zqStrW_C::FromUtf8(a.string()));
  ASSERT_NE(pa, nullptr);
  EXPECT_EQ(pa->GetPlacemark(), poi);
  EXPECT_TRUE(pa->IsAttachedByHand());
  m_events.clear();
  ASSERT_EQ(Play("detachPhoto( { \"photoAry\" :  [ " + Q(a) + " ]  } );"), kCmdOk);
  EXPECT_EQ(pa->GetPlacemark(), nullptr);
  // Detaching gives exactly two events: first object-changed for the placemark the photo left,
  // then code 3 value 1.
  ASSERT_EQ(m_events.size(), 2u);
  EXPECT_EQ(m_events[0].code, kNotifyObjectChanged);
  EXPECT_EQ(m_events[0].object, poi);
  EXPECT_EQ(Codes()[1], 301);
  m_events.clear();
  ASSERT_EQ(Play("removePhoto( { \"photoName\" : " + Q(b) + " } );"), kCmdOk);
  EXPECT_EQ(Mgr()->GetPhotoCount(), 1);
  ASSERT_EQ(m_events.size(), 2u);
  // Removing b, which is bound to the user's placemark, leaves that placemark in place and
  // announces it before the 301 event.
  EXPECT_EQ(m_events[0].object, poi); // the user's placemark stays and is announced
  EXPECT_EQ(Codes()[1], 301);
}

TEST_F(PhotoCmd, TimePeriodAndRuleTexts)
{
  const fs::path a = MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00", {"-Model=EOS"});
  const fs::path b = MakePhoto(Dir() / "b.jpg", "2008:05:01 11:00:00", {"-Model=D70"});
  CPhoto* pa = Mgr()->AddPhoto(zqStrW_C::FromUtf8(a.string()));
  CPhoto* pb = Mgr()->AddPhoto(zqStrW_C::FromUtf8(b.string()));
  // Times count in units of 100 ns, and timePeriod reads sign:days:hours:minutes:seconds. For
  // example, "+:0:1:30:0" is 5400 s, or 54,000,000,000. Per the cases, "SelPhotos" shifts both
  // photos, "selPhotos" with no provider shifts none, a sign of "x" moves the D70 photo back by 60
  // s, and an empty camera name moves nothing.
  struct Case {
    std::string args;
    int64_t spanA, spanB;
  } cases[] = {
    {"\"shiftPhotoRule\" : \"allPhotos\" , \"timePeriod\" : \"+:0:1:30:0\"", 54000000000LL, 54000000000LL},
    {"\"shiftPhotoRule\" : \"SelPhotos\" , \"timePeriod\" : \"-:0:1:30:0\"", -54000000000LL, -54000000000LL},
    {"\"shiftPhotoRule\" : \"selPhotos\" , \"timePeriod\" : \"x:0:0:1:0\"", 0, 0},
    {"\"cameraName\" : \"D70\" , \"shiftPhotoRule\" : \"byCamera\" , \"timePeriod\" : \"x:0:0:1:0\"", 0, -600000000LL},
    {"\"cameraName\" : \"\" , \"shiftPhotoRule\" : \"byCamera\" , \"timePeriod\" : \"+:1:0:0:0\"", 0, 0},
  };
  for (const Case& c : cases) {
    const uint64_t ta = pa->GetTime(), tb = pb->GetTime();
    m_events.clear();
    ASSERT_EQ(Play("shiftPhotoTime( { " + c.args + " } );"), kCmdOk) << c.args;
    EXPECT_EQ(static_cast<int64_t>(pa->GetTime() - ta), c.spanA) << c.args;
    EXPECT_EQ(static_cast<int64_t>(pb->GetTime() - tb), c.spanB) << c.args;
    // Every case, including those that move nothing, must start with media-selected and end with
    // object-changed carrying kObjPhotoTimesShifted.
    ASSERT_FALSE(m_events.empty());
    EXPECT_EQ(m_events.front().code, kNotifyMediaSelected);
    EXPECT_EQ(m_events.back().code, kNotifyObjectChanged);
    EXPECT_EQ(m_events.back().value, kObjPhotoTimesShifted);
  }
  // The selected photos come from the provider the photo list installs.
  photoCmdObj_C::GetInstance()->SetSelectedPhotosProvider([&] { return std::vector<CPhoto*>{pa, nullptr}; });
  const uint64_t ta = pa->GetTime(), tb = pb->GetTime();
  ASSERT_EQ(Play("shiftPhotoTime( { \"shiftPhotoRule\" : \"selPhotos\" , \"timePeriod\" : \"+:0:0:0:5\" } );"), kCmdOk);
  EXPECT_EQ(pa->GetTime() - ta, 50000000u);
  EXPECT_EQ(pb->GetTime(), tb);
  // The shifted time is written back into the file's DateTimeOriginal in EXIF text form.
  EXPECT_EQ(ExifValue(a, "DateTimeOriginal"), FormatExifDateTime(pa->GetTime()));
  // The body writes its line in the program's form.
  m_mark = Journal().size();
  // Called directly, rule 2 becomes "byCamera", false becomes the "-" sign, and the last four
  // numbers become days:hours:minutes:seconds in the written line.
  photoCmdObj_C::GetInstance()->ShiftPhotoTime(2, u"EOS", false, 0, 0, 0, 1);
  EXPECT_EQ(NewLines(), "shiftPhotoTime( { \"cameraName\" : \"EOS\" , \"shiftPhotoRule\" : \"byCamera\" , "
                        "\"timePeriod\" : \"-:0:0:0:1\" } );\r\r\n");
}

TEST_F(PhotoCmd, RefusedLinesWriteNothing)
{
  const fs::path a = MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00");
  Mgr()->AddPhoto(zqStrW_C::FromUtf8(a.string()));
  // Each line parses but is refused: a list given as a string or a number, an empty list, an
  // unknown photo, an unknown placemark id, a period with three fields, a day count at the int32
  // limit, and the upload command.
  const char* lines[] = {
    "addPhotoFromFiles( { \"fileNameList\" : \"/x.jpg\" } );",
    "addPhotoFromFiles( { \"fileNameList\" :  [  ]  } );",
    "removePhoto( { \"photoName\" : \"/no/such.jpg\" } );",
    "attachPhoto( { \"photoAry\" : \"x\" , \"placemarkId\" : 1 } );",
    "attachPhoto( { \"photoAry\" :  [ \"/x.jpg\" ]  , \"placemarkId\" : 999999 } );",
    "detachPhoto( { \"photoAry\" :  [ \"/no/such.jpg\" ]  } );",
    "detachPhoto( { \"photoAry\" : 5 } );",
    "shiftPhotoTime( { \"shiftPhotoRule\" : \"allPhotos\" , \"timePeriod\" : \"+:1:2\" } );",
    "shiftPhotoTime( { \"shiftPhotoRule\" : \"allPhotos\" , \"timePeriod\" : \"+:2147483647:0:0:0\" } );",
    "uploadPhoto2Flickr();",
  };
  const uint64_t before = Mgr()->GetFirstPhoto()->GetTime();
  for (const char* line : lines) {
    m_events.clear();
    EXPECT_EQ(Play(line), kCmdNotRun) << line;
    EXPECT_TRUE(m_events.empty()) << line;
  }
  // Refused lines leave no journal text, no events and no time change on the one photo in the
  // collection.
  EXPECT_EQ(NewLines(), "");
  EXPECT_EQ(Mgr()->GetFirstPhoto()->GetTime(), before);
  // A geotag with no arguments runs and gives the single event 303.
  ASSERT_EQ(Play("photoGeoTag();"), kCmdOk);
  EXPECT_EQ(NewLines(), "photoGeoTag();\r\r\n");
  EXPECT_EQ(Codes(), (std::vector<int32_t>{303}));
}


TEST_F(PhotoCmd, AddAndGeotagRemoveTheLeftoversOfAKilledWriteAndNothingElse)
{
  const fs::path photos = Dir() / "photos", sub = photos / "sub";
  fs::create_directories(sub);
  const fs::path a = MakePhoto(photos / "a.jpg", "2008:05:01 10:00:00");
  const fs::path b = MakePhoto(sub / "b.jpg", "2008:05:01 11:00:00");
  // The user's own files that look like ours.
  fs::create_directories(photos / ".zvphoto-abc");
  zvtest::WriteFileBytes(photos / ".zvphoto-abc" / "a.jpg", "mine");
  zvtest::WriteFileBytes(photos / ".zvphoto-Abc1234", "mine");
  zvtest::WriteFileBytes(photos / ".zvphoto-Abc123", "a file, never a staging folder");
  zvtest::WriteFileBytes(photos / "zvcopy-Abc123", "mine");
  zvtest::WriteFileBytes(sub / ".b.jpg.zvAbc123", "mine");
  // Another program's write in progress: its staging folder is held.
  ZvFs::StageFolder_C held;
  ASSERT_TRUE(held.Make(photos.string(), ZvFs::kPhotoStagePrefix));
  fs::copy_file(a, fs::path(held.Path()) / "a.jpg");
  // The expected tree after each line: the user's files plus the held folder, without this test's
  // leftovers.
  const std::map<std::string, std::string> users = FolderTree(photos);
  // What a killed write leaves: its staging folder with the photo's copy and exiftool's
  // backup, a copy's side file.
  auto leave = [](const fs::path& folder) {
    fs::create_directories(folder / ".zvphoto-K1lled");
    fs::copy_file(folder / (folder.filename() == "sub" ? "b.jpg" : "a.jpg"), folder / ".zvphoto-K1lled" / "x.jpg");
    zvtest::WriteFileBytes(folder / ".zvphoto-K1lled" / "x.jpg_original", "backup");
    zvtest::WriteFileBytes(folder / ".zvcopy-K1lled", "half a copy");
  };
  const std::string lines[] = {
    "addPhotoFromFiles( { \"fileNameList\" :  [ " + Q(b) + " ]  } );",
    "addPhotoFromFolder( { \"folderName\" : " + Q(photos) + " } );",
    "photoGeoTag();",
  };
  for (const std::string& line : lines) {
    leave(photos);
    leave(sub);
    ASSERT_EQ(Play(line), kCmdOk) << line;
    // Adding only b cleans only b's folder, sub. The folder add and the geotag also clean photos
    // and reach into sub.
    const bool onlySub = line.starts_with("addPhotoFromFiles");
    EXPECT_EQ(fs::exists(photos / ".zvcopy-K1lled"), onlySub) << line;
    EXPECT_FALSE(fs::exists(sub / ".zvphoto-K1lled")) << line;
    EXPECT_FALSE(fs::exists(sub / ".zvcopy-K1lled")) << line;
    // The leftovers the file add left in photos are removed by hand, so the tree comparison below
    // still holds.
    if (onlySub) {
      fs::remove_all(photos / ".zvphoto-K1lled");
      fs::remove(photos / ".zvcopy-K1lled");
    }
    EXPECT_EQ(FolderTree(photos), users) << line;
  }
  // Neither a leftover's copy nor the held one became a photo.
  EXPECT_EQ(Mgr()->GetPhotoCount(), 2);
  EXPECT_EQ(Mgr()->FindPhotoByPath(zqStrW_C::FromUtf8(held.Path() + "/a.jpg")), nullptr);
}
