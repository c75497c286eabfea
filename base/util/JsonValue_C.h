// JsonValue_C.h: the JSON value tree (unset, string, literal, double, integer, array,
// object) in which every command receives its named arguments and returns its results.
// Base library; built by the command bodies, read by their registered entries, parsed
// back from the journal by JsonReader_C. ToText writes the journal's text form, which is
// a file format: " { ", " , ", " : " separators, members in key order, numbers in the
// "%G" shape ("1E-005") with as many digits as reading the value back needs.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

// Type codes (GetType).
enum : uint32_t {
  kJsonUnset = 0,
  kJsonString = 1,
  kJsonStringAlt = 2, // reserved: read as a string where tested, never created
  kJsonLiteral = 3,
  kJsonDouble = 4,
  kJsonInteger = 5,
  kJsonArray = 6,
  kJsonObject = 7,
};
// Literal codes (SetLiteral).
enum : uint32_t {
  kJsonTrue = 0,
  kJsonFalse = 1,
  kJsonNull = 2,
};

class JsonValue_C;

// Member order: keys compared unit by unit as unsigned 16-bit numbers (as the C
// library's wide string comparison does), so the written order never depends on locale.
struct JsonKeyLess {
  bool operator()(const std::u16string& a, const std::u16string& b) const
  {
    return a < b; // char16_t is unsigned: this is the unit-by-unit order
  }
};

using JsonArray_T = std::vector<std::unique_ptr<JsonValue_C>>;
using JsonObject_T = std::map<std::u16string, std::unique_ptr<JsonValue_C>, JsonKeyLess>;

// Appends text escaped for a JSON string and enclosed in double quotes: backslash,
// double quote, line feed and carriage return get a backslash (\\ \" \n \r); tabs, other
// control characters and non-ASCII units are written unchanged.
void JsonQuote(std::u16string_view text, std::u16string& out);
zqStrW_C JsonQuote(const char16_t* text);

class JsonValue_C
{
public:
  JsonValue_C() = default;
  // A string holding a copy (null gives the empty text; the text ends at its NUL).
  explicit JsonValue_C(const char16_t* text);
  explicit JsonValue_C(int32_t value); // an integer
  explicit JsonValue_C(double value);  // a double
  // Values are deep trees: copy explicitly with Assign; moving is cheap.
  JsonValue_C(const JsonValue_C&) = delete;
  JsonValue_C& operator=(const JsonValue_C&) = delete;
  JsonValue_C(JsonValue_C&& other) noexcept;
  JsonValue_C& operator=(JsonValue_C&& other) noexcept;
  ~JsonValue_C();

  // Frees the payload (containers with all their elements) and makes the value unset.
  void Clear();
  // Keeps the type, resets the content: literal to null, double to 0.0, integer to 0,
  // string to "", array and object emptied. False for an unset value.
  bool ResetContent();

  void SetWStr(const char16_t* text);   // null gives ""
  void SetStdWStr(std::u16string text); // the text ends at its first NUL unit
  void SetInt64(int64_t value);
  void SetInt(int32_t value);
  void SetDouble(double value);
  void SetLiteral(uint32_t code); // kJsonTrue, kJsonFalse, kJsonNull
  void SetBool(uint8_t flag);     // 1 true, 0 false, anything else null
  void SetArray();                // an empty array
  void SetObject();               // an empty object

  // Deep copy of source (unset elements stay unset; pretty flags are not copied).
  // False, and nothing changes, when source is unset.
  bool Assign(const JsonValue_C& source);

  // Appends value to an array and takes it over. False when this is not an array (or
  // value is null); the value then stays with the caller.
  bool Append(JsonValue_C* value);
  bool Append(std::unique_ptr<JsonValue_C>&& value); // moved from only on success
  bool AppendCopy(const JsonValue_C& value);
  // Adds a member under a copy of key and takes value over. False, with the value
  // left to the caller, when this is not an object or the key is present (the
  // existing member is kept). A null key counts as "".
  bool AddMember(const char16_t* key, JsonValue_C* value);
  bool AddMember(const char16_t* key, std::unique_ptr<JsonValue_C>&& value);
  bool AddMemberCopy(const char16_t* key, const JsonValue_C& value);
  // As AddMember, key given as a string (it ends at its first NUL unit).
  bool AddMemberStd(std::u16string key, std::unique_ptr<JsonValue_C>&& value);

  // The member under key; a missing key gets a new unset member, which is returned
  // (so test presence with GetType() != kJsonUnset). Null when this is not an object.
  // The value keeps ownership.
  JsonValue_C* Member(const char16_t* key);

  uint32_t GetType() const { return m_type; }
  // The elements of an array (owned by this value), null for other types.
  const JsonArray_T* GetArray() const;
  // The members of an object in key order (owned by this value), null otherwise.
  const JsonObject_T* GetMembers() const;
  // The literal code, the string's text: meaningful only for that type.
  uint32_t GetLiteral() const { return m_literal; }
  const std::u16string& GetStr() const { return m_str; }

  // Literal true 1, false and null 0; a double truncated toward zero (clamped to the
  // 64-bit range, not-a-number gives def); an integer as it is; anything else def.
  int64_t GetInt64(int64_t def) const;
  // A double as it is, an integer converted; anything else def.
  double GetDouble(double def) const;

  // The text form. An unset value (or a literal with an unknown code) gives def (null
  // counts as ""); a string gives its text escaped and quoted when quote is set, else
  // the raw text; containers are written " [ a , b ] " and " { \"k\" : v } " with
  // their elements in the same quote mode and "" as default.
  zqStrW_C ToText(const char16_t* def, bool quote) const;
  // The same, appended to out.
  void WriteText(std::u16string& out, const char16_t* def, bool quote) const;

  // When set, a container writes a line feed after each " , " separator. Off by
  // default; nothing but the caller sets it.
  void SetPretty(bool pretty) { m_pretty = pretty; }
  bool IsPretty() const { return m_pretty; }

private:
  void i_CopyFrom(const JsonValue_C& source);
  void i_WriteArray(std::u16string& out, bool quote) const;
  void i_WriteObject(std::u16string& out, bool quote) const;

  uint32_t m_type = kJsonUnset;
  bool m_pretty = false;
  // Payload by type; only the one of m_type is meaningful.
  uint32_t m_literal = kJsonNull;
  double m_double = 0.0;
  int64_t m_int = 0;
  std::u16string m_str;
  std::unique_ptr<JsonArray_T> m_array;
  std::unique_ptr<JsonObject_T> m_object;
};

// Appends the text form of a double: the "%G" shape (fixed notation for decimal
// exponents -4 .. P-1, else mantissa, 'E', sign and at least three exponent digits)
// with P = max(6, the digits the value needs to read back exactly). Negative zero is
// written "0"; infinities "1E+999" / "-1E+999" (which read back as infinities); NaN
// "null".
void JsonAppendDouble(std::u16string& out, double value);
