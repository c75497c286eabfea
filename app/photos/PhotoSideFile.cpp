// PhotoSideFile.cpp: the side file's life (a locked staging folder beside the photo, copy,
// fsync, chmod, rename, folder fsync) and the checks of a written side file
// (PhotoSideFile.h).
// Headless photo layer.
#include "app/photos/PhotoSideFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <utility>

#include "platform/FileOps.h"
#include "platform/JpegLayout.h"
#include "platform/OsFile.h"
#include "platform/SideFiles.h"

namespace
{

std::string i_Folder(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : path.substr(0, slash));
}

std::string i_Name(const std::string& path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool i_CopyInto(int fd, const std::string& source)
{
  const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return false;
  char buf[1 << 16];
  bool ok = true;
  for (;;) {
    const ssize_t r = read(in, buf, sizeof buf);
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0) {
      ok = r == 0;
      break;
    }
    for (ssize_t done = 0; done < r;) {
      const ssize_t w = write(fd, buf + done, static_cast<size_t>(r - done));
      if (w < 0 && errno == EINTR)
        continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok)
      break;
  }
  close(in);
  return ok;
}

bool i_SyncPath(const std::string& path, int flags)
{
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

std::string i_ReadAll(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The directories of the file itself; any other group is a maker note's, decoded.
bool i_IsMakerNoteGroup(std::string_view group)
{
  static const std::string_view kFileGroups[] = {"Image", "Photo", "GPSInfo", "Iop", "MpfInfo", "Thumbnail", "MakerNote",
                                                 "PanaRaw"};
  for (std::string_view g : kFileGroups) {
    if (group == g)
      return false;
  }
  return !group.starts_with("Image") && !group.starts_with("SubImage") && !group.starts_with("SubThumb");
}

// "Exif.Group.Name" split into group and name.
std::pair<std::string_view, std::string_view> i_Split(std::string_view key)
{
  const size_t first = key.find('.');
  const size_t last = key.rfind('.');
  if (first == std::string_view::npos || last == first)
    return {std::string_view(), key};
  return {key.substr(first + 1, last - first - 1), key.substr(last + 1)};
}

// Entries that say where something sits in the file (directory pointers, strip, tile and
// thumbnail offsets and byte counts, the maker note's own position) change whenever a
// file is rewritten; they are layout, not content.
bool i_IsLayoutName(std::string_view group, std::string_view name)
{
  static const std::string_view kLayout[] = {"ExifTag",      "GPSTag",          "InteroperabilityTag",
                                             "SubIFDs",      "JPEGInterchangeFormat", "StripOffsets",
                                             "StripByteCounts", "TileOffsets",  "TileByteCounts"};
  for (std::string_view n : kLayout) {
    if (name == n)
      return true;
  }
  if (group == "MakerNote")
    return name == "Offset" || name == "ByteOrder";
  // Preview and thumbnail positions inside a maker note.
  return i_IsMakerNoteGroup(group) && (name.ends_with("Offset") || name.ends_with("Start"));
}

bool i_HasDecodedMakerNote(const std::map<std::string, std::string>& entries)
{
  for (const auto& entry : entries) {
    if (i_IsMakerNoteGroup(i_Split(entry.first).first))
      return true;
  }
  return false;
}

// The raw maker note holds offsets of its own that a writer moving it rewrites; when its
// entries were decoded they are compared one by one instead.
bool i_Skipped(const std::string& key, const std::vector<std::string>& prefixes, bool makerNoteDecoded)
{
  const auto [group, name] = i_Split(key);
  if (i_IsLayoutName(group, name) || (makerNoteDecoded && key == "Exif.Photo.MakerNote"))
    return true;
  for (const std::string& p : prefixes) {
    if (key.compare(0, p.size(), p) == 0)
      return true;
  }
  return false;
}

} // namespace

PhotoSideFile_C::~PhotoSideFile_C()
{
  Discard();
}

bool PhotoSideFile_C::Create(const std::string& photoPath)
{
  Discard();
  m_error = 0;
  // A photo or folder marked read-only stays untouched, also for a user the system would
  // let write (root): the mark is the owner's wish.
  struct stat st{}, folder{};
  if (stat(photoPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) ||
      access(photoPath.c_str(), W_OK) != 0 || stat(i_Folder(photoPath).c_str(), &folder) != 0 ||
      !(folder.st_mode & S_IWUSR))
    return false;
  auto stage = std::make_unique<ZvFs::StageFolder_C>();
  if (!stage->Make(i_Folder(photoPath), ZvFs::kPhotoStagePrefix)) {
    m_error = errno;
    return false;
  }
  m_stage = std::move(stage);
  m_photo = photoPath;
  m_side = m_stage->Path() + "/" + i_Name(photoPath);
  m_changed = false;
  m_copied = i_IdentityOf(st);
  const int fd = open(m_side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && i_CopyInto(fd, photoPath);
  if (!ok)
    m_error = errno; // before close and the clean-up
  if (fd >= 0)
    close(fd);
  // A copy taken while another program wrote the photo is no copy of it.
  struct stat after{};
  ok = ok && stat(photoPath.c_str(), &after) == 0 && i_IdentityOf(after) == m_copied;
  if (!ok)
    Discard();
  return ok;
}

PhotoSideFile_C::Identity_S PhotoSideFile_C::i_IdentityOf(const struct stat& st)
{
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

bool PhotoSideFile_C::Commit()
{
  if (m_side.empty())
    return false;
  struct stat st{};
  if (stat(m_photo.c_str(), &st) != 0 || !(i_IdentityOf(st) == m_copied)) {
    m_changed = true;
    Discard();
    return false;
  }
  m_error = 0;
  if (!i_SyncPath(m_side, O_RDONLY) ||
      chmod(m_side.c_str(), st.st_mode & 07777) != 0 || rename(m_side.c_str(), m_photo.c_str()) != 0) {
    m_error = errno;
    Discard();
    return false;
  }
  m_side.clear();
  i_SyncPath(i_Folder(m_photo), O_RDONLY | O_DIRECTORY);
  Discard();
  return true;
}

void PhotoSideFile_C::Discard()
{
  // Removed while its lock is held; the lock goes with the object.
  if (m_stage)
    ZvFs::RemoveTree(m_stage->Path());
  m_stage.reset();
  m_side.clear();
}

bool IsPhotoSideFileName(const std::string& name)
{
  if (ZvFs::IsSideFileName(name) || ZvFs::IsStageFolderName(name))
    return true;
  std::string base = name;
  if (base.size() > 9 && base.ends_with("_original"))
    base.resize(base.size() - 9);
  const size_t mark = base.size() >= 9 ? base.size() - 9 : std::string::npos;
  return base.size() > 10 && base[0] == '.' && mark != std::string::npos && base.compare(mark, 3, ".zv") == 0;
}

std::string JpegScanData(const std::string& path)
{
  const std::string bytes = i_ReadAll(path);
  const size_t start = ZvImage::JpegScanStart(bytes);
  return start == std::string::npos ? std::string() : bytes.substr(start);
}

bool ExifUnchangedExcept(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after, const std::vector<std::string>& prefixes)
{
  const bool decoded = i_HasDecodedMakerNote(before);
  for (const auto& [key, value] : before) {
    if (i_Skipped(key, prefixes, decoded))
      continue;
    const auto it = after.find(key);
    if (it == after.end() || it->second != value)
      return false;
  }
  for (const auto& [key, value] : after) {
    if (!i_Skipped(key, prefixes, decoded) && before.find(key) == before.end())
      return false;
  }
  return true;
}

std::string MakePrivateTempFolder()
{
  const char* tmp = getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/zelvoran-XXXXXX";
  return mkdtemp(templ.data()) ? templ : std::string();
}

PhotoTempFolder_C::PhotoTempFolder_C() : m_path(MakePrivateTempFolder()) {}

PhotoTempFolder_C::~PhotoTempFolder_C()
{
  if (!m_path.empty())
    ZvFs::RemoveTree(m_path);
}

std::string PhotoTempFolder_C::Release()
{
  std::string path = std::move(m_path);
  m_path.clear();
  return path;
}

bool WriteFileWhole(const std::string& path, const std::string& bytes,
                    bool (*finish)(const std::string& tempPath, const void* data), const void* data)
{
  ZvFs::OsFile_C file;
  std::string side;
  if (!ZvFs::CreateSideFile(file, path, 0666, side))
    return false;
  if (!file.WriteAll(bytes.data(), bytes.size()) || (finish && !finish(side, data))) {
    ZvFs::DiscardSideFile(file, side);
    return false;
  }
  return ZvFs::CommitSideFile(file, side, path);
}
