// MultipartBody_C.h: a multipart/form-data body (text fields and one file) with a
// boundary made of a fixed stem and a random suffix, chosen absent from every part.
// Export and sharing, headless; used by the Flickr and locr clients for photo uploads.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class MultipartBody_C
{
public:
  void AddField(std::string name, std::string value);
  // The file part: filename is a base name (never a folder path), bytes are unchanged.
  void AddFile(std::string name, std::string filename, std::string contentType, std::string bytes);
  // Builds the body and picks the boundary; call once, then read ContentType.
  std::string Build();
  // "multipart/form-data; boundary=..." (after Build).
  std::string ContentType() const { return "multipart/form-data; boundary=" + m_boundary; }

private:
  struct Part_S {
    std::string header;
    std::string value;
  };
  bool i_Occurs(std::string_view boundary) const;

  std::vector<Part_S> m_parts;
  std::string m_boundary;
};

// Reads a whole file; false when it cannot be opened or read.
bool ReadUploadFile(const std::string& path, std::string& bytes);
// The last path component of a UTF-8 path ("a/b/c.jpg" -> "c.jpg").
std::string UploadBaseName(const std::string& path);
