// ZvToolOptions.cpp: "zvtool options get|set NAME [VALUE]": reads and writes the
// values of the OptionsSetting key by name, through the options store.
// Tool layer.  A missing value prints the option's default when the option is known.
// Secrets live in the secret store and are neither shown nor set here.
#include "tools/zvtool/ZvTool.h"

#include <cstdio>

#include "app/shell/Options.h"
#include "app/shell/TimeZoneList_C.h"
#include "base/util/Registry.h"
#include "platform/RegStore_C.h"

namespace
{

std::string i_StoredText(CRegEntry* e)
{
  if (e->GetType() == kRegTypeMultiSz) {
    std::string out;
    for (int32_t i = 0; i < e->GetMultiCount(); ++i)
      out += (i ? "\n" : "") + zqStrW_C(e->GetMultiItem(i)).ToUtf8();
    return out;
  }
  if (e->GetType() == kRegTypeBinary) {
    std::string out;
    std::vector<uint8_t> bytes(e->BinarySize());
    e->GetBinary(bytes.data(), static_cast<uint32_t>(bytes.size()));
    char hex[4];
    for (uint8_t b : bytes) {
      std::snprintf(hex, sizeof hex, "%02x", b);
      out += hex;
    }
    return out;
  }
  return zqStrW_C(e->GetText()).ToUtf8();
}

std::string i_DefaultText(const OptionDef_S& d)
{
  switch (d.kind) {
  case OptionKind::kText:
    return zqStrW_C(d.defText).ToUtf8();
  case OptionKind::kTimeZone:
    return zqStrW_C(std::u16string_view(GetSystemTimeZoneStdName())).ToUtf8();
  default:
    return std::to_string(d.defNumber);
  }
}

bool i_IsInteger(const std::string& s)
{
  std::size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size() || s.size() - i > 10)
    return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9')
      return false;
  const long long v = std::stoll(s);
  return v >= INT32_MIN && v <= INT32_MAX;
}

int i_Get(const std::string& name)
{
  const zqStrW_C wname = zqStrW_C::FromUtf8(name);
  if (CRegEntry* e = FindOptionEntry(wname.GetText())) {
    std::printf("%s\n", i_StoredText(e).c_str());
    return 0;
  }
  if (const OptionDef_S* d = FindOptionDef(wname.GetText())) {
    std::printf("%s\n", i_DefaultText(*d).c_str());
    return 0;
  }
  ZvToolError("option '" + name + "' is not set");
  return 1;
}

// True when the options file on disk holds the value now: the store's writes report no
// failure of their own (a full disk), so the file is read back by a store of its own.
bool i_IsStored(const std::string& name, const std::string& value)
{
  RegStore_C file(RegStore_C::RootFile(RegRoot::kCurrentUser), true);
  RegValue_S stored;
  const std::string key = zqStrW_C(GetOptionsSettingKey()).ToUtf8();
  return file.GetValue(key, name, stored) == RegStatus::kOk && stored.type == RegType::kSz &&
         stored.text == value;
}

int i_Set(const std::string& name, const std::string& value)
{
  const zqStrW_C wname = zqStrW_C::FromUtf8(name);
  const OptionDef_S* d = FindOptionDef(wname.GetText());
  if (d && d->kind != OptionKind::kText && d->kind != OptionKind::kTimeZone && !i_IsInteger(value)) {
    ZvToolError("option '" + name + "' takes a whole number, not '" + value + "'");
    return 2;
  }
  SaveOptionText(wname.GetText(), zqStrW_C::FromUtf8(value).GetText());
  if (!i_IsStored(name, value)) {
    ZvToolError("option '" + name + "' could not be stored in '" +
                RegStore_C::RootFile(RegRoot::kCurrentUser).string() + "'; its old value is kept");
    return 1;
  }
  return 0;
}

} // namespace

int ZvToolOptions(const std::vector<std::string>& args)
{
  const bool get = args.size() == 2 && args[0] == "get";
  const bool set = args.size() == 3 && args[0] == "set";
  if ((!get && !set) || args[1].empty())
    return ZvToolUsage("options");
  if (IsSecretOptionName(zqStrW_C::FromUtf8(args[1]).GetText())) {
    ZvToolError("'" + args[1] + "' is a secret; it is kept in the secret store, not in the options");
    return 1;
  }
  return get ? i_Get(args[1]) : i_Set(args[1], args[2]);
}
