// MultipartBody_C.cpp: multipart/form-data bodies (MultipartBody_C.h).  Export and sharing, headless.
#include "app/export/MultipartBody_C.h"

#include <fstream>
#include <iterator>

#include "platform/WebCrypto.h"

namespace
{

// Quotes and line breaks cannot stand inside a quoted header value.
std::string i_HeaderSafe(std::string text)
{
  // Each '"', CR, LF or backslash becomes '_', so a"b becomes a_b. Only header words pass through
  // here; part values stay byte for byte.
  for (char& c : text)
    if (c == '"' || c == '\r' || c == '\n' || c == '\\')
      c = '_';
  return text;
}

} // namespace

void MultipartBody_C::AddField(std::string name, std::string value)
{
  // Each part keeps its full header, ending with the blank line. Build adds the boundary lines
  // around it.
  m_parts.push_back({"Content-Disposition: form-data; name=\"" + i_HeaderSafe(std::move(name)) + "\"\r\n\r\n",
                     std::move(value)});
}

void MultipartBody_C::AddFile(std::string name, std::string filename, std::string contentType, std::string bytes)
{
  m_parts.push_back({"Content-Disposition: form-data; name=\"" + i_HeaderSafe(std::move(name)) +
                         "\"; filename=\"" + i_HeaderSafe(std::move(filename)) + "\"\r\nContent-Type: " +
                         i_HeaderSafe(std::move(contentType)) + "\r\n\r\n",
                     std::move(bytes)});
}

// Only part values are searched, not headers.
bool MultipartBody_C::i_Occurs(std::string_view boundary) const
{
  for (const Part_S& p : m_parts)
    if (p.value.find(boundary) != std::string::npos)
      return true;
  return false;
}

std::string MultipartBody_C::Build()
{
  // A new random boundary is drawn until it occurs in no value, so no part's bytes can end the
  // body early.
  do
    m_boundary = "zvBoundary" + ZvCrypto::RandomHex(12);
  while (i_Occurs(m_boundary));
  size_t size = 0;
  for (const Part_S& p : m_parts)
    size += p.header.size() + p.value.size() + m_boundary.size() + 8;
  std::string body;
  body.reserve(size + m_boundary.size() + 8);
  for (const Part_S& p : m_parts) {
    body += "--" + m_boundary + "\r\n";
    body += p.header;
    body += p.value;
    body += "\r\n";
  }
  // The closing delimiter has "--" after the boundary.
  body += "--" + m_boundary + "--\r\n";
  return body;
}

std::string UploadBaseName(const std::string& path)
{
  // Only '/' separates components. A path without one is returned whole, and a trailing '/' gives
  // an empty name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadUploadFile(const std::string& path, std::string& bytes)
{
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reading to the end sets the eof and fail flags, which is expected here, so only bad() counts
  // as a failure.
  return !in.bad();
}
