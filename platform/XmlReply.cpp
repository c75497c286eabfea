// XmlReply.cpp: parsed web service replies over libxml2 (XmlReply.h).
// Platform layer (std + libxml2 only).
#include "platform/XmlReply.h"

#include <climits>
#include <utility>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace ZvXml
{

std::string ReplyElem_C::Name() const
{
  return m_node && m_node->name ? reinterpret_cast<const char*>(m_node->name) : "";
}

namespace
{

xmlNode* i_ElementFrom(xmlNode* n)
{
  while (n && n->type != XML_ELEMENT_NODE)
    n = n->next;
  return n;
}

} // namespace

ReplyElem_C ReplyElem_C::FirstChild() const
{
  return ReplyElem_C(m_node ? i_ElementFrom(m_node->children) : nullptr);
}

ReplyElem_C ReplyElem_C::Next() const
{
  return ReplyElem_C(m_node ? i_ElementFrom(m_node->next) : nullptr);
}

std::optional<std::string> ReplyElem_C::Attr(const char* name) const
{
  if (!m_node)
    return std::nullopt;
  xmlChar* v = xmlGetProp(m_node, reinterpret_cast<const xmlChar*>(name));
  if (!v)
    return std::nullopt;
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

std::string ReplyElem_C::Text() const
{
  if (!m_node)
    return std::string();
  xmlChar* v = xmlNodeGetContent(m_node);
  if (!v)
    return std::string();
  std::string out(reinterpret_cast<const char*>(v));
  xmlFree(v);
  return out;
}

ReplyDoc_C::ReplyDoc_C(std::string_view text, const std::string& baseUrl)
{
  if (text.empty() || text.size() > static_cast<size_t>(INT_MAX))
    return;
  // No network, no entity substitution, no DTD loading; errors stay quiet.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  m_doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), baseUrl.c_str(), nullptr, options);
}

ReplyDoc_C::~ReplyDoc_C()
{
  if (m_doc)
    xmlFreeDoc(m_doc);
}

ReplyDoc_C::ReplyDoc_C(ReplyDoc_C&& other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}

ReplyDoc_C& ReplyDoc_C::operator=(ReplyDoc_C&& other) noexcept
{
  if (this != &other) {
    if (m_doc)
      xmlFreeDoc(m_doc);
    m_doc = std::exchange(other.m_doc, nullptr);
  }
  return *this;
}

ReplyElem_C ReplyDoc_C::Root() const
{
  return ReplyElem_C(m_doc ? xmlDocGetRootElement(m_doc) : nullptr);
}

} // namespace ZvXml
