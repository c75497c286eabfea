// XmlReply.h: a web service's XML reply, parsed from memory by libxml2 with the network
// switched off (XML_PARSE_NONET) and no entity expansion, and the few reads the photo
// service clients make of it: the root, child elements by order, attributes, text.
// Platform layer (std + libxml2 only).  Every read checks that the node is there: a
// missing element or attribute is an empty answer, never a crash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

typedef struct _xmlDoc xmlDoc;
typedef struct _xmlNode xmlNode;

namespace ZvXml
{

// One element of a parsed reply (null when absent; every call on a null one is safe).
class ReplyElem_C
{
public:
  ReplyElem_C() = default;
  explicit ReplyElem_C(xmlNode* node) : m_node(node) {}
  explicit operator bool() const { return m_node != nullptr; }
  std::string Name() const;
  // The first child that is an element (text between elements is skipped).
  ReplyElem_C FirstChild() const;
  // The next sibling that is an element.
  ReplyElem_C Next() const;
  // The attribute's value, or none when the element or the attribute is missing.
  std::optional<std::string> Attr(const char* name) const;
  // The element's text content (UTF-8), empty for a null element.
  std::string Text() const;

private:
  xmlNode* m_node = nullptr;
};

// A parsed reply; empty when the text was not well-formed XML.
class ReplyDoc_C
{
public:
  ReplyDoc_C() = default;
  ReplyDoc_C(std::string_view text, const std::string& baseUrl);
  ~ReplyDoc_C();
  ReplyDoc_C(ReplyDoc_C&& other) noexcept;
  ReplyDoc_C& operator=(ReplyDoc_C&& other) noexcept;
  ReplyDoc_C(const ReplyDoc_C&) = delete;
  ReplyDoc_C& operator=(const ReplyDoc_C&) = delete;

  explicit operator bool() const { return m_doc != nullptr; }
  // The root element (null when there is none).
  ReplyElem_C Root() const;

private:
  xmlDoc* m_doc = nullptr;
};

} // namespace ZvXml
