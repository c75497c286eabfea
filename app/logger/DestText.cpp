// DestText.cpp: the text rules of destinations (DestText.h). Headless logger layer.
// Case folding is ICU's, so "Café" and "CAFÉ" name the same tag, as users expect.
#include "app/logger/DestText.h"

#include <unicode/stringoptions.h>
#include <unicode/ustring.h>

namespace
{

bool i_IsBlank(char16_t c)
{
  return c == u' ' || c == u'\t';
}

} // namespace

void SplitTextToList(const zqStrW_C& text, std::vector<zqStrW_C>& out)
{
  const std::u16string_view s = text.View();
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && i_IsBlank(s[i]))
      ++i;
    if (i == s.size())
      break;
    std::size_t start = i;
    std::size_t end;
    if (s[i] == u'"') {
      start = i + 1;
      end = s.find(u'"', start);
      if (end == std::u16string_view::npos)
        end = s.size();
      i = end == s.size() ? end : end + 1; // the closing quote is consumed
    } else {
      end = start;
      while (end < s.size() && !i_IsBlank(s[end]))
        ++end;
      i = end;
    }
    if (end > start)
      out.emplace_back(s.substr(start, end - start));
  }
}

bool IsLatin1Text(const zqStrW_C& text)
{
  for (char16_t c : text.View()) {
    if (c > 0xFF)
      return false;
  }
  return true;
}

zqStrW_C TakeParenGroup(std::u16string_view& text)
{
  if (text.empty() || text.front() != u'(')
    return zqStrW_C();
  int depth = 1;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == u'(') {
      ++depth;
    } else if (text[i] == u')' && --depth == 0) {
      zqStrW_C group(text.substr(1, i - 1));
      text.remove_prefix(i + 1);
      return group;
    }
  }
  // Never closed: the group is the rest of the text.
  zqStrW_C group(text.substr(1));
  text = std::u16string_view();
  return group;
}

bool DestTextEqualNoCase(const zqStrW_C& a, const zqStrW_C& b)
{
  UErrorCode err = U_ZERO_ERROR;
  const int32_t cmp = u_strCaseCompare(a.View().data(), a.GetLength(), b.View().data(), b.GetLength(),
                                       U_FOLD_CASE_DEFAULT, &err);
  return U_SUCCESS(err) && cmp == 0;
}
