// RegStoreText.cpp: writer and reader of the registry store's text form
// (RegStoreText.h).  Platform layer.  The reader trusts nothing: every field is
// checked against the line that holds it, and a bad line costs only that line.
#include "platform/RegStoreText.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/PercentText.h"

namespace
{

// Turns a RegKey_S tree into its text form and back. RegWriteText writes the header and the root's
// values, then each sub-key through i_WriteKey, which recurses with the full path. i_WriteValue
// formats one value by its type, and i_Quote escapes names and texts. RegReadText empties the tree
// and checks the header line. It then passes each later line to i_ReadKeyLine, which finds or
// creates that key under root, or to i_ReadValueLine, whose value goes into the current key
// through PutValue.
const char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at s[i] (2 to 4), or 0.
size_t i_Utf8SeqLen(std::string_view s, size_t i)
{
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  unsigned lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    // The narrowed second-byte ranges reject overlong forms after E0 and F0, surrogates after ED,
    // and code points above U+10FFFF after F4; every later byte must be 80..BF. Example: C3 A9
    // gives 2, while E0 80 80 gives 0.
    if (c == 0xE0)
      lo = 0xA0;
    if (c == 0xED)
      hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0)
      lo = 0x90;
    if (c == 0xF4)
      hi = 0x8F;
  } else
    return 0;
  if (i + n > s.size())
    return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char b = static_cast<unsigned char>(s[i + k]);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF))
      return 0;
  }
  return n;
}

bool i_IsPlain(unsigned char c)
{
  return c >= 0x20 && c < 0x7F && c != '\\' && c != '"';
}

void i_Quote(std::string& out, std::string_view s)
{
  out += '"';
  size_t i = 0;
  while (i < s.size()) {
    size_t run = i;
    while (run < s.size() && i_IsPlain(static_cast<unsigned char>(s[run])))
      ++run;
    out.append(s.substr(i, run - i));
    if (run == s.size())
      break;
    i = run;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    switch (c) {
    case '\\':
      out += "\\\\";
      ++i;
      continue;
    case '"':
      out += "\\\"";
      ++i;
      continue;
    case '\n':
      out += "\\n";
      ++i;
      continue;
    case '\r':
      out += "\\r";
      ++i;
      continue;
    case '\t':
      out += "\\t";
      ++i;
      continue;
    default:
      break;
    }
    // Bytes from 0x80 up stay raw when they start a valid UTF-8 sequence. Any other byte, such as
    // a lone 0xFF or the control byte 0x01, is written as \xff or \x01 with lowercase digits.
    if (size_t n = (c >= 0x80) ? i_Utf8SeqLen(s, i) : 0; n > 0) {
      out.append(s.substr(i, n));
      i += n;
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
      ++i;
    }
  }
  out += '"';
}

void i_WriteValue(std::string& out, const RegValue_S& v)
{
  i_Quote(out, v.name);
  out += '=';
  switch (v.type) {
  case RegType::kSz:
    i_Quote(out, v.text);
    break;
  case RegType::kDword: {
    char buf[16];
    // Eight lowercase digits with leading zeros, so 10 is written dword:0000000a.
    std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<unsigned>(v.dword));
    out += buf;
    break;
  }
  case RegType::kBinary:
    out += "hex:";
    // Each byte becomes two digits, with commas between them. An empty vector leaves just hex:,
    // which the reader takes as no bytes.
    for (size_t i = 0; i < v.bytes.size(); ++i) {
      if (i > 0)
        out += ',';
      out += kHex[v.bytes[i] >> 4];
      out += kHex[v.bytes[i] & 15];
    }
    break;
  case RegType::kMultiSz:
    out += "multi:";
    for (size_t i = 0; i < v.items.size(); ++i) {
      if (i > 0)
        out += ',';
      i_Quote(out, v.items[i]);
    }
    break;
  case RegType::kNone:
    return; // never stored
  }
  out += '\n';
}

void i_WriteKey(std::string& out, const RegKey_S& key, const std::string& path)
{
  // Each key line follows a blank line. Its values come before its sub-keys, whose paths extend
  // this one with a backslash, so a key's whole subtree follows it.
  out += '\n';
  out += '[';
  out += path;
  out += "]\n";
  for (const RegValue_S& v : key.values)
    i_WriteValue(out, v);
  for (const RegKey_S& sub : key.subKeys)
    i_WriteKey(out, sub, path + '\\' + sub.name);
}

// ---- Reading ----------------------------------------------------------------------


// A cursor over one line; every read checks what is left.
struct i_Cursor {
  std::string_view s;
  size_t pos = 0;

  bool AtEnd() const { return pos >= s.size(); }
  void SkipBlanks()
  {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t'))
      ++pos;
  }
  bool Eat(char c)
  {
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool EatWord(std::string_view w)
  {
    if (s.substr(pos, w.size()) != w)
      return false;
    pos += w.size();
    return true;
  }
  bool RestIsBlank()
  {
    SkipBlanks();
    return AtEnd();
  }

  bool Quoted(std::string& out)
  {
    out.clear();
    if (!Eat('"'))
      return false;
    while (pos < s.size()) {
      // Copies the text up to the next quote or backslash in one step. An unknown escape, a
      // backslash at the end, an x escape without two hex digits, or a missing closing quote
      // returns false. Example: "a\"b" gives a"b.
      const size_t stop = std::min(s.find_first_of("\"\\", pos), s.size());
      out.append(s.substr(pos, stop - pos));
      pos = stop;
      if (pos >= s.size())
        break;
      const char c = s[pos++];
      if (c == '"')
        return true;
      if (pos >= s.size())
        return false;
      const char e = s[pos++];
      switch (e) {
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      case 'n':
        out += '\n';
        break;
      case 'r':
        out += '\r';
        break;
      case 't':
        out += '\t';
        break;
      case 'x': {
        if (pos + 2 > s.size())
          return false;
        const int h = ZvText::HexDigitValue(s[pos]), l = ZvText::HexDigitValue(s[pos + 1]);
        if (h < 0 || l < 0)
          return false;
        out += static_cast<char>(h * 16 + l);
        pos += 2;
        break;
      }
      default:
        return false;
      }
    }
    return false; // no closing quote
  }
};

bool i_ReadDword(i_Cursor& cur, uint32_t& out)
{
  out = 0;
  int digits = 0;
  while (!cur.AtEnd() && ZvText::HexDigitValue(cur.s[cur.pos]) >= 0) {
    // A ninth digit fails, so the value fits in 32 bits without overflow. At least one digit is
    // required, and only blanks may follow the digits.
    if (++digits > 8)
      return false;
    out = out * 16 + static_cast<uint32_t>(ZvText::HexDigitValue(cur.s[cur.pos++]));
  }
  return digits > 0 && cur.RestIsBlank();
}

bool i_ReadHex(i_Cursor& cur, std::vector<uint8_t>& out)
{
  if (cur.RestIsBlank())
    return true;
  for (;;) {
    cur.SkipBlanks();
    // Each byte is exactly two hex digits, and blanks may surround the commas. Example: "01,
    // 02,ff" gives 01 02 ff, while a trailing comma with no digits after it fails.
    if (cur.pos + 2 > cur.s.size())
      return false;
    const int h = ZvText::HexDigitValue(cur.s[cur.pos]), l = ZvText::HexDigitValue(cur.s[cur.pos + 1]);
    if (h < 0 || l < 0)
      return false;
    out.push_back(static_cast<uint8_t>(h * 16 + l));
    cur.pos += 2;
    cur.SkipBlanks();
    if (cur.AtEnd())
      return true;
    if (!cur.Eat(','))
      return false;
  }
}

bool i_ReadMulti(i_Cursor& cur, std::vector<std::string>& out)
{
  if (cur.RestIsBlank())
    return true;
  for (;;) {
    cur.SkipBlanks();
    std::string item;
    if (!cur.Quoted(item))
      return false;
    out.push_back(std::move(item));
    cur.SkipBlanks();
    if (cur.AtEnd())
      return true;
    if (!cur.Eat(','))
      return false;
  }
}

// "name"=<data>; false when the line is not a well-formed value.
bool i_ReadValueLine(i_Cursor& cur, RegValue_S& v)
{
  if (!cur.Quoted(v.name))
    return false;
  cur.SkipBlanks();
  if (!cur.Eat('='))
    return false;
  cur.SkipBlanks();
  // The first character after = chooses the type: a quote means a string, otherwise one of the
  // prefixes below. No blank may stand between dword: and its digits, because i_ReadDword starts
  // at the next character.
  if (cur.pos < cur.s.size() && cur.s[cur.pos] == '"') {
    v.type = RegType::kSz;
    return cur.Quoted(v.text) && cur.RestIsBlank();
  }
  if (cur.EatWord("dword:")) {
    v.type = RegType::kDword;
    return i_ReadDword(cur, v.dword);
  }
  if (cur.EatWord("hex:")) {
    v.type = RegType::kBinary;
    return i_ReadHex(cur, v.bytes);
  }
  if (cur.EatWord("multi:")) {
    v.type = RegType::kMultiSz;
    return i_ReadMulti(cur, v.items);
  }
  return false;
}

// "[path]": the key, created along the way; null when the path is not valid.
RegKey_S* i_ReadKeyLine(std::string_view line, RegKey_S& root)
{
  // The last ']' closes the path, so key names may hold ']', and only blanks may follow it.
  const size_t close = line.find_last_of(']');
  if (close == std::string_view::npos || line.find_first_not_of(" \t", close + 1) != std::string_view::npos)
    return nullptr;
  std::vector<std::string_view> names;
  if (!RegSplitPath(line.substr(1, close - 1), names))
    return nullptr;
  RegKey_S* key = &root;
  // AddSubKey returns an existing key whose name matches ignoring case, so a path that appears
  // twice in the file adds to the same key.
  for (std::string_view n : names)
    key = &key->AddSubKey(n);
  return key;
}

} // namespace

std::string RegWriteText(const RegKey_S& root)
{
  std::string out(kRegFileHeader);
  out += '\n';
  for (const RegValue_S& v : root.values)
    i_WriteValue(out, v);
  for (const RegKey_S& sub : root.subKeys)
    i_WriteKey(out, sub, sub.name);
  return out;
}

RegParseResult_S RegReadText(std::string_view text, RegKey_S& root)
{
  root = RegKey_S{};
  RegParseResult_S res;
  RegKey_S* current = &root; // null after a bad key line: its values are skipped
  size_t start = 0;
  for (int lineNo = 1; start < text.size(); ++lineNo) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (lineNo == 1) {
      // The header must match exactly once a trailing CR is removed. Without it no later line is
      // read, and none is counted as bad.
      res.headerOk = line == kRegFileHeader;
      if (!res.headerOk)
        return res;
      continue;
    }
    i_Cursor cur{line};
    cur.SkipBlanks();
    if (cur.AtEnd() || line[cur.pos] == ';' || line[cur.pos] == '#')
      continue;
    bool ok = false;
    if (line[cur.pos] == '[') {
      // A bad key line makes current null, and the value lines after it are dropped without being
      // counted until the next good key line.
      current = i_ReadKeyLine(line.substr(cur.pos), root);
      ok = current != nullptr;
    } else if (current) {
      RegValue_S v;
      ok = i_ReadValueLine(cur, v);
      // PutValue replaces a value read earlier under the same name, ignoring case, so the later
      // line wins.
      if (ok)
        current->PutValue(v);
    } else {
      ok = true; // a value of a key already reported as bad
    }
    if (!ok && res.badLines++ == 0)
      res.firstBadLine = lineNo;
  }
  return res;
}
