// CFileInfo.h: one file or folder found on disk (CFileInfo) and a growable list of them
// filled by a recursive folder walk and kept in a chosen order (CFileInfoArray).
// Base library over platform/FileOps; used by the project folders and listings, icon
// sets, the raster-map loader, the photo and media lists and the project packer.
// Paths are UTF-16 with '/' between folders. Every caller sorts by path (type 4),
// which compares UTF-16 units, case-sensitive.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "platform/FileOps.h"

class CFileInfo
{
public:
  // Attributes of a record for which nothing was found.
  static constexpr uint32_t kNotFound = 0xFFFFFFFF;

  CFileInfo() = default;

  // path = folder + found name; attributes and size from the search; user value stored.
  void Create(const ZvFs::EntryInfo_S& found, const zqStrW_C& folder, uint32_t userValue);
  // Looks the path up (taken literally; a trailing '/' is ignored). When found, Create
  // with the path's folder part; when not, the record keeps what it had (a fresh record:
  // empty path, attributes kNotFound).
  void CreateFromPath(const char16_t* path, uint32_t userValue);

  const zqStrW_C& GetPath() const { return m_path; }
  uint32_t GetAttributes() const { return m_attributes; }
  uint64_t GetSize() const { return m_size; }
  uint32_t GetUserValue() const { return m_userValue; }
  void SetUserValue(uint32_t value) { m_userValue = value; }
  bool IsFound() const { return m_attributes != kNotFound; }
  // A found folder (the folder bit 0x10); false for a record that found nothing.
  bool IsDirectory() const { return IsFound() && (m_attributes & ZvFs::kAttrDirectory) != 0; }

  // The path split as the C library's path splitter splits it, with '/' as separator:
  // drive (always empty here: Linux paths have no drive letters), folder with its
  // leading and trailing '/' ("/x/" of "/x/y.jpg"), name without extension ("y"),
  // extension with its dot (".jpg", from the last dot of the last component).
  zqStrW_C GetDrivePart() const;
  zqStrW_C GetFolderPart() const;
  zqStrW_C GetNamePart() const;
  zqStrW_C GetExtPart() const;
  // Name part followed by extension part.
  zqStrW_C GetFileName() const;

private:
  uint32_t m_userValue = 0;
  zqStrW_C m_path;
  uint32_t m_attributes = kNotFound;
  uint64_t m_size = 0;
};

class CFileInfoArray
{
public:
  // Where AddFileInfo puts a new record.
  enum : int {
    kSortNone = 0,     // at the end (also every type not listed here)
    kSortSizeUp = 2,   // before the first record whose size is >= the new one
    kSortSizeDown = 3, // before the first record whose size is <= the new one
    kSortPathUp = 4,   // before the first record whose path is not less than the new one
    kSortPathDown = 5, // before the first record whose path is not greater
  };

  CFileInfoArray() = default;
  virtual ~CFileInfoArray() = default;

  // Inserts the record where the sort type puts it; returns its index.
  virtual int AddFileInfo(const CFileInfo& info, int sortType);

  // Adds the entries of folder (a missing trailing '/' is added): first every subfolder
  // (when includeFolders; walked when recurse), then every other entry whose name
  // matches mask (Windows wildcard rules, so "*.*" is every name). Links to folders are
  // listed but not walked, so a link loop cannot make the walk endless. abort and
  // counter may be null; the abort flag is looked at before each entry and stops
  // the walk when set; counter grows by one per record. Returns the number of records added, recursion
  // included. A folder that cannot be read adds nothing.
  int AddFolder(const char16_t* folder, const char16_t* mask, bool recurse, int sortType, bool includeFolders,
                const std::atomic<bool>* abort, std::atomic<uint32_t>* counter);

  int GetSize() const { return static_cast<int>(m_items.size()); }
  const CFileInfo& GetAt(int index) const { return m_items.at(static_cast<std::size_t>(index)); }
  const CFileInfo& operator[](int index) const { return GetAt(index); }
  void RemoveAt(int index);
  void RemoveAll();

private:
  struct Walk_S;
  int i_Walk(const std::string& folderUtf8, const zqStrW_C& folder, const Walk_S& walk);
  int i_Position(const CFileInfo& info, int sortType) const;

  std::vector<CFileInfo> m_items;
  // The sort type every record so far was inserted with (-1 while empty, kSortNone when
  // mixed): while it holds, the array is in that order and the place is found by
  // bisection, with the same result as the first-match scan.
  int m_order = -1;
};
