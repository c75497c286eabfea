// ZvToolArgs.h: the option reader of the decode and import subcommands of zvtool:
// "--name VALUE" or "--name=VALUE" for the names a subcommand knows, everything else a
// plain argument. Tool layer. An unknown "--" option or a missing value makes the
// arguments not Ok (the subcommand prints its usage).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ZvToolArgs_C {
public:
  ZvToolArgs_C(const std::vector<std::string>& args, const std::vector<std::string>& known);

  bool Ok() const { return m_ok; }
  const std::vector<std::string>& Plain() const { return m_plain; }
  bool Has(const std::string& name) const { return m_values.count(name) != 0; }
  // The value of the option; empty when not given.
  std::string Get(const std::string& name) const;
  // A decimal integer in lo..hi; out stays as it is when the option was not given.
  // False when the value is not such a number.
  bool GetInt(const std::string& name, int32_t& out, int32_t lo, int32_t hi) const;

private:
  bool m_ok = true;
  std::vector<std::string> m_plain;
  std::map<std::string, std::string> m_values;
};
