// OsFile.h: one open file as the archive writers and readers use it: read, write,
// reposition, sync, and the facts a directory search gave on Windows (size, mode, the
// three times), plus the side-file commit that replaces a file whole or not at all.
// Platform layer (std + Linux only); used by the zip writer, the archive container and
// the zip extraction of base/util. Paths are UTF-8; failures leave errno saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZvFs
{

// What stat tells about a path or an open file. Times are whole Unix seconds (rounded
// down); birthTime is the creation time where the file system records one, else the
// last-write time.
struct FileStat_S {
  bool isDir = false;
  bool isRegular = false;
  uint64_t size = 0;
  uint32_t mode = 0; // st_mode
  int64_t writeTime = 0;
  int64_t accessTime = 0;
  int64_t birthTime = 0;
};

// Links followed; false (errno set) when the path names nothing.
bool StatPath(const std::string& path, FileStat_S& out);

// Writes all of size bytes to the open descriptor fd (EINTR retried, short writes
// continued); false when a write fails or writes nothing.
bool WriteAllFd(int fd, const void* data, std::size_t size);

// An owned file descriptor; closed by the destructor when still open.
class OsFile_C
{
public:
  OsFile_C() = default;
  ~OsFile_C();
  OsFile_C(OsFile_C&& other) noexcept;
  OsFile_C& operator=(OsFile_C&& other) noexcept;
  OsFile_C(const OsFile_C&) = delete;
  OsFile_C& operator=(const OsFile_C&) = delete;

  // Opens an existing file for reading (links followed).
  bool OpenRead(const std::string& path);
  // Creates path as a new empty file for writing; an existing file or link of that name
  // is removed first (never written through), a folder fails. mode is masked by umask.
  bool CreateReplacing(const std::string& path, uint32_t mode = 0666);
  // Takes over an open descriptor (closing the one held).
  void Adopt(int fd);
  // Gives up the descriptor without closing it (the caller owns it now).
  int Release();

  bool IsOpen() const { return m_fd >= 0; }
  int Fd() const { return m_fd; }

  // Bytes read (0 at the end), or -1 on error; EINTR is retried.
  int64_t Read(void* buffer, std::size_t size);
  // Reads exactly size bytes at offset; false on error or when the file ends first.
  bool ReadAt(uint64_t offset, void* buffer, std::size_t size);
  // Writes everything or fails.
  bool WriteAll(const void* data, std::size_t size);
  bool SeekTo(uint64_t offset);
  bool Stat(FileStat_S& out) const;
  bool Sync();
  // Closes; false when the close reported an error (data may not have reached the disk).
  bool Close();

private:
  int m_fd = -1;
};

// Creates a new, uniquely named side file beside target (".zvcopy-XXXXXX" in the target's
// folder, so no file of the user's is ever taken for it), holding an flock on it while
// it is open: start-up cleanup passes over a side file that a running program holds.
// mode is masked by the umask; sidePath receives the file's path.
bool CreateSideFile(OsFile_C& file, const std::string& target, uint32_t mode, std::string& sidePath);

// Finishes a file written beside its target: syncs and closes it, renames it over the
// target and syncs the folder, so that the target is the complete new file or, after
// any failure or crash, the old one. On failure the side file is removed.
bool CommitSideFile(OsFile_C& file, const std::string& sidePath, const std::string& target);

// Closes the file and removes the side file (an abandoned write).
void DiscardSideFile(OsFile_C& file, const std::string& sidePath);

} // namespace ZvFs
