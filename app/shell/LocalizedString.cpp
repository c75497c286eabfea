// LocalizedString.cpp: the string-id lookup in the interface language (see the header).
// Headless shell layer.  The English table is read at the first lookup, a translated
// one when its language is chosen; both stay in memory.  A translation whose '%'
// conversions differ from the English text is refused as the table loads, so a
// translated format always takes the arguments the English one takes.
#include "app/shell/LocalizedString.h"

#include <iterator>
#include <memory>
#include <mutex>
#include <string>

#include "app/shell/LocalizedStringTables.h"
#include "platform/StringTable.h"
#include "platform/ZvPaths.h"

namespace
{

constexpr int32_t kEnglish = 1033;

struct i_Language_S {
  int32_t id;
  const char* file; // res/strings/<file>.po
};

const i_Language_S kLanguages[] = {
  {1033, "en"},    {2052, "zh_CN"}, {1028, "zh_TW"}, {1054, "th"}, {1029, "cs"},
  {1043, "nl"},    {1036, "fr"},    {1031, "de"},    {1040, "it"}, {1041, "ja"},
  {1042, "ko"},    {1046, "pt_BR"}, {1049, "ru"},    {3082, "es"}, {1045, "pl"},
};

struct i_State_S {
  std::mutex lock;
  std::filesystem::path folder; // empty: the share folder's res/strings
  int32_t language = kEnglish;
  std::unique_ptr<StringTable_C> english;
  std::unique_ptr<StringTable_C> translated; // null for English
};

i_State_S& i_State()
{
  static i_State_S s_state;
  return s_state;
}

const char* i_FileOf(int32_t langId)
{
  for (const i_Language_S& l : kLanguages) {
    if (l.id == langId)
      return l.file;
  }
  return nullptr;
}

std::filesystem::path i_Folder(const i_State_S& s)
{
  return s.folder.empty() ? StringTableFolderDefault() : s.folder;
}

const StringTable_C& i_English(i_State_S& s)
{
  if (!s.english) {
    s.english = std::make_unique<StringTable_C>();
    s.english->LoadFile(i_Folder(s) / "en.po");
  }
  return *s.english;
}

zqStrW_C i_Lookup(std::string_view key, bool firstLineOnly = true)
{
  i_State_S& s = i_State();
  std::lock_guard<std::mutex> hold(s.lock);
  const StringTable_C& english = i_English(s);
  const std::string* text = s.translated ? s.translated->Find(key) : nullptr;
  if (!text)
    text = english.Find(key);
  if (!text)
    text = english.FindEnglish(key);
  if (!text)
    return zqStrW_C();
  // A command's entry holds its prompt, a line feed and its tool tip: the prompt stays.
  return zqStrW_C::FromUtf8(firstLineOnly ? std::string_view(*text).substr(0, text->find('\n'))
                                          : std::string_view(*text));
}

} // namespace

std::filesystem::path StringTableFolderDefault()
{
  const std::filesystem::path share = ZvPaths::ShareDir();
  return share.empty() ? std::filesystem::path() : share / "res" / "strings";
}

std::filesystem::path StringTableFile(int32_t langId)
{
  const char* file = i_FileOf(langId);
  if (!file)
    return {};
  i_State_S& s = i_State();
  std::lock_guard<std::mutex> hold(s.lock);
  return i_Folder(s) / (std::string(file) + ".po");
}

std::vector<int32_t> StringTableLanguages()
{
  std::vector<int32_t> ids;
  for (const i_Language_S& l : kLanguages)
    ids.push_back(l.id);
  return ids;
}

void SetStringTableFolder(const std::filesystem::path& folder)
{
  i_State_S& s = i_State();
  std::lock_guard<std::mutex> hold(s.lock);
  s.folder = folder;
  s.english.reset();
  s.translated.reset();
  s.language = kEnglish;
}

zqStrW_C LoadLocalizedString(uint32_t id)
{
  return i_Lookup(std::to_string(id));
}

zqStrW_C LoadLocalizedMessage(uint32_t id)
{
  return i_Lookup(std::to_string(id), false);
}

zqStrW_C LoadLocalizedText(const char* key)
{
  return i_Lookup(key ? key : "");
}

int32_t GetUiLanguage()
{
  i_State_S& s = i_State();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.language;
}

int32_t SetUiLanguage(int32_t langId)
{
  i_State_S& s = i_State();
  std::lock_guard<std::mutex> hold(s.lock);
  if (langId == s.language)
    return s.language;
  const char* file = i_FileOf(langId);
  auto table = std::make_unique<StringTable_C>();
  if (langId == kEnglish || !file ||
      !table->LoadFile(i_Folder(s) / (std::string(file) + ".po"), &i_English(s))) {
    s.translated.reset();
    s.language = kEnglish;
    return s.language;
  }
  s.translated = std::move(table);
  s.language = langId;
  return s.language;
}
