// zqXML.h: the XML classes over the Expat tokenizer. Base library; the project
// description reader uses them. zqXml_T owns an Expat parser and forwards its events to
// the virtual slots of zqXml_A; zqXParser_C builds a node tree of elements, attributes
// and texts from a UTF-16LE file, optionally checking each tag, attribute and text
// against a tag table (zqXDtdTable_C). Names and values are interned in a string pool,
// so they compare by pointer. No DTD and no external entity is ever loaded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/zqSys/zqMemPool.h"
#include "base/zqSys/zqStrPool_C.h"
#include "base/zqSys/zqStrW_C.h"

struct XML_ParserStruct;  // Expat's parser; expat.h stays inside the implementation
class UniFile_C;

// ---- The Expat wrapper ---------------------------------------------------------------

// Owns one Expat parser whose user data is the object itself. Expat works in UTF-8 here:
// the wrapper converts every name, attribute and text it hands back to UTF-16 before
// calling T's slots. Every operation but Create and Destroy needs a parser; calling one
// without is a broken contract (SysAssertFailed).
template <class T>
class zqXml_T {
public:
    zqXml_T() = default;
    zqXml_T(const zqXml_T&) = delete;
    zqXml_T& operator=(const zqXml_T&) = delete;
    ~zqXml_T() { Destroy(); }

    // Frees any parser and creates one for the given input encoding ("UTF-16LE",
    // "UTF-8"...; null or empty: taken from the document) with namespace processing when
    // a separator is given (its first unit). Calls T::OnPostCreate. False when Expat
    // gives no parser.
    bool Create(const char16_t* encoding, const char16_t* nsSeparator);
    // Passes units to Expat as bytes (count x 2; a negative count means up to the zero
    // terminator). True on success.
    bool Parse(const char16_t* units, int count, bool isFinal);
    void EnableStartElementHandler(bool on);
    void EnableEndElementHandler(bool on);
    void EnableCharacterDataHandler(bool on);
    // Expat's current line (from 1) and column (from 0).
    int GetLineNumber() const;
    int GetColumnNumber() const;
    // Expat's text for its current error code.
    zqStrW_C GetErrorText() const;
    void Destroy();
    bool HasParser() const { return m_pParser != nullptr; }

private:
    static void i_OnStart(void* user, const char* name, const char** atts);
    static void i_OnEnd(void* user, const char* name);
    static void i_OnText(void* user, const char* text, int len);

    XML_ParserStruct* m_pParser = nullptr;
    // Scratch for the UTF-8 -> UTF-16 conversion of one event.
    std::u16string m_name;
    std::vector<std::u16string> m_attrTexts;
    std::vector<const char16_t*> m_attrPtrs;
};

// Base of the XML class family: one virtual slot per Expat event, all empty here (the
// hooks that answer give false). Only slots 0 to 2 are ever connected to Expat.
class zqXml_A : public zqXml_T<zqXml_A> {
public:
    zqXml_A() = default;
    virtual ~zqXml_A() = default;

    // attrs: name, value, name, value, ..., null.
    virtual void OnStartElement(const char16_t* name, const char16_t** attrs) {}
    virtual void OnEndElement(const char16_t* name) {}
    virtual void OnCharacterData(const char16_t* units, int count) {}
    virtual void OnProcessingInstruction(const char16_t* target, const char16_t* data) {}
    virtual void OnComment(const char16_t* data) {}
    virtual void OnStartCdataSection() {}
    virtual void OnEndCdataSection() {}
    virtual void OnDefault(const char16_t* units, int count) {}
    virtual bool OnExternalEntityRef(const char16_t* context, const char16_t* base,
                                     const char16_t* systemId, const char16_t* publicId)
    {
        return false;
    }
    virtual bool OnUnknownEncoding(const char16_t* name) { return false; }
    virtual void OnStartNamespaceDecl(const char16_t* prefix, const char16_t* uri) {}
    virtual void OnEndNamespaceDecl(const char16_t* prefix) {}
    virtual void OnXmlDecl(const char16_t* version, const char16_t* encoding, int standalone) {}
    virtual void OnStartDoctypeDecl(const char16_t* name, const char16_t* systemId,
                                    const char16_t* publicId, bool hasInternalSubset)
    {
    }
    virtual void OnEndDoctypeDecl() {}
    // Called right after a parser has been created.
    virtual void OnPostCreate() {}
};

extern template class zqXml_T<zqXml_A>;

// ---- The node tree -------------------------------------------------------------------

enum : uint16_t {
    kXNodeElement = 2,
    kXNodeAttribute = 3,
    kXNodeText = 4,
};

struct zqXElem_S;

// Common part of every node. Depths: a top-level element 0, a child element its
// parent's + 1, an attribute or text its element's + 1.
struct zqXNode_S {
    uint16_t m_kind;
    uint32_t m_depth;
    zqXElem_S* m_pParent;  // the element holding this node; null for the root
};

struct zqXAttr_S : zqXNode_S {
    zqXAttr_S* m_pNext;       // next attribute of the same element, document order
    const char16_t* m_pName;  // pooled
    const char16_t* m_pValue; // pooled; the shared empty text until set
};

struct zqXText_S : zqXNode_S {
    zqXText_S* m_pNext;       // next text of the same element
    const char16_t* m_pText;  // pooled, exactly the units Expat reported
    int32_t m_length;
};

struct zqXElem_S : zqXNode_S {
    zqXElem_S* m_pNext;       // next child element of the same parent
    const char16_t* m_pName;  // pooled
    uint32_t m_attrCount;
    uint32_t m_childCount;
    uint32_t m_textCount;
    zqXAttr_S* m_pFirstAttr;
    zqXAttr_S* m_pLastAttr;
    zqXElem_S* m_pFirstChild;
    zqXElem_S* m_pLastChild;
    zqXText_S* m_pFirstText;
    zqXText_S* m_pLastText;
};

// ---- The tag table ---------------------------------------------------------------------

// One tag definition; an array of them ends with an entry whose tag is null.
struct zqXDtdDef_S {
    const char16_t* m_pTag;
    int32_t m_parentCount;        // 0: the tag stands only at the top
    const char16_t* m_pParents;   // parent tag names separated by ':'
    int32_t m_attrCount;
    const char16_t* m_pAttrs;     // "name:S;kind:O:a:b": name, ':', type letter, values
    uint8_t m_textAllowed;        // whether the tag may hold non-blank text
};

// Attribute type codes (letters S F O A P T N).
enum : uint16_t {
    kXAttrS = 1,
    kXAttrF = 2,  // takes a value list
    kXAttrO = 3,  // takes a value list
    kXAttrA = 4,
    kXAttrP = 5,
    kXAttrT = 7,
    kXAttrN = 8,
};

class zqXParser_C;
struct zqXDtdTag_S;

// The validation table of zqXParser_C (its messages call it the DTD table). Records live
// in the parser's node storage and every name is pooled in the parser's pool, so only
// texts interned in that pool can match.
class zqXDtdTable_C {
public:
    // Builds the table; problems are appended to the parser's log and break the table.
    zqXDtdTable_C(const zqXDtdDef_S* defs, zqXParser_C* parser);
    zqXDtdTable_C(const zqXDtdTable_C&) = delete;
    zqXDtdTable_C& operator=(const zqXDtdTable_C&) = delete;

    bool IsBroken() const { return m_broken; }
    // Unknown tag: false. At depth 0: true when the tag has no parents. Deeper: true when
    // one of its parents is the enclosing element.
    bool CheckTag(const char16_t* tag, const char16_t* parent, uint32_t depth) const;
    // False for an unknown tag or an attribute it does not declare; true for a declared
    // one whatever the value.
    bool CheckAttribute(const char16_t* tag, const char16_t* attr, const char16_t* value) const;
    // The tag's text flag; false for an unknown tag.
    bool IsTextAllowed(const char16_t* tag) const;

    uint32_t GetTagCount() const { return m_tagCount; }
    // The entry of a pooled tag name, for inspection; null when unknown.
    const zqXDtdTag_S* FindTag(const char16_t* tag) const;

private:
    void i_AddTag(const zqXDtdDef_S& def);
    void i_LinkParents(const zqXDtdDef_S& def, zqXDtdTag_S* tag);
    void i_AddAttributes(const zqXDtdDef_S& def, zqXDtdTag_S* tag);
    void i_AddAttribute(zqXDtdTag_S* tag, const char16_t* entry);
    void i_Report();
    void* i_Alloc(uint32_t size);

    bool m_broken = false;
    zqXParser_C* m_pParser;
    zqStrW_C m_scratch;
    uint32_t m_tagCount = 0;
    zqXDtdTag_S* m_pFirstTag = nullptr;
    zqXDtdTag_S* m_pLastTag = nullptr;
};

// Records of the tag table (in the parser's node storage).
struct zqXDtdValue_S {
    const char16_t* m_pValue;
    zqXDtdValue_S* m_pNext;
};
struct zqXDtdAttr_S {
    const char16_t* m_pName;
    zqXDtdAttr_S* m_pNext;
    uint16_t m_type;
    uint16_t m_valueCount;
    zqXDtdValue_S* m_pFirstValue;
    zqXDtdValue_S* m_pLastValue;
};
struct zqXDtdParent_S {
    zqXDtdTag_S* m_pTag;
    zqXDtdParent_S* m_pNext;
};
struct zqXDtdTag_S {
    const char16_t* m_pName;
    zqXDtdTag_S* m_pNext;
    uint8_t m_textAllowed;
    uint8_t m_topAllowed;  // set until a parent is linked
    uint16_t m_parentCount;
    uint16_t m_attrCount;
    zqXDtdParent_S* m_pFirstParent;
    zqXDtdParent_S* m_pLastParent;
    zqXDtdAttr_S* m_pFirstAttr;
    zqXDtdAttr_S* m_pLastAttr;
};

// ---- The parser ------------------------------------------------------------------------

class zqXParser_C : public zqXml_A {
public:
    // pool: shared pool (must outlive the parser), or null for an own pool of 4096-byte
    // blocks. defs: tag definitions, or null for no checking; problems building the
    // table are in the log right after construction.
    zqXParser_C(zqStrPool_C* pool, const zqXDtdDef_S* defs);
    ~zqXParser_C() override;

    // Parses a UTF-16LE file with its byte-order mark into the tree. True when Expat
    // accepted the document and nothing was rejected by the tag table. The log tells
    // why not: "Error: ..." lines, then "--- Parsing <path> successed. \n" or
    // "--- Parsing <path> failed. \n".
    bool ParseFile(const char16_t* path);

    // The first top-level element; null before a parse.
    const zqXElem_S* GetRoot() const { return m_pRoot; }
    const zqStrW_C& GetLog() const { return m_log; }
    zqStrPool_C* GetPool() const { return m_pPool; }
    const zqXDtdTable_C* GetTable() const { return m_pTable.get(); }

    void OnPostCreate() override;
    void OnStartElement(const char16_t* name, const char16_t** attrs) override;
    void OnEndElement(const char16_t* name) override;
    void OnCharacterData(const char16_t* units, int count) override;

private:
    friend class zqXDtdTable_C;

    bool i_ParseChunks(UniFile_C& file, bool* stoppedByCheck);
    bool i_CheckStart(const char16_t* name, const char16_t** attrs);
    void i_AddElement(const char16_t* name, const char16_t** attrs);
    void* i_AllocNode(uint32_t size);
    void i_Fail();

    bool m_ownsPool;
    bool m_failed = false;
    bool m_hasTable = false;
    bool m_tableBroken = false;
    zqStrPool_C* m_pPool;
    std::unique_ptr<zqStrPool_C> m_pOwnPool;
    zqMemChain_C m_nodes;
    zqStrW_C m_log;
    zqXElem_S* m_pRoot = nullptr;
    zqXElem_S* m_pCurrent = nullptr;
    uint32_t m_depth = 0;
    std::unique_ptr<zqXDtdTable_C> m_pTable;
};
