// desttext_fuzz.cpp: libFuzzer target for the destination text rules that read texts
// coming from preload packages: the tag word splitter and the route text groups.
// The input is read as UTF-16LE units. Invariants: every word is non-empty and the words
// together are no longer than the text; each taken group shortens the text, so reading
// a route text ends. Any crash or sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/logger/DestText.h"
#include "base/zqSys/zqStrW_C.h"

namespace {

void Check(bool ok)
{
  if (!ok)
    std::abort();
}

void SplitWords(const zqStrW_C& text)
{
  std::vector<zqStrW_C> words;
  SplitTextToList(text, words);
  int64_t total = 0;
  for (const zqStrW_C& w : words) {
    Check(w.GetLength() > 0);
    total += w.GetLength();
  }
  Check(total <= text.GetLength());
}

// Routes: top-level groups, each a sequence of groups; every step must consume text.
void ReadRoutes(std::u16string_view text)
{
  for (;;) {
    const std::size_t before = text.size();
    const zqStrW_C group = TakeParenGroup(text);
    if (group.GetLength() == 0)
      return;
    Check(text.size() < before);
    std::u16string_view inner = group.View();
    for (;;) {
      const std::size_t innerBefore = inner.size();
      const zqStrW_C name = TakeParenGroup(inner);
      if (name.GetLength() == 0)
        break;
      Check(inner.size() < innerBefore);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
  std::u16string units(size / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
  const zqStrW_C text{std::u16string_view(units)};
  SplitWords(text);
  ReadRoutes(std::u16string_view(units));
  IsLatin1Text(text);
  return 0;
}
