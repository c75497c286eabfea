// CCmdLineParser.cpp: the command-line parser (CCmdLineParser.h).
// Headless shell layer.
#include "app/shell/CCmdLineParser.h"

#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqUtf.h"

CCmdLineParser::CCmdLineParser(bool caseSensitive) : m_bCaseSensitive(caseSensitive) {}

std::u16string CCmdLineParser::i_Key(const char16_t* name) const
{
  // A null name becomes the empty key.
  std::u16string key = name ? name : u"";
  // Keys are stored and looked up through this one function, so with case-insensitivity -Log and
  // -LOG find the same entry.
  if (!m_bCaseSensitive) {
    for (char16_t& c : key)
      c = SysToLowerAscii(c);
  }
  return key;
}

void CCmdLineParser::ParseArgs(const std::vector<std::string>& args)
{
  // Each parse replaces the results of the previous one.
  m_values.clear();
  m_plain.clear();
  for (const std::string& arg : args)
    i_ParseOne(SysUtf8ToUtf16(arg));
}

void CCmdLineParser::ParseArgs(int argc, const char* const* argv)
{
  std::vector<std::string> args;
  // argv[0], the program, is skipped. A null argv gives no arguments, and a null entry becomes an
  // empty plain argument.
  for (int i = 1; i < argc && argv; ++i)
    args.emplace_back(argv[i] ? argv[i] : "");
  ParseArgs(args);
}

void CCmdLineParser::i_ParseOne(const std::u16string& arg)
{
  // "x" and a lone "-" are plain arguments.
  if (arg.size() < 2 || arg[0] != u'-') {
    m_plain.emplace_back(std::u16string_view(arg));
    return;
  }
  // Example: -Log:"C:\x" gives name Log and value C:\x, while -v gives name v with an empty value.
  const std::size_t colon = arg.find(u':', 1);
  const std::u16string name = arg.substr(1, colon == std::u16string::npos ? std::u16string::npos
                                                                           : colon - 1);
  // "-:a" has no name and is kept as a plain argument.
  if (name.empty()) {
    m_plain.emplace_back(std::u16string_view(arg));
    return;
  }
  std::u16string value;
  if (colon != std::u16string::npos) {
    value = arg.substr(colon + 1);
    // A quoted value (as a Windows shortcut would write it) loses its quotes.
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"')
      value = value.substr(1, value.size() - 2);
  }
  m_values.emplace(i_Key(name.c_str()), zqStrW_C(std::u16string_view(value)));
}

bool CCmdLineParser::HasSwitch(const char16_t* name) const
{
  return m_values.count(i_Key(name)) != 0;
}

bool CCmdLineParser::HasSwitchValue(const char16_t* name) const
{
  auto it = m_values.find(i_Key(name));
  // A switch given without a value, as -v or -v:, is present but has no value.
  return it != m_values.end() && !it->second.IsEmpty();
}

const char16_t* CCmdLineParser::GetSwitchValue(const char16_t* name) const
{
  auto it = m_values.find(i_Key(name));
  // Null only when the switch is absent. Otherwise the pointer is into the stored value's text.
  return it == m_values.end() ? nullptr : it->second.GetText();
}

bool CCmdLineParser::GetSwitchValue(const char16_t* name, zqStrW_C& out) const
{
  auto it = m_values.find(i_Key(name));
  // When the switch is absent, out is left unchanged.
  if (it == m_values.end())
    return false;
  out = it->second;
  return true;
}

zqStrW_C CCmdLineParser::GetFirstPlainArg() const
{
  return m_plain.empty() ? zqStrW_C() : m_plain.front();
}

void CCmdLineParser::Next(Position& pos, zqStrW_C& name, zqStrW_C& value) const
{
  // At the end, name is emptied, value is left as it was and pos does not move.
  if (pos == m_values.end()) {
    name.Empty();
    return;
  }
  name = zqStrW_C(std::u16string_view(pos->first));
  value = pos->second;
  ++pos;
}
