// PrjPack_test.cpp: project files (.qjm): exports checked by unzip and zipinfo, imports
// of our own archives, of `zip -r` archives and of archive containers, hostile archives
// that must write nothing, and exports made to fail part-way that must keep the old file.
#include "projdb/project/PrjMgr_C.h"

#include <cstring>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjPaths.h"
#include "projdb/qorvType_C.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

// Collects the names that `zipinfo -1` prints, one per line, into a set, so entry order in the
// archive does not matter. A failed run is only a non-fatal expectation, and its partial output is
// still parsed.
std::set<std::string> ZipNames(const fs::path& archive)
{
  std::string out;
  EXPECT_EQ(RunTool({"zipinfo", "-1", archive.string()}, &out), 0) << out;
  std::set<std::string> names;
  std::size_t start = 0;
  while (start < out.size()) {
    // With no newline left, end is npos, and substr(start, npos - start) takes the rest of the
    // text; the break below then ends the loop. For example, "a/\nb" gives "a/" and then "b".
    const std::size_t end = out.find('\n', start);
    const std::string line = out.substr(start, end - start);
    if (!line.empty())
      names.insert(line);
    if (end == std::string::npos)
      break;
    start = end + 1;
  }
  return names;
}

// `unzip -t` reads every entry and checks its CRC without extracting anything. A nonzero exit
// fails the test and shows the tool's output.
void ExpectUnzipTestPasses(const fs::path& archive)
{
  std::string out;
  EXPECT_EQ(RunTool({"unzip", "-t", archive.string()}, &out), 0) << out;
}

// A project "Trip" with an icon, an image grid and an attachment, saved.
void MakeRichProject(ProjectEnv& env, FakeDoc& doc)
{
  env.Mgr().SetActiveDoc(&doc);
  env.Create("Trip");
  // The attachment is written straight into the saved folder before SaveAttachments is called. The
  // export tests then expect attachfile/notes.txt in the archive.
  zvtest::WriteFileBytes(env.Saved("Trip") / "attachfile/notes.txt", "notes");
  env.Mgr().SaveAttachments();
  ImageGridList_Add(env.Mgr().GetImageGridList(), u"/maps/Coast.jpg");
  // The tile goes into the working copy under "Coast", the grid folder named from the Coast.jpg
  // image just added.
  zvtest::WriteFileBytes(env.WorkCopy() / "imagegrid/Coast/0_0.jpg", "tile");
  ASSERT_EQ(U8(GetProjectIconMgr()->AddPoolIcon(u"flag")), "flag");
  // The fake document is marked changed before SaveProject, and the save must return 0.
  doc.m_modified = true;
  ASSERT_EQ(env.Mgr().SaveProject(), 0);
}

// Folder entries end in "/", as zipinfo lists them. These are the names an export of
// MakeRichProject's project holds.
const std::set<std::string> kRichEntries = {
    "attachfile/",      "attachfile/notes.txt",    "icon/",      "icon/flag.png", "imagegrid/",
    "imagegrid/Coast/", "imagegrid/Coast/0_0.jpg", "qjuser.poi", "qjuser.qjx"};

// An archive container: header (text, count, magic), 780-byte entries, then the data.
struct TarEntry_S {
  std::u16string name;
  std::string data;
  bool folder;
};

// Builds a container in memory: 512 zero bytes, then the entry count and the magic as 4-byte
// values, which makes a 520-byte header; then one 780-byte record per entry (4 + 4 + 512 + 256 +
// 4); then every file's data in entry order. With two entries the data starts at 520 + 2 × 780 =
// 2080.
std::string MakeContainer(const std::vector<TarEntry_S>& entries)
{
  // Appends v least significant byte first, so 0x01AD8C12 becomes the bytes 12 8C AD 01.
  auto u32 = [](std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  std::string out(512, '\0');
  u32(out, static_cast<uint32_t>(entries.size()));
  u32(out, 0x01AD8C12);
  // The first data byte comes right after the header and all records. Folders have empty data, so
  // they never move the offset on.
  uint32_t offset = static_cast<uint32_t>(520 + 780 * entries.size());
  std::string data;
  for (const TarEntry_S& e : entries) {
    std::string rec;
    // A folder entry records offset 0 and its flag is set to 1 below. A file entry records where
    // its data starts.
    u32(rec, e.folder ? 0 : offset);
    u32(rec, static_cast<uint32_t>(e.data.size()));
    std::string name(512, '\0');
    // Copies the UTF-16 code units, two bytes each and in host byte order, into a zero-filled
    // 512-byte field, so the name needs no separate terminator.
    std::memcpy(name.data(), e.name.data(), e.name.size() * 2);
    // 256 more zero bytes fill out the record before the 4-byte folder flag.
    rec += name + std::string(256, '\0');
    u32(rec, e.folder ? 1 : 0);
    out += rec;
    data += e.data;
    offset += static_cast<uint32_t>(e.data.size());
  }
  // The data blocks are joined in the same order in which the offsets were handed out, so each
  // record points at its own bytes.
  return out + data;
}

} // namespace

TEST(PrjPack, ExportOfTheOpenProjectPassesUnzipAndHoldsTheProjectFolder)
{
  ProjectEnv env;
  FakeDoc doc;
  MakeRichProject(env, doc);
  // Unsaved work goes into the file too; the saved folder is not touched.
  ASSERT_EQ(U8(GetProjectIconMgr()->AddPoolIcon(u"star")), "star");
  const auto savedBefore = TreeBytes(env.Saved("Trip"));
  // Trip__1 already exists in the active root and holds a file. The export's temporary folder must
  // neither reuse nor delete it.
  fs::create_directories(env.ActiveRoot() / "Trip__1");
  zvtest::WriteFileBytes(env.ActiveRoot() / "Trip__1/keep.txt", "another program's folder");

  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  ExpectUnzipTestPasses(qjm);
  std::set<std::string> entries = kRichEntries;
  entries.insert("icon/star.png");
  EXPECT_EQ(ZipNames(qjm), entries);
  EXPECT_EQ(TreeBytes(env.Saved("Trip")), savedBefore);
  // Only the working copy "Trip" and the folder that was already there may remain, which shows the
  // export's temporary folder was removed.
  std::set<std::string> top;
  for (const auto& entry : fs::directory_iterator(env.ActiveRoot()))
    top.insert(entry.path().filename().string());
  EXPECT_EQ(top, (std::set<std::string>{"Trip", "Trip__1"})) << "the temporary folder is gone";
  EXPECT_EQ(Tree(env.ActiveRoot() / "Trip__1"), (std::set<std::string>{"keep.txt"}))
      << "a folder that was there is kept";
  EXPECT_EQ(U8(env.Mgr().GetActiveProjectName()), "Trip");
  // Drops the manager's pointer to the local doc before that doc is destroyed at the end of the
  // scope.
  env.Mgr().SetActiveDoc(nullptr);
}

TEST(PrjPack, AnExportedProjectImportsBackIntoAnEqualProject)
{
  ProjectEnv env;
  FakeDoc doc;
  MakeRichProject(env, doc);
  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  env.Mgr().SetActiveDoc(nullptr);

  int32_t code = -1;
  // The second argument names the imported project "Back" instead of taking the file title. code
  // is set to 0 on success.
  const zqStrW_C name = env.Mgr().ImportProjectFile(W(qjm).GetText(), u"Back", code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(U8(name), "Back");
  EXPECT_EQ(TreeBytes(env.Saved("Back")), TreeBytes(env.Saved("Trip")));
  EXPECT_EQ(Tree(env.Saved("Back")), Tree(env.Saved("Trip")));
  ASSERT_NE(env.Mgr().OpenProject(u"Back", code), nullptr);
  zqPtrList_C types;
  EXPECT_EQ(env.Mgr().GetPrjDB()->ListTypes(types, nullptr), 2);
  // The icon path resolves inside the newly opened "Back" folder, so the icon manager follows the
  // project that was opened.
  EXPECT_EQ(U8(GetProjectIconMgr()->GetIconFilePath(u"flag.png")),
            (env.Saved("Back") / "icon/flag.png").string());
}

TEST(PrjPack, ExportOfASavedProjectLeavesOutOnlyTheTopImageFolder)
{
  ProjectEnv env;
  env.Create("Old");
  env.Mgr().CloseActiveProject();
  zvtest::WriteFileBytes(env.Saved("Old") / "IMAGE.v1" / "map.jpg", "x");
  fs::create_directories(env.Saved("Old") / "image");
  zvtest::WriteFileBytes(env.Saved("Old") / "image/map.jpg", "raster");
  fs::create_directories(env.Saved("Old") / "attachfile/image");
  zvtest::WriteFileBytes(env.Saved("Old") / "attachfile/image/photo.jpg", "jpg");
  const fs::path qjm = env.Root() / "Old.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Old", W(qjm).GetText()), 0);
  ExpectUnzipTestPasses(qjm);
  // Neither IMAGE.v1 nor the top-level image folder appears in the archive, while
  // attachfile/image/ and its photo do.
  EXPECT_EQ(ZipNames(qjm),
            (std::set<std::string>{"attachfile/", "attachfile/image/", "attachfile/image/photo.jpg", "icon/",
                                   "imagegrid/", "qjuser.poi", "qjuser.qjx"}));
  EXPECT_TRUE(fs::exists(env.Saved("Old") / "image/map.jpg")) << "kept until the map views convert it";
  // A FIFO has no writer here, so opening it for reading would block. The export must return 0
  // with the pipe left out of the archive.
  ASSERT_EQ(::mkfifo((env.Saved("Old") / "attachfile/pipe").c_str(), 0600), 0);
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Old", W(qjm).GetText()), 0) << "a pipe is passed over, not read";
  EXPECT_EQ(ZipNames(qjm).count("attachfile/pipe"), 0u);
  // Error codes are checked in turn: an unknown project, a name that climbs out with "..", and a
  // target file inside the project's own folder.
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"Missing", W(env.Root() / "m.qjm").GetText()), kPrjErrNoSuchProject);
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"../ws/Old", W(env.Root() / "m.qjm").GetText()), kPrjErrBadName);
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"Old", W(env.Saved("Old") / "attachfile/self.qjm").GetText()),
            kPrjErrCreateFile);
  // None of the three failing calls left m.qjm behind.
  EXPECT_FALSE(fs::exists(env.Root() / "m.qjm"));
}

TEST(PrjPack, AnExportThatFailsPartWayKeepsThePreviousFile)
{
  ProjectEnv env;
  FakeDoc doc;
  MakeRichProject(env, doc);
  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  const std::string previous = zvtest::ReadFileBytes(qjm);

  // The open project: an attachment that cannot be read stops the copy of the working state.
  fs::create_symlink(env.Root() / "gone.txt", env.Saved("Trip") / "attachfile/broken.txt");
  env.Mgr().SaveAttachments();
  // With the project open, the export copies the working state first, and that copy fails on the
  // dangling link. The old archive bytes and the Trip__1 temporary folder are then checked.
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), kPrjErrCopyFile);
  EXPECT_EQ(zvtest::ReadFileBytes(qjm), previous);
  EXPECT_FALSE(fs::exists(env.ActiveRoot() / "Trip__1"));

  // A saved project: a file that cannot be read stops the archive, which is never renamed.
  env.Mgr().CloseActiveProject();
  // With the project closed, the saved folder is archived directly. A dangling icon link makes
  // that write fail with kPrjErrCreateFile.
  fs::remove(env.Saved("Trip") / "attachfile/broken.txt");
  fs::create_symlink(env.Root() / "gone.png", env.Saved("Trip") / "icon/zz.png");
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), kPrjErrCreateFile);
  EXPECT_EQ(zvtest::ReadFileBytes(qjm), previous);
  // No Trip.qjm.tmp remains, and the untouched previous file still passes `unzip -t`.
  EXPECT_EQ(Tree(env.Root()).count("Trip.qjm.tmp"), 0u);
  ExpectUnzipTestPasses(qjm);
  env.Mgr().SetActiveDoc(nullptr);
}

TEST(PrjPack, AnArchiveMadeWithZipImportsAndOpens)
{
  ProjectEnv env;
  env.Create("Source");
  env.Mgr().CloseActiveProject();
  // A 5000-byte run of one character is one that zip's default deflate compresses, so the import
  // must inflate entries and not only read stored ones.
  zvtest::WriteFileBytes(env.Saved("Source") / "attachfile/readme.txt", std::string(5000, 'z'));
  const fs::path qjm = env.Root() / "From Zip.qjm";
  std::string out;
  // The paths are passed as $0 and $1 of `sh -c`, so the space in "From Zip.qjm" needs only the
  // quotes. Zipping from inside the folder gives entry names with no folder prefix.
  ASSERT_EQ(
      RunTool({"sh", "-c", "cd \"$0\" && zip -q -r \"$1\" .", env.Saved("Source").string(), qjm.string()},
              &out),
      0)
      << out;
  int32_t code = -1;
  // A null name makes the project take the file title, "From Zip".
  const zqStrW_C name = env.Mgr().ImportProjectFile(W(qjm).GetText(), nullptr, code);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(U8(name), "From Zip");
  EXPECT_EQ(TreeBytes(env.Saved("From Zip")), TreeBytes(env.Saved("Source")));
  ASSERT_NE(env.Mgr().OpenProject(name.GetText(), code), nullptr);
  EXPECT_EQ(code, 0);
}

TEST(PrjPack, ImportReplacesAProjectOfTheSameNameAndClosesItWhenOpen)
{
  ProjectEnv env;
  env.Create("Source");
  env.Mgr().CloseActiveProject();
  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Source", W(qjm).GetText()), 0);
  env.Create("Trip");
  zvtest::WriteFileBytes(env.Saved("Trip") / "attachfile/old.txt", "old");
  int32_t code = -1;
  // Create left "Trip" open. The import with no name takes "Trip" from the file, closes the open
  // project and replaces its folder.
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(qjm).GetText(), nullptr, code)), "Trip");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(env.Mgr().GetPrjDB(), nullptr) << "the open project of that name was closed";
  EXPECT_EQ(TreeBytes(env.Saved("Trip")), TreeBytes(env.Saved("Source")));
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(qjm).GetText(), u"TmpWSForImport", code)), "TmpWSForImport");
  EXPECT_TRUE(fs::is_directory(env.Saved("TmpWSForImport")));
  // The file title of "..qjm" is "." (the split is at the last dot), which is not a valid item
  // name, so the import stops with kPrjErrBadName.
  zvtest::WriteFileBytes(env.Root() / "..qjm", zvtest::ReadFileBytes(qjm));
  EXPECT_TRUE(env.Mgr().ImportProjectFile(W(env.Root() / "..qjm").GetText(), nullptr, code).IsEmpty());
  EXPECT_EQ(code, kPrjErrBadName);
}

TEST(PrjPack, AnImportWhoseOldProjectWillNotGoLandsInTheNextFreeName)
{
  ProjectEnv env;
  env.Create("Source");
  env.Mgr().CloseActiveProject();
  const fs::path qjm = env.Root() / "Trip.qjm";
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Source", W(qjm).GetText()), 0);
  fs::create_directories(env.Saved("Trip") / "attachfile");
  zvtest::WriteFileBytes(env.Saved("Trip") / "attachfile/held.txt", "held");
  // Undeletable makes held.txt immutable, so the old "Trip" folder cannot be removed and the
  // import falls to "Trip2".
  Undeletable held(env.Saved("Trip") / "attachfile/held.txt");
  if (!held.Active())
    GTEST_SKIP() << "chattr +i is not available here";
  int32_t code = -1;
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(qjm).GetText(), nullptr, code)), "Trip2");
  EXPECT_EQ(code, 0);
  EXPECT_EQ(TreeBytes(env.Saved("Trip2")), TreeBytes(env.Saved("Source")));
  // An explicit "Trip" finds both "Trip" and "Trip2" taken and lands in "Trip3".
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(qjm).GetText(), u"Trip", code)), "Trip3");
}

TEST(PrjPack, HostileArchivesWriteNothingAnywhere)
{
  ProjectEnv env;
  env.Create("Trip");
  env.Mgr().CloseActiveProject();
  const auto tripBefore = TreeBytes(env.Saved("Trip"));
  const fs::path made = env.Root() / "hostile";
  fs::create_directories(made);
  // Each archive holds at least one entry whose path leaves the target folder: "..", an absolute
  // path, ".." nested under a folder, a drive prefix, or a backslash form.
  const std::string script = R"(
import sys, zipfile
out = sys.argv[1]
cases = {
  'parent.qjm': ['qjuser.qjx', '../evil.txt'],
  'absolute.qjm': ['qjuser.qjx', '/tmp/zv-evil-abs.txt'],
  'deep.qjm': ['icon/', 'icon/../../evil2.txt'],
  'drive.qjm': ['C:/evil3.txt'],
  'backslash.qjm': ['..\\evil4.txt'],
}
for name, entries in cases.items():
    with zipfile.ZipFile(out + '/' + name, 'w') as z:
        for e in entries:
            z.writestr(zipfile.ZipInfo(e), b'' if e.endswith('/') else b'x')
)";
  std::string out;
  ASSERT_EQ(RunTool({"python3", "-c", script, made.string()}, &out), 0) << out;
  // The container case uses backslash separators to climb two levels.
  zvtest::WriteFileBytes(made / "container.qjm",
                         MakeContainer({{u"qjuser.qjx", "x", false}, {u"..\\..\\evil5.txt", "x", false}}));
  // 600 bytes that neither a zip reader nor the container format can parse.
  zvtest::WriteFileBytes(made / "garbage.qjm", std::string(600, 'g'));
  const std::set<std::string> rootBefore = Tree(env.Root());
  for (const char* file : {"parent", "absolute", "deep", "drive", "backslash", "container", "garbage"}) {
    int32_t code = -1;
    const zqStrW_C path = W(made / (std::string(file) + ".qjm"));
    EXPECT_TRUE(env.Mgr().ImportProjectFile(path.GetText(), u"Trip", code).IsEmpty()) << file;
    // Every case is refused with kPrjErrOpenProject, even with "Trip" named as the target, and the
    // root tree and the existing Trip stay byte-for-byte the same.
    EXPECT_EQ(code, kPrjErrOpenProject) << file;
    EXPECT_EQ(Tree(env.Root()), rootBefore) << file;
    EXPECT_EQ(TreeBytes(env.Saved("Trip")), tripBefore) << "the project of that name is kept: " << file;
  }
  // An absolute path lies outside the root, so it is checked on its own.
  EXPECT_FALSE(fs::exists("/tmp/zv-evil-abs.txt"));
}

TEST(PrjPack, ArchiveContainersImportEntryByEntry)
{
  ProjectEnv env;
  env.Create("Source");
  env.Mgr().CloseActiveProject();
  // The real qjuser.qjx and qjuser.poi of a created project are reused so that the imported
  // package can open.
  const std::string qjx = zvtest::ReadFileBytes(env.Saved("Source") / "qjuser.qjx");
  const std::string poi = zvtest::ReadFileBytes(env.Saved("Source") / "qjuser.poi");
  const fs::path pkg = env.Root() / "Package.qjm";
  zvtest::WriteFileBytes(pkg, MakeContainer({{u"icon", "", true},
                                             {u"attachfile", "", true},
                                             {u"imagegrid", "", true},
                                             {u"attachfile\\a.txt", "attached", false},
                                             {u"qjuser.qjx", qjx, false},
                                             {u"qjuser.poi", poi, false}}));
  int32_t code = -1;
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(pkg).GetText(), nullptr, code)), "Package");
  ASSERT_EQ(code, 0);
  EXPECT_EQ(zvtest::ReadFileBytes(env.Saved("Package") / "attachfile/a.txt"), "attached");
  ASSERT_NE(env.Mgr().OpenProject(u"Package", code), nullptr);
  env.Mgr().CloseActiveProject();

  // A package with nothing in it holds no project that opens: refused, nothing made.
  const fs::path empty = env.Root() / "Empty.qjm";
  // MakeContainer({}) is only the 520-byte header with a count of 0. The import refuses it and no
  // "Empty" folder is made.
  zvtest::WriteFileBytes(empty, MakeContainer({}));
  EXPECT_TRUE(env.Mgr().ImportProjectFile(W(empty).GetText(), nullptr, code).IsEmpty());
  EXPECT_EQ(code, kPrjErrOpenProject);
  EXPECT_FALSE(fs::exists(env.Saved("Empty")));
}
