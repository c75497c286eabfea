// RegStoreTree.h: the in-memory key tree of the registry store: typed values, keys,
// and the name rules (names compare ignoring case, and keep the case they were given).
// Platform layer; used by RegStore_C (which persists a tree) and by its text form.
// Key paths are '\'-separated like the registry's own; a name is only ever data, never
// a file path.  Text is UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The value types the store keeps; the numbers are the registry's own.
enum class RegType : uint32_t {
  kNone = 0,
  kSz = 1,
  kBinary = 3,
  kDword = 4,
  kMultiSz = 7,
};

// One named value.  Only the member of its type is meaningful.
struct RegValue_S {
  std::string name;
  RegType type = RegType::kNone;
  std::string text;               // kSz
  uint32_t dword = 0;             // kDword
  std::vector<uint8_t> bytes;     // kBinary
  std::vector<std::string> items; // kMultiSz

  static RegValue_S Sz(std::string_view name, std::string_view text);
  static RegValue_S Dword(std::string_view name, uint32_t value);
  static RegValue_S Binary(std::string_view name, std::vector<uint8_t> bytes);
  static RegValue_S MultiSz(std::string_view name, std::vector<std::string> items);

  // Same type and data; names compare ignoring case.
  bool SameAs(const RegValue_S& other) const;
};

// One key: its values in creation order and its sub-keys sorted by name ignoring case
// (the order in which the registry lists them).
struct RegKey_S {
  std::string name;
  std::vector<RegValue_S> values;
  std::vector<RegKey_S> subKeys;

  RegValue_S* FindValue(std::string_view valueName);
  const RegValue_S* FindValue(std::string_view valueName) const;
  RegKey_S* FindSubKey(std::string_view keyName);
  const RegKey_S* FindSubKey(std::string_view keyName) const;
  // The sub-key of that name, created (in sorted place) when missing.
  RegKey_S& AddSubKey(std::string_view keyName);
  // Replaces the value of the same name (keeping the stored name's case) or appends it.
  void PutValue(const RegValue_S& value);
  bool RemoveValue(std::string_view valueName);
  bool RemoveSubKey(std::string_view keyName);
};

// Name rules ----------------------------------------------------------------------

// The name folded for comparison: each character mapped to its simple upper case
// (the registry's rule); bytes that are not UTF-8 stay as they are.
std::string RegFoldName(std::string_view name);
// True when a and b are the same name ignoring case.
bool RegNamesEqual(std::string_view a, std::string_view b);
// Orders names ignoring case (the order of RegKey_S::subKeys).
bool RegNameLess(std::string_view a, std::string_view b);
// A key name is not empty and holds no '\' and no control character.
bool RegIsValidKeyName(std::string_view name);
// Splits a key path at '\' into its names; empty names (doubled, leading or trailing
// separators) are dropped.  False when a name is not a valid key name.
bool RegSplitPath(std::string_view path, std::vector<std::string_view>& names);
