// PhotoSideFile.h: how a photo file is changed without ever being damaged: its bytes are
// copied to a side file in a hidden staging folder beside it (".zvphoto-XXXXXX", locked
// while in use), the side file is edited and checked there, synced to disk, given the
// photo's mode and renamed over the photo; until then the photo is untouched, and a
// staging folder that is not used is removed (one a killed program left goes the next
// time its folder is worked on: ZvFs::RemoveStaleLeftovers).  Also the checks: equal JPEG
// scan data and EXIF entries that differ only where a write meant them to.
// Headless photo layer; used by the photo writes (PhotoWrite.cpp).
#pragma once

#include <map>
#include <memory>
#include <sys/stat.h>
#include <string>
#include <vector>

#include "platform/SideFiles.h"

class PhotoSideFile_C
{
public:
  PhotoSideFile_C() = default;
  ~PhotoSideFile_C();
  PhotoSideFile_C(const PhotoSideFile_C&) = delete;
  PhotoSideFile_C& operator=(const PhotoSideFile_C&) = delete;

  // Makes the staging folder and in it the side file (named as the photo) holding the
  // photo's bytes; false, with nothing left behind, when the photo or its folder is not
  // writable or the copy fails.
  bool Create(const std::string& photoPath);
  const std::string& GetPath() const { return m_side; }
  // Syncs the side file, gives it the photo's mode, renames it over the photo, syncs the
  // folder and removes the staging folder; false leaves the photo as it was.  A photo that is no longer the file
  // that was copied (another program replaced or changed it meanwhile: other inode,
  // size or modification time) is left alone: false, and PhotoChanged tells.
  bool Commit();
  bool PhotoChanged() const { return m_changed; }
  // Why the last Create or Commit failed (the failed call's error number; ENOSPC: the
  // disk has no room for the copy); 0 after a success or a failure without one.
  int GetError() const { return m_error; }
  // Removes the side file and its staging folder (also done by the destructor when not
  // committed).
  void Discard();

private:
  std::string m_photo;
  std::string m_side;
  // Holds the staging folder's lock while it is there.
  std::unique_ptr<ZvFs::StageFolder_C> m_stage;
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
  int m_error = 0;
};

// True for a name a folder walk passes over: our side files and staging folders, and the
// hidden side files this layer once made beside a photo (".NAME.zv" + six characters, or
// exiftool's backup of one).
bool IsPhotoSideFileName(const std::string& name);

// A JPEG's bytes from its first start-of-scan marker to the end of the file (the image
// data a tag write must not touch, and what a phone keeps after it); empty when the file
// is no JPEG or has none.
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

// Writes bytes to a side file beside path (ZvFs::CreateSideFile: locked while written),
// runs finish on it (when given; false abandons the write) and renames it to path, so
// that path appears only whole.
bool WriteFileWhole(const std::string& path, const std::string& bytes,
                    bool (*finish)(const std::string& tempPath, const void* data) = nullptr,
                    const void* data = nullptr);
