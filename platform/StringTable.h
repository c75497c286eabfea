// StringTable.h: a reader of the program's string tables, gettext .po files in which
// msgctxt is the key (a string id such as "119" or a name such as "menu:File"),
// msgid the English text and msgstr the translation (empty: missing).
// Platform layer (std only, no window toolkit); the shell's LoadLocalizedString serves
// every command body and window from it.  Texts stay UTF-8 here.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class StringTable_C
{
public:
  // Reads a .po file or its text, replacing what the table held.  On a syntax error
  // (or an unreadable file) the table is left empty, false is returned and Error()
  // names the line.  An entry whose msgstr uses other '%' conversions than its
  // English text is kept without its translation (see Refused()): a translated
  // format must take the arguments the English one takes.  The English text is the
  // reference's msgstr for that key when a reference table is given (the complete
  // English table), else the entry's own msgid.
  bool LoadFile(const std::filesystem::path& file, const StringTable_C* reference = nullptr);
  bool LoadText(std::string_view text, const StringTable_C* reference = nullptr);

  // The translation of key; null when the key is unknown or its msgstr is empty.
  const std::string* Find(std::string_view key) const;
  // The msgid (English) of key; null when the key is unknown.
  const std::string* FindEnglish(std::string_view key) const;

  std::size_t Size() const { return m_entries.size(); }
  // Every key of the table, sorted.
  std::vector<std::string> Keys() const;
  const std::string& Error() const { return m_error; }
  // The keys whose translation was refused at the last load, in file order.
  const std::vector<std::string>& Refused() const { return m_refused; }

private:
  struct i_Entry_S {
    std::string msgid;
    std::string msgstr;
  };
  bool i_Fail(std::size_t line, const std::string& what);

  std::unordered_map<std::string, i_Entry_S> m_entries;
  std::vector<std::string> m_refused;
  std::string m_error;
};

// The printf conversions of a text in order, one token each (size letter and
// conversion, '*' for a width or precision taken from the arguments); "%%" gives none
// and a '%' that starts no conversion gives "!".  Two texts can be formatted with the
// same arguments when their lists are equal.
std::vector<std::string> FormatConversions(std::string_view text);
