// MhtArchive.cpp: the MHT archive of a page over GMime (multipart/related, base64 parts,
// CR LF line ends). Platform layer. References are found with a small scanner, resolved
// against the file that makes them and packed only when they stay inside the page's folder;
// every part is addressed by its path inside that folder under http://localhost/.
#include "platform/MhtArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string_view>
#include <system_error>

#include "platform/GMimeLib.h"
#include "platform/PercentText.h"

namespace fs = std::filesystem;

namespace ZvMht
{
namespace
{

constexpr const char* kArchiveOrigin = "http://localhost/";

// Every GMime object starts with its GMimeObject part (the library is opened on first use,
// so its type checks are not at hand).
template <class T> GMimeObject* i_Object(T* object)
{
  return reinterpret_cast<GMimeObject*>(object);
}

// The file's bytes in a byte array of their own (null when it cannot be read).  The
// array goes to a GMime memory stream as it stands, so a photo is never copied whole.
GByteArray* ReadAll(const fs::path& path)
{
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st {};
  GByteArray* bytes = fstat(fd, &st) == 0 ? g_byte_array_sized_new(static_cast<guint>(st.st_size)) : nullptr;
  for (guint8 chunk[65536]; bytes;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0)
      break;
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      g_byte_array_unref(bytes);
      bytes = nullptr;
      break;
    }
    g_byte_array_append(bytes, chunk, static_cast<guint>(n));
  }
  close(fd);
  return bytes;
}

std::string_view TextOf(const GByteArray* bytes)
{
  return {reinterpret_cast<const char*>(bytes->data), bytes->len};
}

// The address a packed file goes by inside the archive: its path relative to the
// page's folder under a fixed web origin.  Browsers resolve no file: address inside an
// archive, and a relative path names nothing of the machine the archive was made on.
// Only bytes a browser would itself escape in a path are escaped, so the address is the
// one the page's relative reference resolves to.
std::string ArchiveUrl(const fs::path& path, const fs::path& root)
{
  return kArchiveOrigin + PercentEncode(path.lexically_relative(root).generic_string(), "/!$&'()*+,;=:@[]^|");
}

// The file a relative reference names, when it lies inside root; else empty.
fs::path Resolve(const std::string& ref, const fs::path& fromFolder, const fs::path& root)
{
  std::string r = ref.substr(0, ref.find_first_of("?#"));
  if (r.empty() || r[0] == '/' || r[0] == '\\')
    return {};
  const std::size_t colon = r.find(':');
  if (colon != std::string::npos && colon < r.find('/'))
    return {};  // a scheme: http:, data:, file:, javascript: ...
  r = ZvText::PercentDecode(r, false);
  if (r.find('\0') != std::string::npos)
    return {};
  std::error_code ec;
  const fs::path full = fs::weakly_canonical(fromFolder / r, ec);
  if (ec || !fs::is_regular_file(full, ec))
    return {};
  const std::string rootText = root.string() + "/";
  if (full.string().compare(0, rootText.size(), rootText) != 0)
    return {};
  return full;
}

std::string MimeTypeOf(const fs::path& path)
{
  static const std::map<std::string, std::string> kTypes = {
      {".htm", "text/html"}, {".html", "text/html"}, {".css", "text/css"}, {".js", "application/javascript"},
      {".png", "image/png"}, {".jpg", "image/jpeg"}, {".jpeg", "image/jpeg"}, {".gif", "image/gif"},
      {".svg", "image/svg+xml"}};
  std::string ext = path.extension().string();
  for (char& c : ext)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

// Adds a part holding bytes (taken over).
void AddPart(const GMimeLib_S& api, GMimeMultipart* related, GByteArray* bytes, const fs::path& path,
             const fs::path& root)
{
  const std::string type = MimeTypeOf(path);
  const std::size_t slash = type.find('/');
  GMimePart* part = api.partNewWithType(type.substr(0, slash).c_str(), type.substr(slash + 1).c_str());
  api.partSetContentEncoding(part, GMIME_CONTENT_ENCODING_BASE64);
  GMimeStream* stream = api.streamMemNewWithByteArray(bytes);
  GMimeDataWrapper* content = api.dataWrapperNewWithStream(stream, GMIME_CONTENT_ENCODING_DEFAULT);
  api.partSetContent(part, content);
  // Set raw: GMime would fold a long address into encoded words, which no browser reads.
  const std::string url = ArchiveUrl(path, root);
  api.partSetContentLocation(part, url.c_str());
  GMimeHeaderList* headers = api.objectGetHeaderList(i_Object(part));
  if (GMimeHeader* header = api.headerListGetHeader(headers, "Content-Location"))
    api.headerSetRawValue(header, (" " + url + "\n").c_str());
  api.multipartAdd(related, i_Object(part));
  g_object_unref(content);
  g_object_unref(stream);
  g_object_unref(part);
}

// Packs every file the text references, then the references of packed style sheets.
void PackReferences(const GMimeLib_S& api, GMimeMultipart* related, std::string_view text,
                    const fs::path& fromFolder, const fs::path& root, std::set<fs::path>& packed)
{
  for (const std::string& ref : FindReferences(std::string(text))) {
    const fs::path file = Resolve(ref, fromFolder, root);
    if (file.empty() || !packed.insert(file).second)
      continue;
    GByteArray* bytes = ReadAll(file);
    if (!bytes)
      continue;
    // The part's stream keeps the array alive while the style sheet is read here.
    AddPart(api, related, bytes, file, root);
    if (MimeTypeOf(file) == "text/css")
      PackReferences(api, related, TextOf(bytes), file.parent_path(), root, packed);
  }
}

GMimeFormatOptions* DosFormat(const GMimeLib_S& api)
{
  GMimeFormatOptions* format = api.formatOptionsNew();
  api.formatOptionsSetNewlineFormat(format, GMIME_NEWLINE_FORMAT_DOS);
  return format;
}

// The archive's message: the page as root part, then the files it references.  Null
// (error set) when the page cannot be read.
GMimeMessage* BuildMessage(const GMimeLib_S& api, const std::string& pagePath, std::string& error)
{
  std::error_code ec;
  const fs::path page = fs::weakly_canonical(fs::path(pagePath), ec);
  GByteArray* html = ec ? nullptr : ReadAll(page);
  if (!html) {
    error = "cannot read the page " + pagePath;
    return nullptr;
  }
  const fs::path root = page.parent_path();
  GMimeMultipart* related = api.multipartNewWithSubtype("related");
  api.objectSetContentTypeParameter(i_Object(related), "type", "text/html");
  AddPart(api, related, html, page, root);
  std::set<fs::path> packed{page};
  PackReferences(api, related, TextOf(html), root, root, packed);

  GMimeMessage* message = api.messageNew(TRUE);
  api.messageSetSubject(message, page.filename().c_str(), "utf-8");
  api.objectSetHeader(i_Object(message), "Snapshot-Content-Location", ArchiveUrl(page, root).c_str(),
                      nullptr);
  api.messageSetMimePart(message, i_Object(related));
  g_object_unref(related);
  return message;
}

// Builds the page's message and hands it to write with the archive's format (CR LF line
// ends); false (error set) when GMime cannot be loaded, the page cannot be read or write
// fails.
template <class Write>
bool i_WriteMessage(const std::string& pagePath, std::string& error, Write write)
{
  const GMimeLib_S* api = GMime();
  if (!api) {
    error = kGMimeMissing;
    return false;
  }
  GMimeMessage* message = BuildMessage(*api, pagePath, error);
  if (!message)
    return false;
  GMimeFormatOptions* format = DosFormat(*api);
  const bool ok = write(*api, i_Object(message), format);
  api->formatOptionsFree(format);
  g_object_unref(message);
  return ok;
}

}  // namespace

std::string PercentEncode(std::string_view bytes, std::string_view keep)
{
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : bytes) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
        std::string_view("-._~").find(static_cast<char>(c)) != std::string_view::npos ||
        keep.find(static_cast<char>(c)) != std::string_view::npos) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

std::vector<std::string> FindReferences(const std::string& text)
{
  static const std::regex kPattern(
      R"re((?:\b(?:src|href)\s*=\s*(?:"([^"]*)"|'([^']*)'))|(?:@import\s+["']([^"']*)["'])|(?:url\(\s*(?:"([^"]*)"|'([^']*)'|([^'")\s]*))\s*\)))re",
      std::regex::icase | std::regex::optimize);
  std::vector<std::string> refs;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kPattern); it != std::sregex_iterator(); ++it) {
    for (std::size_t g = 1; g < it->size(); ++g) {
      if ((*it)[g].matched) {
        refs.push_back((*it)[g].str());
        break;
      }
    }
  }
  return refs;
}

bool BuildArchive(const std::string& pagePath, std::string& archive, std::string& error)
{
  return i_WriteMessage(pagePath, error, [&](const GMimeLib_S& api, GMimeObject* message, GMimeFormatOptions* format) {
    GMimeStream* out = api.streamMemNew();
    api.objectWriteToStream(message, format, out);
    GByteArray* array = api.streamMemGetByteArray(reinterpret_cast<GMimeStreamMem*>(out));
    archive.assign(reinterpret_cast<const char*>(array->data), array->len);
    g_object_unref(out);
    return true;
  });
}

bool WriteArchive(const std::string& pagePath, int fd, std::string& error)
{
  return i_WriteMessage(pagePath, error, [&](const GMimeLib_S& api, GMimeObject* message, GMimeFormatOptions* format) {
    // Straight into the file: a large archive is never held whole in memory.
    GMimeStream* out = api.streamFsNew(fd);
    api.streamFsSetOwner(reinterpret_cast<GMimeStreamFs*>(out), FALSE);
    const bool ok = api.objectWriteToStream(message, format, out) >= 0 && api.streamFlush(out) == 0;
    if (!ok)
      error = "cannot write the archive of " + pagePath;
    g_object_unref(out);
    return ok;
  });
}

} // namespace ZvMht
