// CCmdLineParser.h: reads the program's arguments into switches with values and the
// plain arguments, so that start-up finds the journal ("log"), dump ("dump") and
// replay ("play") files and the project file to open.
// Headless shell layer; used by start-up (zelvoran and zvtool).  Arguments are taken
// one by one as the system hands them over, never re-split from one text.  A switch
// is "-name" or "-name:value"; "/" starts an absolute path here, not a switch.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/zqSys/zqStrW_C.h"

class CCmdLineParser
{
public:
  // caseSensitive false: switch names are lower-cased when stored and looked up.
  explicit CCmdLineParser(bool caseSensitive = false);
  virtual ~CCmdLineParser() = default;

  // Parses the arguments (UTF-8, as main() receives them, without the program name),
  // replacing everything parsed before:
  //  - "-name:value" stores value for name ("-name:" stores an empty value); a value
  //    enclosed in double quotes loses them;
  //  - "-name" stores name with an empty value; a value in the next argument is not
  //    taken (the next argument is read on its own);
  //  - "-" alone, "-:value" (no name) and everything not starting with "-" are plain
  //    arguments.
  // The first occurrence of a switch counts.
  void ParseArgs(const std::vector<std::string>& args);
  void ParseArgs(int argc, const char* const* argv); // argv[0] is the program

  bool HasSwitch(const char16_t* name) const;
  // The switch is present with a non-empty value.
  bool HasSwitchValue(const char16_t* name) const;
  // The value, or null when the switch is absent.  Valid until the next parse.
  const char16_t* GetSwitchValue(const char16_t* name) const;
  // Copies the value into out; false (out unchanged) when absent.
  bool GetSwitchValue(const char16_t* name, zqStrW_C& out) const;

  // Plain arguments in order; the first is the project file to open.
  const std::vector<zqStrW_C>& GetPlainArgs() const { return m_plain; }
  // The first plain argument, empty when there is none.
  zqStrW_C GetFirstPlainArg() const;

  // Iteration over the switches in name order.
  using Position = std::map<std::u16string, zqStrW_C>::const_iterator;
  Position First() const { return m_values.begin(); }
  bool IsEnd(Position pos) const { return pos == m_values.end(); }
  // Copies the entry's name and value and advances; at the end only empties name.
  void Next(Position& pos, zqStrW_C& name, zqStrW_C& value) const;

private:
  std::u16string i_Key(const char16_t* name) const;
  void i_ParseOne(const std::u16string& arg);

  bool m_bCaseSensitive;
  std::map<std::u16string, zqStrW_C> m_values;
  std::vector<zqStrW_C> m_plain;
};
