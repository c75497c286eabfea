// MhtArchive.h: packs a saved web page and the local files it references into one MHT
// (multipart/related) archive, over GMime. Platform layer; the HTML map page export
// calls it on its preview page. Only files inside the page's own folder are packed:
// absolute paths, "..", other schemes and remote addresses are left as they stand and
// nothing is fetched. Style sheets that are packed are followed for their own
// references. Paths are UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ZvMht
{

// The bytes with each one but A-Z a-z 0-9 - . _ ~ and those in keep written as %XX.
std::string PercentEncode(std::string_view bytes, std::string_view keep);

// The references a text makes: src= and href= attribute values, @import and url()
// addresses, in order of appearance, duplicates kept.
std::vector<std::string> FindReferences(const std::string& text);

// The archive of the page: the page as root part, then one part per packed file, each
// once, with its Content-Location: its path inside the page's folder under
// "http://localhost/" (browsers resolve no file: part; no path of this machine is
// written). False (error set) when the page cannot be read.
bool BuildArchive(const std::string& pagePath, std::string& archive, std::string& error);
// The same archive written to the open file fd from its current position (the file
// stays open).  False (error set) when the page cannot be read or a write fails.
bool WriteArchive(const std::string& pagePath, int fd, std::string& error);

} // namespace ZvMht
