// MediaGridModel_test.cpp: the media grid's rows: name and "date time", empty placemark
// cells for a file on no placemark, the placemark's name and coordinates in both
// LatLongUnit forms, rows that stop handing out a file once the collection dropped it,
// and the property texts.
#include <gtest/gtest.h>

#include "app/photos/CPhotoManager.h"
#include "app/photos/MediaGridModel.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/app/photos/PhotoTestUtil.h"

using namespace phototest;

namespace
{

class MediaGrid : public PhotoTest
{
protected:
  // Writes a four-byte file named name into the test folder and registers it with the photo
  // manager; a null return means it was not taken, which the tests ASSERT against.
  CMediaFile* Clip(const std::string& name)
  {
    zvtest::WriteFileBytes(Dir() / name, "clip");
    return CPhotoManager::GetInstance()->AddMediaFile(zqStrW_C::FromUtf8((Dir() / name).string()));
  }
  static std::string U8(const std::u16string& s) { return zqStrW_C(s.c_str()).ToUtf8(); }
};

} // namespace

TEST_F(MediaGrid, RowsShowNameTimeAndThePlacemarkInEitherUnit)
{
  CMediaFile* loose = Clip("loose.wav");
  CMediaFile* placed = Clip("placed.avi");
  ASSERT_TRUE(loose && placed);
  // Longitude -8.5125, latitude 47.25.
  qorvPOI_C* poi = CreatePOIObject(Prj(), u"Harbour", GetPlaceMarkType(), IntPoint_S(0, 0),
                                   GeoPoint_S(-8.5125, 47.25, 0), Prj()->GetGlobalMap(), false);
  placed->SetPlacemark(poi);

  // Unit 0: 47.25 degrees are 47 degrees 15 minutes, and 8.5125 degrees are 8 degrees 30.75
  // minutes, so 30 minutes 45 seconds, with the sign shown as N or W; unit 1 keeps the sign and
  // six decimals.
  const struct {
    int32_t unit;
    const char* lat;
    const char* lon;
  } cases[] = {
    {0, "47\u00B015'0\"N", "8\u00B030'45\"W"},
    {1, "47.250000\u00B0", "-8.512500\u00B0"},
  };
  for (const auto& c : cases) {
    // A fresh model per unit, filled from the whole collection.
    MediaGridModel_C model;
    model.Fill(*CPhotoManager::GetInstance(), c.unit);
    ASSERT_EQ(model.Rows().size(), 2u);
    const int l = model.RowOf(loose), p = model.RowOf(placed);
    // The check treats a negative row as a file the model does not hold.
    ASSERT_TRUE(l >= 0 && p >= 0);
    const auto& lr = model.Rows()[size_t(l)].m_cells;
    const auto& pr = model.Rows()[size_t(p)].m_cells;
    EXPECT_EQ(U8(lr[MediaGridModel_C::kColName]), "loose.wav");
    EXPECT_EQ(U8(lr[MediaGridModel_C::kColDate]), MediaDateTimeText(*loose).ToUtf8());
    // The date cell is the date text and the time text joined by one space.
    EXPECT_EQ(U8(lr[MediaGridModel_C::kColDate]),
              loose->GetDateText().ToUtf8() + " " + loose->GetTimeText().ToUtf8());
    for (int col : {MediaGridModel_C::kColPlacemark, MediaGridModel_C::kColLatitude, MediaGridModel_C::kColLongitude})
      EXPECT_TRUE(lr[size_t(col)].empty());
    EXPECT_EQ(U8(pr[MediaGridModel_C::kColName]), "placed.avi");
    EXPECT_EQ(U8(pr[MediaGridModel_C::kColPlacemark]), "Harbour");
    EXPECT_EQ(U8(pr[MediaGridModel_C::kColLatitude]), c.lat);
    EXPECT_EQ(U8(pr[MediaGridModel_C::kColLongitude]), c.lon);
  }
}

TEST_F(MediaGrid, StaleRowsHandOutNoRemovedFile)
{
  CMediaFile* a = Clip("a.wmv");
  CMediaFile* b = Clip("b.wmv");
  MediaGridModel_C model;
  model.Fill(*CPhotoManager::GetInstance(), 0);
  const size_t rowA = size_t(model.RowOf(a)), rowB = size_t(model.RowOf(b));
  EXPECT_EQ(model.Resolve(rowA), a);
  CPhotoManager::GetInstance()->RemoveMedia(a);
  // The old row now resolves to nullptr without a refill, while other rows keep their file.
  EXPECT_EQ(model.Resolve(rowA), nullptr);
  EXPECT_EQ(model.Resolve(rowB), b);
  // A row past the end, and any row of an unfilled model, give nullptr.
  EXPECT_EQ(model.Resolve(7), nullptr);
  // Refilling drops the removed file, so b moves to row 0.
  model.Fill(*CPhotoManager::GetInstance(), 0);
  EXPECT_EQ(model.Rows().size(), 1u);
  EXPECT_EQ(model.RowOf(b), 0);
  EXPECT_EQ(MediaGridModel_C().Resolve(0), nullptr);
}

TEST_F(MediaGrid, PropertyTextsOfAFileAndOfNone)
{
  CMediaFile* m = Clip("song.wav");
  const auto texts = MediaPropertyTexts(m);
  EXPECT_EQ(texts[0].ToUtf8(), "song.wav");
  EXPECT_EQ(texts[1].ToUtf8(), MediaDateTimeText(*m).ToUtf8());
  // A file on no placemark has empty placemark texts; a null file gives only empty texts.
  EXPECT_TRUE(texts[2].IsEmpty() && texts[3].IsEmpty());
  for (const zqStrW_C& t : MediaPropertyTexts(nullptr))
    EXPECT_TRUE(t.IsEmpty());
}
