// PrjFile_C.cpp: the project file object and the description file "qjuser.qjx".
// Project layer over the XML parser (base/zqxml) and the text buffer (base/doDI).
// Only the description's check decides whether it is good; its name and poi values are
// never used beyond that: the database is always {folder}/qjuser.poi.
#include "projdb/project/PrjFile_C.h"

#include <iterator>

#include "base/doDI/TextBuf_C.h"
#include "base/doDI/UniFile_C.h"
#include "base/zqSys/zqSys.h"
#include "base/zqxml/xml/zqXML.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/PrjPaths.h"

namespace
{

// The position in this table is the language code, both ways, so code 2 is "TraditionalChinese"; a
// name inserted in the middle shifts the code of every name after it.
const char16_t* const kLanguageNames[] = {
    u"EN",      u"SimplifiedChinese", u"TraditionalChinese", u"Dutch",   u"French",  u"German",
    u"Italian", u"Japanese",          u"Portuguese",         u"Russian", u"Spanish", u"Korean",
};
constexpr int32_t kLanguageCount = static_cast<int32_t>(std::size(kLanguageNames));

// One row for the root element "qjPROJECT" with its three attributes, then an all-null row that
// ends the table.
const zqXDtdDef_S kDescTags[] = {
    {u"qjPROJECT", 0, nullptr, 3, u"name:S;language:S;poi:S", 0},
    {nullptr, 0, nullptr, 0, nullptr, 0},
};

bool i_Is(const char16_t* a, const char16_t* b)
{
  return SysWcsEqual(a, b, false);
}

} // namespace

const char16_t* PrjLanguageName(int32_t code)
{
  // Negative codes and codes from 12 on give null; PrjDescText and GetLanguageName then write
  // "EN".
  return (code >= 0 && code < kLanguageCount) ? kLanguageNames[code] : nullptr;
}

int32_t PrjLanguageCode(const char16_t* name)
{
  for (int32_t i = 0; i < kLanguageCount; ++i) {
    // A null name never matches, so it gives -1 just like an unknown name.
    if (name && i_Is(name, kLanguageNames[i]))
      return i;
  }
  return -1;
}

std::u16string PrjDescText(int32_t languageCode)
{
  const char16_t* language = PrjLanguageName(languageCode);
  // For code 1 the text reads language="SimplifiedChinese"; name and poi are always "qjuser" and
  // "qjuser.poi", whatever the language.
  std::u16string text = u"<qjPROJECT\n    name=\"qjuser\"\n    language=\"";
  text += language ? language : u"EN";
  text += u"\"\n    poi=\"qjuser.poi\"\n    >\n\n</qjPROJECT>\n";
  return text;
}

// ---- Description check ---------------------------------------------------------------

PrjDescCheck_S::PrjDescCheck_S(const zqXElem_S* root)
{
  // Any other root leaves valid false.
  if (!root || !i_Is(root->m_pName, u"qjPROJECT"))
    return;
  for (const zqXAttr_S* attr = root->m_pFirstAttr; attr; attr = attr->m_pNext) {
    if (!attr->m_pName || !attr->m_pValue)
      continue;
    if (i_Is(attr->m_pName, u"name")) {
      name = attr->m_pValue;
    } else if (i_Is(attr->m_pName, u"poi")) {
      poi = attr->m_pValue;
    } else if (i_Is(attr->m_pName, u"language")) {
      // An unknown language name resets language to 0 and stops with valid false, so the
      // description is rejected rather than read as English.
      language = PrjLanguageCode(attr->m_pValue);
      if (language < 0) {
        language = 0;
        return;
      }
    } else {
      // An attribute other than the three makes the description invalid.
      return;
    }
  }
  // Language may be absent (left at 0, "EN"); a repeated attribute keeps its last value.
  valid = name && poi;
}

// ---- Description reader --------------------------------------------------------------

PrjDescReader_C::PrjDescReader_C(zqStrW_C* log, zqStrPool_C* pool) : m_log(log), m_pool(pool)
{
  // Without a pool from the caller, the strings of the parse live in the reader's own pool and go
  // with the reader.
  if (!m_pool) {
    m_ownPool = std::make_unique<zqStrPool_C>(1024);
    m_pool = m_ownPool.get();
  }
}

PrjDescReader_C::~PrjDescReader_C() = default;

bool PrjDescReader_C::ParseFile(const char16_t* path)
{
  // A new parser for each parse, so GetRoot gives only the latest file's root; the earlier tree
  // goes with its parser.
  m_parser = std::make_unique<zqXParser_C>(m_pool, kDescTags);
  const bool ok = m_parser->ParseFile(path);
  // Appended whether or not the parse worked, so a failed Open's log holds the parser's reasons.
  if (m_log)
    m_log->AppendStr(m_parser->GetLog());
  return ok;
}

const zqXElem_S* PrjDescReader_C::GetRoot() const
{
  return m_parser ? m_parser->GetRoot() : nullptr;
}

// ---- Project file object -------------------------------------------------------------

PrjFile_C::PrjFile_C() : m_pool(std::make_unique<zqStrPool_C>(1024)) {}

PrjFile_C::~PrjFile_C()
{
  // Left to itself, destruction would free the pool before the database; here the database goes
  // first.
  m_db.reset();
  m_pool.reset();
}

bool PrjFile_C::SetPaths(const char16_t* folder)
{
  if (!folder || !*folder || !m_pool) {
    m_error = kPrjFileErrOpenInit;
    return false;
  }
  zqStrW_C base(folder);
  AdjustPathBackslash(base, false);
  zqStrW_C path = base;
  path.AppendText(u"qjuser.qjx");
  // Interned in m_pool: valid until Close replaces the pool or a failure drops it.
  m_descPath = m_pool->Intern(path.GetText());
  path = base;
  path.AppendText(u"qjuser.poi");
  m_dbPath = m_pool->Intern(path.GetText());
  return true;
}

PrjDB_C* PrjFile_C::Open(const char16_t* folder)
{
  if (m_state == kOpen)
    Close();
  if (!m_pool || !SetPaths(folder)) {
    // Assigned, not appended: the log starts over with this error.
    m_log = u"Error: init project failed. \n";
    i_Finish(kPrjFileErrOpenInit, nullptr);
    return nullptr;
  }
  bool good = false;
  {
    PrjDescReader_C reader(&m_log, m_pool.get());
    if (reader.ParseFile(m_descPath)) {
      const PrjDescCheck_S check(reader.GetRoot());
      good = check.valid;
      // Only the language is taken; the check's name and poi point into the reader's parse and are
      // not kept.
      if (good)
        m_language = check.language;
    }
  }
  if (!good) {
    m_log.AppendText(u"Error: failed to parse. \n");
    i_Finish(kPrjFileErrParse, nullptr);
    return nullptr;
  }
  m_log.AppendText(u" Generate DB ... \n");
  if (!i_OpenDB(u"Error: failed to generate DB. \n"))
    return nullptr;
  i_Finish(0, u"Open successfully. \n");
  return m_db.get();
}

PrjDB_C* PrjFile_C::Create(const char16_t* folder, int32_t languageCode)
{
  if (m_state == kOpen)
    Close();
  // Set before the checks so that i_WriteDescription writes it; a code of 12 or more fails here
  // with kPrjFileErrCreateInit.
  m_language = languageCode;
  if (!m_pool || !PrjLanguageName(languageCode) || !SetPaths(folder) || !i_WriteDescription()) {
    i_Finish(kPrjFileErrCreateInit, nullptr);
    return nullptr;
  }
  m_log.AppendText(u" Create DB ... \n");
  if (!i_OpenDB(u"Error: failed to create DB. \n"))
    return nullptr;
  i_Finish(0, u"Create successfully. \n");
  return m_db.get();
}

void PrjFile_C::Close()
{
  m_log.Empty();
  m_state = kClosed;
  m_language = 0;
  m_error = 0;
  m_descPath = nullptr;
  m_dbPath = nullptr;
  m_db.reset();
  // A fresh pool frees the old interned paths; an object whose pool a failure dropped stays
  // without one, so its Open and Create keep failing.
  if (m_pool)
    m_pool = std::make_unique<zqStrPool_C>(1024);
}

bool PrjFile_C::Flush()
{
  return m_state == kOpen && m_db && m_db->Commit();
}

PrjMapPageDataFn PrjMapPageDataHook = nullptr;

bool PrjFile_C::WriteMapViewPage(const char16_t* path, const zqPtrList_C& lines, const zqPtrList_C& pois,
                                 const MapPageOption_S* options, const char16_t* photoFolder) const
{
  if (m_state != kOpen || !m_db || !PrjMapPageDataHook)
    return false;
  return PrjMapPageDataHook(m_db.get(), path, lines, pois, options, photoFolder);
}

zqStrW_C PrjFile_C::GetLanguageName() const
{
  const char16_t* name = PrjLanguageName(m_language);
  return zqStrW_C(name ? name : u"EN");
}

bool PrjFile_C::i_WriteDescription() const
{
  TextBuf_C buf;
  return buf.Append(PrjDescText(m_language)) && buf.SaveToFile(m_descPath, kTextEncUtf16Le);
}

bool PrjFile_C::i_OpenDB(const char16_t* failText)
{
  // The data object keeps no pointer into the log: the log's text moves as it grows.
  m_db = std::make_unique<PrjDB_C>(nullptr);
  // On failure the data object is dropped again in i_Finish.
  if (m_db->Open(m_dbPath))
    return true;
  m_log.AppendText(failText);
  i_Finish(kPrjFileErrDB, nullptr);
  return false;
}

void PrjFile_C::i_Finish(int32_t error, const char16_t* successText)
{
  m_error = error;
  // Any error drops the database and the pool, and the object stays failed until it is destroyed.
  if (error != 0) {
    m_db.reset();
    m_pool.reset();
    m_descPath = nullptr;
    m_dbPath = nullptr;
    m_state = kFailed;
    return;
  }
  m_log.AppendText(successText);
  m_state = kOpen;
}
