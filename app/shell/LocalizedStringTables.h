// LocalizedStringTables.h: where the string tables behind LoadLocalizedString live,
// and which languages have one.  Headless shell layer; used by the options dialog's
// language list and by tests, which point the lookup at a folder of their own.
// Tables are res/strings/<code>.po under the share folder (ZvPaths::ShareDir).
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// <share>/res/strings, or an empty path when there is no share folder.
std::filesystem::path StringTableFolderDefault();
// The table file of a language id (empty for an id without a table).
std::filesystem::path StringTableFile(int32_t langId);
// The fifteen language ids with a table, English first.
std::vector<int32_t> StringTableLanguages();
// Reads the tables from folder from now on (empty: the default folder); forgets the
// loaded tables and goes back to English.
void SetStringTableFolder(const std::filesystem::path& folder);
