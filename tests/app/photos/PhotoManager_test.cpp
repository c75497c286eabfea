// PhotoManager_test.cpp: the photo collection: folder walks (photos, media, other files,
// subfolders, links to folders), one photo per path, selection after a removal, automatic
// placemarks going with their last photo (announced) while the user's stay, time shifts
// (zero span, media in memory, failures reported with the pause), and loading from the
// project (unreadable files keep their records; by-hand placemarks stay by hand).
#include <sys/stat.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoPlacemark.h"
#include "app/photos/PhotoTime.h"
#include "app/shell/NotifyHub_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

// Fixture over PhotoTest: the tests reach the manager through its singleton and the project
// through Prj().
class PhotoManager : public PhotoTest
{
protected:
  CPhotoManager* Mgr() { return CPhotoManager::GetInstance(); }
  // Converts a path to the wide string the manager's methods take, through its UTF-8 text.
  zqStrW_C W(const fs::path& p) { return zqStrW_C::FromUtf8(p.string()); }
  // Lists file names in list order by following m_pNext from the first photo. The order checks
  // below compare against this list.
  std::vector<std::string> Names()
  {
    std::vector<std::string> out;
    for (CPhoto* p = Mgr()->GetFirstPhoto(); p; p = p->m_pNext)
      out.push_back(p->GetFileName().ToUtf8());
    return out;
  }
  // GeoPoint_S takes longitude first, so the caller's lat and lon go in as (lon, lat, 0). Every
  // placemark lands at pixel 0,0 on the global map.
  qorvPOI_C* Placemark(const char16_t* name, double lat, double lon)
  {
    return CreatePOIObject(Prj(), name, GetPlaceMarkType(), IntPoint_S(0, 0), GeoPoint_S(lon, lat, 0),
                           Prj()->GetGlobalMap(), false);
  }
};

// Records each progress call as (percent, text). The callback returns false, asking to stop, on
// the call whose running count equals cancelAt. The count is at least 1, so the default of -1
// never stops anything.
struct Progress_S {
  std::vector<std::pair<int32_t, std::string>> steps;
  int cancelAt = -1;
  static bool Callback(int32_t percent, const char16_t* text, void* data)
  {
    auto* self = static_cast<Progress_S*>(data);
    self->steps.emplace_back(percent, zqStrW_C(text).ToUtf8());
    return static_cast<int>(self->steps.size()) != self->cancelAt;
  }
};

} // namespace

TEST_F(PhotoManager, FolderWalkKeepsPhotosAndMediaAndSkipsTheRest)
{
  // An upper-case extension still counts as a photo.
  MakePhoto(Dir() / "a.JPG", "2008:05:01 14:30:00");
  zvtest::WriteFileBytes(Dir() / "b.WMV", "video");
  zvtest::WriteFileBytes(Dir() / "c.txt", "text");
  // No writer ever opens this one: a read of it would wait for good.
  ASSERT_EQ(mkfifo((Dir() / "f.jpg").c_str(), 0600), 0);
  fs::create_directories(Dir() / "sub");
  MakePhoto(Dir() / "sub" / "d.jpg", "2008:05:01 10:00:00");
  MakeImage(Dir() / "sub" / "e.png", 32, 32);
  ASSERT_TRUE(Tag(Dir() / "sub" / "e.png", {"-DateTimeOriginal=2008:05:01 09:00:00"}));
  // This folder is reachable only through the folder link made below, so x.jpg is the link's only
  // photo.
  zvtest::TempDir outside;
  const fs::path other = outside.Path();
  MakePhoto(other / "x.jpg", "2008:05:01 08:00:00");
  fs::create_directory_symlink(other, Dir() / "link");

  // Non-recursive walk: a.JPG joins as a photo and b.WMV as media. The text file, the fifo, sub
  // and the link add nothing.
  Mgr()->AddPhotosFromFolder(W(Dir()), false, nullptr, nullptr);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.JPG"}));
  EXPECT_EQ(Mgr()->GetMediaCount(), 1);
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Mgr()->GetFirstPhoto());
  // The fifo is named directly here and is still refused rather than read.
  EXPECT_EQ(Mgr()->AddPhoto(W(Dir() / "f.jpg")), nullptr); // chosen by name: refused, not waited on

  Progress_S progress;
  // Recursive walk with progress: sub's d.jpg and e.png (a PNG given a date) join, but x.jpg
  // behind the link does not.
  Mgr()->AddPhotosFromFolder(W(Dir()), true, Progress_S::Callback, &progress);
  // The list runs earliest first: e at 09:00, d at 10:00, a at 14:30. a.JPG is not added a second
  // time.
  EXPECT_EQ(Names(), (std::vector<std::string>{"e.png", "d.jpg", "a.JPG"}));
  EXPECT_EQ(Mgr()->GetMediaCount(), 2); // media are not looked up by path
  ASSERT_FALSE(progress.steps.empty());
  EXPECT_EQ(progress.steps.front().first, 0);
  // The first report, at 0 percent, names the folder being walked.
  EXPECT_NE(progress.steps.front().second.find(Dir().string()), std::string::npos);
  EXPECT_EQ(Mgr()->FindPhotoByPath(W(Dir() / "a.JPG"))->GetFileName().ToUtf8(), "a.JPG");
  // Path lookup compares case exactly.
  EXPECT_EQ(Mgr()->FindPhotoByPath(W(Dir() / "A.JPG")), nullptr);
  // Adding a photo leaves a copy named by MakeCopyName(u"p") in the thumbnail folder.
  EXPECT_TRUE(fs::exists(fs::path(Mgr()->GetThumbnailFolder()) /
                         Mgr()->FindPhotoByPath(W(Dir() / "a.JPG"))->MakeCopyName(u"p").ToUtf8()));
}

TEST_F(PhotoManager, RemovingTheSelectedLastPhotoSelectsItsNeighbour)
{
  for (int i = 0; i < 3; ++i)
    Mgr()->AddPhoto(W(MakePhoto(Dir() / ("p" + std::to_string(i) + ".jpg"), "2008:05:01 1" + std::to_string(i) + ":00:00")));
  Mgr()->SortPhotosIfNeeded();
  CPhoto* last = Mgr()->GetLastPhoto();
  Mgr()->SetSelectedPhoto(last);
  // Removing the selected last photo moves the selection to the new last photo, p1.
  Mgr()->RemovePhoto(last);
  EXPECT_EQ(Mgr()->GetPhotoCount(), 2);
  EXPECT_EQ(Mgr()->GetSelectedPhoto(), Mgr()->GetLastPhoto());
  EXPECT_EQ(Mgr()->GetSelectedPhoto()->GetFileName().ToUtf8(), "p1.jpg");
  EXPECT_EQ(Mgr()->FindPhotoByPath(W(Dir() / "p2.jpg")), nullptr);
  zqPtrList_C files;
  // The project's photo records drop to two as well, but the file itself stays on disk.
  EXPECT_EQ(Prj()->ListFiles(files, qorvFile_C::kPhoto), 2);
  EXPECT_TRUE(fs::exists(Dir() / "p2.jpg"));
}

TEST_F(PhotoManager, AutomaticPlacemarkGoesWithItsLastPhotoTheUsersStays)
{
  CPhoto* a = Mgr()->AddPhoto(W(MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00")));
  CPhoto* b = Mgr()->AddPhoto(W(MakePhoto(Dir() / "b.jpg", "2008:05:01 11:00:00")));
  qorvPOI_C* autoPoi = Placemark(u"auto", 10, 20);
  // Only this placemark is marked for automatic binding. The user's placemark below is not.
  MarkPlacemarkAutoBind(autoPoi);
  qorvPOI_C* userPoi = Placemark(u"mine", 11, 21);
  a->SetPlacemark(autoPoi, false);
  b->SetPlacemark(userPoi, false);
  const uint32_t autoId = autoPoi->GetId();
  // Cleared so that only the events from the removals are counted.
  m_events.clear();
  Mgr()->RemovePhoto(a);
  ASSERT_EQ(m_events.size(), 1u);
  EXPECT_EQ(m_events[0].code, kNotifyObjectChanged);
  EXPECT_EQ(m_events[0].value, kObjPlacemarkRemoved);
  // The event's object field carries the placemark's id cast to a pointer, which is why the id is
  // read before the removal.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(m_events[0].object), autoId);
  // Removing the photo with the user's placemark announces nothing and leaves that placemark in
  // the project.
  Mgr()->RemovePhoto(b);
  EXPECT_EQ(m_events.size(), 1u);
  zqPtrList_C pois;
  Prj()->ListPOIsInArea(pois, nullptr, GeoBounds_S());
  ASSERT_EQ(pois.GetCount(), 1);
  EXPECT_EQ(pois.GetHeadData(), userPoi);
}

TEST_F(PhotoManager, TimeShifts)
{
  CPhoto* a = Mgr()->AddPhoto(W(MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00")));
  CPhoto* b = Mgr()->AddPhoto(W(MakePhoto(Dir() / "b.jpg", "2008:05:01 11:00:00")));
  zvtest::WriteFileBytes(Dir() / "m.avi", "avi");
  CMediaFile* m = Mgr()->AddMediaFile(W(Dir() / "m.avi"));
  const uint64_t ta = a->GetTime(), tb = b->GetTime(), tm = m->GetTime();
  // A zero span returns false and changes no time.
  EXPECT_FALSE(Mgr()->ShiftAllTimes(true, 0, 0, 0, 0, nullptr, nullptr));
  EXPECT_EQ(a->GetTime(), ta);
  // false subtracts. 1 day, 2 hours, 3 minutes and 4 seconds is 93784 s, which is 937840000000 in
  // the 100-ns steps the times count. 10:00 on 05-01 becomes 07:56:56 on 04-30, and the new time
  // is written into the file.
  ASSERT_TRUE(Mgr()->ShiftAllTimes(false, 1, 2, 3, 4, nullptr, nullptr));
  EXPECT_EQ(static_cast<int64_t>(a->GetTime() - ta), -937840000000LL);
  EXPECT_EQ(static_cast<int64_t>(b->GetTime() - tb), -937840000000LL);
  // Media files shift by the same amount, in memory.
  EXPECT_EQ(static_cast<int64_t>(m->GetTime() - tm), -937840000000LL);
  EXPECT_EQ(ExifValue(Dir() / "a.jpg", "DateTimeOriginal"), "2008:04:30 07:56:56");

  // A photo that can not be written is reported, then the pause; the rest goes on.
  chmod((Dir() / "a.jpg").c_str(), 0444);
  std::vector<int32_t> pauses;
  // The pause is routed to a recorder of the requested milliseconds.
  Mgr()->SetPauseFunction([&](int32_t ms) { pauses.push_back(ms); });
  Progress_S progress;
  // Adds one hour. The photos are passed as {b, a}, yet the steps below report a first.
  ASSERT_TRUE(Mgr()->ShiftPhotoTimes({b, a}, true, 0, 1, 0, 0, Progress_S::Callback, &progress));
  chmod((Dir() / "a.jpg").c_str(), 0644);
  EXPECT_EQ(pauses, (std::vector<int32_t>{3000}));
  ASSERT_EQ(progress.steps.size(), 3u);
  // The failure is reported at 0 percent, before a's own step, followed by a single 3000 ms pause.
  EXPECT_EQ(progress.steps[0], std::make_pair(0, std::string("Can not change time of a.jpg")));
  EXPECT_EQ(progress.steps[1], std::make_pair(50, std::string("a.jpg")));
  EXPECT_EQ(progress.steps[2], std::make_pair(100, std::string("b.jpg")));
  EXPECT_EQ(static_cast<int64_t>(a->GetTime() - ta), -937840000000LL);
  // b gains 3600 s, which is 36000000000 steps. a keeps only its earlier shift.
  EXPECT_EQ(static_cast<int64_t>(b->GetTime() - tb), -937840000000LL + 36000000000LL);
  // Cancelled at the first photo: the media files are not shifted either.
  Progress_S cancel;
  // The first callback returns false.
  cancel.cancelAt = 1;
  const uint64_t tm2 = m->GetTime();
  // The call still returns true after a cancel.
  EXPECT_TRUE(Mgr()->ShiftAllTimes(true, 0, 0, 0, 1, Progress_S::Callback, &cancel));
  EXPECT_EQ(m->GetTime(), tm2);
}

TEST_F(PhotoManager, LoadingKeepsRecordsOfUnreadableFilesAndByHandPlacemarks)
{
  CPhoto* a = Mgr()->AddPhoto(W(MakePhoto(Dir() / "a.jpg", "2008:05:01 10:00:00")));
  CPhoto* b = Mgr()->AddPhoto(W(MakePhoto(Dir() / "b.jpg", "2008:05:01 11:00:00")));
  qorvPOI_C* poi = Placemark(u"mine", 10, 20);
  // true marks the placemark as attached by hand.
  a->SetPlacemark(poi, true);
  b->SetName(u"Beach");
  // b's file is moved away, so it cannot be read at reload.
  fs::rename(Dir() / "b.jpg", Dir() / "b.moved");
  // Rebuilds the list from the project's records.
  Mgr()->LoadFromProject();
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.jpg"}));
  zqPtrList_C files;
  // Both records survive, although only a.jpg is listed.
  EXPECT_EQ(Prj()->ListFiles(files, qorvFile_C::kPhoto), 2);
  CPhoto* again = Mgr()->GetFirstPhoto();
  EXPECT_TRUE(again->IsAttachedByHand());
  EXPECT_EQ(again->GetPlacemark(), poi);
  double lat, lon, alt;
  ASSERT_TRUE(again->GetPosition(lat, lon, alt));
  EXPECT_DOUBLE_EQ(lat, 10);
  // The position comes from the placemark rather than the file, so it counts as unsaved.
  EXPECT_TRUE(again->IsPositionUnsaved());
  // The file comes back: the record still knows it, with its title.
  fs::rename(Dir() / "b.moved", Dir() / "b.jpg");
  Mgr()->LoadFromProject();
  ASSERT_EQ(Names(), (std::vector<std::string>{"a.jpg", "b.jpg"}));
  // The title set before the reload comes back from the record.
  EXPECT_EQ(Mgr()->GetLastPhoto()->GetName().ToUtf8(), "Beach");
}
