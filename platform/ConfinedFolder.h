// ConfinedFolder.h: creates folders and files strictly beneath one root folder, for
// unpacking archives whose entry names come from outside.
// Platform layer (std + Linux only); used by the zip and container extraction of
// base/util. Every step is taken relative to an open folder descriptor with
// O_NOFOLLOW, and each component must be a plain name, so neither a hostile name nor a
// symbolic link already inside the root can carry a write outside it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/OsFile.h"

namespace ZvFs
{

class ConfinedFolder_C
{
public:
  ConfinedFolder_C() = default;
  ~ConfinedFolder_C();
  ConfinedFolder_C(const ConfinedFolder_C&) = delete;
  ConfinedFolder_C& operator=(const ConfinedFolder_C&) = delete;

  // A plain name: not empty, not "." or "..", no '/' and no NUL.
  static bool IsPlainName(std::string_view name);

  // Opens the root, which must be an existing folder (links followed for the root only).
  bool Open(const std::string& root);

  // Creates the folders root/a/b/... that are missing. An existing component that is a
  // link or not a folder fails (ENOTDIR or ELOOP); a component that is not a plain name
  // fails with EINVAL.
  bool MakeFolders(const std::vector<std::string>& components);

  // Creates root/a/b/.../name as a new file for writing, with its missing folders. An
  // existing file or link of that name is removed first; an existing folder fails.
  bool CreateFile(const std::vector<std::string>& components, OsFile_C& out);

  // Removes root/a/b/.../name when it is not a folder (a partly written file); the
  // folders on the way are never created or followed through links.
  bool RemoveFile(const std::vector<std::string>& components);

private:
  // The descriptor of root/components[0..count), created when missing; -1 on failure.
  int i_OpenFolders(const std::vector<std::string>& components, std::size_t count);

  int m_rootFd = -1;
};

} // namespace ZvFs
