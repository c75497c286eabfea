// XmlTestFiles.h: helpers of the XML tests: UTF-16LE files with their mark, paths as
// UTF-16, and the node lists of a parsed tree as plain vectors.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/zqSys/zqUtf.h"
#include "base/zqxml/xml/zqXML.h"
#include "tests/support/ZvTest.h"

namespace xmltest {

inline std::u16string U16(const std::filesystem::path& p)
{
    return SysUtf8ToUtf16(p.string());
}

// The text as UTF-16LE bytes, after the mark FF FE unless withMark is false.
inline std::string Utf16Bytes(const std::u16string& text, bool withMark = true)
{
    std::string bytes = withMark ? std::string("\xFF\xFE", 2) : std::string();
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

inline void WriteUtf16(const std::filesystem::path& p, const std::u16string& text, bool withMark = true)
{
    zvtest::WriteFileBytes(p, Utf16Bytes(text, withMark));
}

inline std::vector<std::pair<std::u16string, std::u16string>> Attrs(const zqXElem_S* e)
{
    std::vector<std::pair<std::u16string, std::u16string>> out;
    for (const zqXAttr_S* a = e->m_pFirstAttr; a; a = a->m_pNext)
        out.emplace_back(a->m_pName, a->m_pValue);
    return out;
}

inline std::vector<std::u16string> Texts(const zqXElem_S* e)
{
    std::vector<std::u16string> out;
    for (const zqXText_S* t = e->m_pFirstText; t; t = t->m_pNext)
        out.emplace_back(t->m_pText, static_cast<std::size_t>(t->m_length));
    return out;
}

inline std::vector<const zqXElem_S*> Children(const zqXElem_S* e)
{
    std::vector<const zqXElem_S*> out;
    for (const zqXElem_S* c = e->m_pFirstChild; c; c = c->m_pNext)
        out.push_back(c);
    return out;
}

// The one table of the program: the project description's root tag.
inline const zqXDtdDef_S kProjectTable[] = {
    {u"qjPROJECT", 0, nullptr, 3, u"name:S;language:S;poi:S", 0},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

}  // namespace xmltest
