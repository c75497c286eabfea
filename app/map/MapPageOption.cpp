// MapPageOption.cpp: page options, page state text, page languages, event fields.
// Headless map layer.
#include "app/map/MapPageOption.h"

#include <cstdlib>

#include "app/export/ExportText_C.h"
#include "app/export/MapPageLiterals.h"
#include "app/shell/Options.h"
#include "base/zqSys/zqSys.h"

namespace {

// Folder that Complete copies into an empty m_relPath, so the page looks up its marker images
// under this path relative to the program data.
constexpr const char16_t* kPageImageFolder = u"web/js/imgctrl/images/";

// Indexed by page language index. Position 0 is the fallback for an unknown id or an out-of-range
// index, and MapLanguageIndexOfId must return positions in this order, e.g. 5 for "German".
constexpr const char* kLanguageNames[] = {"EN",     "SimplifiedChinese", "TraditionalChinese", "Dutch",
                                          "French", "German",            "Italian",            "Japanese",
                                          "Portuguese", "Russian",       "Spanish",            "Korean"};
constexpr int32_t kLanguageCount = static_cast<int32_t>(std::size(kLanguageNames));

// An empty text becomes the literal null rather than an empty quoted string, so the page script
// can tell "no value" apart. Any other text goes through MapScriptText between single quotes.
void PutQuotedOrNull(const std::u16string& text, ExportText_C& out)
{
    if (text.empty()) {
        out.Lit("null");
        return;
    }
    out.Ch('\'');
    MapScriptText(text, out);
    out.Ch('\'');
}

}  // namespace

// The field names and their order form the object literal the page script reads. An icon never
// completed writes 'relPath':null and 'fileName':null through PutQuotedOrNull.
void MapIconOption_S::AppendJs(ExportText_C& out) const
{
    out.Lit("{'relPath':");
    PutQuotedOrNull(m_relPath, out);
    out.Lit(",'fileName':");
    PutQuotedOrNull(m_fileName, out);
    out.Lit(",'width':").Int(m_width).Lit(",'height':").Int(m_height);
    out.Lit(",'anchorX':").Int(m_anchorX).Lit(",'anchorY':").Int(m_anchorY).Ch('}');
}

// Folder and file are completed independently: an icon with its own folder but no file still takes
// the given file, size and anchor. The size is square, so width and height both become size.
void MapIconOption_S::Complete(const char16_t* file, int32_t size, int32_t anchorX, int32_t anchorY)
{
    if (m_relPath.empty())
        m_relPath = kPageImageFolder;
    if (m_fileName.empty()) {
        m_fileName = file;
        m_width = m_height = size;
        m_anchorX = anchorX;
        m_anchorY = anchorY;
    }
}

std::vector<std::u16string> SplitPageFields(std::u16string_view text)
{
    std::vector<std::u16string> fields;
    std::size_t at = 0;
    // Example: "1::5:" takes "1" at 0, skips the empty run at 2, takes "5" at 3, and the trailing
    // ':' adds nothing, giving two fields. An empty text gives none.
    while (at < text.size()) {
        // find gives npos when no ':' remains. min turns that into the text's end, so the last
        // field is still taken and at becomes size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(u':', at), text.size());
        if (end > at)
            fields.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return fields;
}

void MapPageState_S::Parse(std::u16string_view text)
{
    // The fields are cleared first, so a text that does not split into six leaves the state unset
    // (IsSet false) instead of keeping earlier values.
    for (std::u16string& f : m_fields)
        f.clear();
    std::vector<std::u16string> fields = SplitPageFields(text);
    // Empty fields are dropped by the split, so a state whose unused fifth field is empty splits
    // into five and is rejected as a whole.
    if (fields.size() != 6)
        return;
    for (int i = 0; i < 6; ++i)
        m_fields[i] = std::move(fields[i]);
}

void MapPageState_S::ApplyTo(MapPageOption_S& option) const
{
    if (!IsSet())
        return;
    option.m_mapType = static_cast<uint8_t>(SysWcsToInt(m_fields[0].c_str()));
    // Zoom is clamped to 0..20 before narrowing to uint8_t: "25" gives 20 and "-3" gives 0.
    const int32_t zoom = SysWcsToInt(m_fields[1].c_str());
    option.m_zoomLevel = static_cast<uint8_t>(zoom < 0 ? 0 : zoom > 20 ? 20 : zoom);
    const double lat = SysWcsToDouble(m_fields[2].c_str());
    const double lon = SysWcsToDouble(m_fields[3].c_str());
    // A centre that is no position (NaN, out of range) keeps the current one.
    if (lat >= -90.0 && lat <= 90.0 && lon >= -180.0 && lon <= 180.0) {
        option.m_startLat = lat;
        option.m_startLon = lon;
    }
    // Only the exact text "true" sets the flag; "True" or "1" clear it. The fifth field is never
    // read.
    option.m_balloonOnFocus = m_fields[5] == u"true" ? 1 : 0;
}

const char* MapPageStringTableName()
{
    return MapPageLanguageName(GetGoogleMapLanguageIndex());
}

const char* MapPageLanguageName(int32_t index)
{
    return index >= 0 && index < kLanguageCount ? kLanguageNames[index] : kLanguageNames[0];
}

// Ids outside the switch fall to index 0, "EN". This includes 1029 and 1054, which
// MapLanguageIdOfLocale returns for "cs" and "th".
int32_t MapLanguageIndexOfId(int32_t langId)
{
    switch (langId) {
    case 2052: return 1;
    case 1028: return 2;
    case 1043: return 3;
    case 1036: return 4;
    case 1031: return 5;
    case 1040: return 6;
    case 1041: return 7;
    case 1046: return 8;
    case 1049: return 9;
    case 3082: return 10;
    case 1042: return 11;
    default: return 0;
    }
}

int32_t MapLanguageIdOfLocale(std::string_view locale)
{
    // Only the primary language counts, as with the system's interface language: every
    // Chinese locale reads as Traditional Chinese, every Portuguese one as English.
    struct Row {
        const char* code;
        int32_t id;
    };
    static constexpr Row kRows[] = {{"zh", 1028}, {"cs", 1029}, {"de", 1031}, {"es", 3082},
                                    {"fr", 1036}, {"it", 1040}, {"ja", 1041}, {"ko", 1042},
                                    {"nl", 1043}, {"ru", 1049}, {"th", 1054}};
    // The primary language is the text before the first '_', '.' or '@'. For example,
    // "de_DE.UTF-8" gives "de", then 1031, which MapLanguageIndexOfId turns into 5, "German". A
    // name with no separator is taken whole; "" or "C" matches no row and gives 1033.
    const std::string_view primary = locale.substr(0, locale.find_first_of("_.@"));
    for (const Row& r : kRows)
        if (primary == r.code)
            return r.id;
    return 1033;
}

int32_t GetGoogleMapLanguageIndex()
{
    // A stored display language other than 0 takes precedence over the environment.
    int32_t id = LoadDisplayLanguageFromReg();
    if (id == 0) {
        const char* locale = nullptr;
        // A variable set to an empty text is passed over. If all three are empty or unset, locale
        // ends as "" or null, and both reach the 1033 default.
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
            if ((locale = std::getenv(name)) && *locale)
                break;
        id = MapLanguageIdOfLocale(locale ? locale : "");
    }
    return MapLanguageIndexOfId(id);
}
