// StringTable.cpp: the .po reader behind StringTable_C (see StringTable.h).
// Platform layer.  The reader takes the subset of the gettext format our tables use
// (comments, msgctxt, msgid, msgid_plural, msgstr, msgstr[n], continued strings and
// the C escapes); anything else is a syntax error with its line number.
#include "platform/StringTable.h"

#include <algorithm>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

namespace
{

// The tables are a few hundred kilobytes; anything far larger is not one of ours.
constexpr std::uintmax_t kMaxFileBytes = 16u << 20;

// The entry being read; each field stays unset until its keyword appears, so a keyword given with
// "" differs from one not given, and line is set by the entry's first keyword.
struct i_Fields_S {
  std::optional<std::string> ctxt;
  std::optional<std::string> id;
  std::optional<std::string> str; // msgstr or msgstr[0]
  std::size_t line = 0;           // where the entry starts
};

bool i_IsSpace(char c)
{
  // No '\n' here: LoadText has already split the text into lines.
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view i_Trim(std::string_view s)
{
  while (!s.empty() && i_IsSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && i_IsSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

int i_HexValue(char c)
{
  // Lowercase digits come first and uppercase after, so the position modulo 16 is the value: 'B'
  // sits at 27, giving 11.
  const std::size_t at = std::string_view("0123456789abcdef0123456789ABCDEF").find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at % 16);
}

// One escape after a backslash at s[i]; appends it and advances i past it.
bool i_Unescape(std::string_view s, std::size_t& i, std::string& out)
{
  const char c = s[i++];
  switch (c) {
  case 'n': out += '\n'; return true;
  case 't': out += '\t'; return true;
  case 'r': out += '\r'; return true;
  case 'a': out += '\a'; return true;
  case 'b': out += '\b'; return true;
  case 'f': out += '\f'; return true;
  case 'v': out += '\v'; return true;
  case '"': case '\\': case '\'': case '?': out += c; return true;
  // At most two hex digits are taken: "\x4142" gives the byte 0x41 followed by the text "42". With
  // no digit a zero byte is appended, but false makes the caller reject the string.
  case 'x': {
    int value = 0;
    std::size_t digits = 0;
    for (; i < s.size() && digits < 2 && i_HexValue(s[i]) >= 0; ++i, ++digits)
      value = value * 16 + i_HexValue(s[i]);
    out += static_cast<char>(value);
    return digits > 0;
  }
  default:
    break;
  }
  // Octal takes up to three digits counting c itself and keeps the low byte: "\777" is 511, stored
  // as 0xFF.
  if (c < '0' || c > '7')
    return false;
  int value = c - '0';
  for (int n = 1; n < 3 && i < s.size() && s[i] >= '0' && s[i] <= '7'; ++n, ++i)
    value = value * 8 + (s[i] - '0');
  out += static_cast<char>(value & 0xFF);
  return true;
}

// A quoted string token ("..." with C escapes) into out; false when it is not one.
bool i_ParseQuoted(std::string_view token, std::string& out)
{
  token = i_Trim(token);
  if (token.size() < 2 || token.front() != '"' || token.back() != '"')
    return false;
  const std::string_view body = token.substr(1, token.size() - 2);
  for (std::size_t i = 0; i < body.size();) {
    const char c = body[i++];
    // An unescaped quote inside means two strings on one line, which is refused. A body ending in
    // a lone backslash, as in "abc\", also fails below.
    if (c == '"')
      return false;
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i >= body.size() || !i_Unescape(body, i, out))
      return false;
  }
  return true;
}

bool i_IsConversion(char c)
{
  return std::string_view("cdiouxXeEfgGsSpnaACZ").find(c) != std::string_view::npos;
}

} // namespace

std::vector<std::string> FormatConversions(std::string_view text)
{
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%')
      continue;
    std::size_t j = i + 1;
    // "%%" gives no token: i jumps to the second '%' and the loop's ++i passes it.
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    std::string token;
    while (j < text.size() && std::string_view("#-+0 ").find(text[j]) != std::string_view::npos)
      ++j;
    // Width and precision digits are skipped and only '*' is kept, so "%5d" and "%d" both give
    // "d", while "%-5.*ld" gives "*ld".
    for (int part = 0; part < 2; ++part) { // width, then precision
      if (part == 1) {
        if (j >= text.size() || text[j] != '.')
          break;
        ++j;
      }
      if (j < text.size() && text[j] == '*') {
        token += '*';
        ++j;
      }
      while (j < text.size() && text[j] >= '0' && text[j] <= '9')
        ++j;
    }
    while (j < text.size() && std::string_view("hlLqjztI").find(text[j]) != std::string_view::npos)
      token += text[j++];
    if (!token.empty() && token.back() == 'I') { // I32, I64
      while (j < text.size() && text[j] >= '0' && text[j] <= '9')
        token += text[j++];
    }
    if (j < text.size() && i_IsConversion(text[j])) {
      token += text[j];
      i = j;
    } else {
      // i is not advanced here, so the scan resumes at the character after this '%'.
      token = "!";
    }
    out.push_back(token);
  }
  return out;
}

// Leaves the table empty, with the line in the message; it returns false so callers can return it
// directly.
bool StringTable_C::i_Fail(std::size_t line, const std::string& what)
{
  m_entries.clear();
  m_refused.clear();
  m_error = "line " + std::to_string(line) + ": " + what;
  return false;
}

bool StringTable_C::LoadFile(const std::filesystem::path& file, const StringTable_C* reference)
{
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  std::ifstream in(file, std::ios::binary);
  // The size is checked before anything is read, so an oversized file is never loaded into memory.
  if (ec || !in || size > kMaxFileBytes) {
    m_entries.clear();
    m_refused.clear();
    m_error = "cannot read " + file.string();
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadText(text.str(), reference);
}

bool StringTable_C::LoadText(std::string_view text, const StringTable_C* reference)
{
  m_entries.clear();
  m_refused.clear();
  m_error.clear();
  // A UTF-8 byte-order mark would otherwise put bytes before the first keyword and fail the parse.
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);

  i_Fields_S cur;
  // Points into a field of cur or into ignored; finish resets it because assigning cur ends the
  // life of the strings it pointed to.
  std::string* open = nullptr; // the field that a continued string extends
  std::string ignored;         // msgid_plural and msgstr[n>0]

  auto finish = [&]() -> bool {
    // Nothing collected, for example trailing comments only, is no entry and no error.
    if (!cur.id && !cur.ctxt && !cur.str)
      return true;
    if (!cur.id || !cur.str)
      return i_Fail(cur.line, "entry without msgid or msgstr");
    if (cur.ctxt) {
      const std::string key = *cur.ctxt;
      if (m_entries.count(key))
        return i_Fail(cur.line, "key \"" + key + "\" given twice");
      const std::string* english = reference ? reference->Find(key) : nullptr;
      // Find returns null for a key the reference lacks or leaves untranslated, so the comparison
      // then falls back to this entry's own msgid.
      const std::string& ref = english ? *english : *cur.id;
      // An empty msgstr is not checked. A refused translation is cleared but the entry is kept, so
      // FindEnglish still answers and Find returns null.
      if (!cur.str->empty() && FormatConversions(*cur.str) != FormatConversions(ref)) {
        m_refused.push_back(key);
        cur.str->clear();
      }
      m_entries.emplace(key, i_Entry_S{std::move(*cur.id), std::move(*cur.str)});
    }
    // An entry without msgctxt (the header among them) is not ours to serve.
    cur = i_Fields_S();
    open = nullptr;
    return true;
  };

  std::size_t lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    // For a last line without '\n', find gives npos and min clamps it to the size; pos then passes
    // the size and the loop ends.
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = i_Trim(text.substr(pos, end - pos));
    pos = end + 1;
    ++lineNo;
    if (line.empty() || line.front() == '#') {
      continue;
    }
    if (line.front() == '"') {
      if (!open || !i_ParseQuoted(line, *open))
        return i_Fail(lineNo, "stray or malformed string");
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    std::optional<std::string>* field = nullptr;
    // A msgctxt or msgid after a msgstr starts the next entry.
    if ((word == "msgctxt" || word == "msgid") && cur.str && !finish())
      return false;
    // Each keyword is accepted only in order (msgctxt, msgid, msgstr) and at most once per entry;
    // a second one without an intervening msgstr is a syntax error.
    if (word == "msgctxt") {
      if (cur.ctxt || cur.id)
        return i_Fail(lineNo, "msgctxt out of place");
      field = &cur.ctxt;
    } else if (word == "msgid") {
      if (cur.id)
        return i_Fail(lineNo, "msgid out of place");
      field = &cur.id;
    } else if (word == "msgstr" || word == "msgstr[0]") {
      if (!cur.id || cur.str)
        return i_Fail(lineNo, "msgstr out of place");
      field = &cur.str;
    } else if (word == "msgid_plural" || word.starts_with("msgstr[")) {
      if (!cur.id)
        return i_Fail(lineNo, "plural form out of place");
      ignored.clear();
      if (!i_ParseQuoted(rest, ignored))
        return i_Fail(lineNo, "malformed string");
      open = &ignored;
      continue;
    } else {
      return i_Fail(lineNo, "unknown keyword");
    }
    if (!cur.ctxt && !cur.id)
      cur.line = lineNo;
    // emplace gives an empty string, since i_ParseQuoted appends to what it is given.
    field->emplace();
    if (!i_ParseQuoted(rest, **field))
      return i_Fail(lineNo, "malformed string");
    open = &**field;
  }
  // The file's last entry has no following keyword to end it.
  if (cur.id || cur.ctxt || cur.str)
    return finish();
  return true;
}

const std::string* StringTable_C::Find(std::string_view key) const
{
  const auto it = m_entries.find(std::string(key));
  // An empty msgstr counts as missing, including one cleared as refused.
  if (it == m_entries.end() || it->second.msgstr.empty())
    return nullptr;
  return &it->second.msgstr;
}

const std::string* StringTable_C::FindEnglish(std::string_view key) const
{
  const auto it = m_entries.find(std::string(key));
  return it == m_entries.end() ? nullptr : &it->second.msgid;
}

std::vector<std::string> StringTable_C::Keys() const
{
  std::vector<std::string> keys;
  keys.reserve(m_entries.size());
  for (const auto& entry : m_entries)
    keys.push_back(entry.first);
  // Sorted because the unordered_map yields keys in no set order.
  std::sort(keys.begin(), keys.end());
  return keys;
}
