// JsonValue_C.cpp: the JSON value tree and its journal text form.
// Base library. The text form is a file format (the command journal): separators and
// member order are fixed, and numbers never depend on the process locale (std::to_chars).
// Doubles get the "%G" shape with just enough digits to read back as the same value.
#include "base/util/JsonValue_C.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

using namespace std::string_view_literals;

namespace
{

// Text up to its first NUL unit: keys and strings are NUL-terminated texts.
std::u16string_view i_UpToNul(std::u16string_view text)
{
  // Searching the whole view means an embedded NUL cuts the text: u"ab\0cd" gives "ab", and text
  // without a NUL comes back unchanged.
  std::size_t nul = text.find(u'\0');
  return nul == std::u16string_view::npos ? text : text.substr(0, nul);
}

// A null pointer gives an empty view. Otherwise the length comes from the terminating NUL, so the
// view already ends at the first NUL unit.
std::u16string_view i_View(const char16_t* text)
{
  return text ? std::u16string_view(text) : std::u16string_view();
}

// Widens each char to one UTF-16 unit. This only holds for ASCII, which is all that std::to_chars
// writes here.
void i_AppendAscii(std::u16string& out, const char* begin, const char* end)
{
  for (const char* p = begin; p != end; ++p)
    out.push_back(static_cast<char16_t>(*p));
}

// Significant digits of a shortest round-trip form such as "-1.25e-07".
int i_SignificantDigits(const char* begin, const char* end)
{
  // Keeps only the mantissa digits. The sign and the point are skipped, and the loop stops at 'e',
  // so "-1.25e-07" yields "125".
  std::string digits;
  for (const char* p = begin; p != end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9')
      digits.push_back(*p);
  // Zeros at either end do not count. A mantissa with no nonzero digit counts as one digit, so the
  // result is never 0.
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos)
    return 1;
  std::size_t last = digits.find_last_not_of('0');
  return static_cast<int>(last - first + 1);
}

} // namespace

// The checks run in this order because the formatting below needs a finite, nonzero value. The
// zero test also catches -0.0, since -0.0 == 0.0.
void JsonAppendDouble(std::u16string& out, double value)
{
  if (std::isnan(value)) {
    out += u"null"sv;
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? u"-1E+999"sv : u"1E+999"sv;
    return;
  }
  // "-0" would read back as the integer 0; writing "0" keeps the text a fixed point.
  if (value == 0.0) {
    out += u"0"sv;
    return;
  }

  // 64 chars hold the longest shortest-scientific form and a general form with up to 17
  // significant digits.
  char buf[64];
  // The scientific shortest form: the plain one writes large integral values with
  // every digit of their exact value.
  auto shortest = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  // At least 6 digits matches the default "%G" precision. For example, 123456789.0 has the
  // shortest form "1.23456789e+08", which is 9 digits. With precision 9 the general form gives
  // "123456789", where precision 6 would give "1.23457e+08".
  int precision = std::max(6, i_SignificantDigits(buf, shortest.ptr));
  // General format behaves like printf "%.*g": fixed notation for exponents -4 .. precision-1,
  // otherwise scientific, with trailing zeros removed. For example, 1e-5 comes out as "1e-05".
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, precision);
  const char* end = res.ptr;
  // The 'e' marks the exponent. Without it the fixed form is already complete and is copied whole.
  const char* e = std::find(static_cast<const char*>(buf), end, 'e');
  i_AppendAscii(out, buf, e);
  if (e == end)
    return;
  // Windows "%G": upper-case E, a sign, and at least three exponent digits.
  out.push_back(u'E');
  const char* p = e + 1;
  // Sign first, then zero padding to three digits. For "e-05", p points at "05" and one '0' is
  // added, which gives "E-005"; "e+123" gets no padding.
  out.push_back(static_cast<char16_t>(*p++)); // to_chars always writes the sign
  for (std::ptrdiff_t n = end - p; n < 3; ++n)
    out.push_back(u'0');
  i_AppendAscii(out, p, end);
}

void JsonQuote(std::u16string_view text, std::u16string& out)
{
  // run marks the start of the units not yet copied, so unescaped spans are appended in bulk. For
  // example, a"b becomes "a\"b".
  out.push_back(u'"');
  std::size_t run = 0; // start of the units not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c != u'\\' && c != u'"' && c != u'\n' && c != u'\r')
      continue;
    out.append(text.data() + run, i - run);
    out.push_back(u'\\');
    // Line feed and carriage return become the letters n and r. A backslash or a double quote is
    // written as itself after the added backslash.
    out.push_back(c == u'\n' ? u'n' : c == u'\r' ? u'r' : c);
    run = i + 1;
  }
  // Copies the tail after the last escaped unit, which is the whole text when nothing needed
  // escaping.
  out.append(text.data() + run, text.size() - run);
  out.push_back(u'"');
}

zqStrW_C JsonQuote(const char16_t* text)
{
  std::u16string out;
  // A null text quotes as the empty text, giving a pair of double quotes.
  JsonQuote(i_View(text), out);
  return zqStrW_C(std::u16string_view(out));
}

// ---- Construction and kind changes -------------------------------------------------------

JsonValue_C::JsonValue_C(const char16_t* text)
{
  // A null text gives an empty string value, not an unset one.
  SetWStr(text);
}
JsonValue_C::JsonValue_C(int32_t value)
{
  SetInt(value);
}
JsonValue_C::JsonValue_C(double value)
{
  SetDouble(value);
}

// The members start at their defaults, then take over other's payload through the move assignment.
JsonValue_C::JsonValue_C(JsonValue_C&& other) noexcept
{
  *this = std::move(other);
}

JsonValue_C& JsonValue_C::operator=(JsonValue_C&& other) noexcept
{
  // Self-move returns early. Otherwise the clearing of other.m_str below would empty this value's
  // own string.
  if (this == &other)
    return *this;
  // The source is left unset with default payload and its pretty flag cleared, so a moved-from
  // value reads as unset.
  m_type = std::exchange(other.m_type, kJsonUnset);
  m_pretty = std::exchange(other.m_pretty, false);
  m_literal = std::exchange(other.m_literal, kJsonNull);
  m_double = std::exchange(other.m_double, 0.0);
  m_int = std::exchange(other.m_int, 0);
  m_str = std::move(other.m_str);
  // A moved-from string has an unspecified state, so it is cleared explicitly.
  other.m_str.clear();
  m_array = std::move(other.m_array);
  m_object = std::move(other.m_object);
  return *this;
}

// Elements are freed through their unique_ptr; trees from the reader are at most 512
// levels deep, so the recursion is bounded for parsed input.
JsonValue_C::~JsonValue_C() = default;

// m_pretty is left as it is. shrink_to_fit releases the string buffer, and resetting the container
// pointers frees every element recursively.
void JsonValue_C::Clear()
{
  m_type = kJsonUnset;
  m_literal = kJsonNull;
  m_double = 0.0;
  m_int = 0;
  m_str.clear();
  m_str.shrink_to_fit();
  m_array.reset();
  m_object.reset();
}

bool JsonValue_C::ResetContent()
{
  switch (m_type) {
  case kJsonUnset:
    return false;
  case kJsonLiteral:
    m_literal = kJsonNull;
    break;
  case kJsonDouble:
    m_double = 0.0;
    break;
  case kJsonInteger:
    m_int = 0;
    break;
  // The dereference relies on SetArray and SetObject always allocating the container when they set
  // these types.
  case kJsonArray:
    m_array->clear();
    break;
  case kJsonObject:
    m_object->clear();
    break;
  // Covers kJsonString and kJsonStringAlt, and any other code.
  default:
    m_str.clear();
    break; // strings
  }
  return true;
}

void JsonValue_C::SetWStr(const char16_t* text)
{
  SetStdWStr(std::u16string(i_UpToNul(i_View(text))));
}

void JsonValue_C::SetStdWStr(std::u16string text)
{
  // Cut at the first NUL before storing: u"ab\0cd" becomes "ab". Clear then frees the previous
  // payload, so only one payload is live.
  text.resize(i_UpToNul(text).size());
  Clear();
  m_type = kJsonString;
  m_str = std::move(text);
}

void JsonValue_C::SetInt64(int64_t value)
{
  // Every setter clears first, so the payloads of other types go back to their defaults.
  Clear();
  m_type = kJsonInteger;
  m_int = value;
}

void JsonValue_C::SetInt(int32_t value)
{
  SetInt64(value);
}

void JsonValue_C::SetDouble(double value)
{
  Clear();
  m_type = kJsonDouble;
  m_double = value;
}

// Any code is stored. A code other than the three literals is written as the caller's default by
// WriteText and read as def by GetInt64.
void JsonValue_C::SetLiteral(uint32_t code)
{
  Clear();
  m_type = kJsonLiteral;
  m_literal = code;
}

void JsonValue_C::SetBool(uint8_t flag)
{
  // For example, flag 2 gives a null literal.
  SetLiteral(flag == 1 ? kJsonTrue : flag == 0 ? kJsonFalse : kJsonNull);
}

void JsonValue_C::SetArray()
{
  Clear();
  m_type = kJsonArray;
  // An empty array always has an allocated vector, which ResetContent and the writers rely on.
  m_array = std::make_unique<JsonArray_T>();
}

void JsonValue_C::SetObject()
{
  Clear();
  m_type = kJsonObject;
  m_object = std::make_unique<JsonObject_T>();
}

// ---- Copies and containers -------------------------------------------------------------

bool JsonValue_C::Assign(const JsonValue_C& source)
{
  if (source.m_type == kJsonUnset)
    return false;
  // Copying a value onto itself changes nothing and counts as success.
  if (&source == this)
    return true;
  // Copy into a fresh value first: source may be an element of this value.
  JsonValue_C copy;
  // The copy is completed before *this is overwritten. If source lies inside this tree, moving
  // into *this frees it only after it has been copied.
  copy.i_CopyFrom(source);
  // The move assignment would take the copy's false flag, so this value's own pretty flag is put
  // back afterwards.
  bool pretty = m_pretty;
  *this = std::move(copy);
  m_pretty = pretty;
  return true;
}

// Copies recursively. Containers are copied by whether source holds them, and each new element
// starts with a false pretty flag.
void JsonValue_C::i_CopyFrom(const JsonValue_C& source)
{
  Clear();
  m_type = source.m_type;
  m_literal = source.m_literal;
  m_double = source.m_double;
  m_int = source.m_int;
  m_str = source.m_str;
  if (source.m_array) {
    m_array = std::make_unique<JsonArray_T>();
    m_array->reserve(source.m_array->size());
    for (const auto& e : *source.m_array) {
      auto copy = std::make_unique<JsonValue_C>();
      copy->i_CopyFrom(*e);
      m_array->push_back(std::move(copy));
    }
  }
  if (source.m_object) {
    m_object = std::make_unique<JsonObject_T>();
    for (const auto& [key, value] : *source.m_object) {
      auto copy = std::make_unique<JsonValue_C>();
      copy->i_CopyFrom(*value);
      // The source map is walked in key order, so each key belongs at the end and the hint makes
      // every insert constant time.
      m_object->emplace_hint(m_object->end(), key, std::move(copy));
    }
  }
}

bool JsonValue_C::Append(JsonValue_C* value)
{
  if (m_type != kJsonArray || !value)
    return false;
  // The vector builds the owning pointer itself. On a false return the caller still owns the
  // value.
  m_array->emplace_back(value);
  return true;
}

bool JsonValue_C::Append(std::unique_ptr<JsonValue_C>&& value)
{
  if (m_type != kJsonArray || !value)
    return false;
  m_array->push_back(std::move(value));
  return true;
}

// Unlike Assign, an unset value is copied and appended as an unset element.
bool JsonValue_C::AppendCopy(const JsonValue_C& value)
{
  if (m_type != kJsonArray)
    return false;
  auto copy = std::make_unique<JsonValue_C>();
  copy->i_CopyFrom(value);
  m_array->push_back(std::move(copy));
  return true;
}

bool JsonValue_C::AddMember(const char16_t* key, JsonValue_C* value)
{
  if (m_type != kJsonObject || !value)
    return false;
  std::u16string k(i_UpToNul(i_View(key)));
  // Checked before ownership is taken, so a duplicate key leaves the value with the caller and
  // keeps the existing member.
  if (m_object->count(k))
    return false;
  m_object->emplace(std::move(k), std::unique_ptr<JsonValue_C>(value));
  return true;
}

bool JsonValue_C::AddMember(const char16_t* key, std::unique_ptr<JsonValue_C>&& value)
{
  // AddMemberStd also cuts the key at its first NUL.
  return AddMemberStd(std::u16string(i_View(key)), std::move(value));
}

bool JsonValue_C::AddMemberCopy(const char16_t* key, const JsonValue_C& value)
{
  if (m_type != kJsonObject)
    return false;
  // The copy is made only after the duplicate check passes, so a refused key costs no copy.
  std::u16string k(i_UpToNul(i_View(key)));
  if (m_object->count(k))
    return false;
  auto copy = std::make_unique<JsonValue_C>();
  copy->i_CopyFrom(value);
  m_object->emplace(std::move(k), std::move(copy));
  return true;
}

bool JsonValue_C::AddMemberStd(std::u16string key, std::unique_ptr<JsonValue_C>&& value)
{
  if (m_type != kJsonObject || !value)
    return false;
  key.resize(i_UpToNul(key).size());
  // try_emplace inserts the key with a null value only when it is absent. The value is moved in
  // only after that, so it is untouched on failure.
  auto [it, added] = m_object->try_emplace(std::move(key));
  if (!added)
    return false;
  it->second = std::move(value);
  return true;
}

JsonValue_C* JsonValue_C::Member(const char16_t* key)
{
  if (m_type != kJsonObject)
    return nullptr;
  // Even a lookup inserts a missing key. Unless that member is set later, the writer prints its
  // key followed by an empty value.
  auto [it, added] = m_object->try_emplace(std::u16string(i_UpToNul(i_View(key))));
  if (added)
    it->second = std::make_unique<JsonValue_C>();
  return it->second.get();
}

const JsonArray_T* JsonValue_C::GetArray() const
{
  return m_type == kJsonArray ? m_array.get() : nullptr;
}

const JsonObject_T* JsonValue_C::GetMembers() const
{
  return m_type == kJsonObject ? m_object.get() : nullptr;
}

// ---- Reading numbers -------------------------------------------------------------------

int64_t JsonValue_C::GetInt64(int64_t def) const
{
  switch (m_type) {
  case kJsonLiteral:
    if (m_literal == kJsonTrue)
      return 1;
    if (m_literal == kJsonFalse || m_literal == kJsonNull)
      return 0;
    return def;
  case kJsonDouble: {
    // Converting an out-of-range double is undefined: clamp instead.
    if (std::isnan(m_double))
      return def;
    // 2^63 is exactly representable. Anything at or above it overflows int64_t, while -2^63 itself
    // still fits. For example, 1e19 gives the maximum.
    constexpr double kTwo63 = 9223372036854775808.0;
    if (m_double >= kTwo63)
      return std::numeric_limits<int64_t>::max();
    if (m_double < -kTwo63)
      return std::numeric_limits<int64_t>::min();
    // Truncates toward zero: -2.5 gives -2.
    return static_cast<int64_t>(m_double);
  }
  case kJsonInteger:
    return m_int;
  default:
    return def;
  }
}

double JsonValue_C::GetDouble(double def) const
{
  // Literals, strings and containers give def. Integers beyond 2^53 may round in the conversion.
  if (m_type == kJsonDouble)
    return m_double;
  if (m_type == kJsonInteger)
    return static_cast<double>(m_int);
  return def;
}

// ---- Text form -------------------------------------------------------------------------

zqStrW_C JsonValue_C::ToText(const char16_t* def, bool quote) const
{
  std::u16string out;
  // Built in a std::u16string first, so nested containers append into one buffer before the single
  // conversion.
  WriteText(out, def, quote);
  return zqStrW_C(std::u16string_view(out));
}

void JsonValue_C::WriteText(std::u16string& out, const char16_t* def, bool quote) const
{
  switch (m_type) {
  case kJsonLiteral:
    if (m_literal == kJsonTrue)
      out += u"true"sv;
    else if (m_literal == kJsonFalse)
      out += u"false"sv;
    else if (m_literal == kJsonNull)
      out += u"null"sv;
    else
      out += i_View(def);
    return;
  case kJsonDouble:
    JsonAppendDouble(out, m_double);
    return;
  case kJsonInteger: {
    // 24 chars hold the longest int64_t, "-9223372036854775808", which is 20.
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, m_int);
    i_AppendAscii(out, buf, res.ptr);
    return;
  }
  case kJsonString:
  case kJsonStringAlt:
    if (quote)
      JsonQuote(m_str, out);
    else
      out += m_str;
    return;
  case kJsonArray:
    i_WriteArray(out, quote);
    return;
  case kJsonObject:
    i_WriteObject(out, quote);
    return;
  default:
    // Covers unset values and unknown type codes; a null def writes nothing.
    out += i_View(def);
    return;
  }
}

void JsonValue_C::i_WriteArray(std::u16string& out, bool quote) const
{
  // [1,2] is written " [ 1 , 2 ] " and an empty array " [  ] ". Each element gets "" as its
  // default, so an unset element writes nothing. Only this container's pretty flag is used; nested
  // containers use their own.
  out += u" [ "sv;
  bool first = true;
  for (const auto& e : *m_array) {
    if (!first)
      out += m_pretty ? u" , \n"sv : u" , "sv;
    first = false;
    e->WriteText(out, u"", quote);
  }
  out += u" ] "sv;
}

void JsonValue_C::i_WriteObject(std::u16string& out, bool quote) const
{
  out += u" { "sv;
  bool first = true;
  for (const auto& [key, value] : *m_object) {
    if (!first)
      out += m_pretty ? u" , \n"sv : u" , "sv;
    first = false;
    // Keys are always escaped and quoted, whatever quote says. quote only affects string values.
    // {"a":1} is written ` { "a" : 1 } `.
    JsonQuote(key, out);
    out += u" : "sv;
    value->WriteText(out, u"", quote);
  }
  out += u" } "sv;
}
