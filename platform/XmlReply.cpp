// XmlReply.cpp: parsed web service replies over libxml2 (XmlReply.h), opened (dlopen)
// with the first reply rather than at start; without it no reply parses.
// Platform layer (std + libxml2 only).
#include "platform/XmlReply.h"

#include <climits>
#include <utility>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/LazyLib.h"

namespace ZvXml
{
namespace
{

// The libxml2 calls this layer makes.
struct XmlLib_S {
  decltype(&xmlReadMemory) readMemory = nullptr;
  decltype(&xmlFreeDoc) freeDoc = nullptr;
  decltype(&xmlDocGetRootElement) rootElement = nullptr;
  decltype(&xmlGetProp) getProp = nullptr;
  decltype(&xmlNodeGetContent) nodeGetContent = nullptr;
  decltype(&xmlFree) freeFunc = nullptr; // the library's xmlFree (a variable)
};

bool i_Find(void* lib, XmlLib_S& api)
{
  return ZV_LAZY_FIND(lib, xmlReadMemory, api.readMemory) && ZV_LAZY_FIND(lib, xmlFreeDoc, api.freeDoc) &&
         ZV_LAZY_FIND(lib, xmlDocGetRootElement, api.rootElement) &&
         ZV_LAZY_FIND(lib, xmlGetProp, api.getProp) &&
         ZV_LAZY_FIND(lib, xmlNodeGetContent, api.nodeGetContent) && ZV_LAZY_FIND(lib, xmlFree, api.freeFunc);
}

// libxml2, opened once; null when it cannot be (then no document parses, and so no node
// exists to use it).
const XmlLib_S* i_Xml()
{
  // Documents parsed may live until the program ends: never closed.
  return ZvLazyLib::Load<XmlLib_S>("libxml2.so.2", i_Find);
}

// A string libxml2 returned, as text, then freed.
std::string i_Take(xmlChar* v)
{
  std::string out(reinterpret_cast<const char*>(v));
  (*i_Xml()->freeFunc)(v);
  return out;
}

} // namespace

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
  xmlChar* v = i_Xml()->getProp(m_node, reinterpret_cast<const xmlChar*>(name));
  if (!v)
    return std::nullopt;
  return i_Take(v);
}

std::string ReplyElem_C::Text() const
{
  if (!m_node)
    return std::string();
  xmlChar* v = i_Xml()->nodeGetContent(m_node);
  if (!v)
    return std::string();
  return i_Take(v);
}

ReplyDoc_C::ReplyDoc_C(std::string_view text, const std::string& baseUrl)
{
  const XmlLib_S* xml = i_Xml();
  if (!xml || text.empty() || text.size() > static_cast<size_t>(INT_MAX))
    return;
  // No network, no entity substitution, no DTD loading; errors stay quiet.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
  m_doc = xml->readMemory(text.data(), static_cast<int>(text.size()), baseUrl.c_str(), nullptr, options);
}

ReplyDoc_C::~ReplyDoc_C()
{
  if (m_doc)
    i_Xml()->freeDoc(m_doc);
}

ReplyDoc_C::ReplyDoc_C(ReplyDoc_C&& other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}

ReplyDoc_C& ReplyDoc_C::operator=(ReplyDoc_C&& other) noexcept
{
  if (this != &other) {
    if (m_doc)
      i_Xml()->freeDoc(m_doc);
    m_doc = std::exchange(other.m_doc, nullptr);
  }
  return *this;
}

ReplyElem_C ReplyDoc_C::Root() const
{
  return ReplyElem_C(m_doc ? i_Xml()->rootElement(m_doc) : nullptr);
}

} // namespace ZvXml
