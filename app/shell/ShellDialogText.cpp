// ShellDialogText.cpp: the small dialogs' rules (ShellDialogText.h).
#include "app/shell/ShellDialogText.h"

#include <cwctype>

#include "app/logger/DestText.h"
#include "app/shell/Options.h"

// Checks each tag against the field's words as they were split from text; the list grows with
// every tag appended below.
zqStrW_C AppendTagsToText(const zqStrW_C& text, const std::vector<zqStrW_C>& picked)
{
  std::vector<zqStrW_C> words;
  SplitTextToList(text, words);
  zqStrW_C out = text;
  for (const zqStrW_C& tag : picked) {
    if (tag.IsEmpty())
      continue;
    // The match is exact and case-sensitive, so "Tree" is appended even when the field already
    // holds "tree".
    bool present = false;
    for (const zqStrW_C& w : words)
      present = present || w.Std() == tag.Std();
    if (present)
      continue;
    if (!out.IsEmpty())
      out.AppendChar(u' ');
    // A tag with a blank goes in quotes, or the field would read back as two tags.
    const bool quote = tag.Std().find_first_of(u" \t") != std::u16string::npos;
    if (quote)
      out.AppendChar(u'"');
    out.AppendText(tag.GetText());
    if (quote)
      out.AppendChar(u'"');
    // Counting the appended tag as a word means a tag picked twice goes in only once.
    words.push_back(tag);
  }
  return out;
}

bool IsAcceptableNewName(const zqStrW_C& name, const zqStrW_C& placeholder)
{
  bool blank = true;
  // Only blanks and tabs count as blank, so an empty name is blank and is rejected. A name equal
  // to the placeholder is rejected too.
  for (char16_t c : name.Std())
    blank = blank && (c == u' ' || c == u'\t');
  return !blank && name.Std() != placeholder.Std();
}

AboutFacts_S LoadAboutFacts()
{
  return AboutFacts_S{LoadBundleText(u"LogoFileName"), LoadBundleText(u"CompanyName"),
                      LoadBundleText(u"CompanyURL")};
}

bool IsWebAddress(const zqStrW_C& url)
{
  std::u16string s = url.Std();
  std::size_t i = 0;
  for (; i < s.size() && s[i] != u':'; ++i)
    s[i] = char16_t(std::towlower(wint_t(s[i])));
  const std::u16string scheme = s.substr(0, i);
  if ((scheme != u"http" && scheme != u"https") || s.compare(i, 3, u"://") != 0)
    return false;
  const std::size_t host = i + 3;
  if (host >= s.size() || s[host] == u'/' || s[host] == u':')
    return false;
  // No control characters or blanks: the address goes to another program as it stands.
  for (char16_t c : s) {
    if (c <= u' ' || c == 0x7F)
      return false;
  }
  return true;
}

const char16_t* AboutProductLine()
{
  return u"Zelvoran PC Utility Version 5.1(T)";
}

const char16_t* AboutBuildDate()
{
  return u"Jun 15 2009";
}

namespace
{

// "*.qjm;*.BMP" -> "*.qjm;*.QJM;*.bmp;*.BMP" (each pattern once per case, no repeats).
std::u16string i_BothCases(const std::u16string& patterns)
{
  std::vector<std::u16string> out;
  const auto add = [&out](const std::u16string& p) {
    for (const std::u16string& q : out) {
      if (q == p)
        return;
    }
    out.push_back(p);
  };
  std::size_t start = 0;
  // The loop runs while start <= size, so a list that does not end in ';' still yields its last
  // pattern. After that pattern start is size + 1 and the loop ends. Empty pieces, such as those
  // between ";;", are skipped.
  while (start <= patterns.size()) {
    std::size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos)
      end = patterns.size();
    const std::u16string p = patterns.substr(start, end - start);
    if (!p.empty()) {
      std::u16string lower = p;
      std::u16string upper = p;
      for (char16_t& c : lower)
        c = char16_t(std::towlower(wint_t(c)));
      for (char16_t& c : upper)
        c = char16_t(std::towupper(wint_t(c)));
      // Only the lower and upper forms are kept, so a mixed-case pattern such as "*.Qjm" gives
      // "*.qjm;*.QJM". add drops repeats, so "*.a;*.A" gives each form once.
      add(lower);
      add(upper);
    }
    start = end + 1;
  }
  std::u16string joined;
  for (const std::u16string& p : out) {
    if (!joined.empty())
      joined += u';';
    joined += p;
  }
  return joined;
}

} // namespace

zqStrW_C GtkFileFilter(const zqStrW_C& filter)
{
  std::vector<std::u16string> parts;
  const std::u16string& s = filter.Std();
  std::size_t start = 0;
  while (start < s.size()) {
    std::size_t end = s.find(u'|', start);
    if (end == std::u16string::npos)
      end = s.size();
    // Any empty piece ends the parse, whether it comes from the closing "||" or from a '|' in the
    // middle.
    if (end == start)
      break; // "||" ends the list
    parts.push_back(s.substr(start, end - start));
    start = end + 1;
  }
  std::u16string out;
  // The pieces pair up as name and patterns, and an odd last piece is dropped. For example,
  // "Photos (*.jpg)|*.jpg||" becomes "Photos (*.jpg)|*.jpg;*.JPG".
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (!out.empty())
      out += u'|';
    out += parts[i] + u'|' + i_BothCases(parts[i + 1]);
  }
  return zqStrW_C(out.c_str());
}
