// zqXParser_C.cpp: builds the node tree of a UTF-16LE XML file and checks it against an
// optional tag table. Base library; the project description reader is its user.
// Nodes are bump-allocated in 4096-byte blocks and released only with the parser; every
// name, value and text is interned in the string pool. A rejected tag, attribute or text
// sets the failed flag: later events build nothing and no further chunk is read.
#include "base/zqxml/xml/zqXML.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "base/doDI/UniFile_C.h"
#include "base/zqSys/zqSys.h"

namespace {

constexpr uint32_t kNodeBlockBytes = 4096;
constexpr int kChunkUnits = 4095;

bool IsBlankPiece(const char16_t* units, int count)
{
    for (int i = 0; i < count; ++i) {
        const char16_t c = units[i];
        if (c != u'\t' && c != u'\n' && c != u' ')
            return false;
    }
    return true;
}

}  // namespace

zqXParser_C::zqXParser_C(zqStrPool_C* pool, const zqXDtdDef_S* defs)
    : m_ownsPool(pool == nullptr), m_pPool(pool), m_nodes(kNodeBlockBytes, kNodeBlockBytes)
{
    if (!m_pPool) {
        m_pOwnPool = std::make_unique<zqStrPool_C>(kNodeBlockBytes);
        m_pPool = m_pOwnPool.get();
    }
    if (defs) {
        m_hasTable = true;
        m_pTable = std::make_unique<zqXDtdTable_C>(defs, this);
        m_tableBroken = m_pTable->IsBroken();
    }
}

zqXParser_C::~zqXParser_C()
{
    Destroy();
}

void* zqXParser_C::i_AllocNode(uint32_t size)
{
    return m_nodes.Alloc(size);
}

void zqXParser_C::i_Fail()
{
    m_failed = true;
}

bool zqXParser_C::ParseFile(const char16_t* path)
{
    if (m_tableBroken) {
        m_log.AppendText(u"--- Parsing failed on init DTD table. \n");
        return false;
    }
    m_failed = false;
    m_depth = 0;
    m_pRoot = nullptr;
    m_pCurrent = nullptr;
    const char16_t* shownPath = path ? path : u"";

    UniFile_C file;
    if (!file.Open(path, UniFile_C::kModeRead, kTextEncUtf16Le)) {
        m_log.Format(u"Error: open %s file failed.\n", shownPath);
        return false;
    }
    if (!Create(u"UTF-16LE", nullptr)) {
        m_log.Format(u"Error: internal error for creating xml parser. (for %s file)\n", shownPath);
        file.Close();
        return false;
    }
    bool stoppedByCheck = false;
    const bool expatOk = i_ParseChunks(file, &stoppedByCheck);
    file.Close();

    const bool ok = expatOk && !m_failed;
    m_log.AppendText(u"--- Parsing ");
    m_log.AppendText(shownPath);
    m_log.AppendText(ok ? u" successed. \n" : u" failed. \n");
    return ok;
}

// Feeds the file to Expat in chunks, then the final call. False when Expat refused the
// text (its error is then in the log). A stop caused by the tag table skips the final
// call, so the table's message is what the log keeps.
bool zqXParser_C::i_ParseChunks(UniFile_C& file, bool* stoppedByCheck)
{
    std::unique_ptr<char16_t[]> buf(new char16_t[kChunkUnits]);
    bool expatOk = true;
    bool atEnd = false;
    while (!atEnd) {
        int n = file.ReadUnits(buf.get(), kChunkUnits);
        if (n <= 0)
            break;
        // A stored zero unit ends the text, as it does for libxml2: what follows it is
        // never parsed.
        const char16_t* zero = std::char_traits<char16_t>::find(buf.get(), static_cast<std::size_t>(n), 0);
        if (zero) {
            n = static_cast<int>(zero - buf.get());
            atEnd = true;
        }
        if (!Parse(buf.get(), n, false)) {
            expatOk = false;
            break;
        }
        if (m_failed) {
            *stoppedByCheck = true;
            break;
        }
    }
    if (expatOk && !*stoppedByCheck && !Parse(nullptr, 0, true))
        expatOk = false;
    if (!expatOk) {
        const zqStrW_C error = GetErrorText();
        m_log.Format(u"Error: %s (ln:%d, col:%d).\n", error, GetLineNumber(), GetColumnNumber());
    }
    return expatOk;
}

void zqXParser_C::OnPostCreate()
{
    EnableStartElementHandler(true);
    EnableEndElementHandler(true);
    EnableCharacterDataHandler(true);
}

// The tag-table checks of one start tag; the first failure is logged.
bool zqXParser_C::i_CheckStart(const char16_t* name, const char16_t** attrs)
{
    const char16_t* tag = m_pPool->Intern(name);
    const char16_t* parent = m_pCurrent ? m_pCurrent->m_pName : nullptr;
    if (!m_pTable->CheckTag(tag, parent, m_depth)) {
        m_log.Format(u"Error: Invalid tag name %s (ln:%d, col:%d).\n", tag, GetLineNumber(),
                     GetColumnNumber());
        return false;
    }
    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2) {
        const char16_t* attr = m_pPool->Intern(attrs[i]);
        const char16_t* value = m_pPool->Intern(attrs[i + 1]);
        if (!m_pTable->CheckAttribute(tag, attr, value)) {
            m_log.Format(u"Error: Invalid tag (%s) attribute %s=%s (ln:%d, col:%d).\n", tag, attr,
                         value, GetLineNumber(), GetColumnNumber());
            return false;
        }
    }
    return true;
}

void zqXParser_C::i_AddElement(const char16_t* name, const char16_t** attrs)
{
    void* mem = i_AllocNode(sizeof(zqXElem_S));
    if (!mem)
        return i_Fail();  // out of memory
    auto* elem = new (mem) zqXElem_S{};
    elem->m_kind = kXNodeElement;
    elem->m_depth = m_depth;
    elem->m_pParent = m_pCurrent;
    elem->m_pName = m_pPool->Intern(name);
    if (m_pCurrent) {
        if (m_pCurrent->m_pLastChild)
            m_pCurrent->m_pLastChild->m_pNext = elem;
        else
            m_pCurrent->m_pFirstChild = elem;
        m_pCurrent->m_pLastChild = elem;
        ++m_pCurrent->m_childCount;
    } else if (!m_pRoot) {
        m_pRoot = elem;
    }
    m_pCurrent = elem;
    ++m_depth;

    for (int i = 0; attrs && attrs[i] && attrs[i + 1]; i += 2) {
        void* amem = i_AllocNode(sizeof(zqXAttr_S));
        if (!amem)
            return i_Fail();
        auto* attr = new (amem) zqXAttr_S{};
        attr->m_kind = kXNodeAttribute;
        attr->m_depth = m_depth;
        attr->m_pParent = elem;
        attr->m_pName = m_pPool->Intern(attrs[i]);
        attr->m_pValue = zqStrPool_C::EmptyText();
        if (elem->m_pLastAttr)
            elem->m_pLastAttr->m_pNext = attr;
        else
            elem->m_pFirstAttr = attr;
        elem->m_pLastAttr = attr;
        ++elem->m_attrCount;
        attr->m_pValue = m_pPool->Intern(attrs[i + 1]);
    }
}

void zqXParser_C::OnStartElement(const char16_t* name, const char16_t** attrs)
{
    if (m_failed)
        return;
    if (m_pTable && !i_CheckStart(name, attrs))
        return i_Fail();
    i_AddElement(name, attrs);
}

void zqXParser_C::OnEndElement(const char16_t* /*name*/)
{
    if (m_failed || !m_pCurrent)
        return;
    m_pCurrent = m_pCurrent->m_pParent;
    --m_depth;
}

void zqXParser_C::OnCharacterData(const char16_t* units, int count)
{
    if (m_failed || count <= 0 || IsBlankPiece(units, count))
        return;
    // units is zero-terminated right after count (the wrapper's converted copy).
    if (!m_pCurrent) {
        m_log.Format(u"Error: invalid characters %s (ln:%d, col:%d).\n", units, GetLineNumber(),
                     GetColumnNumber());
        return i_Fail();
    }
    if (m_pTable && !m_pTable->IsTextAllowed(m_pCurrent->m_pName)) {
        m_log.Format(u"Error: invalid characters %s in tag (%s) (ln:%d, col:%d).\n", units,
                     m_pCurrent->m_pName, GetLineNumber(), GetColumnNumber());
        return i_Fail();
    }
    void* mem = i_AllocNode(sizeof(zqXText_S));
    if (!mem)
        return i_Fail();
    auto* text = new (mem) zqXText_S{};
    text->m_kind = kXNodeText;
    text->m_depth = m_pCurrent->m_depth + 1;
    text->m_pParent = m_pCurrent;
    text->m_pText = m_pPool->Intern(std::u16string_view(units, static_cast<std::size_t>(count)));
    text->m_length = count;
    if (m_pCurrent->m_pLastText)
        m_pCurrent->m_pLastText->m_pNext = text;
    else
        m_pCurrent->m_pFirstText = text;
    m_pCurrent->m_pLastText = text;
    ++m_pCurrent->m_textCount;
}
