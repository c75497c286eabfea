// ArchiveEntryName.cpp: the entry-name check shared by the archive readers. Base
// library; see ArchiveEntryName.h.
#include "base/util/ArchiveEntryName.h"

namespace
{

bool i_IsAsciiLetter(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

int ArchiveCheckEntryName(std::string_view stored, ArchiveEntryName_S& out)
{
  // out is reset first, so a name refused before the step loop leaves it empty.
  out = ArchiveEntryName_S{};
  std::string name(stored);
  // Backslashes become '/' before any check, so "\x" is refused as absolute and "a\..\b" as a
  // parent step.
  for (char& c : name) {
    if (c == '\\')
      c = '/';
  }
  if (name.empty())
    return kEntryNameEmpty;
  if (name.find('\0') != std::string::npos)
    return kEntryNameNul;
  if (name.front() == '/')
    return kEntryNameAbsolute;
  if (name.size() >= 2 && i_IsAsciiLetter(name[0]) && name[1] == ':')
    return kEntryNameDrive;
  out.isFolder = name.back() == '/';
  std::size_t start = 0;
  // The <= lets the text after a trailing '/' form one more, empty step that is dropped; "a//./b/"
  // gives the components a and b with isFolder true.
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos)
      end = name.size();
    const std::string_view step = std::string_view(name).substr(start, end - start);
    if (step == "..") {
      out.components.clear();
      return kEntryNameParent;
    }
    if (!step.empty() && step != ".")
      out.components.emplace_back(step);
    start = end + 1;
  }
  // A name such as "./" passes every check but keeps no step, so it counts as empty.
  return out.components.empty() ? kEntryNameEmpty : kEntryNameOk;
}

std::string ArchiveJoinName(const ArchiveEntryName_S& name)
{
  std::string joined;
  for (const std::string& c : name.components) {
    if (!joined.empty())
      joined += '/';
    joined += c;
  }
  return joined;
}
