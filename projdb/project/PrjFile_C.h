// PrjFile_C.h: the project file object: ties a project folder's description file
// "qjuser.qjx" to its database "qjuser.poi". Create writes the description and makes
// an empty database; Open reads and checks the description, then opens the database
// through the project data object (PrjDB_C).
// Project layer; the project manager owns one for the open project, the destinations
// import opens one on a saved folder for a moment. A failed open or create leaves the
// object unusable (no string pool): its owner destroys it and makes a new one.
#pragma once

#include <cstdint>
#include <memory>

#include "base/zqSys/zqStrPool_C.h"
#include "base/zqSys/zqStrW_C.h"

class PrjDB_C;
class zqPtrList_C;
class zqXParser_C;
struct MapPageOption_S;
struct zqXElem_S;

// Errors kept by PrjFile_C (the project manager maps any of them to its own codes).
enum : int32_t {
  kPrjFileErrOpenInit = 8435,   // open: no string pool, or no folder given
  kPrjFileErrCreateInit = 8436, // create: no string pool, no folder, or the description not written
  kPrjFileErrParse = 8950,      // open: the description does not parse or fails the check
  kPrjFileErrDB = 12531,        // open or create: the database cannot be opened or made
};

// The live map page's data writer, installed at start-up by the map view (it builds
// its page writer on the options and runs the export layer's data driver); null
// writes nothing.
using PrjMapPageDataFn = bool (*)(PrjDB_C* prj, const char16_t* path, const zqPtrList_C& lines,
                                  const zqPtrList_C& pois, const MapPageOption_S* options,
                                  const char16_t* photoFolder);
extern PrjMapPageDataFn PrjMapPageDataHook;

// The language names of the description, by code 0 ("EN") to 11 ("Korean"); null past
// the end. PrjLanguageCode gives -1 for a name not in the table (exact comparison).
const char16_t* PrjLanguageName(int32_t code);
int32_t PrjLanguageCode(const char16_t* name);

// The exact text of a description file with the language of that code (seven lines,
// LF line ends here; the file has CR LF).
std::u16string PrjDescText(int32_t languageCode);

// The check of a parsed description's root element.
struct PrjDescCheck_S {
  bool valid = false;
  const char16_t* name = nullptr; // the name attribute's value
  const char16_t* poi = nullptr;  // the poi attribute's value
  int32_t language = 0;

  explicit PrjDescCheck_S(const zqXElem_S* root);
};

// Parses a description file against its one-row tag table.
class PrjDescReader_C
{
public:
  // log receives the parser's messages; pool may be null (an own pool is made).
  PrjDescReader_C(zqStrW_C* log, zqStrPool_C* pool);
  ~PrjDescReader_C();
  PrjDescReader_C(const PrjDescReader_C&) = delete;
  PrjDescReader_C& operator=(const PrjDescReader_C&) = delete;

  bool ParseFile(const char16_t* path);
  // The root element of the last parse; null when nothing was parsed.
  const zqXElem_S* GetRoot() const;

private:
  zqStrW_C* m_log;
  zqStrPool_C* m_pool;
  std::unique_ptr<zqStrPool_C> m_ownPool;
  std::unique_ptr<zqXParser_C> m_parser;
};

class PrjFile_C
{
public:
  enum : int32_t { kClosed = 0, kOpen = 1, kFailed = 2 };

  PrjFile_C();
  ~PrjFile_C();
  PrjFile_C(const PrjFile_C&) = delete;
  PrjFile_C& operator=(const PrjFile_C&) = delete;

  // Opens the project in folder; the data object, or null (GetError tells why).
  PrjDB_C* Open(const char16_t* folder);
  // Writes the description (with that language) and creates an empty database.
  PrjDB_C* Create(const char16_t* folder, int32_t languageCode);
  void Close();
  // Commits the database's pending changes; false when not open or the commit fails.
  bool Flush();

  // Writes the live map page of these tracks and placemarks through PrjMapPageDataHook;
  // false when the project is not open or no writer is installed.
  bool WriteMapViewPage(const char16_t* path, const zqPtrList_C& lines, const zqPtrList_C& pois,
                        const MapPageOption_S* options, const char16_t* photoFolder) const;

  // False (error kPrjFileErrOpenInit) without a folder; else the two paths are set.
  bool SetPaths(const char16_t* folder);

  zqStrW_C GetLanguageName() const;
  int32_t GetLanguage() const { return m_language; }
  int32_t GetState() const { return m_state; }
  int32_t GetError() const { return m_error; }
  PrjDB_C* GetPrjDB() const { return m_db.get(); }
  const zqStrW_C& GetLog() const { return m_log; }
  const char16_t* GetDescPath() const { return m_descPath; }
  const char16_t* GetDBPath() const { return m_dbPath; }

private:
  bool i_WriteDescription() const;
  bool i_OpenDB(const char16_t* failText);
  void i_Finish(int32_t error, const char16_t* successText);

  int32_t m_state = kClosed;
  int32_t m_language = 0;
  int32_t m_error = 0;
  std::unique_ptr<PrjDB_C> m_db;
  std::unique_ptr<zqStrPool_C> m_pool;
  const char16_t* m_descPath = nullptr; // interned
  const char16_t* m_dbPath = nullptr;   // interned
  zqStrW_C m_log;
};
