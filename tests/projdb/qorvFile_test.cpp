// qorvFile_test.cpp: file objects, their links to placemarks (plain and exclusive), link
// walks that delete while reused ids are in play, Flickr properties, annotations and
// file kinds, also across a reopen.
#include "projdb/qorvFile_C.h"

#include <gtest/gtest.h>

#include "base/zqSys/zqPtrList_C.h"
#include "projdb/qorvDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "tests/projdb/ObjModelTestUtil.h"
#include "tests/projdb/ProjdbTestUtil.h"

using objtest::Project;
using projdbtest::Sqlite;
using projdbtest::U8;

namespace {

// Makes a placemark of the project's placemark type at a fixed point, for use as a link end.
qorvPOI_C* Poi(Project& p, const char16_t* name)
{
  return CreatePOIObject(p.Prj(), name, p.PoiType(), IntPoint_S(), GeoPoint_S(1, 1, 1), nullptr, false);
}

// Counts the placemarks the file is linked to. The list itself is discarded.
int32_t Owners(qorvFile_C* file)
{
  zqPtrList_C list;
  return file->ListLinkedPOIs(list);
}

} // namespace

TEST(qorvFile, LinkingTwiceKeepsOneLinkAndExclusiveLinkingMovesIt)
{
  Project p;
  qorvPOI_C* a = Poi(p, u"a");
  qorvPOI_C* b = Poi(p, u"b");
  // The photo is created already linked to a, so linking a again at the next line leaves one link.
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"x.jpg", u"/home/u/x.jpg", qorvFile_C::kPhoto, nullptr, a);
  ASSERT_NE(photo, nullptr);
  photo->LinkToObject(a, false);
  EXPECT_EQ(Owners(photo), 1);
  photo->LinkToObject(b, false);
  EXPECT_EQ(Owners(photo), 2);
  // Exclusive linking drops the link to a and keeps only b.
  photo->LinkToObject(b, true);
  zqPtrList_C owners;
  EXPECT_EQ(photo->ListLinkedPOIs(owners), 1);
  EXPECT_EQ(owners.GetHeadData(), b);
  zqPtrList_C ofA, ofB;
  // Kind 0 matches files of every kind.
  EXPECT_EQ(a->ListFiles(ofA, 0), 0);
  EXPECT_EQ(b->ListFiles(ofB, qorvFile_C::kPhoto), 1);
  zqPtrList_C media;
  EXPECT_EQ(b->ListFiles(media, qorvFile_C::kMedia), 0);
}

TEST(qorvFile, DeletingAFileRemovesEveryLinkWhateverOrderTheIdsCameIn)
{
  Project p;
  std::vector<qorvPOI_C*> pois;
  for (const char16_t* n : {u"a", u"b", u"c", u"d", u"e"})
    pois.push_back(Poi(p, n));
  qorvFile_C* other = PrjDB_C::AddFile(p.Prj(), u"o.jpg", u"/o.jpg", 5, nullptr, pois[0]);
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"x.jpg", u"/x.jpg", 5, nullptr, nullptr);
  // Free some link ids in a scattered order, so that new links reuse them out of order.
  for (qorvPOI_C* q : pois)
    other->LinkToObject(q, false);
  // Freeing link ids scattered across the range makes the photo's new links reuse them out of id
  // order.
  other->UnlinkFromObject(pois[3]);
  other->UnlinkFromObject(pois[1]);
  other->UnlinkFromObject(pois[4]);
  for (qorvPOI_C* q : pois)
    photo->LinkToObject(q, false);
  EXPECT_EQ(Owners(photo), 5);
  photo->DeleteWithLinks();
  EXPECT_TRUE(photo->IsDeleted());
  // Only links of the deleted photo go. The other file keeps its links to the two placemarks still
  // linked.
  EXPECT_EQ(Owners(other), 2);
  for (qorvPOI_C* q : pois)
    EXPECT_FALSE(q->IsDeleted());
  p.Commit();
  // After a commit, no live FTag row may still point at the photo's id.
  EXPECT_EQ(Sqlite(p.File(), "SELECT COUNT(*) FROM FTag WHERE fZero=0 AND fEndID=" +
                                 std::to_string(photo->GetId()) + ";"),
            "0");
  other->DeleteAllLinks();
  EXPECT_EQ(Owners(other), 0);
}

TEST(qorvFile, FlickrInfoIsReplacedInPlace)
{
  Project p;
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"x.jpg", u"/x.jpg", 5, u"my title", nullptr);
  // Calling SetFlickrInfo again replaces both values in place instead of adding rows, so one row
  // per name remains.
  photo->SetFlickrInfo(u"123", u"https://farm/1.jpg");
  photo->SetFlickrInfo(u"456", u"https://farm/2.jpg");
  p.Commit();
  EXPECT_EQ(Sqlite(p.File(), "SELECT fName, fValue, fObjType, fUserFlag FROM PropText WHERE fZero=0 ORDER BY fName;"),
            "flickrID|456|3|0\nflickrSrc|https://farm/2.jpg|3|0");
}

TEST(qorvFile, FieldsAnnotationAndKindsSurviveReopen)
{
  Project p;
  qorvFile_C* photo = PrjDB_C::AddFile(p.Prj(), u"x.jpg", u"/home/u/Ph\u00f6to/x.jpg", 5, nullptr, nullptr);
  PrjDB_C::AddFile(p.Prj(), u"v.mp4", u"/v.mp4", 7, nullptr, nullptr);
  int record = 42;
  // The media pointer is held only in memory, so it reads null after the reopen.
  photo->SetMediaObject(&record);
  EXPECT_EQ(photo->GetMediaObject(), &record);
  photo->SetUserText(u"Lake");
  SetTextProperty(photo, kPropAnnotation, u"seen from the hut");
  EXPECT_EQ(U8(photo->GetAnnotation()), "seen from the hut");
  // A file without a name is refused.
  EXPECT_EQ(PrjDB_C::AddFile(p.Prj(), nullptr, u"/n", 5, nullptr, nullptr), nullptr);
  const uint32_t id = photo->GetId();
  p.Reopen();
  auto* again = p.DB()->FindObject(kTypeFile, id)->As<qorvFile_C>();
  // The path, including its non-ASCII character, must survive the round trip through the file.
  EXPECT_EQ(projdbtest::U16(U8(again->GetPath())), u"/home/u/Ph\u00f6to/x.jpg");
  EXPECT_EQ(U8(again->GetUserText()), "Lake");
  EXPECT_EQ(again->GetFileKind(), 5);
  EXPECT_EQ(again->GetMediaObject(), nullptr);  // never stored
  EXPECT_EQ(U8(again->GetAnnotation()), "seen from the hut");
  zqPtrList_C photos, media, all;
  EXPECT_EQ(p.Prj()->ListFiles(photos, 5), 1);
  EXPECT_EQ(p.Prj()->ListFiles(media, 7), 1);
  EXPECT_EQ(p.Prj()->ListFiles(all, 0), 2);
}
