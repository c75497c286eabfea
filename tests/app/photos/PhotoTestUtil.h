// PhotoTestUtil.h: helpers of the photo tests: photos made here (ImageMagick's convert,
// tags by exiftool), exiftool's reading of a file as the oracle, a fresh home with the
// headless start-up and its "New Project" open, tracks built point by point in it and its
// placemarks listed, a stand-in exiftool first on PATH, and the bus events the photo
// layer sends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"
#include "tests/support/ZvTest.h"
#include "tests/support/FreshHome.h"

class qorvLine_C;
class qorvPOI_C;
class PrjDB_C;

namespace phototest
{

namespace fs = std::filesystem;

// A w x h JPEG (or any format convert knows by the extension) of one colour, with a
// gradient so that the scan data is not trivial.
void MakeImage(const fs::path& path, int w, int h, const std::string& colour = "red");
// exiftool -q -overwrite_original ARGS path; true when it succeeded.
bool Tag(const fs::path& path, const std::vector<std::string>& args);
// A JPEG with DateTimeOriginal set (and more tags when given).
fs::path MakePhoto(const fs::path& path, const std::string& dateTimeOriginal, const std::vector<std::string>& more = {},
                   int w = 64, int h = 48);
// Copies of one w x h JPEG, each with its DateTimeOriginal: one convert and one exiftool
// run for them all.
void MakePhotos(const std::vector<std::pair<fs::path, std::string>>& photos, int w, int h);
// exiftool -n -s -s -s -TAG: the value text, "" when missing.
std::string ExifValue(const fs::path& path, const std::string& tag);
// "exiftool -a -G1 -n -s" lines keyed by "[group] name".
std::map<std::string, std::string> ExifAll(const fs::path& path);
// Every entry below folder: its path from there and its bytes ("/" for a folder).
std::map<std::string, std::string> FolderTree(const fs::path& folder);
// The UTC moment.
zqTime_S Utc(int y, int mo, int d, int h, int mi, int s);

// Puts a folder first on PATH holding an "exiftool" that fails (exit 1, writes nothing)
// for the life of the object.
class FailingExiftool
{
public:
  FailingExiftool();
  ~FailingExiftool();

private:
  zvtest::TempDir m_dir;
  std::string m_oldPath;
};

// One track point.
struct Pt_S {
  double lat, lon, alt;
  zqTime_S time;
};
// A track of the points in the open project (start time of the first point).
qorvLine_C* MakeTrack(const std::u16string& name, const std::vector<Pt_S>& points);
// The open project's placemarks.
std::vector<qorvPOI_C*> ListPlacemarks();

// ZELVORAN_HOME points at a new folder for the life of the object.
using FreshHome = zvtest::FreshHome;

// A test with its own home, the headless start-up run and the photo collection emptied.
class PhotoTest : public testing::Test
{
protected:
  FreshHome m_home;
  void SetUp() override;
  void TearDown() override;
  fs::path Dir() const { return m_dir.Path(); }
  PrjDB_C* Prj() const;
  // The photo layer's bus events (3, 5, 6, 11) since SetUp: code and, for int events and
  // event 11's sub-code, the value.
  struct Event_S {
    int32_t code;
    int32_t value;
    void* object;
  };
  std::vector<Event_S> m_events;

private:
  static int32_t i_Listen(int32_t sender, int32_t code, void* data, void* user);
  zvtest::TempDir m_dir;
  int32_t m_listener = 0;
};

} // namespace phototest
