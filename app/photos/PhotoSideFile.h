// PhotoSideFile.h: how a photo file is changed without ever being damaged: its bytes are
// copied to a hidden side file in the same folder, the side file is edited and checked,
// synced to disk, given the photo's mode and renamed over the photo; until then the
// photo is untouched, and a side file that is not used is removed.  Also the checks:
// equal JPEG scan data and EXIF entries that differ only where a write meant them to.
// Headless photo layer; used by the photo writes (PhotoWrite.cpp).
#pragma once

#include <map>
#include <sys/stat.h>
#include <string>
#include <vector>

class PhotoSideFile_C
{
public:
  PhotoSideFile_C() = default;
  ~PhotoSideFile_C();
  PhotoSideFile_C(const PhotoSideFile_C&) = delete;
  PhotoSideFile_C& operator=(const PhotoSideFile_C&) = delete;

  // Makes the side file (".NAME.zv" + six random characters) holding the photo's bytes;
  // false, with nothing left behind, when the photo or its folder is not writable or the
  // copy fails.
  bool Create(const std::string& photoPath);
  // Makes an empty side file for a new image of the photo.
  bool CreateEmpty(const std::string& photoPath);
  const std::string& GetPath() const { return m_side; }
  // Syncs the side file, gives it the photo's mode, renames it over the photo and syncs
  // the folder; false leaves the photo as it was.  A photo that is no longer the file
  // that was copied (another program replaced or changed it meanwhile: other inode,
  // size or modification time) is left alone: false, and PhotoChanged tells.
  bool Commit();
  bool PhotoChanged() const { return m_changed; }
  // Removes the side file (also done by the destructor when not committed).
  void Discard();

private:
  bool i_Make(const std::string& photoPath, bool copy);

  std::string m_photo;
  std::string m_side;
  // What the photo was when it was copied.
  struct Identity_S {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    bool operator==(const Identity_S& o) const
    {
      return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
             mtime.tv_nsec == o.mtime.tv_nsec;
    }
  };
  static Identity_S i_IdentityOf(const struct stat& st);
  Identity_S m_copied;
  bool m_changed = false;
};

// True for the name of a side file this layer makes (".NAME.zv" + six characters) or of
// the backup exiftool leaves beside one: a folder walk passes them over.
bool IsPhotoSideFileName(const std::string& name);

// A JPEG's bytes from its first start-of-scan marker on (the image data a tag write must
// not touch); empty when the file is no JPEG or has none.
std::string JpegScanData(const std::string& path);

// True when every EXIF entry of before is in after with the same text and after has no
// other entry, keys starting with one of the prefixes (the written ones) and the layout
// left out: directory pointers, strip, tile and thumbnail offsets and byte counts, the
// maker note's position.  A maker note whose entries were decoded is compared entry by
// entry, not by its raw bytes (a writer that moves it rewrites its inner offsets).
bool ExifUnchangedExcept(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after, const std::vector<std::string>& prefixes);

// A private folder (mode 0700, from mkdtemp under $TMPDIR or /tmp) removed with its
// contents when the object goes.
class PhotoTempFolder_C
{
public:
  PhotoTempFolder_C();
  ~PhotoTempFolder_C();
  PhotoTempFolder_C(const PhotoTempFolder_C&) = delete;
  PhotoTempFolder_C& operator=(const PhotoTempFolder_C&) = delete;
  bool IsValid() const { return !m_path.empty(); }
  const std::string& GetPath() const { return m_path; }
  // Keeps the folder after the object goes (the preview's viewer reads from it).
  std::string Release();

private:
  std::string m_path;
};

// A new private folder's path ("" when none could be made).
std::string MakePrivateTempFolder();

// Writes bytes to a hidden temporary file beside path, runs finish on it (when given;
// false abandons the write) and renames it to path, so that path appears only whole.
bool WriteFileWhole(const std::string& path, const std::string& bytes,
                    bool (*finish)(const std::string& tempPath, const void* data) = nullptr,
                    const void* data = nullptr);
