// SideFiles.h: the program's own short-lived files and folders beside user data: side
// files (a copy or export being written, renamed over its target when complete) and
// staging folders (a project file being unpacked, a photo being changed). Their names carry our prefixes and a
// mkstemp suffix; each is flock'ed while a program works on it, so that start-up can
// remove those a killed program left behind without touching one another program uses.
// Platform layer (std + Linux only); used by OsFile, FileOps and the project manager.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

namespace ZvFs
{

inline constexpr const char* kSideFilePrefix = ".zvcopy-";
inline constexpr const char* kStageFolderPrefix = ".zvimport-";
// A staging folder beside a photo that is being changed (its new file is made and checked
// there, then renamed over the photo).
inline constexpr const char* kPhotoStagePrefix = ".zvphoto-";

// The process's file-mode creation mask (read without changing it).
mode_t CurrentUmask();

// True when name is one of our prefixes followed by exactly the six characters a
// mkstemp/mkdtemp suffix is made of.
bool IsSideFileName(std::string_view name);
bool IsStageFolderName(std::string_view name);

// Removes, directly in folder, the side files (regular files) and staging folders that
// no program holds; links and anything else are left alone. Returns how many went.
int RemoveStaleLeftovers(const std::string& folder);

// A new staging folder "<parent>/<prefix>XXXXXX" (mode 0700, prefix one of the staging
// prefixes above), locked for the object's lifetime. The folder itself is the owner's to
// move or remove.
class StageFolder_C
{
public:
  StageFolder_C() = default;
  ~StageFolder_C();
  StageFolder_C(const StageFolder_C&) = delete;
  StageFolder_C& operator=(const StageFolder_C&) = delete;

  bool Make(const std::string& parent, const char* prefix = kStageFolderPrefix);
  const std::string& Path() const { return m_path; }

private:
  std::string m_path;
  int m_fd = -1;
};

} // namespace ZvFs
