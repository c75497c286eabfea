// PhotoTestUtil.cpp: photo test helpers (PhotoTestUtil.h).
#include "tests/app/photos/PhotoTestUtil.h"

#include <cstdlib>
#include <sstream>

#include "app/photos/CPhotoManager.h"
#include "app/photos/PhotoEvents.h"
#include "app/shell/CCmdLineParser.h"
#include "app/shell/DebugLog.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/PrjDoc_C.h"
#include "app/shell/ShellApp_C.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/cmdMgr_C.h"
#include "base/util/GeoBounds_S.h"
#include "base/util/IntRect_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace phototest
{

// Builds the size argument as "WxH", e.g. 64 and 48 give "64x48", and fills the image with a
// gradient from the given colour to blue; the ASSERT ends only this helper, so callers go on after
// a failed convert.
void MakeImage(const fs::path& path, int w, int h, const std::string& colour)
{
  const std::string size = std::to_string(w) + "x" + std::to_string(h);
  const zvtest::RunResult_S r =
    zvtest::RunCaptured({"convert", "-size", size, "gradient:" + colour + "-blue", "-quality", "90", path.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// The caller's arguments go between the fixed options and the path, so exiftool sees them in
// order; -overwrite_original keeps exiftool from leaving an "_original" copy beside the photo,
// which matters to the tests that list a folder's exact contents.
bool Tag(const fs::path& path, const std::vector<std::string>& args)
{
  std::vector<std::string> argv{"exiftool", "-q", "-overwrite_original"};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(path.string());
  return zvtest::RunCaptured(argv).exitCode == 0;
}

// The DateTimeOriginal assignment comes first and the extra arguments after it, so an extra
// argument for the same tag overrides it.
fs::path MakePhoto(const fs::path& path, const std::string& dto, const std::vector<std::string>& more, int w, int h)
{
  MakeImage(path, w, h);
  std::vector<std::string> args{"-DateTimeOriginal=" + dto};
  args.insert(args.end(), more.begin(), more.end());
  EXPECT_TRUE(Tag(path, args)) << path;
  return path;
}

// An empty list returns before any tool runs. Only the first path is drawn by convert; each other
// path becomes a copy of it, so all photos share the same pixels and differ only in their tags.
void MakePhotos(const std::vector<std::pair<fs::path, std::string>>& photos, int w, int h)
{
  if (photos.empty())
    return;
  MakeImage(photos.front().first, w, h);
  // One exiftool reads the commands from a file, "-execute" after each.
  zvtest::TempDir dir;
  std::string commands;
  for (const auto& [path, dto] : photos) {
    // A path equal to the first one is skipped, so the source is never copied onto itself.
    if (path != photos.front().first)
      fs::copy_file(photos.front().first, path, fs::copy_options::overwrite_existing);
    // Every block ends in "-execute", so exiftool treats each photo as its own command with its
    // own options; a single failing block still shows in the one exit code checked below.
    commands += "-q\n-overwrite_original\n-DateTimeOriginal=" + dto + "\n" + path.string() + "\n-execute\n";
  }
  zvtest::WriteFileBytes(dir / "args", commands);
  const zvtest::RunResult_S r = zvtest::RunCaptured({"exiftool", "-@", (dir / "args").string()});
  EXPECT_EQ(r.exitCode, 0) << r.err;
}

std::string ExifValue(const fs::path& path, const std::string& tag)
{
  // -n gives numbers rather than formatted text, and the triple -s leaves the bare value; a
  // missing tag prints nothing, so the result is empty.
  std::string out = zvtest::RunCaptured({"exiftool", "-n", "-s", "-s", "-s", "-" + tag, path.string()}).out;
  // Drops the trailing newline (and any carriage return) so callers can compare the text directly.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

std::map<std::string, std::string> FolderTree(const fs::path& folder)
{
  std::map<std::string, std::string> out;
  // Keys are paths relative to the folder, and a directory's value is "/", so a file and an empty
  // folder of the same name never compare equal.
  for (const auto& e : fs::recursive_directory_iterator(folder))
    out[fs::relative(e.path(), folder).string()] = e.is_directory() ? "/" : zvtest::ReadFileBytes(e.path());
  return out;
}

std::map<std::string, std::string> ExifAll(const fs::path& path)
{
  std::map<std::string, std::string> out;
  std::istringstream in(zvtest::RunCaptured({"exiftool", "-a", "-G1", "-n", "-s", path.string()}).out);
  std::string line;
  while (std::getline(in, line)) {
    // Lines without ": " carry no tag and are skipped; the first ": " splits them, so a value that
    // itself holds ": " stays whole.
    const size_t colon = line.find(": ");
    if (colon == std::string::npos)
      continue;
    // "[Group]   Name" becomes "[Group] Name".
    std::string key;
    // A space is kept only when the key so far is non-empty and does not already end in a space:
    // leading spaces go and runs collapse to one, so "[ExifIFD]   ExifVersion" gives "[ExifIFD]
    // ExifVersion".
    for (char c : line.substr(0, colon)) {
      if (c != ' ' || (!key.empty() && key.back() != ' '))
        key += c;
    }
    // -s pads names before the colon, so a single trailing space can be left over; it is trimmed
    // here to keep keys equal across runs.
    while (!key.empty() && key.back() == ' ')
      key.pop_back();
    // A repeated key keeps the value of its last line.
    out[key] = line.substr(colon + 2);
  }
  return out;
}

zqTime_S Utc(int y, int mo, int d, int h, int mi, int s)
{
  zqTime_S t;
  zqTime_S::FromUtcFields(y, mo, d, h, mi, s, t);
  return t;
}

FailingExiftool::FailingExiftool()
{
  // The script exits 1 without output, and owner_all makes it executable; its folder lives as long
  // as this object.
  const fs::path tool = m_dir / "exiftool";
  zvtest::WriteFileBytes(tool, "#!/bin/sh\nexit 1\n");
  fs::permissions(tool, fs::perms::owner_all);
  const char* old = std::getenv("PATH");
  m_oldPath = old ? old : "";
  // Prepending the folder makes a plain "exiftool" lookup find this script before the real tool;
  // the earlier PATH text is kept for the destructor.
  setenv("PATH", (m_dir.Path().string() + ":" + m_oldPath).c_str(), 1);
}

FailingExiftool::~FailingExiftool()
{
  setenv("PATH", m_oldPath.c_str(), 1);
}

qorvLine_C* MakeTrack(const std::u16string& name, const std::vector<Pt_S>& points)
{
  // Each waypoint is placed at grid point (i, 0) and chained after the previous one, so the line
  // keeps the order of the vector; only the first point's time becomes the line's start time, and
  // an empty vector leaves a line with no points.
  PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
  qorvLine_C* line = CreateLineObject(prj, name.c_str(), GetRouteType(prj), nullptr, nullptr);
  qorvWayPoint_C* prev = nullptr;
  for (size_t i = 0; i < points.size(); ++i) {
    const Pt_S& p = points[i];
    prev = CreateWayPointInLineWithLog(prj, line, IntPoint_S(static_cast<int>(i), 0), GeoPoint_S(p.lon, p.lat, p.alt),
                                       prj->GetGlobalMap(), prev, p.time, 0.0);
    if (i == 0)
      line->SetStartTime(p.time);
  }
  return line;
}

std::vector<qorvPOI_C*> ListPlacemarks()
{
  zqPtrList_C list;
  // The list holds untyped pointers, which are cast back to placemarks one by one.
  PrjMgr_C::GetInstance()->GetPrjDB()->ListPOIsInArea(list, nullptr, GeoBounds_S());
  std::vector<qorvPOI_C*> out;
  for (void* p : list)
    out.push_back(static_cast<qorvPOI_C*>(p));
  return out;
}

void PhotoTest::SetUp()
{
  // The app is reset and the recorded UI calls cleared before start-up, so nothing left by an
  // earlier test is seen.
  ShellApp_C::Get().ResetForTest();
  GetHeadlessUi()->ClearRecords();
  CCmdLineParser args;
  args.ParseArgs(std::vector<std::string>{});
  ASSERT_TRUE(ShellApp_C::Get().RunHeadlessStartUp(args));
  CPhotoManager* mgr = CPhotoManager::GetInstance();
  // The settings are set after the project is loaded, so every test starts from 120, zone 0 and 50
  // whatever the project holds; the pause function is a no-op so nothing waits.
  mgr->LoadFromProject();
  mgr->SetMaxPhotoDiffTime(120);
  mgr->SetPhotoTimeZone(0);
  mgr->SetDisplayTimeZone(0);
  mgr->SetGroupPhotoDistance(50);
  mgr->SetPauseFunction([](int32_t) {});
  // The listener is added last, so events from start-up and from the settings above never reach
  // m_events.
  m_listener = NotifyHub_C::GetInstance()->AddListener(i_Listen, this);
}

void PhotoTest::TearDown()
{
  // The listener goes first, so events raised while the collection and project are torn down are
  // not recorded; preview threads are joined before the photos are cleared so none is still
  // working on them.
  NotifyHub_C::GetInstance()->RemoveListener(m_listener);
  CPhotoManager::GetInstance()->JoinPreviewThreads();
  CPhotoManager::GetInstance()->ClearPhotos();
  CPhotoManager::GetInstance()->ClearMedia();
  PrjMgr_C::GetInstance()->CloseActiveProject();
  PrjDoc_C::GetInstance()->SetModifiedFlag(false);
  PrjDoc_C::GetInstance()->SetProjectFilePath(u"");
  ShellApp_C::Get().ResetForTest();
  cmdMgr_C::GetInstance()->CloseFiles();
  CloseDebugLog();
}

PrjDB_C* PhotoTest::Prj() const
{
  return PrjMgr_C::GetInstance()->GetPrjDB();
}

int32_t PhotoTest::i_Listen(int32_t, int32_t code, void* data, void* user)
{
  auto* self = static_cast<PhotoTest*>(user);
  // Only the events the photo layer sends (the document and the destinations add theirs).
  if (code != kNotifyPhotoListChanged && code != kNotifyMediaChanged && code != kNotifyMediaSelected &&
      code != kNotifyObjectChanged)
    return 0;
  Event_S e{code, 0, nullptr};
  // Both codes carry an int32 payload; kNotifyMediaSelected records only its code, with value 0
  // and no object, and a null payload leaves the defaults too.
  if (data && (code == kNotifyPhotoListChanged || code == kNotifyMediaChanged))
    e.value = *static_cast<int32_t*>(data);
  if (data && code == kNotifyObjectChanged) {
    e.value = static_cast<PhotoObjChange_S*>(data)->subCode;
    e.object = static_cast<PhotoObjChange_S*>(data)->object;
  }
  self->m_events.push_back(e);
  return 0;
}

} // namespace phototest
