// json_fuzz.cpp: libFuzzer target for JsonReader_C and the JsonValue_C text form.
// The reader must take any text without crashing, and what ToText writes of a parsed
// value must read back to the very same text (complaining at most about the empty
// values the writer produces: unset members, empty arrays).
// Input: first byte odd -> the rest is UTF-16LE units; even -> the rest is UTF-8.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/util/JsonReader_C.h"
#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqUtf.h"

namespace
{

std::u16string i_Decode(const uint8_t* data, size_t size)
{
  if (size == 0)
    return {};
  const uint8_t* p = data + 1;
  size_t n = size - 1;
  if (data[0] & 1) {
    std::u16string text;
    for (size_t i = 0; i + 1 < n; i += 2)
      text.push_back(static_cast<char16_t>(p[i] | (p[i + 1] << 8)));
    return text;
  }
  return SysUtf8ToUtf16(std::string_view(reinterpret_cast<const char*>(p), n));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  const std::u16string text = i_Decode(data, size);

  JsonReader_C reader;
  std::unique_ptr<JsonValue_C> value = reader.ParseText(text);
  if (!value)
    std::abort();
  (void)reader.GetErrorText();

  std::u16string first;
  value->WriteText(first, u"", true);
  std::u16string raw;
  value->WriteText(raw, u"", false);

  JsonReader_C again;
  std::unique_ptr<JsonValue_C> back = again.ParseText(first);
  std::u16string second;
  back->WriteText(second, u"", true);
  if (second != first)
    std::abort();
  for (const JsonError_S& e : again.GetErrors())
    if (e.m_code != kJsonErrNoValue)
      std::abort();

  // A deep copy writes the same text.
  JsonValue_C copy;
  if (copy.Assign(*value)) {
    std::u16string copied;
    copy.WriteText(copied, u"", true);
    if (copied != first)
      std::abort();
  }
  return 0;
}
