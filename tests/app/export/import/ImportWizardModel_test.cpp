// ImportWizardModel_test.cpp: the import wizard's steps on a started shell, with a log
// reader that stores five new tracks as a read of the logger does: Finish keeps exactly
// the checked tracks, Cancel deletes every new one and announces it (and nothing after
// Finish or without new tracks), the drift option cleans the checked tracks only, and
// the photo folder is added only with its option and a name, its files written only
// with the write option (exiftool reads the positions back; without it the bytes stay).
#include "app/export/ImportWizardModel_C.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/track/qorvLine_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

namespace fs = std::filesystem;
using namespace phototest;

namespace
{

class ImportWizardModel : public PhotoTest
{
protected:
  void SetUp() override
  {
    PhotoTest::SetUp();
    m_busId = NotifyHub_C::GetInstance()->AddListener(&ImportWizardModel::i_Note, this);
  }
  void TearDown() override
  {
    NotifyHub_C::GetInstance()->RemoveListener(m_busId);
    PhotoTest::TearDown();
  }

  // A reader that stores count tracks of a short walk each (one with a stop of drift
  // around a point, so the drift filter has something to remove).
  ImportWizardModel_C::LogReader Reader(int count)
  {
    return [this, count](zqPtrList_C& list) {
      for (int t = 0; t < count; ++t)
        list.AddTail(Walk(u"Log " + std::u16string(1, char16_t(u'1' + t)), 8 + t));
      ++m_reads;
    };
  }

  static qorvLine_C* Walk(const std::u16string& name, int hour)
  {
    std::vector<Pt_S> pts;
    for (int i = 0; i < 30; ++i)
      pts.push_back({47.3 + 0.0004 * i, 8.5 + 0.0004 * i, 400, Utc(2009, 6, 1, hour, i, 0)});
    // Twenty minutes standing still with a jittering fix.
    for (int i = 0; i < 25; ++i)
      pts.push_back({47.312 + (i % 2 ? 0.00002 : -0.00002), 8.512, 400, Utc(2009, 6, 1, hour, 30 + i, 0)});
    return MakeTrack(name, pts);
  }

  std::vector<std::u16string> TrackNames() const
  {
    zqPtrList_C list;
    Prj()->ListLines(list, nullptr, true);
    std::vector<std::u16string> names;
    for (void* p : list)
      names.push_back(static_cast<qorvLine_C*>(p)->GetName());
    return names;
  }

  int Count(int32_t code, int32_t subCode = -1) const
  {
    int n = 0;
    for (const auto& [c, s] : m_bus)
      n += c == code && (subCode < 0 || s == subCode);
    return n;
  }

  std::vector<std::pair<int32_t, int32_t>> m_bus;
  int m_reads = 0;

private:
  static int32_t i_Note(int32_t, int32_t code, void* data, void* user)
  {
    auto* self = static_cast<ImportWizardModel*>(user);
    int32_t sub = -1;
    if (code == kNotifyObjectChanged && data)
      sub = static_cast<ObjChangedMsg_S*>(data)->m_subCode;
    self->m_bus.emplace_back(code, sub);
    return 0;
  }
  int32_t m_busId = 0;
};

std::string Bytes(const fs::path& p)
{
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(ImportWizardModel, FinishKeepsExactlyTheCheckedTracks)
{
  ImportWizardModel_C model(Reader(5));
  model.ReadLog();
  ASSERT_EQ(model.NewTracks().size(), 5u);
  EXPECT_FALSE(model.TrackPageAllowsBack());
  ImportChoices_S choices;
  choices.keep = {true, false, true, false, true};
  m_bus.clear();
  model.FinishImport(choices);
  EXPECT_EQ(TrackNames(), (std::vector<std::u16string>{u"Log 1", u"Log 3", u"Log 5"}));
  EXPECT_EQ(Count(kNotifyContentImported), 1);
  // Ending the wizard after Finish deletes nothing.
  model.CancelImport();
  EXPECT_EQ(TrackNames().size(), 3u);
  EXPECT_EQ(Count(kNotifyContentImported), 1);
}

TEST_F(ImportWizardModel, CancelDeletesEveryNewTrackOnce)
{
  Walk(u"Older", 6);
  ImportWizardModel_C model(Reader(5));
  model.ReadLog();
  m_bus.clear();
  model.CancelImport();
  EXPECT_EQ(TrackNames(), (std::vector<std::u16string>{u"Older"}));
  EXPECT_EQ(Count(kNotifyContentImported), 1);
  model.CancelImport();
  EXPECT_EQ(Count(kNotifyContentImported), 1);
}

TEST_F(ImportWizardModel, ReadWithoutTracksAllowsBackAndCancelAnnouncesNothing)
{
  ImportWizardModel_C empty(Reader(0));
  empty.ReadLog();
  EXPECT_TRUE(empty.TrackPageAllowsBack());
  m_bus.clear();
  empty.CancelImport();
  EXPECT_TRUE(m_bus.empty());

  // Reading again forgets the list of the read before, not its tracks.
  ImportWizardModel_C again(Reader(2));
  again.ReadLog();
  again.ReadLog();
  EXPECT_EQ(m_reads, 3);
  EXPECT_EQ(again.NewTracks().size(), 2u);
  again.CancelImport();
  EXPECT_EQ(TrackNames().size(), 2u);
}

TEST_F(ImportWizardModel, DriftOptionCleansTheCheckedTracksOnly)
{
  ImportWizardModel_C model(Reader(3));
  model.ReadLog();
  std::vector<int32_t> before;
  for (qorvLine_C* line : model.NewTracks())
    before.push_back(line->CountPoints());
  ImportChoices_S choices;
  choices.keep = {true, false, true};
  choices.removeDrift = true;
  m_bus.clear();
  model.FinishImport(choices);
  EXPECT_EQ(Count(kNotifyObjectChanged, kObjLinePointsRemoved), 2);
  EXPECT_LT(model.NewTracks()[0]->CountPoints(), before[0]);
  EXPECT_LT(model.NewTracks()[2]->CountPoints(), before[2]);
  EXPECT_EQ(TrackNames().size(), 2u);
}

TEST_F(ImportWizardModel, PhotoFolderNeedsItsOptionAndAName)
{
  struct Case_S {
    const char* what;
    bool useFolder;
    bool named;
    bool write;
    bool added;
    bool written;
  };
  const Case_S cases[] = {
    {"option off", false, true, true, false, false},
    {"no folder named", true, false, true, false, false},
    {"added, not written", true, true, false, true, false},
    {"added and written", true, true, true, true, true},
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A folder of its own: a photo once added is not added again.
    const fs::path folder = Dir() / c.what;
    fs::create_directories(folder);
    const fs::path photo = MakePhoto(folder / "a.jpg", "2009:06:01 08:10:00");
    const std::string original = Bytes(photo);
    ImportWizardModel_C model(Reader(1));
    model.ReadLog();
    ImportChoices_S choices;
    choices.keep = {true};
    choices.useFolder = c.useFolder;
    choices.folder = c.named ? zqStrW_C::FromUtf8(folder.string()) : zqStrW_C(u"");
    choices.writeGps = c.write;
    m_events.clear();
    model.FinishImport(choices);
    bool added = false;
    for (const Event_S& e : m_events)
      added |= e.code == kNotifyPhotoListChanged && e.value == 0;
    EXPECT_EQ(added, c.added);
    if (c.written)
    {
      EXPECT_NE(ExifValue(photo, "GPSLatitude"), "");
    }
    else
    {
      EXPECT_EQ(Bytes(photo), original);
    }
  }
}

} // namespace
