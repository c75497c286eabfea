// ZvToolArgs.cpp: the option reader of zvtool's decode and import (see ZvToolArgs.h).
// Tool layer. Numbers are read with std::from_chars (no locale).
#include "tools/zvtool/ZvToolArgs.h"

#include <algorithm>
#include <charconv>

// Arguments not starting with "--" (including "-x" and a lone "-") stay plain, in order; a
// repeated option keeps its last value.
ZvToolArgs_C::ZvToolArgs_C(const std::vector<std::string>& args, const std::vector<std::string>& known)
{
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      m_plain.push_back(arg);
      continue;
    }
    // With no '=', npos makes the name the whole argument: "--family=2" gives "--family" and "2",
    // while "--family 2" takes the next argument as the value, even one beginning with "--".
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (std::find(known.begin(), known.end(), name) == known.end()) {
      m_ok = false;
      continue;
    }
    if (eq != std::string::npos) {
      m_values[name] = arg.substr(eq + 1);
    } else if (i + 1 < args.size()) {
      m_values[name] = args[++i];
    } else {
      m_ok = false;
    }
  }
}

std::string ZvToolArgs_C::Get(const std::string& name) const
{
  const auto it = m_values.find(name);
  return it == m_values.end() ? std::string() : it->second;
}

bool ZvToolArgs_C::GetInt(const std::string& name, int32_t& out, int32_t lo, int32_t hi) const
{
  const auto it = m_values.find(name);
  if (it == m_values.end())
    return true;
  const std::string& s = it->second;
  int32_t v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must parse and fit lo..hi: "12x", "+5", "" and out-of-range values fail,
  // leaving out unchanged.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi)
    return false;
  out = v;
  return true;
}
