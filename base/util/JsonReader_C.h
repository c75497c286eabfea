// JsonReader_C.h: parses JSON text (UTF-16) into a JsonValue_C tree.
// Base library; its user is journal replay, one reader per journal line. Lenient: it
// never throws and never stops early, records each problem with line and column, and
// always returns a value (unset when nothing could be read). Beyond standard JSON it takes
// comments, single-quoted and unquoted member names, and the escapes \v and \/.
// Nesting deeper than kJsonMaxDepth is refused with an error instead of using up the stack.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqStrW_C.h"

// Error codes, indexes into the error texts (see JsonReader_C.cpp).
enum : int32_t {
  kJsonErrUnicodeEscape = 0, // "Invalid Unicode escape sequence"
  kJsonErrPastEnd = 1,       // "Tried to read past End of File"
  kJsonErrArrayEnd = 2,      // "Error reading Array, ] expected"
  kJsonErrUnquotedName = 3,  // "Unquoted object names not allowed"
  kJsonErrColon = 4,         // "Error reading Object, : expected after name"
  kJsonErrObjectEnd = 5,     // "Error reading Object, } expected"
  kJsonErrNoValue = 6,       // "Could not find a valid Object value"
  kJsonErrLiteral = 7,       // "Invalid unquoted string, or misspelled literal"
  kJsonErrDuplicate = 8,     // "Duplicate value name in Object"
  kJsonErrTooDeep = 9,       // "Nesting deeper than 512 levels"
};

// Arrays and objects nested deeper than this end the parse with kJsonErrTooDeep.
inline constexpr int32_t kJsonMaxDepth = 512;

struct JsonError_S {
  int32_t m_line; // from 1
  int32_t m_column;
  int32_t m_code;
};

class JsonReader_C
{
public:
  JsonReader_C() = default;
  JsonReader_C(const JsonReader_C&) = delete;
  JsonReader_C& operator=(const JsonReader_C&) = delete;

  // Reads one value from the first length units of text (null or length <= 0: no
  // text) and returns it; never null. Errors are appended to the list; text after the
  // first value is not examined.
  std::unique_ptr<JsonValue_C> ParseText(const char16_t* text, int32_t length);
  std::unique_ptr<JsonValue_C> ParseText(std::u16string_view text);

  int32_t GetErrorCount() const { return static_cast<int32_t>(m_errors.size()); }
  const std::vector<JsonError_S>& GetErrors() const { return m_errors; }
  // One line per error, joined by "\n": "<text> on line <n>, column <n>."
  zqStrW_C GetErrorText() const;
  // The text of an error code; "" for an unknown code.
  static const char16_t* ErrorText(int32_t code);

private:
  // Switches of i_Advance.
  enum : unsigned {
    kSkipBlanks = 1,
    kEscapes = 2,
    kComments = 4,
    kKeep = 8,
    kAll = kSkipBlanks | kEscapes | kComments,
  };

  void i_Reset(const char16_t* text, int32_t length);
  char16_t i_UnitAt(int64_t pos) const;
  bool i_AtEndMark() const { return m_ended || m_pos >= m_len; }
  void i_Read();
  void i_StepBack(int32_t k);
  void i_Advance(unsigned flags);
  bool i_SkipComment();
  bool i_DecodeEscape();
  void i_AddError(int32_t code);
  bool i_TakeRun(std::u16string& out, char16_t quote);

  std::unique_ptr<JsonValue_C> i_ReadValue();
  void i_ReadString(JsonValue_C& value);
  void i_ReadNumber(JsonValue_C& value);
  void i_ReadLiteral(JsonValue_C& value);
  void i_ReadArray(JsonValue_C& value);
  void i_ReadObject(JsonValue_C& value);
  std::u16string i_ReadName();

  std::vector<JsonError_S> m_errors;
  // Character source.
  const char16_t* m_text = nullptr;
  int64_t m_len = 0;
  int64_t m_pos = -1; // position of the raw unit; -1 before the first read
  int64_t m_line = 1;
  int64_t m_col = 0;
  bool m_ended = false;   // a read went past the end mark
  char16_t m_raw = 0;     // the unit last read
  char16_t m_cur = 0;     // the unit the grammar looks at
  bool m_escaped = false; // m_cur came from an escape
  bool m_allowUnquoted = true;
  bool m_strictEscapes = false;
  int32_t m_depth = 0;
  bool m_abort = false; // nesting limit hit: unwind without reading further
};
