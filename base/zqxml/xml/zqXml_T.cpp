// zqXml_T.cpp: the Expat wrapper behind the XML classes. Base library.
// Debian's Expat works in UTF-8 characters: we give it UTF-16LE input with the encoding
// named at creation, and convert every name and text it hands back to UTF-16 before the
// virtual slots see it. Only the start, end and character-data events are connected, no
// external entity handler is set and parameter entities are never parsed, so nothing
// outside the document is ever read.
#include "base/zqxml/xml/zqXML.h"

#include <bit>
#include <climits>
#include <string>
#include <string_view>

#include <expat.h>

#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"

static_assert(std::endian::native == std::endian::little,
              "UTF-16 units are handed to Expat as UTF-16LE bytes");

template <class T>
bool zqXml_T<T>::Create(const char16_t* encoding, const char16_t* nsSeparator)
{
    Destroy();
    const std::string enc = (encoding && *encoding) ? SysUtf16ToUtf8(encoding) : std::string();
    XML_Char sep[2] = {0, 0};
    if (nsSeparator && *nsSeparator) {
        if (*nsSeparator >= 0x80)
            return false;  // Expat takes a single UTF-8 unit as separator
        sep[0] = static_cast<XML_Char>(*nsSeparator);
    }
    m_pParser = XML_ParserCreate_MM(enc.empty() ? nullptr : enc.c_str(), nullptr,
                                    sep[0] ? sep : nullptr);
    if (!m_pParser)
        return false;
    static_cast<T*>(this)->OnPostCreate();
    XML_SetUserData(m_pParser, this);
    XML_SetParamEntityParsing(m_pParser, XML_PARAM_ENTITY_PARSING_NEVER);
    return true;
}

template <class T>
bool zqXml_T<T>::Parse(const char16_t* units, int count, bool isFinal)
{
    ZQ_ASSERT(m_pParser);
    if (count < 0)
        count = SysWcsLen(units);
    if (!units)
        count = 0;
    // Expat counts bytes in an int: hand over very large texts in pieces.
    constexpr int kMaxPiece = INT_MAX / 4;
    do {
        const int piece = count > kMaxPiece ? kMaxPiece : count;
        const bool last = piece == count;
        const char* bytes = reinterpret_cast<const char*>(units);
        if (XML_Parse(m_pParser, bytes, piece * 2, last && isFinal) != XML_STATUS_OK)
            return false;
        units += piece;
        count -= piece;
    } while (count > 0);
    return true;
}

template <class T>
void zqXml_T<T>::EnableStartElementHandler(bool on)
{
    ZQ_ASSERT(m_pParser);
    XML_SetStartElementHandler(m_pParser, on ? &zqXml_T<T>::i_OnStart : nullptr);
}

template <class T>
void zqXml_T<T>::EnableEndElementHandler(bool on)
{
    ZQ_ASSERT(m_pParser);
    XML_SetEndElementHandler(m_pParser, on ? &zqXml_T<T>::i_OnEnd : nullptr);
}

template <class T>
void zqXml_T<T>::EnableCharacterDataHandler(bool on)
{
    ZQ_ASSERT(m_pParser);
    XML_SetCharacterDataHandler(m_pParser, on ? &zqXml_T<T>::i_OnText : nullptr);
}

template <class T>
int zqXml_T<T>::GetLineNumber() const
{
    ZQ_ASSERT(m_pParser);
    return static_cast<int>(XML_GetCurrentLineNumber(m_pParser));
}

template <class T>
int zqXml_T<T>::GetColumnNumber() const
{
    ZQ_ASSERT(m_pParser);
    return static_cast<int>(XML_GetCurrentColumnNumber(m_pParser));
}

template <class T>
zqStrW_C zqXml_T<T>::GetErrorText() const
{
    ZQ_ASSERT(m_pParser);
    const XML_LChar* text = XML_ErrorString(XML_GetErrorCode(m_pParser));
    return zqStrW_C::FromUtf8(text ? text : "");
}

template <class T>
void zqXml_T<T>::Destroy()
{
    if (m_pParser)
        XML_ParserFree(m_pParser);
    m_pParser = nullptr;
}

template <class T>
void zqXml_T<T>::i_OnStart(void* user, const char* name, const char** atts)
{
    auto* self = static_cast<zqXml_T<T>*>(user);
    self->m_name = SysUtf8ToUtf16(name);
    std::size_t n = 0;
    while (atts && atts[n])
        ++n;
    if (self->m_attrTexts.size() < n)
        self->m_attrTexts.resize(n);
    self->m_attrPtrs.assign(n + 1, nullptr);
    for (std::size_t i = 0; i < n; ++i) {
        self->m_attrTexts[i] = SysUtf8ToUtf16(atts[i]);
        self->m_attrPtrs[i] = self->m_attrTexts[i].c_str();
    }
    static_cast<T*>(self)->OnStartElement(self->m_name.c_str(), self->m_attrPtrs.data());
}

template <class T>
void zqXml_T<T>::i_OnEnd(void* user, const char* name)
{
    auto* self = static_cast<zqXml_T<T>*>(user);
    self->m_name = SysUtf8ToUtf16(name);
    static_cast<T*>(self)->OnEndElement(self->m_name.c_str());
}

template <class T>
void zqXml_T<T>::i_OnText(void* user, const char* text, int len)
{
    auto* self = static_cast<zqXml_T<T>*>(user);
    self->m_name = SysUtf8ToUtf16(std::string_view(text, len > 0 ? static_cast<std::size_t>(len) : 0));
    static_cast<T*>(self)->OnCharacterData(self->m_name.c_str(),
                                           static_cast<int>(self->m_name.size()));
}

template class zqXml_T<zqXml_A>;
