// zqXDtdTable_C.cpp: the tag table that zqXParser_C checks start tags, attributes and
// texts against. Base library. Built once from an array of definitions; every record
// lives in the parser's node storage and every name is pooled in the parser's pool, so
// the checks compare pointers only. Problems while building are appended to the
// parser's log and break the table, which then refuses every parse.
#include "base/zqxml/xml/zqXML.h"

#include <new>

#include "base/zqSys/zqSys.h"

namespace {

// The code of an attribute type letter; 0 for a letter that is not accepted.
uint16_t TypeCode(char16_t letter)
{
    switch (letter) {
    case u'S': return kXAttrS;
    case u'F': return kXAttrF;
    case u'O': return kXAttrO;
    case u'A': return kXAttrA;
    case u'P': return kXAttrP;
    case u'T': return kXAttrT;
    case u'N': return kXAttrN;
    default: return 0;
    }
}

// Frees a token array when it goes out of scope.
struct Tokens {
    char16_t** m_pList = nullptr;
    ~Tokens() { zqStrW_C::FreeTokens(&m_pList); }
};

}  // namespace

zqXDtdTable_C::zqXDtdTable_C(const zqXDtdDef_S* defs, zqXParser_C* parser) : m_pParser(parser)
{
    if (!defs)
        return;
    // All entries first, so that a later definition can be named as an earlier one's parent.
    for (const zqXDtdDef_S* d = defs; d->m_pTag; ++d)
        i_AddTag(*d);
    // This second pass pairs the n-th definition with the n-th record that i_AddTag appended. The
    // test on tag ends the walk when the list is shorter than the definition array.
    zqXDtdTag_S* tag = m_pFirstTag;
    for (const zqXDtdDef_S* d = defs; d->m_pTag && tag; ++d, tag = tag->m_pNext) {
        i_LinkParents(*d, tag);
        i_AddAttributes(*d, tag);
    }
}

void* zqXDtdTable_C::i_Alloc(uint32_t size)
{
    // A null result from the parser's node storage breaks the table. The caller then gives up on
    // the record it was building.
    void* mem = m_pParser->i_AllocNode(size);
    if (!mem)
        m_broken = true;  // out of memory: a partial table must not accept anything
    return mem;
}

void zqXDtdTable_C::i_Report()
{
    // The caller must have formatted m_scratch just before. The message goes to the same log that
    // ParseFile later reports into.
    m_pParser->m_log.AppendStr(m_scratch);
    m_broken = true;
}

void zqXDtdTable_C::i_AddTag(const zqXDtdDef_S& def)
{
    void* mem = i_Alloc(sizeof(zqXDtdTag_S));
    if (!mem)
        return;
    // The empty braces zero every link and counter. Records are never destroyed one by one; they
    // go away with the parser's node storage.
    auto* tag = new (mem) zqXDtdTag_S{};
    // The name is interned so that FindTag and the checks can compare pointers. This is also why
    // later lookups must pass pooled names.
    tag->m_pName = m_pParser->m_pPool->Intern(def.m_pTag);
    tag->m_textAllowed = def.m_textAllowed ? 1 : 0;
    tag->m_topAllowed = 1;
    if (m_pLastTag)
        m_pLastTag->m_pNext = tag;
    else
        m_pFirstTag = tag;
    m_pLastTag = tag;
    ++m_tagCount;
}

void zqXDtdTable_C::i_LinkParents(const zqXDtdDef_S& def, zqXDtdTag_S* tag)
{
    if (def.m_parentCount == 0)
        return;
    // Only the ends are trimmed. For example, " a:b " tokenizes as a and b, giving 2, which must
    // equal m_parentCount.
    zqStrW_C list(def.m_pParents);
    list.Trim(u' ');
    Tokens names;
    const int32_t count = list.Tokenize(u":", &names.m_pList);
    if (count != def.m_parentCount) {
        m_scratch.Format(u"Error: (DTD table) parent no (%d), and list (%s) are not consistent in tag (%s)\n",
                         def.m_parentCount, list, def.m_pTag);
        return i_Report();
    }
    for (int32_t i = 0; i < count; ++i) {
        // Interning the token yields the same pointer that i_AddTag stored for that name. Without
        // this, FindTag could not match it.
        const char16_t* name = m_pParser->m_pPool->Intern(names.m_pList[i]);
        // Any definition can be a parent, including a later one or the tag itself, because every
        // record exists after the first pass.
        zqXDtdTag_S* parent = const_cast<zqXDtdTag_S*>(FindTag(name));
        if (!parent) {
            m_scratch.Format(u"Error: (DTD table) can not find the parent tag (%s) of tag (%s)\n",
                             names.m_pList[i], def.m_pTag);
            i_Report();
            // The remaining parents are still linked, but the table is already broken.
            continue;
        }
        void* mem = i_Alloc(sizeof(zqXDtdParent_S));
        if (!mem)
            return;
        auto* link = new (mem) zqXDtdParent_S{parent, nullptr};
        if (tag->m_pLastParent)
            tag->m_pLastParent->m_pNext = link;
        else
            tag->m_pFirstParent = link;
        tag->m_pLastParent = link;
        ++tag->m_parentCount;
        // Linking one parent is enough to forbid the tag at depth 0.
        tag->m_topAllowed = 0;
    }
}

void zqXDtdTable_C::i_AddAttributes(const zqXDtdDef_S& def, zqXDtdTag_S* tag)
{
    if (def.m_attrCount == 0)
        return;
    zqStrW_C list(def.m_pAttrs);
    list.Trim(u' ');
    Tokens entries;
    // For example, "name:S;kind:O:a:b" yields two entries, and that count must equal m_attrCount.
    const int32_t count = list.Tokenize(u";", &entries.m_pList);
    if (count != def.m_attrCount) {
        m_scratch.Format(u"Error: (DTD table) attribute no (%d), and list (%s) are not consistent in tag (%s)\n",
                         def.m_attrCount, list, def.m_pTag);
        return i_Report();
    }
    for (int32_t i = 0; i < count; ++i)
        i_AddAttribute(tag, entries.m_pList[i]);
}

// One entry "name:T" or "name:F:value:value...".
void zqXDtdTable_C::i_AddAttribute(zqXDtdTag_S* tag, const char16_t* entry)
{
    const zqStrW_C text(entry);
    Tokens parts;
    const int32_t count = text.Tokenize(u":", &parts.m_pList);
    // The type must be exactly one unit. "id:S" gives kXAttrS. "id", "id:SS" and "id:x" all give 0
    // and are reported.
    const uint16_t type = count >= 2 && SysWcsLen(parts.m_pList[1]) == 1 ? TypeCode(parts.m_pList[1][0]) : 0;
    if (type == 0) {
        m_scratch.AssignText(u"Error: (DTD table), wrong attribute data (");
        m_scratch.AppendText(entry);
        m_scratch.AppendText(u").\n");
        return i_Report();
    }
    void* mem = i_Alloc(sizeof(zqXDtdAttr_S));
    if (!mem)
        return;
    auto* attr = new (mem) zqXDtdAttr_S{};
    attr->m_pName = m_pParser->m_pPool->Intern(parts.m_pList[0]);
    attr->m_type = type;
    if (type == kXAttrF || type == kXAttrO) {
        // Values are kept only for F and O. For "kind:O:a:b", k runs over 2 and 3, linking a and
        // then b. Extra fields after any other letter are dropped.
        for (int32_t k = 2; k < count; ++k) {
            void* vmem = i_Alloc(sizeof(zqXDtdValue_S));
            // Returning here leaves the attribute unlinked from the tag.
            if (!vmem)
                return;
            auto* value = new (vmem) zqXDtdValue_S{m_pParser->m_pPool->Intern(parts.m_pList[k]), nullptr};
            if (attr->m_pLastValue)
                attr->m_pLastValue->m_pNext = value;
            else
                attr->m_pFirstValue = value;
            attr->m_pLastValue = value;
            ++attr->m_valueCount;
        }
    }
    // A repeated attribute name adds a second record, but lookups stop at the first one.
    if (tag->m_pLastAttr)
        tag->m_pLastAttr->m_pNext = attr;
    else
        tag->m_pFirstAttr = attr;
    tag->m_pLastAttr = attr;
    ++tag->m_attrCount;
}

const zqXDtdTag_S* zqXDtdTable_C::FindTag(const char16_t* tag) const
{
    for (const zqXDtdTag_S* t = m_pFirstTag; t; t = t->m_pNext) {
        // Matching is by pointer only, so equal text that was not interned in the parser's pool
        // never matches.
        if (t->m_pName == tag)
            return t;
    }
    return nullptr;
}

bool zqXDtdTable_C::CheckTag(const char16_t* tag, const char16_t* parent, uint32_t depth) const
{
    const zqXDtdTag_S* t = FindTag(tag);
    if (!t)
        return false;
    // At the top level the parent argument is not looked at.
    if (depth == 0)
        return t->m_topAllowed != 0;
    for (const zqXDtdParent_S* p = t->m_pFirstParent; p; p = p->m_pNext) {
        if (p->m_pTag->m_pName == parent)
            return true;
    }
    return false;
}

bool zqXDtdTable_C::CheckAttribute(const char16_t* tag, const char16_t* attr,
                                   const char16_t* /*value*/) const
{
    const zqXDtdTag_S* t = FindTag(tag);
    if (!t)
        return false;
    for (const zqXDtdAttr_S* a = t->m_pFirstAttr; a; a = a->m_pNext) {
        if (a->m_pName == attr)
            return a->m_type >= kXAttrS && a->m_type <= kXAttrN && a->m_type != 6;
    }
    return false;
}

bool zqXDtdTable_C::IsTextAllowed(const char16_t* tag) const
{
    const zqXDtdTag_S* t = FindTag(tag);
    // The flag copied from the definition decides the answer; the text itself is never examined.
    return t && t->m_textAllowed;
}
