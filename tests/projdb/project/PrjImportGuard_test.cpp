// PrjImportGuard_test.cpp: project files that must not cost the user a project: damaged
// files that unpack but do not open, archives that would unpack far more than they hold
// (overlapping entries, too many entries, paths too deep, more than the disk holds), and
// the side files and staging folders a killed program leaves in the workspace.
#include "projdb/project/PrjMgr_C.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/SideFiles.h"
#include "projdb/project/PrjArchiveCheck.h"
#include "tests/projdb/project/ProjectTestUtil.h"

using namespace prjtest;

namespace
{

// Writes a zip archive with python's zipfile, deflated. entries is a python expression
// giving (name, data) pairs; a name ending in '/' is a folder.
void MakeZip(const fs::path& out, const std::string& entries)
{
  // Builds the script by pasting `entries` verbatim after `for name, data in`, so callers must
  // pass a valid Python iterable of pairs; `os` is imported only so that entry expressions can use
  // `os.urandom`.
  const std::string script =
      "import os, sys, zipfile\nz = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)\n"
      "for name, data in " +
      entries + ":\n    z.writestr(name, data)\nz.close()\n";
  std::string log;
  // An ASSERT inside a void helper only returns from the helper, so the calling test keeps running
  // after a failed zip; the tool's output is appended to the failure message.
  ASSERT_EQ(RunTool({"python3", "-c", script, out.string()}, &log), 0) << log;
}

// A zip whose central directory lists count entries that all point at one deflated
// record of size zero bytes (a classic overlapping-entry bomb).
void MakeOverlapBomb(const fs::path& out, int count, std::size_t size)
{
  // The data is deflated once as a raw stream (negative window bits, no zlib header). Then the
  // central directory is written `count` times with the same CRC and sizes and the names big00000
  // onward. The file stays the size of one record while the listed sizes add up to count times
  // `size`.
  const std::string script = R"(
import struct, sys, zlib
out, count, size = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
c = zlib.compressobj(9, zlib.DEFLATED, -15)
data = c.compress(b'\0' * size) + c.flush()
crc = zlib.crc32(b'\0' * size) & 0xffffffff
name = b'qjuser.poi'
local = struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 8, 0, 0, crc, len(data), size, len(name), 0) + name
body = local + data
cd = b''
for i in range(count):
    n = ('big%05d' % i).encode()
    cd += struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 20, 20, 0, 8, 0, 0, crc, len(data), size,
                      len(n), 0, 0, 0, 0, 0, 0) + n
end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count, count, len(cd), len(body), 0)
open(out, 'wb').write(body + cd + end)
)";
  std::string log;
  // The count and the size reach the script as argv strings and are parsed there with `int`.
  ASSERT_EQ(
      RunTool({"python3", "-c", script, out.string(), std::to_string(count), std::to_string(size)}, &log), 0)
      << log;
}

// A saved project "Trip" and its exported project file.
fs::path MakeTrip(ProjectEnv& env)
{
  // The project is closed again so that each test starts with Trip saved and nothing open.
  env.Create("Trip");
  env.Mgr().CloseActiveProject();
  const fs::path qjm = env.Root() / "Good.qjm";
  // This is an EXPECT rather than an ASSERT because gtest's ASSERT macros need a void function,
  // and this one returns the path.
  EXPECT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  return qjm;
}

} // namespace

// Each archive is named Trip.qjm and imported with a null name, so the import takes the name Trip
// from the file. It would therefore replace the existing Trip if it opened; the test proves the
// old project survives every refusal.
TEST(PrjImportGuard, ProjectFilesThatDoNotOpenLeaveTheWorkspaceProjectOfTheirName)
{
  ProjectEnv env;
  const fs::path good = MakeTrip(env);
  // The real database and description from a saved project are used, so each case is broken in one
  // way only.
  const std::string poi = zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.poi");
  const std::string qjx = zvtest::ReadFileBytes(env.Saved("Trip") / "qjuser.qjx");
  const fs::path src = env.Root() / "src";
  struct Case_S {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
  };
  // Each case lacks or damages one piece. The database cut to its first 4096 bytes and 8192 bytes
  // of text are both a size a database file could have, but neither opens.
  const Case_S cases[] = {
      {"only an icon folder", {{"icon/flag.png", "png"}}},
      {"the first 4 KiB of the database", {{"qjuser.qjx", qjx}, {"qjuser.poi", poi.substr(0, 4096)}}},
      {"no database", {{"qjuser.qjx", qjx}, {"icon/flag.png", "png"}}},
      {"no description", {{"qjuser.poi", poi}}},
      {"a description that is not one", {{"qjuser.qjx", "<html/>"}, {"qjuser.poi", poi}}},
      {"a database that is text", {{"qjuser.qjx", qjx}, {"qjuser.poi", std::string(8192, 't')}}},
  };
  // Both snapshots are taken once before the loop, so every case must leave the saved Trip and the
  // workspace exactly as they were at the start, not merely as the previous case left them.
  const auto tripBefore = TreeBytes(env.Saved("Trip"));
  const auto workspaceBefore = Tree(env.Workspace());
  for (const Case_S& c : cases) {
    // Clears the staging folder so files from an earlier case do not end up in this case's
    // archive.
    fs::remove_all(src);
    for (const auto& [name, bytes] : c.files) {
      fs::create_directories((src / name).parent_path());
      zvtest::WriteFileBytes(src / name, bytes);
    }
    const fs::path qjm = env.Root() / "Trip.qjm";
    // The old archive is removed because `zip -r` adds to an existing archive instead of replacing
    // it.
    fs::remove(qjm);
    std::string log;
    // Changing into src keeps entry names relative (qjuser.poi, icon/flag.png). The paths go in as
    // `$1` and `$2`, with "sh" as `$0`, so they are never spliced into the shell text.
    ASSERT_EQ(RunTool({"sh", "-c", "cd \"$1\" && zip -qr \"$2\" .", "sh", src.string(), qjm.string()}, &log),
              0)
        << log;
    const std::string fileBefore = zvtest::ReadFileBytes(qjm);
    int32_t code = -1;
    // An empty returned name is the import's only success signal; the code and problem text carry
    // the reason.
    EXPECT_TRUE(env.Mgr().ImportProjectFile(W(qjm).GetText(), nullptr, code).IsEmpty()) << c.what;
    EXPECT_TRUE(zvtest::ReadFileBytes(qjm) == fileBefore) << "the project file is only read: " << c.what;
    EXPECT_EQ(code, kPrjErrOpenProject) << c.what;
    EXPECT_EQ(TreeBytes(env.Saved("Trip")), tripBefore) << c.what;
    EXPECT_EQ(Tree(env.Workspace()), workspaceBefore) << "nothing staged is left: " << c.what;
    // A refused import must leave a readable reason behind for the user.
    EXPECT_FALSE(U8(env.Mgr().GetImportProblem()).empty()) << c.what;
  }
  // A good file still replaces the project of its name.
  fs::copy_file(good, env.Root() / "Trip.qjm", fs::copy_options::overwrite_existing);
  // The good archive under the same file name must still import after all the refusals. Its result
  // is the name taken from the file.
  int32_t code = -1;
  EXPECT_EQ(U8(env.Mgr().ImportProjectFile(W(env.Root() / "Trip.qjm").GetText(), nullptr, code)), "Trip");
  EXPECT_EQ(code, 0);
  ASSERT_NE(env.Mgr().OpenProject(u"Trip", code), nullptr);
}

// Each bomb is imported under the explicit name Trip. The check must refuse it from the archive's
// listing alone, leaving the workspace and the saved Trip untouched.
TEST(PrjImportGuard, ArchivesThatWouldUnpackFarMoreAreRefusedBeforeAnythingIsWritten)
{
  ProjectEnv env;
  MakeTrip(env);
  const auto tripBefore = TreeBytes(env.Saved("Trip"));
  const auto workspaceBefore = Tree(env.Workspace());
  const fs::path made = env.Root() / "bombs";
  fs::create_directories(made);
  // 40 entries over one 64 MiB record of zeros: 2.5 GiB from a file of 64 KiB.
  MakeOverlapBomb(made / "overlap.qjm", 40, 64u << 20);
  // Each of these entries is one byte, so only the number of entries can trip the check.
  MakeZip(made / "many.qjm", "[('icon/i%d' % i, b'x') for i in range(20001)]");
  // Forty nested `d/` folders under icon put one tiny file far below the bound on depth.
  MakeZip(made / "deep.qjm", "[('icon/' + 'd/' * 40 + 'f.png', b'x')]");
  struct Case_S {
    const char* file;
    const char* why;
  };
  // Each file is paired with a word that the problem text must contain, tying the refusal to the
  // bound it broke.
  for (const Case_S c :
       {Case_S{"overlap", "times"}, Case_S{"many", "entries"}, Case_S{"deep", "folders deep"}}) {
    const fs::path qjm = made / (std::string(c.file) + ".qjm");
    int32_t code = -1;
    // The explicit name Trip targets the existing project, so a partial unpack would show up in
    // the saved Trip or in the workspace.
    EXPECT_TRUE(env.Mgr().ImportProjectFile(W(qjm).GetText(), u"Trip", code).IsEmpty()) << c.file;
    EXPECT_EQ(code, kPrjErrOpenProject) << c.file;
    EXPECT_NE(U8(env.Mgr().GetImportProblem()).find(c.why), std::string::npos)
        << c.file << ": " << U8(env.Mgr().GetImportProblem());
    EXPECT_EQ(Tree(env.Workspace()), workspaceBefore) << c.file;
    EXPECT_EQ(TreeBytes(env.Saved("Trip")), tripBefore) << c.file;
  }
}

TEST(PrjImportGuard, ArchiveCheckCountsSizesAgainstTheBoundsAndTheFreeSpace)
{
  zvtest::TempDir dir;
  // Random bytes keep qjuser.poi from compressing, so the ratio check stays quiet. The unpacked
  // total is 100 + 6 MiB + 0 + 3 = 6 MiB + 103 bytes, which is the free space the second case
  // gives exactly.
  MakeZip(dir / "p.qjm", "[('qjuser.qjx', b'x' * 100), ('qjuser.poi', os.urandom(6 << 20)), ('icon/', b''), "
                         "('icon/a/b/c.png', b'png')]");
  // Six MiB of zeros deflates to a few KiB, a ratio high enough to be refused under the usual
  // bounds.
  MakeZip(dir / "zeros.qjm", "[('qjuser.poi', bytes(6 << 20))]");
  // Six hundred bytes of 'g' have no zip structure at all; the check passes such files and leaves
  // the failure to extraction.
  zvtest::WriteFileBytes(dir / "garbage.qjm", std::string(600, 'g'));
  struct Case_S {
    const char* what;
    const char* file;
    // Member pointers let one table override either a 64-bit or a 32-bit bound field; null leaves
    // the default bounds.
    uint64_t PrjArchiveBounds_S::*field64;
    uint32_t PrjArchiveBounds_S::*field32;
    uint64_t value;
    uint64_t freeBytes;
    bool passes;
    bool noRoom = false; // refused for the disk's free space, not for a bound
  };
  // The cap and free-space cases trace from 6 MiB + 103 bytes: 5 MiB or 0 free is too little, and
  // a 1 MiB cap is too small whatever the free space. With a 2 MiB cap and 2 MiB free, `noRoom`
  // stays false, so the cap is reported rather than the disk. Four entries exceed a maximum of 3,
  // and the 6 MiB of zeros falls below a ratio threshold of 8 MiB.
  const Case_S cases[] = {
      {"the usual bounds", "p", nullptr, nullptr, 0, UINT64_MAX, true},
      {"just the free space it needs", "p", nullptr, nullptr, 0, (6u << 20) + 103, true},
      {"more than the free space", "p", nullptr, nullptr, 0, 5u << 20, false, true},
      {"no free space at all", "p", nullptr, nullptr, 0, 0, false, true},
      {"more than the cap", "p", &PrjArchiveBounds_S::maxTotalBytes, nullptr, 1u << 20, UINT64_MAX, false},
      {"more than the cap, with less free", "p", &PrjArchiveBounds_S::maxTotalBytes, nullptr, 1u << 20,
       2u << 20, false},
      {"more entries than allowed", "p", nullptr, &PrjArchiveBounds_S::maxEntries, 3, UINT64_MAX, false},
      {"deeper than allowed", "p", nullptr, &PrjArchiveBounds_S::maxDepth, 3, UINT64_MAX, false},
      {"6 MiB of zeros packs about 1000:1", "zeros", nullptr, nullptr, 0, UINT64_MAX, false},
      {"ratio looked at from 8 MiB on", "zeros", &PrjArchiveBounds_S::ratioFromBytes, nullptr, 8u << 20,
       UINT64_MAX, true},
      {"not an archive: left to the extraction", "garbage", nullptr, nullptr, 0, 0, true},
  };
  for (const Case_S& c : cases) {
    // Bounds start from their defaults in every case, so only the one field the case names
    // differs.
    PrjArchiveBounds_S bounds;
    if (c.field64)
      bounds.*c.field64 = c.value;
    if (c.field32)
      bounds.*c.field32 = static_cast<uint32_t>(c.value);
    zqStrW_C why;
    // The flag starts at the opposite of the expected value, so the last check proves the call
    // writes `noRoom` in every case, both true and false.
    bool noRoom = !c.noRoom;
    const fs::path file = dir / (std::string(c.file) + ".qjm");
    EXPECT_EQ(CheckProjectArchive(W(file).GetText(), bounds, c.freeBytes, why, &noRoom), c.passes) << c.what;
    // A reason must be given exactly when the archive is refused.
    EXPECT_EQ(why.IsEmpty(), c.passes) << c.what << ": " << U8(why);
    EXPECT_EQ(noRoom, c.noRoom) << c.what;
  }
}

TEST(PrjImportGuard, StartUpRemovesStaleSideFilesAndStagingFoldersOnlyAndPackingSkipsThem)
{
  ProjectEnv env;
  MakeTrip(env);
  const fs::path ws = env.Workspace();
  const fs::path trip = env.Saved("Trip");
  // These three match the side-file shape (".zvcopy-" and six letters or digits) and sit at the
  // workspace top, in a project, and inside a project subfolder.
  for (const fs::path& p : {ws / ".zvcopy-a1B2c3", trip / ".zvcopy-Zz9yY8", trip / "icon/.zvcopy-000000"})
    zvtest::WriteFileBytes(p, std::string(1000, 's'));
  // A half-filled staging folder at the workspace top, as an interrupted import would leave it.
  fs::create_directories(ws / ".zvimport-Q1w2E3/icon");
  zvtest::WriteFileBytes(ws / ".zvimport-Q1w2E3/qjuser.poi", "half");
  // The user's own files, and one another running program holds.
  const std::vector<fs::path> kept = {ws / ".zvcopy-notes.txt", ws / "a.zvcopy-123456",
                                      trip / ".zvcopy-12345", trip / "attachfile/.zvimport-abcdef",
                                      ws / ".zvcopy-HELD00"};
  for (const fs::path& p : kept)
    zvtest::WriteFileBytes(p, "mine");
  // `flock` locks belong to an open file description, so the program's own open of this file in
  // the same process still sees it as held.
  const int held = open((ws / ".zvcopy-HELD00").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  // Packing the project never takes a side file along.
  const fs::path qjm = env.Root() / "Out.qjm";
  // The export runs while the side files are still present, so it must skip them on its own.
  ASSERT_EQ(env.Mgr().ExportProjectFile(u"Trip", W(qjm).GetText()), 0);
  std::string names;
  // `zipinfo -1` prints one entry name per line, and the searches below rely on that.
  ASSERT_EQ(RunTool({"zipinfo", "-1", qjm.string()}, &names), 0);
  EXPECT_EQ(names.find(".zvcopy-Zz9yY8"), std::string::npos) << names;
  EXPECT_EQ(names.find("icon/.zvcopy-000000"), std::string::npos) << names;
  EXPECT_NE(names.find(".zvcopy-12345"), std::string::npos) << "not our name shape: " << names;

  // The restart runs the start-up cleanup.
  env.Restart();
  for (const fs::path& p : {ws / ".zvcopy-a1B2c3", trip / ".zvcopy-Zz9yY8", trip / "icon/.zvcopy-000000",
                            ws / ".zvimport-Q1w2E3"})
    EXPECT_FALSE(fs::exists(p)) << p;
  for (const fs::path& p : kept)
    EXPECT_EQ(zvtest::ReadFileBytes(p), "mine") << p;
  // Closing the descriptor drops the lock, so the next start-up may remove the file.
  close(held);
  env.Restart();
  EXPECT_FALSE(fs::exists(ws / ".zvcopy-HELD00")) << "once nobody holds it, it goes";
}
