// PhotoKmz_test.cpp: the KMZ export (entries and their order, a valid KML, resized and
// unchanged copies, progress, cancel and failure leaving an old KMZ and no temporary
// folder, which placemarks go in) and the Google Earth preview (the desktop is asked to
// open ".../track.kml"; the copy thread writes whole copies).
#include <sstream>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/shell/ShellUi_V.h"
#include "platform/ImageLayer.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

// Points TMPDIR at Dir()/tmp for each test, so that temporary folders made by the export and the
// preview can be listed, and puts the old value back afterwards.
class PhotoKmz : public PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    // Private folders of the exports land here, so that leftovers can be seen.
    fs::create_directories(Tmp());
    // Whether TMPDIR was set is kept apart from its value, so TearDown can unset it instead of
    // setting it to an empty string.
    const char* old = std::getenv("TMPDIR");
    m_hadTmp = old != nullptr;
    m_oldTmp = old ? old : "";
    setenv("TMPDIR", Tmp().c_str(), 1);
  }
  void TearDown() override
  {
    // Preview copy threads are joined before TMPDIR is restored and the base fixture tears down,
    // so no copy is still being written by then.
    Mgr()->JoinPreviewThreads();
    if (m_hadTmp)
      setenv("TMPDIR", m_oldTmp.c_str(), 1);
    else
      unsetenv("TMPDIR");
    PhotoTest::TearDown();
  }
  fs::path Tmp() const { return Dir() / "tmp"; }
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  CPhoto* Add(const std::string& name, int w = 64, int h = 48)
  {
    return Mgr()->AddPhoto(zqStrW_C::FromUtf8(MakePhoto(Dir() / name, "2008:05:01 10:00:00", {}, w, h).string()));
  }
  // Leftovers in TMPDIR other than the collection's thumbnail folder.
  std::vector<std::string> TmpLeft()
  {
    std::vector<std::string> out;
    // The collection keeps its thumbnail folder in TMPDIR, so that folder is not counted as a
    // leftover.
    const fs::path thumbs = fs::path(Mgr()->GetThumbnailFolder());
    for (const auto& e : fs::directory_iterator(Tmp())) {
      if (e.path() != thumbs)
        out.push_back(e.path().filename().string());
    }
    return out;
  }
  std::string m_oldTmp;
  bool m_hadTmp = false;
};

// Records every percent reported. cancelAt counts calls from 1, and the call with that number
// returns false to stop the export. The default of -1 never matches.
struct Steps_S {
  std::vector<int32_t> percents;
  int cancelAt = -1;
  static bool Callback(int32_t percent, const char16_t*, void* data)
  {
    auto* self = static_cast<Steps_S*>(data);
    self->percents.push_back(percent);
    // With cancelAt 3, the first two calls return true and the third returns false.
    return static_cast<int>(self->percents.size()) != self->cancelAt;
  }
};

// Splits text at newlines, one entry per line, as zipinfo -1 prints one archive entry per line.
std::vector<std::string> Lines(const std::string& text)
{
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    out.push_back(line);
  return out;
}

} // namespace

TEST_F(PhotoKmz, ArchiveHoldsTheKmlThePhotosAndTheIconsInOrder)
{
  // The collection holds the pool's camera icon once the first placemark is made.
  GetProjectIconMgr();
  std::vector<CPhoto*> photos;
  photos.push_back(Add("big.jpg", 4000, 3000));
  photos.push_back(Add("small.jpg"));
  // Eight more photos stay in the collection but are not handed to the export.
  for (int i = 0; i < 8; ++i)
    Add("other" + std::to_string(i) + ".jpg", 16, 12);
  qorvPOI_C* mine = CreatePOIObject(Prj(), u"My place", GetPlaceMarkType(), IntPoint_S(0, 0), GeoPoint_S(7, 45, 0),
                                    Prj()->GetGlobalMap(), false);
  qorvPOI_C* autoOther = CreatePOIObject(Prj(), u"Auto other", GetPlaceMarkType(), IntPoint_S(0, 0),
                                         GeoPoint_S(8, 46, 0), Prj()->GetGlobalMap(), false);
  // autoOther is an automatic placemark whose only photo, other0, is not exported, so its name
  // must be missing from the KML. The user's placemark, bound by hand to big.jpg, must appear.
  MarkPlacemarkAutoBind(autoOther);
  Mgr()->FindPhotoByPath(zqStrW_C::FromUtf8((Dir() / "other0.jpg").string()))->SetPlacemark(autoOther, false);
  photos[0]->SetPlacemark(mine, true);
  const fs::path kmz = Dir() / "out.kmz";
  Steps_S steps;
  ASSERT_TRUE(Mgr()->ExportKMZ(zqStrW_C::FromUtf8(kmz.string()), {}, photos, 240, Steps_S::Callback, &steps));
  // The exact sequence is pinned, including the drop from 10 to 9.
  EXPECT_EQ(steps.percents, (std::vector<int32_t>{5, 10, 9, 18, 98, 100}));
  EXPECT_EQ(zvtest::RunCaptured({"unzip", "-tq", kmz.string()}).exitCode, 0);
  const std::vector<std::string> entries = Lines(zvtest::RunCaptured({"zipinfo", "-1", kmz.string()}).out);
  const std::string p0 = "photo/" + photos[0]->MakeCopyName(u"p").ToUtf8();
  const std::string p1 = "photo/" + photos[1]->MakeCopyName(u"p").ToUtf8();
  ASSERT_GE(entries.size(), 6u);
  EXPECT_EQ(entries[0], "track.kml");
  EXPECT_EQ(entries[1], "photo/");
  // Photo entries follow "photo/" sorted by copy name, whatever order the photos were passed in.
  EXPECT_EQ(entries[2], std::min(p0, p1));
  EXPECT_EQ(entries[3], std::max(p0, p1));
  EXPECT_EQ(entries[4], "icon/");
  EXPECT_NE(std::find(entries.begin(), entries.end(), "icon/camera.png"), entries.end());

  const fs::path out = Dir() / "unpacked";
  ASSERT_EQ(zvtest::RunCaptured({"unzip", "-q", kmz.string(), "-d", out.string()}).exitCode, 0);
  const zvtest::RunResult_S lint = zvtest::RunCaptured({"xmllint", "--noout", (out / "track.kml").string()});
  EXPECT_EQ(lint.exitCode, 0) << lint.err;
  int w = 0, h = 0;
  // 4000×3000 scaled to a largest side of 240 keeps the 4:3 ratio: 240×180.
  ASSERT_TRUE(ZvImage::ReadSize((out / p0).string(), w, h));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 180);
  const std::string kml = zvtest::ReadFileBytes(out / "track.kml");
  EXPECT_NE(kml.find("My place"), std::string::npos);
  EXPECT_EQ(kml.find("Auto other"), std::string::npos);
  EXPECT_EQ(TmpLeft(), std::vector<std::string>{});

  // Largest side 0: the photos go in byte for byte.
  ASSERT_TRUE(Mgr()->ExportKMZ(zqStrW_C::FromUtf8(kmz.string()), {}, {photos[1]}, 0, Steps_S::Callback, &steps));
  EXPECT_EQ(zvtest::RunCaptured({"unzip", "-p", kmz.string(), p1}).out, zvtest::ReadFileBytes(Dir() / "small.jpg"));
}

TEST_F(PhotoKmz, CancelAndFailureKeepTheOldKmzAndLeaveNoFolder)
{
  std::vector<CPhoto*> photos{Add("a.jpg"), Add("b.jpg")};
  const fs::path kmz = Dir() / "old.kmz";
  zvtest::WriteFileBytes(kmz, "old archive");
  Steps_S cancel;
  cancel.cancelAt = 3; // the first "Packing"
  EXPECT_FALSE(Mgr()->ExportKMZ(zqStrW_C::FromUtf8(kmz.string()), {}, photos, 240, Steps_S::Callback, &cancel));
  // Cancelling at the third callback leaves the existing archive's bytes untouched and removes the
  // export's temporary folder.
  EXPECT_EQ(zvtest::ReadFileBytes(kmz), "old archive");
  EXPECT_EQ(TmpLeft(), std::vector<std::string>{});
  const fs::path none = Dir() / "none.kmz";
  Steps_S cancelAgain;
  cancelAgain.cancelAt = 3;
  EXPECT_FALSE(Mgr()->ExportKMZ(zqStrW_C::FromUtf8(none.string()), {}, photos, 240, Steps_S::Callback, &cancelAgain));
  // A cancelled export to a new path creates no file at all.
  EXPECT_FALSE(fs::exists(none));
  // A target that can not be written fails the export.
  Steps_S steps;
  // The target's parent folders do not exist, so the export fails. The temporary folder must be
  // gone in this case too.
  EXPECT_FALSE(Mgr()->ExportKMZ(zqStrW_C::FromUtf8((Dir() / "no" / "such" / "x.kmz").string()), {}, photos, 240,
                                Steps_S::Callback, &steps));
  EXPECT_EQ(TmpLeft(), std::vector<std::string>{});
}

TEST_F(PhotoKmz, PreviewAsksTheDesktopToOpenTrackKmlAndCopiesFollow)
{
  CPhoto* big = Add("big.jpg", 4000, 3000);
  Add("small.jpg");
  GetHeadlessUi()->ClearRecords();
  // The command returns kCmdOk while copies may still be written by preview threads, so they are
  // joined before anything is read.
  ASSERT_EQ(photoCmdObj_C::GetInstance()->ViewInGoogleEarth()->status, kCmdOk);
  Mgr()->JoinPreviewThreads();
  std::string opened;
  // The last open-with-desktop record is the one checked.
  for (const UiRecord_S& r : GetHeadlessUi()->GetRecords()) {
    if (r.kind == UiRecord_S::kOpenWithDesktop)
      opened = r.text.ToUtf8();
  }
  ASSERT_TRUE(opened.ends_with("/track.kml")) << opened;
  // The opened file lies in a folder directly under the redirected TMPDIR.
  ASSERT_EQ(fs::path(opened).parent_path().parent_path(), Tmp());
  const fs::path folder = fs::path(opened).parent_path();
  EXPECT_EQ(zvtest::RunCaptured({"xmllint", "--noout", opened}).exitCode, 0);
  int w = 0, h = 0;
  // The preview copy of the 4000×3000 photo is scaled to a largest side of 240, giving 240×180.
  ASSERT_TRUE(ZvImage::ReadSize((folder / "photo" / big->MakeCopyName(u"p").ToUtf8()).string(), w, h));
  EXPECT_EQ(w, 240);
  EXPECT_EQ(h, 180);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder / "photo"))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names.size(), 2u); // no half-written copies under other names
  EXPECT_TRUE(fs::exists(folder / "icon" / "camera.png"));
}
