// Registry.h: CRegistry, the wrapper of one registry key with a cache of all its values
// (each a CRegEntry), over the program's own registry store (platform/RegStore_C.h).
// Base library; used by the options store, the installation facts, the view options,
// the folder history and the remembered message-box answers.  Opening a key reads all
// its values into the cache; reads are served from the cache and every change is
// written through at once.  Registry failures are silent by design: a failed open
// leaves an empty cache, a failed write leaves the cache changed.  Names compare
// ignoring case and keep their case; nothing here caps a value's length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "platform/RegStore_C.h"

// Registry value types (CRegEntry::GetType).
enum : int {
  kRegTypeNone = 0,
  kRegTypeSz = 1,
  kRegTypeBinary = 3,
  kRegTypeDword = 4,
  kRegTypeMultiSz = 7,
};

// Access rights of CRegistry::Open (the registry's own bit values).
enum : uint32_t {
  kRegKeyQueryValue = 0x0001,
  kRegKeySetValue = 0x0002,
  kRegKeyCreateSubKey = 0x0004,
  kRegKeyEnumerateSubKeys = 0x0008,
};

// CRegistry behaviour flags.
enum : uint32_t {
  kRegFlagCreate = 1,     // create the key when it is missing
  kRegFlagKeepClosed = 2, // reopen the key for each access, close it after each write
  kRegFlagReread = 4,     // read all values again before every read access
  kRegFlagCacheOnly = 8,  // no registry writes and no re-reads
};

class CRegistry;

// One cached value of a key.
class CRegEntry
{
public:
  // An entry of owner named name (null: no name; such an entry never writes).
  explicit CRegEntry(CRegistry* owner = nullptr, const char16_t* name = nullptr);
  CRegEntry(const CRegEntry&) = delete;
  CRegEntry& operator=(const CRegEntry&) = delete;
  virtual ~CRegEntry() = default;

  const char16_t* GetName() const { return m_name.GetText(); }
  bool HasName() const { return m_bHasName; }
  int GetType() const { return m_nType; }
  // 1 once a value was stored or read; 0 for a missing value and after DeleteValue.
  uint8_t HasValue() const { return m_bHasValue; }

  // REG_SZ; a null text is the empty text.
  void SetText(const char16_t* text);
  // Type 1: the string; 4: the DWORD in decimal; 7: the strings joined, each with its
  // terminator, then a final one; 3: the bytes read as UTF-16LE units; 0: "".  Valid
  // until the entry next changes.
  const char16_t* GetText();

  // REG_DWORD; a null pointer does nothing.
  void SetDword(const uint32_t* value);
  void SetDwordValue(uint32_t value) { SetDword(&value); }
  // Types 1 and 3: the text read as an unsigned number in C notation (decimal, 0x hex,
  // leading 0 octal; saturating at 0xFFFFFFFF); other types: the stored DWORD.
  uint32_t GetDword();

  // REG_BINARY; nothing happens for a count of 0.
  void SetBinary(const void* bytes, uint32_t count);
  // Copies up to size bytes of the value into buffer; returns how many were copied.
  uint32_t GetBinary(void* buffer, uint32_t size);
  uint32_t BinarySize();

  // REG_MULTI_SZ from a buffer of NUL-separated strings of length characters.  Without
  // keepList the list is rebuilt from the buffer: when the length is above 2, a final
  // terminator is dropped, and the buffer is split at each terminator up to the length.
  void SetMultiText(const char16_t* buffer, int32_t length, bool keepList);
  int32_t GetMultiCount();
  // The string at index, or "" for an index outside the list.
  const char16_t* GetMultiItem(int32_t index);
  // index == count appends, index < count replaces; then the value is written.
  void SetMultiItem(int32_t index, const char16_t* text);
  void RemoveMultiItem(int32_t index);
  // Sum of (length + 1) over the strings, plus 1; 0 when the list is empty.
  int32_t GetMultiLength(bool noRefresh);
  // Joins into buffer of size characters: each string with its terminator, then a final
  // terminator; a string that does not fit is cut and later ones dropped; the result
  // always ends with a terminator inside the buffer.  The empty text when the type is
  // not 7.  Returns buffer.
  char16_t* JoinMulti(char16_t* buffer, int32_t size);
  bool HoldsMultiText() const { return m_nType == kRegTypeMultiSz; }

  // Takes other's name when this entry has none, then its type and value through the
  // matching setter (so the value is written through).
  void AssignEntry(CRegEntry& other);
  // Forgets the value and deletes it from the key; false when the entry has no name,
  // no key can be had, or the key has no such value.
  bool DeleteValue();

private:
  friend class CRegistry;

  void i_Refresh();
  void i_WriteThrough();
  std::u16string i_JoinAll() const;
  void i_ParseMulti(const char16_t* buffer, int32_t length);

  zqStrW_C m_name;
  std::string m_nameUtf8;
  bool m_bHasName = false;
  int m_nType = kRegTypeNone;
  CRegistry* m_pOwner = nullptr;
  uint8_t m_bHasValue = 0;
  uint32_t m_dwValue = 0;
  zqStrW_C m_text;
  std::vector<uint8_t> m_bytes;
  std::vector<zqStrW_C> m_items;
};

// One key of a root (RegRoot::kCurrentUser or kLocalMachine) and the cache of its values.
// Lives on its caller's stack; the destructor closes the key.
class CRegistry
{
public:
  explicit CRegistry(uint32_t flags = 0);
  CRegistry(const CRegistry&) = delete;
  CRegistry& operator=(const CRegistry&) = delete;
  virtual ~CRegistry();

  // Opens path ('\'-separated) under root.  A first-time open (reopen false) drops the
  // cache when the path differs (ignoring case) from the stored one, stores the root and
  // path, and reads all values; with kRegFlagCreate the key is created when missing.
  // With kRegFlagKeepClosed a first-time open asks for create-sub-key and query access
  // in place of access.  False when the key cannot be had (or the values not read).
  bool Open(const char16_t* path, RegRoot root, uint32_t access, bool reopen = false);
  // The newest entry of that name (ignoring case), else a new empty one; never null.
  CRegEntry* GetEntry(const char16_t* name);
  void Close();
  // Deletes the stored path's key with all its sub-keys, then closes the key.
  bool DeleteKey();
  // True when the sub-key of the open key exists.
  bool HasSubKey(const char16_t* name);
  // True when path exists under root (its values are not read).
  static bool CanOpenKey(const char16_t* path, RegRoot root);

  bool IsOpen() const { return m_bOpen; }
  uint32_t GetFlags() const { return m_nFlags; }
  int32_t GetEntryCount() const { return static_cast<int32_t>(m_entries.size()); }
  CRegEntry* GetEntryAt(int32_t index) const;

private:
  friend class CRegEntry;

  bool i_ReadAll();
  bool i_EnsureOpen(uint32_t access);
  void i_ReadValue(const RegValue_S& value);
  // Writes one value (or deletes it, value null) by the write-through rules.
  bool i_Store(const std::string& name, const RegValue_S* value);

  bool m_bOpen = false; // the key handle: store, path and access while open
  RegStore_C* m_pStore = nullptr;
  std::string m_openPath;
  uint32_t m_openAccess = 0;
  uint32_t m_nFlags;
  RegRoot m_hRoot = RegRoot::kCurrentUser;
  bool m_bHasPath = false;
  zqStrW_C m_path;
  std::vector<std::unique_ptr<CRegEntry>> m_entries;
};
