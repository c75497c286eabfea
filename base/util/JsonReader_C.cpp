// JsonReader_C.cpp: the lenient JSON reader behind journal replay.
// Base library. A character source with line and column feeds one "advance" step that
// can skip blanks and comments and decode escapes; the grammar (value, string, number,
// literal, array, object, name) sits on it. Every loop consumes at least one unit or
// stops at the end, so no input makes it spin; numbers are read in the "C" locale.
#include "base/util/JsonReader_C.h"

#include <algorithm>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace
{

const char16_t* const kErrorTexts[] = {
    u"Invalid Unicode escape sequence",
    u"Tried to read past End of File",
    u"Error reading Array, ] expected",
    u"Unquoted object names not allowed",
    u"Error reading Object, : expected after name",
    u"Error reading Object, } expected",
    u"Could not find a valid Object value",
    u"Invalid unquoted string, or misspelled literal",
    u"Duplicate value name in Object",
    u"Nesting deeper than 512 levels",
};

// The 21 blanks skipped between tokens.
bool i_IsBlank(char16_t c)
{
  switch (c) {
  case 0x0009:
  case 0x000B:
  case 0x000C:
  case 0x0020:
  case 0x00A0:
  case 0x1680:
  case 0x180E:
  case 0x202F:
  case 0x205F:
  case 0x3000:
    return true;
  default:
    return c >= 0x2000 && c <= 0x200A;
  }
}

bool i_IsLineEnd(char16_t c)
{
  return c == 0x000A || c == 0x000D || c == 0x2028 || c == 0x2029;
}

// White space that ends an unquoted name: what the C library's wide test reports in a
// UTF-8 locale, fixed here so that reading never depends on the process locale.
bool i_IsNameSpace(char16_t c)
{
  if ((c >= 0x0009 && c <= 0x000D) || c == 0x0020)
    return true;
  if (c >= 0x2000 && c <= 0x200A)
    return c != 0x2007; // U+2007 is a no-break space
  return c == 0x1680 || c == 0x2028 || c == 0x2029 || c == 0x205F || c == 0x3000;
}

bool i_IsDigit(char16_t c)
{
  return c >= u'0' && c <= u'9';
}

int i_HexValue(char16_t c)
{
  if (c >= u'0' && c <= u'9')
    return c - u'0';
  if (c >= u'a' && c <= u'f')
    return c - u'a' + 10;
  if (c >= u'A' && c <= u'F')
    return c - u'A' + 10;
  return -1;
}

bool i_IsNumberUnit(char16_t c)
{
  return i_IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'E' || c == u'e';
}

// Base-10 signed 64-bit conversion as the C library does it: optional sign, digits up to
// the first other unit, out-of-range values clamped to the limits.
int64_t i_ToInt64(const std::string& text)
{
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  uint64_t value = 0;
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    unsigned digit = static_cast<unsigned>(text[i] - '0');
    if (value > (limit - digit) / 10) {
      value = limit;
      break;
    }
    value = value * 10 + digit;
  }
  if (!negative)
    return static_cast<int64_t>(value);
  return value == (uint64_t{1} << 63) ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(value);
}

// The C library's text-to-double conversion in the "C" locale (overflow gives an
// infinity, underflow zero or a subnormal, like strtod).
double i_ToDouble(const std::string& text)
{
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return strtod_l(text.c_str(), nullptr, cLocale);
}

} // namespace

const char16_t* JsonReader_C::ErrorText(int32_t code)
{
  constexpr int32_t count = sizeof kErrorTexts / sizeof kErrorTexts[0];
  return code >= 0 && code < count ? kErrorTexts[code] : u"";
}

zqStrW_C JsonReader_C::GetErrorText() const
{
  std::u16string out;
  for (std::size_t i = 0; i < m_errors.size(); ++i) {
    const JsonError_S& e = m_errors[i];
    if (i)
      out += u'\n';
    out += ErrorText(e.m_code);
    out += u" on line ";
    for (char c : std::to_string(e.m_line))
      out += static_cast<char16_t>(c);
    out += u", column ";
    for (char c : std::to_string(e.m_column))
      out += static_cast<char16_t>(c);
    out += u'.';
  }
  return zqStrW_C(std::u16string_view(out));
}

std::unique_ptr<JsonValue_C> JsonReader_C::ParseText(const char16_t* text, int32_t length)
{
  i_Reset(text, text && length > 0 ? length : 0);
  return i_ReadValue();
}

std::unique_ptr<JsonValue_C> JsonReader_C::ParseText(std::u16string_view text)
{
  i_Reset(text.data(), 0);
  m_len = static_cast<int64_t>(text.size());
  return i_ReadValue();
}

void JsonReader_C::i_Reset(const char16_t* text, int32_t length)
{
  m_text = text;
  m_len = length;
  m_pos = -1;
  m_line = 1;
  m_col = 0;
  m_ended = false;
  m_raw = m_cur = 0;
  m_escaped = false;
  m_depth = 0;
  m_abort = false;
}

void JsonReader_C::i_AddError(int32_t code)
{
  auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  m_errors.push_back({clamp(m_line), clamp(m_col), code});
}

// ---- Character source ------------------------------------------------------------------

// The unit at pos; 0 for the end mark (pos == length) and anywhere outside the text.
char16_t JsonReader_C::i_UnitAt(int64_t pos) const
{
  return pos >= 0 && pos < m_len ? m_text[pos] : u'\0';
}

void JsonReader_C::i_Read()
{
  if (m_ended) {
    i_AddError(kJsonErrPastEnd);
    return;
  }
  if (m_pos < 0) {
    m_pos = 0;
    m_line = 1;
    m_col = 0;
  } else {
    if (i_UnitAt(m_pos) == u'\n') {
      ++m_line;
      m_col = 0;
    }
    ++m_col;
    ++m_pos;
    if (m_pos > m_len) { // the read after the end mark
      m_ended = true;
      m_raw = 0;
      return;
    }
  }
  m_raw = i_UnitAt(m_pos);
}

void JsonReader_C::i_StepBack(int32_t k)
{
  m_ended = false;
  m_pos -= k;
  m_col -= k;
  if (m_col == 0) {
    m_col = 1;
    --m_line;
  }
  m_raw = i_UnitAt(m_pos);
}

// At a '/': passes a block or line comment and reads the unit after it (true), or
// steps back to the '/' when none starts here (false). An open comment ends at the end.
bool JsonReader_C::i_SkipComment()
{
  i_Read();
  if (m_raw == u'*') {
    // The opening star may also close: "/*/" is a whole comment.
    bool star = true;
    while (!i_AtEndMark()) {
      i_Read();
      if (star && m_raw == u'/') {
        i_Read();
        return true;
      }
      star = m_raw == u'*';
    }
    return true;
  }
  if (m_raw == u'/') {
    do
      i_Read();
    while (!i_AtEndMark() && !i_IsLineEnd(m_raw));
    while (i_IsLineEnd(m_raw))
      i_Read();
    return true;
  }
  i_StepBack(1);
  return false;
}

// At a backslash: true when an escape was decoded into m_cur (escaped flag set);
// false when the unit now in m_raw is to be taken as a plain unit.
bool JsonReader_C::i_DecodeEscape()
{
  i_Read();
  char16_t value = 0;
  switch (m_raw) {
  case u'"':
    value = u'"';
    break;
  case u'/':
    value = u'/';
    break;
  case u'\\':
    value = u'\\';
    break;
  case u'b':
    value = 0x0008;
    break;
  case u'f':
    value = 0x000C;
    break;
  case u'n':
    value = 0x000A;
    break;
  case u'r':
    value = 0x000D;
    break;
  case u't':
    value = 0x0009;
    break;
  case u'v':
    if (m_strictEscapes) {
      i_StepBack(1);
      return false;
    }
    value = 0x000B;
    break;
  case u'u':
    for (int32_t i = 0; i < 4; ++i) {
      i_Read();
      int digit = i_HexValue(m_raw);
      if (digit < 0) {
        // Back to the backslash, taken as an escaped unit: the rest is read
        // again as plain text.
        i_AddError(kJsonErrUnicodeEscape);
        i_StepBack(i + 2);
        m_cur = m_raw;
        m_escaped = true;
        return true;
      }
      value = static_cast<char16_t>(value * 16 + digit);
    }
    if (value == 0)
      return false; // "\u0000": the last digit stands as plain text
    break;
  default:
    i_StepBack(1);
    return false;
  }
  m_cur = value;
  m_escaped = true;
  return true;
}

void JsonReader_C::i_Advance(unsigned flags)
{
  if (!(flags & kKeep))
    i_Read();
  m_escaped = false;
  for (;;) {
    if ((flags & kSkipBlanks) && (i_IsBlank(m_raw) || i_IsLineEnd(m_raw))) {
      i_Read();
      continue;
    }
    if ((flags & kComments) && m_raw == u'/' && i_SkipComment())
      continue;
    if ((flags & kEscapes) && m_raw == u'\\' && i_DecodeEscape())
      return;
    break;
  }
  m_cur = m_raw;
}

// ---- Grammar ---------------------------------------------------------------------------

std::unique_ptr<JsonValue_C> JsonReader_C::i_ReadValue()
{
  i_Advance(kSkipBlanks | kComments);
  auto value = std::make_unique<JsonValue_C>();
  const char16_t c = m_cur;
  if (c == u'[' || c == u'{') {
    if (m_depth >= kJsonMaxDepth) {
      i_AddError(kJsonErrTooDeep);
      m_abort = true;
      return value;
    }
    ++m_depth;
    if (c == u'[')
      i_ReadArray(*value);
    else
      i_ReadObject(*value);
    --m_depth;
  } else if (c == u'"') {
    i_ReadString(*value);
  } else if (i_IsDigit(c) || c == u'-') {
    i_ReadNumber(*value);
  } else if (c == u't' || c == u'f' || c == u'n') {
    i_ReadLiteral(*value);
  } else {
    i_AddError(kJsonErrNoValue);
  }
  return value;
}

// Inside a quoted text, with a plain current unit: appends it and the plain units behind
// it in one piece and advances past them, leaving the source exactly as unit-by-unit
// advancing would. False (nothing done) when there is no run to take.
bool JsonReader_C::i_TakeRun(std::u16string& out, char16_t quote)
{
  if (m_escaped || m_pos < 0 || m_pos >= m_len || m_cur == u'\n')
    return false;
  auto plain = [quote](char16_t c) { return c != quote && c != u'\\' && c != 0 && c != u'\n'; };
  int64_t end = m_pos + 1;
  while (end < m_len && plain(m_text[end]))
    ++end;
  if (end - m_pos < 2)
    return false;
  out.append(m_text + m_pos, static_cast<std::size_t>(end - m_pos));
  // Units left behind hold no line feed: only the column moves.
  m_col += end - 1 - m_pos;
  m_pos = end - 1;
  m_raw = m_cur = m_text[m_pos];
  i_Advance(kEscapes);
  return true;
}

void JsonReader_C::i_ReadString(JsonValue_C& value)
{
  std::u16string text;
  i_Advance(kEscapes);
  while (m_escaped || (m_cur != u'"' && m_cur != 0)) {
    if (i_TakeRun(text, u'"'))
      continue;
    text.push_back(m_cur);
    i_Advance(kEscapes);
  }
  i_Advance(kAll);
  value.SetStdWStr(std::move(text));
}

void JsonReader_C::i_ReadNumber(JsonValue_C& value)
{
  std::string text;
  bool isDouble = false;
  while (i_IsNumberUnit(m_cur)) {
    isDouble = isDouble || m_cur == u'.' || m_cur == u'e' || m_cur == u'E';
    text.push_back(static_cast<char>(m_cur));
    i_Advance(kEscapes);
  }
  if (isDouble)
    value.SetDouble(i_ToDouble(text));
  else
    value.SetInt64(i_ToInt64(text));
  i_Advance(kAll | kKeep);
}

void JsonReader_C::i_ReadLiteral(JsonValue_C& value)
{
  uint32_t code = m_cur == u't' ? kJsonTrue : m_cur == u'f' ? kJsonFalse : kJsonNull;
  const char16_t* rest = code == kJsonTrue ? u"rue" : code == kJsonFalse ? u"alse" : u"ull";
  for (const char16_t* p = rest; *p; ++p) {
    i_Advance(kEscapes | kComments);
    if (m_cur != *p) {
      i_AddError(kJsonErrLiteral); // the mismatching unit stays current
      return;
    }
  }
  i_Advance(kAll);
  value.SetLiteral(code);
}

void JsonReader_C::i_ReadArray(JsonValue_C& value)
{
  value.SetArray();
  for (;;) {
    if (m_ended) {
      i_Advance(kAll); // records "past End of File"
      break;
    }
    std::unique_ptr<JsonValue_C> element = i_ReadValue();
    if (element->GetType() != kJsonUnset)
      value.Append(std::move(element));
    else if (!m_abort)
      i_AddError(kJsonErrNoValue);
    if (m_abort)
      return; // keep what was read, look at nothing more
    if (m_cur != u',')
      break;
  }
  if (m_cur == u']')
    i_Advance(kAll);
  else
    i_AddError(kJsonErrArrayEnd);
}

void JsonReader_C::i_ReadObject(JsonValue_C& value)
{
  value.SetObject();
  while (!m_ended) {
    i_Advance(kAll);
    if (m_cur == u'}') {
      i_Advance(kAll);
      return;
    }
    std::u16string name = i_ReadName();
    if (m_cur != u':') {
      i_AddError(kJsonErrColon);
      return;
    }
    std::unique_ptr<JsonValue_C> member = i_ReadValue();
    if (m_abort) {
      if (member->GetType() != kJsonUnset)
        value.AddMemberStd(std::move(name), std::move(member));
      return;
    }
    // An unset member ("k" : followed by nothing) is kept: the writer produces it.
    if (!value.AddMemberStd(std::move(name), std::move(member)))
      i_AddError(kJsonErrDuplicate);
    if (m_cur == u',')
      continue;
    if (m_cur != u'}')
      i_AddError(kJsonErrObjectEnd);
    i_Advance(kAll);
    return;
  }
}

std::u16string JsonReader_C::i_ReadName()
{
  std::u16string name;
  char16_t quote = 0;
  if (m_cur == u'"' || m_cur == u'\'') {
    quote = m_cur;
    i_Advance(kEscapes);
  } else if (!m_allowUnquoted) {
    i_AddError(kJsonErrUnquotedName);
  }
  while (!m_ended) {
    if (!m_escaped) {
      if (quote && m_cur == quote) {
        i_Advance(kAll);
        break;
      }
      if (!quote && m_cur == u':')
        break;
      if (!quote && i_IsNameSpace(m_cur)) {
        i_Advance(kAll);
        break;
      }
    }
    if (quote && i_TakeRun(name, quote))
      continue;
    name.push_back(m_cur);
    i_Advance(kEscapes);
  }
  return name;
}
