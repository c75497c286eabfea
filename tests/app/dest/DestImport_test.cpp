// DestImport_test.cpp: the destinations preload import on real packages built with the
// object model and packed with the program's own packer or with `zip -r`, checked with the
// sqlite3 shell: every attribute value and the destination style copied, only the last
// top-level "Dest" type read, other spellings and nested types ignored, an attribute of
// another value type kept apart; hostile packages (".." and absolute names, links, a bad
// container) write nothing outside and leave the open project as it was; the temporary
// folder is gone afterwards; the document imports into new projects only when asked.
#include "app/logger/DestMgr_C.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "tests/app/dest/DestTestUtil.h"

using namespace desttest;

namespace
{

// Imports destination packages into a real target project through DestMgr_C::ImportFile and reads
// the result back with SQL queries. The DestImport fixture builds the package project "Pkg" from
// FillTwoDests and then opens a fresh "Target" project with five categories. kDestsSql and
// kDestChainSql turn the imported placemarks and the Dest type's attribute chain into strings that
// can be compared. The failure tests compare the target's full ".dump" and file trees before and
// after each import, and they require the temporary folder (TmpEntries) to be empty. DestPreload
// checks that PrjDoc_C::NewProject pulls in the preload package only while the PreloadDestFile
// option is set.
const std::vector<zqStrW_C> kCategories = {zqStrW_C(u"Sights"), zqStrW_C(u"Food"), zqStrW_C(u"Beds"),
                                           zqStrW_C(u"Transit"), zqStrW_C(u"Misc")};

// Per placemark of the "Dest" type(s), in id order: name, coordinate, map position,
// attribute:valueType=value in value order, style icon.
constexpr const char* kDestsSql = R"(
SELECT p.fName || ' ' || p.fRealLong || ' ' || p.fRealLati || ' ' || p.fAltitude || ' ' ||
       p.fLongitude || ',' || p.fLatitude || ' [' ||
       ifnull((SELECT group_concat(a, '|') FROM
                 (SELECT d.fName || ':' || d.fObjType || '=' || v.fValue AS a FROM Val v
                    JOIN ValD d ON d.fID = v.fEndID
                   WHERE v.fStartType = 9 AND v.fStartID = p.fID AND v.fZero = 0 ORDER BY v.fID)), '') ||
       '] ' ||
       ifnull((SELECT s.fVSIconName FROM VSTag l JOIN VStyle s ON s.fID = l.fEndID
                WHERE l.fStartType = 9 AND l.fStartID = p.fID AND l.fZero = 0), '-')
  FROM POI p JOIN TypeD t ON t.fID = p.fTypeID
 WHERE p.fZero = 0 AND t.fName = 'Dest' AND t.fParentID = 0 ORDER BY p.fID;)";

// Starts at the value definition named by the live top-level Dest type's fValID and follows
// fNextID, giving name:valueType pairs in chain order. The n < 100 bound keeps a chain that loops
// back on itself from recursing forever.
constexpr const char* kDestChainSql = R"(
WITH RECURSIVE chain(id, name, vt, next, n) AS (
  SELECT v.fID, v.fName, v.fObjType, v.fNextID, 1 FROM ValD v JOIN TypeD t ON v.fID = t.fValID
   WHERE t.fName = 'Dest' AND t.fParentID = 0 AND t.fZero = 0
  UNION ALL
  SELECT v.fID, v.fName, v.fObjType, v.fNextID, c.n + 1 FROM ValD v JOIN chain c ON v.fID = c.next
   WHERE c.n < 100)
SELECT group_concat(name || ':' || vt, ' ') FROM (SELECT * FROM chain ORDER BY n);)";

// The package's destinations: a hotel with every attribute the system knows and one of
// its own, a museum without any value, and a placemark of another type.
void FillTwoDests(PrjDB_C* prj)
{
  // AddPlacemark takes longitude, latitude and altitude, in that order, as kTwoDestsImported
  // shows.
  qorvType_C* dest = AddTopType(prj, u"Dest");
  qorvPOI_C* hotel = AddPlacemark(prj, dest, u"Hotel", 121.5, 25.04, 12.5);
  // Each attribute carries its own value-type number, and the import must keep that number
  // together with the text.
  AddAttr(prj, dest, hotel, u"brief", 12, u"Near station");
  AddAttr(prj, dest, hotel, u"Description", 12, u"Quiet rooms");
  AddAttr(prj, dest, hotel, u"rating", 9, u"4");
  AddAttr(prj, dest, hotel, u"tag", 12, u"sleep \"late check-out\"");
  AddAttr(prj, dest, hotel, u"catid", 17, u"2");
  AddAttr(prj, dest, hotel, u"preload", 3, u"1");
  AddAttr(prj, dest, hotel, u"localname", 12, u"\u65C5\u9928");
  AddAttr(prj, dest, hotel, u"RouteInfo", 1, u"((Day 1)(Hotel)(Museum))");
  // "note" is none of the attributes the manager defines, so it checks that unknown attributes are
  // copied as well.
  AddAttr(prj, dest, hotel, u"note", 5, u"own attribute");
  // The Museum gets no values at all, so its bracket list stays empty after the import.
  AddPlacemark(prj, dest, u"Museum", 121.52, 25.03, -5000.0);
  // This placemark and its brief sit under another type, and neither may reach the target.
  qorvType_C* other = AddTopType(prj, u"Place Mark");
  qorvPOI_C* elsewhere = AddPlacemark(prj, other, u"NotADest", 1, 2, 3);
  AddAttr(prj, other, elsewhere, u"brief", 12, u"not copied");
}

// Each line holds the name, longitude, latitude, altitude, then the map position, which the import
// leaves at -1.0,-1.0. Next come the values in package order and finally the icon of the style the
// placemark ends up with.
const std::vector<std::string> kTwoDestsImported = {
    "Hotel 121.5 25.04 12.5 -1.0,-1.0 [brief:12=Near station|Description:12=Quiet rooms|rating:9=4|"
    "tag:12=sleep \"late check-out\"|catid:17=2|preload:3=1|localname:12=\u65C5\u9928|"
    "RouteInfo:1=((Day 1)(Hotel)(Museum))|note:5=own attribute] destination.png",
    "Museum 121.52 25.03 -5000.0 -1.0,-1.0 [] destination.png"};

// Splits text on '\n'. Empty text gives no lines, and a trailing newline gives a last empty line:
// "a\n" yields {"a", ""}.
std::vector<std::string> SplitLines(const std::string& text)
{
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return lines;
}

// Collects the paths of every file and folder below the given folder, relative to it, as a
// snapshot to compare before and after.
std::set<std::string> Entries(const fs::path& folder)
{
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    names.insert(fs::relative(e.path(), folder).string());
  return names;
}

class DestImport : public DestTest
{
protected:
  void SetUp() override
  {
    DestTest::SetUp();
    // The target is created after the package project, and it is the open project that ImportFile
    // writes into.
    MakePackageProject("Pkg", FillTwoDests);
    CreateProject("Target");
    m_dest.Init(kCategories, false);
  }
  // ImportFile takes a wide path, so the filesystem path is converted first.
  bool Import(const fs::path& package) { return m_dest.ImportFile(W(package.string()).GetText()); }
  std::vector<std::string> Dests() { return SplitLines(Query(kDestsSql)); }

  DestMgr_C m_dest;
};

// ---- Copying -------------------------------------------------------------------------

TEST_F(DestImport, BothPackersGiveEveryValueNameCoordinateAndTheDestinationStyle)
{
  // The same package, packed once by the program's packer and once by zip from the package
  // project's folder in the workspace.
  const fs::path packages[] = {PackWithExport("Pkg", Root() / "exported.dst"),
                               PackWithZip(Workspace() / "Pkg", Root() / "zipped.dst")};
  for (const fs::path& package : packages) {
    CreateProject("Target"); // a fresh target each time
    m_dest.Init(kCategories, false);
    // The workspace snapshot shows that unpacking happens elsewhere and leaves no trace here.
    const auto workspaceBefore = Entries(Workspace());
    ASSERT_TRUE(Import(package)) << package;
    EXPECT_EQ(Dests(), kTwoDestsImported) << package;
    // The target's seven attributes from Init come first. RouteInfo:1 and note:5 from the package
    // are appended in package order.
    EXPECT_EQ(Query(kDestChainSql),
              "brief:12 Description:12 rating:9 tag:12 catid:17 preload:3 localname:12 RouteInfo:1 note:5");
    EXPECT_EQ(Query("SELECT count(*) FROM POI WHERE fName = 'NotADest';"), "0");
    EXPECT_TRUE(TmpEntries().empty()) << "the temporary folder is removed";
    EXPECT_EQ(Entries(Workspace()), workspaceBefore) << "the workspace is not touched";
  }
}

TEST_F(DestImport, ImportedDestinationsAreListedAtTheNextLookup)
{
  ASSERT_TRUE(Import(PackWithExport("Pkg", Root() / "p.dst")));
  // A successful import that brought placemarks in leaves the list unloaded, so the next lookup
  // reads the project again.
  EXPECT_FALSE(m_dest.IsLoaded());
  zqPtrList_C pois;
  // Lists the project's placemarks so the imported Hotel object can be found without the manager.
  Mgr()->GetPrjDB()->ListPOIsInArea(pois, nullptr, GeoBounds_S());
  const qorvPOI_C* hotel = nullptr;
  for (void* p : pois) {
    auto* poi = static_cast<qorvObject_C*>(p)->As<qorvPOI_C>();
    if (poi && zqStrW_C(poi->GetName()) == u"Hotel")
      hotel = poi;
  }
  ASSERT_NE(hotel, nullptr);
  DestRecord_C* record = m_dest.FindByPlacemark(hotel);
  ASSERT_NE(record, nullptr);
  // The count is two, Hotel and Museum, because the placemark of the other type was not copied.
  EXPECT_EQ(m_dest.GetDestCount(), 2);
  EXPECT_EQ(U8(record->GetBrief()), "Near station");
  // The imported catid 2 is read through the target's own categories, where index 2 is "Beds".
  EXPECT_EQ(U8(record->GetCategoryName()), "Beds");
  EXPECT_EQ(record->GetRating(), 4);
  std::vector<zqStrW_C> tags;
  m_dest.ListUsedTags(tags);
  // The tag text is split into words, and the quotes keep "late check-out" together as one tag.
  EXPECT_EQ(U8List(tags), (std::vector<std::string>{"sleep", "late check-out"}));
  // The Hotel's RouteInfo "((Day 1)(Hotel)(Museum))" gives one route with two destinations.
  ASSERT_EQ(m_dest.GetRoutes().size(), 1u);
  EXPECT_EQ(m_dest.GetRoutes()[0]->dests.size(), 2u);
}

TEST_F(DestImport, OnlyTheLastTopLevelDestTypeIsRead)
{
  // Placemarks of the two Dest types are added in turn, so A1 and A2 would appear if the first
  // type were read.
  MakePackageProject("Two", [](PrjDB_C* prj) {
    qorvType_C* first = AddTopType(prj, u"Dest");
    AddPlacemark(prj, first, u"A1", 1, 1, 1);
    qorvType_C* second = AddTopType(prj, u"Dest");
    AddPlacemark(prj, second, u"B1", 2, 2, 2);
    AddPlacemark(prj, first, u"A2", 1, 1, 1);
    AddPlacemark(prj, second, u"B2", 3, 3, 3);
  });
  ASSERT_TRUE(Import(PackWithExport("Two", Root() / "two.dst")));
  // Only B1 and B2 arrive, in package order, carrying their own coordinates.
  EXPECT_EQ(Dests(), (std::vector<std::string>{"B1 2.0 2.0 2.0 -1.0,-1.0 [] destination.png",
                                               "B2 3.0 3.0 3.0 -1.0,-1.0 [] destination.png"}));
}

TEST_F(DestImport, OtherSpellingsAndNestedDestTypesImportNothingButSucceed)
{
  MakePackageProject("Odd", [](PrjDB_C* prj) {
    // The two case variants, a Dest nested under another type and a top-level Dest made with a
    // different second argument must all count as no Dest type.
    AddPlacemark(prj, AddTopType(prj, u"dest"), u"Lower", 1, 1, 1);
    AddPlacemark(prj, AddTopType(prj, u"DEST"), u"Upper", 1, 1, 1);
    qorvType_C* parent = AddTopType(prj, u"Places");
    AddPlacemark(prj, AddTopType(prj, u"Dest", 9, parent), u"Nested", 1, 1, 1);
    AddPlacemark(prj, AddTopType(prj, u"Dest", 11), u"LineType", 1, 1, 1);
  });
  // The whole database dump must be unchanged, so not even the target's type or chain is touched.
  const std::string before = Query(".dump");
  EXPECT_TRUE(Import(PackWithExport("Odd", Root() / "odd.dst")));
  EXPECT_EQ(Query(".dump"), before);
  EXPECT_TRUE(m_dest.IsLoaded()); // nothing came in: no reload needed
  EXPECT_TRUE(TmpEntries().empty());
}

TEST_F(DestImport, AttributeOfTheSameNameButAnotherValueTypeGetsItsOwnDefinition)
{
  // The package stores "rating" as value type 12, while the target defines it as 9.
  MakePackageProject("Typed", [](PrjDB_C* prj) {
    qorvType_C* dest = AddTopType(prj, u"Dest");
    qorvPOI_C* p = AddPlacemark(prj, dest, u"Inn", 5, 6, 7);
    AddAttr(prj, dest, p, u"rating", 12, u"five stars");
    AddAttr(prj, dest, p, u"brief", 12, u"cosy");
  });
  ASSERT_TRUE(Import(PackWithExport("Typed", Root() / "typed.dst")));
  // The text-typed rating gets its own definition appended after the seven, and the target's
  // rating:9 stays.
  EXPECT_EQ(Query(kDestChainSql),
            "brief:12 Description:12 rating:9 tag:12 catid:17 preload:3 localname:12 rating:12");
  EXPECT_EQ(Dests(), (std::vector<std::string>{
                         "Inn 5.0 6.0 7.0 -1.0,-1.0 [rating:12=five stars|brief:12=cosy] destination.png"}));
}

TEST_F(DestImport, ImportingTwiceCopiesTwice)
{
  // One package file imported two times in a row.
  const fs::path package = PackWithExport("Pkg", Root() / "p.dst");
  ASSERT_TRUE(Import(package));
  ASSERT_TRUE(Import(package));
  // Each import adds its two placemarks, so there are four, but they share the target's single
  // Dest type.
  EXPECT_EQ(Query("SELECT count(*) FROM POI p JOIN TypeD t ON t.fID = p.fTypeID "
                  "WHERE t.fName = 'Dest' AND p.fZero = 0;"),
            "4");
  EXPECT_EQ(Query("SELECT count(*) FROM TypeD WHERE fName = 'Dest';"), "1");
}

// ---- Failures and hostile packages ---------------------------------------------------

TEST_F(DestImport, UnreadablePackagesFailAndChangeNothing)
{
  // Bad inputs: 4000 bytes of 'x', an empty file, a folder with a package name, a missing path,
  // and a real zip holding no project files.
  zvtest::WriteFileBytes(Root() / "garbage.dst", std::string(4000, 'x'));
  zvtest::WriteFileBytes(Root() / "empty.dst", "");
  fs::create_directories(Root() / "folder.dst");
  // A zip of files that are no project.
  fs::create_directories(Root() / "noproject");
  zvtest::WriteFileBytes(Root() / "noproject" / "readme.txt", "hello");
  const fs::path noProject = PackWithZip(Root() / "noproject", Root() / "noproject.dst");
  const std::string before = Query(".dump");
  // Every one must fail and leave no temporary entries behind.
  for (const fs::path& p : {Root() / "missing.dst", Root() / "garbage.dst", Root() / "empty.dst",
                            Root() / "folder.dst", noProject}) {
    EXPECT_FALSE(Import(p)) << p;
    EXPECT_TRUE(TmpEntries().empty()) << p;
  }
  EXPECT_EQ(Query(".dump"), before);
  // Since nothing came in, the list stays loaded and needs no reload.
  EXPECT_TRUE(m_dest.IsLoaded());
}

TEST_F(DestImport, WithoutOpenProjectNothingIsUnpacked)
{
  const fs::path package = PackWithExport("Pkg", Root() / "p.dst");
  // With no active project, ImportFile returns false before anything is unpacked.
  Mgr()->CloseActiveProject();
  EXPECT_FALSE(Import(package));
  EXPECT_TRUE(TmpEntries().empty());
}

// Writes a zip with python's zipfile: the package project's two files plus the extra
// entries, each "name=kind:data" with kind "file" or "link" (a symbolic link to data).
fs::path HostileZip(const fs::path& out, const fs::path& project, const std::vector<std::string>& extras)
{
  // The script defines add(), which writes one zip entry. For a link, it sets the Unix creator
  // system (3) and puts mode 0o120777 in the high 16 bits of external_attr, which is how zip marks
  // a symbolic link, and the entry's data becomes the link target.
  std::string script = "import sys, zipfile\n"
                       "z = zipfile.ZipFile(sys.argv[1], 'w')\n"
                       "def add(name, data, link=False):\n"
                       "    i = zipfile.ZipInfo(name)\n"
                       "    if link:\n"
                       "        i.create_system = 3\n"
                       "        i.external_attr = (0o120777 << 16)\n"
                       "    z.writestr(i, data)\n";
  for (const std::string& e : extras) {
    // An extra is split at the first '=' and the next ':'. "qjuser.poi=link:/x/db" gives name
    // "qjuser.poi", kind "link" and data "/x/db". The kind "project" copies the named file from
    // the package project folder.
    const std::size_t eq = e.find('=');
    const std::size_t colon = e.find(':', eq);
    const std::string name = e.substr(0, eq);
    const std::string kind = e.substr(eq + 1, colon - eq - 1);
    const std::string data = e.substr(colon + 1);
    if (kind == "project")
      script += "add('" + name + "', open('" + (project / data).string() + "', 'rb').read())\n";
    else
      script += "add('" + name + "', '" + data + "', " + (kind == "link" ? "True" : "False") + ")\n";
  }
  script += "z.close()\nprint('ok')\n";
  zvtest::WriteFileBytes(out.string() + ".py", script);
  // The script must print "ok", so a broken zip build fails the test here instead of passing for
  // the wrong reason.
  EXPECT_EQ(zvtest::RunCapture("/usr/bin/python3 '" + out.string() + ".py' '" + out.string() + "'"), "ok\n");
  return out;
}

// Builds a container file byte by byte: 512 zero bytes, two 32-bit words, then one entry. The
// entry holds two words (the second is the data length), the name as UTF-16 in a 512-byte field,
// 256 zero bytes and a zero word, followed by the data.
std::string ContainerWithName(const std::u16string& name, const std::string& data)
{
  // Appends v as four bytes, least significant first.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string out(512, '\0');
  u32(out, 1);
  u32(out, 0x01AD8C12);
  std::string entry;
  u32(entry, 520 + 780);
  u32(entry, static_cast<uint32_t>(data.size()));
  std::string wide(512, '\0');
  // The name takes two bytes per UTF-16 unit, and the rest of the field stays zero.
  std::memcpy(wide.data(), name.data(), name.size() * 2);
  entry += wide + std::string(256, '\0');
  u32(entry, 0);
  return out + entry + data;
}

TEST_F(DestImport, HostilePackagesWriteNothingOutsideAndLeaveTheProjectAlone)
{
  const fs::path pkg = Workspace() / "Pkg";
  const fs::path outside = Root() / "outside";
  fs::create_directories(outside);
  // The open project's database file, flushed to disk, is the target of the database link.
  const fs::path openDb = FlushedDb();
  // These copy the package project's two files, so each hostile zip is otherwise a complete
  // package.
  const std::string qjx = "qjuser.qjx=project:qjuser.qjx";
  const std::string poi = "qjuser.poi=project:qjuser.poi";
  const fs::path absolute = Root() / "absolute.txt";
  // Five zips: a ".." name, a name that climbs out through "icon/", an absolute name, a database
  // entry that is a link, and a folder link with a file written through it.
  const fs::path packages[] = {
      HostileZip(Root() / "dotdot.dst", pkg, {qjx, poi, "../escape.txt=file:owned"}),
      HostileZip(Root() / "deep.dst", pkg, {qjx, poi, "icon/../../../escape.txt=file:owned"}),
      HostileZip(Root() / "absolute.dst", pkg, {qjx, poi, absolute.string() + "=file:owned"}),
      // The database entry is a link to the open project's database.
      HostileZip(Root() / "dblink.dst", pkg, {qjx, "qjuser.poi=link:" + openDb.string()}),
      // A link to a folder outside, then a file through it.
      HostileZip(Root() / "dirlink.dst", pkg,
                 {qjx, poi, "icon=link:" + outside.string(), "icon/x.png=file:owned"}),
  };
  // The same escape tried through the container format, with a backslash path in the name.
  zvtest::WriteFileBytes(Root() / "container.dst", ContainerWithName(u"..\\escape.txt", "owned"));

  const std::string before = Query(".dump");
  const auto rootBefore = Entries(Root());
  // After each attempt the import must have failed and left nothing written outside, no
  // escape.txt, no absolute file, an unchanged database and an unchanged tree below Root.
  for (const fs::path& p :
       {packages[0], packages[1], packages[2], packages[3], packages[4], Root() / "container.dst"}) {
    EXPECT_FALSE(Import(p)) << p;
    EXPECT_TRUE(TmpEntries().empty()) << p;
    EXPECT_TRUE(fs::is_empty(outside)) << p;
    EXPECT_FALSE(fs::exists(Root() / "escape.txt")) << p;
    EXPECT_FALSE(fs::exists(Tmp() / "escape.txt")) << p;
    EXPECT_FALSE(fs::exists(absolute)) << p;
    EXPECT_EQ(Query(".dump"), before) << p;
    EXPECT_EQ(Entries(Root()), rootBefore) << p;
  }
}

// ---- The document --------------------------------------------------------------------

class DestPreload : public DestTest
{
protected:
  // The preload package is packed into Data(), where GetPreloadFilePath points.
  void SetUp() override
  {
    DestTest::SetUp();
    MakePackageProject("Pkg", FillTwoDests);
    PackWithExport("Pkg", Data() / "preload.dst");
  }
  void TearDown() override
  {
    // Clears the document's modified flag before the base fixture tears down.
    PrjDoc_C::GetInstance()->SetModifiedFlag(false);
    DestTest::TearDown();
  }
  // Counts live placemarks whose type is named "Dest".
  std::string DestCount()
  {
    return Query("SELECT count(*) FROM POI p JOIN TypeD t ON t.fID = p.fTypeID "
                 "WHERE t.fName = 'Dest' AND p.fZero = 0;");
  }
};

TEST_F(DestPreload, NewProjectsGetThePreloadFileOnlyWhenTheOptionIsOn)
{
  EXPECT_EQ(U8(DestMgr_C::GetPreloadFilePath()), (Data() / "preload.dst").string());
  PrjDoc_C* doc = PrjDoc_C::GetInstance();
  ASSERT_TRUE(doc->NewProject(u"Plain"));
  EXPECT_EQ(DestCount(), "0");
  // Even without the preload, a new project gets the five category tags.
  EXPECT_EQ(Query("SELECT count(*) FROM TagD WHERE fZero = 0;"), "5");

  // With the option on, each new project gets both placemarks of the preload package.
  SaveOptionNumber(u"PreloadDestFile", 1);
  for (const char16_t* name : {u"First", u"Second"}) {
    ASSERT_TRUE(doc->NewProject(name));
    EXPECT_EQ(DestCount(), "2") << U8(zqStrW_C(name));
    // First is saved so that it can be opened again below.
    SaveProject();
  }
  // Opening a project never imports.
  ASSERT_TRUE(doc->OpenProject(u"First"));
  EXPECT_EQ(DestCount(), "2");
  // No TmpWSForImport folder may be left in the workspace.
  for (const auto& e : fs::directory_iterator(Workspace()))
    EXPECT_NE(e.path().filename().string(), "TmpWSForImport");
  EXPECT_TRUE(TmpEntries().empty());
}

TEST_F(DestPreload, CategoriesComeFromTheOptionsWhenAllFiveAreSet)
{
  // Sets all five DefaultCategory0 to DefaultCategory4 options, so NewProject takes its categories
  // from them.
  const char16_t* names[] = {u"Parks", u"Noodles", u"Camps", u"Ferries", u"Rest"};
  for (int i = 0; i < 5; ++i) {
    zqStrW_C key;
    key.Format(u"DefaultCategory%d", i);
    SaveOptionText(key.GetText(), names[i]);
  }
  ASSERT_TRUE(PrjDoc_C::GetInstance()->NewProject(u"Opts"));
  // Index 1 is the second option, and "ferries" finds "Ferries" at 3 regardless of case.
  EXPECT_EQ(U8(DestMgr_C::GetInstance()->GetCategoryName(1)), "Noodles");
  EXPECT_EQ(DestMgr_C::GetInstance()->FindCategoryId(zqStrW_C(u"ferries")), 3);
}

} // namespace
