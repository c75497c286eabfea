// MapPageLiterals.cpp: marker, file and track literals of the map pages. Headless export
// layer. Texts are built as UTF-8 and escaped on the way into their quotes.
#include "app/export/MapPageLiterals.h"

#include "app/export/PoiBalloonHtml.h"
#include "app/map/ChinaOffset.h"
#include "app/shell/Options.h"
#include "platform/MhtArchive.h"
#include "base/util/GeoPolyline.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/TrackWalk.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

// These are the GetFileKind values PutFiles picks for the 'photos' and 'vedios' arrays of the
// marker literal.
constexpr uint8_t kKindPhoto = 5;
constexpr uint8_t kKindMedia = 7;

// The point is returned unchanged unless chinaMap is set.
GeoPoint_S Shifted(GeoPoint_S p, bool chinaMap)
{
    return chinaMap ? ChinaOffsetToMap(p) : p;
}

void PutScriptUtf8(std::string_view s, ExportText_C& out)
{
    while (!s.empty() && s.back() == '\n')
        s.remove_suffix(1);
    while (!s.empty() && s.back() == '\r')
        s.remove_suffix(1);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        switch (c) {
        case '\t': out.Lit("\\t"); continue;
        case '\n': out.Lit("\\n"); continue;
        case '\r': out.Lit("\\r"); continue;
        case '"': out.Lit("\\\""); continue;
        case '\'': out.Lit("\\'"); continue;
        case '\\': out.Lit("\\\\"); continue;
        case '<': out.Lit("\\u003C"); continue;
        default: break;
        }
        // U+2028 and U+2029 end a line inside a script.
        if (c == '\xE2' && i + 2 < s.size() && s[i + 1] == '\x80' && (s[i + 2] == '\xA8' || s[i + 2] == '\xA9')) {
            out.Lit(s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
            i += 2;
            continue;
        }
        out.Ch(c);
    }
}

// Narrow texts are taken as UTF-8 as they are. Wide texts are first converted into a UTF-8
// ExportText_C.
void PutScript(const ExportStr_S& text, ExportText_C& out)
{
    if (text.IsNarrow()) {
        PutScriptUtf8(text.Narrow(), out);
        return;
    }
    ExportText_C utf8;
    utf8.Lit(text.Wide());
    PutScriptUtf8(utf8.View(), out);
}

// Writes {'id', 'thumb' for photos only, 'link', 'title'}. With a folder, thumb is
// folder/t<id>.jpg in export mode and folder/p<id>.jpg otherwise; without one it is the file's
// path. In export mode the link is always folder/p<id>.jpg. Example: folder "pics", id 7, export
// gives 'pics/t7.jpg' and 'pics/p7.jpg'.
void PutFile(const qorvFile_C* file, ExportText_C& out, const char16_t* folder, int32_t photoMode)
{
    const bool hasFolder = folder && *folder;
    ExportText_C own;
    // Builds folder/<prefix><id>.jpg in own, clearing it on each call.
    auto copyName = [&](char prefix) {
        own.Clear();
        own.Lit(std::u16string_view(folder ? folder : u"")).Ch('/').Ch(prefix).Int(file->GetId()).Lit(".jpg");
        return ExportStr_S(own);
    };
    out.Lit("{'id':").Int(file->GetId()).Ch(',');
    if (file->GetFileKind() == kKindPhoto) {
        out.Lit("'thumb':'");
        if (hasFolder)
            PutScript(copyName(photoMode == kMapPhotoExport ? 't' : 'p'), out);
        else
            PutScript(file->GetPath(), out);
        out.Lit("',");
    }
    out.Lit("'link':'");
    if (photoMode == kMapPhotoExport)
        PutScript(copyName('p'), out);
    else
        PutScript(file->GetPath(), out);
    out.Lit("','title':'");
    PutScript(file->GetUserText(), out);
    out.Lit("'}");
}

// Appends the comma-separated file objects of one kind in ListFiles order. A filter is matched by
// pointer with FindNode. When no file matches, nothing is written and the array stays [].
void PutFiles(const qorvPOI_C* poi, uint8_t kind, ExportText_C& out, const char16_t* folder, int32_t photoMode,
              const zqPtrList_C* filter)
{
    zqPtrList_C files;
    poi->ListFiles(files, 0);
    bool first = true;
    for (void* f : files) {
        const auto* file = static_cast<qorvObject_C*>(f)->As<qorvFile_C>();
        if (!file || file->GetFileKind() != kind || (filter && !filter->FindNode(f)))
            continue;
        if (!first)
            out.Ch(',');
        first = false;
        PutFile(file, out, folder, photoMode);
    }
}

// One number of the encoded polyline format appended as it goes into a quoted literal
// (a '\\' doubled), without the per-number text of the base encoders: a million-point
// track encodes two numbers per point.
void PutPolyline(uint32_t value, ExportText_C& out)
{
    // Writes five bits at a time, low bits first. Every chunk except the last carries 0x20, and 63
    // is added to make it printable. Example: 300 is 9*32+12, so it gives (32|12)+63 = 'k' and
    // then 9+63 = 'H', that is "kH".
    while (value >= 32) {
        const char c = static_cast<char>((32 | (value & 31)) + 63);
        out.Ch(c);
        if (c == '\\')
            out.Ch(c);
        value >>= 5;
    }
    const char c = static_cast<char>(value + 63);
    out.Ch(c);
    // Only a final chunk of 29 gives '\\' (92), and it is doubled for the quoted literal.
    if (c == '\\')
        out.Ch(c);
}

// Moves the sign into bit 0: 1 becomes 2, -1 becomes 1 (the inverse of 0xFFFFFFFE), and -2 becomes
// 3.
void PutPolylineSigned(int32_t value, ExportText_C& out)
{
    const uint32_t doubled = static_cast<uint32_t>(value) << 1;
    PutPolyline(value < 0 ? ~doubled : doubled, out);
}

// True only when the placemark's type object is named exactly "Dest". A missing type or name gives
// false.
bool IsDest(const qorvPOI_C* poi)
{
    const qorvType_C* type = poi->GetTypeObject();
    const char16_t* name = type ? type->GetName() : nullptr;
    return name && std::u16string_view(name) == u"Dest";
}

}  // namespace

void MapScriptText(std::u16string_view text, ExportText_C& out)
{
    PutScript(ExportStr_S(text), out);
}

// Only lat and lon of the placemark are written, shifted when chinaMap is set. The memo is the
// HTML of the placemark's values, escaped like every other project text.
void BuildMarkerJsObject(const qorvPOI_C* poi, ExportText_C& out, const char16_t* photoFolder, bool chinaMap,
                         int32_t photoMode, const zqPtrList_C* filter)
{
    out.Clear();
    const GeoPoint_S at = Shifted(GeoPoint_S(poi->GetLon(), poi->GetLat(), 0.0), chinaMap);
    out.Lit("{'id':").Int(poi->GetId()).Lit(",'lat':").Fixed6(at.m_lat).Lit(",'lon':").Fixed6(at.m_lon);
    out.Lit(",'name':'");
    PutScript(poi->GetName(), out);
    out.Lit("', 'UTC':[");
    zqTime_S time;
    int y, mo, d, h, mi, s;
    // The six numbers are year, month, day, hour, minute and second. The array stays empty when
    // the placemark has no time or its UTC fields cannot be read.
    if (poi->GetTime(time) && time.GetUtcFields(y, mo, d, h, mi, s, 0))
        out.Int(y).Ch(',').Int(mo).Ch(',').Int(d).Ch(',').Int(h).Ch(',').Int(mi).Ch(',').Int(s);
    out.Lit("],'memo':'");
    ExportText_C memo;
    ExportPOIValuesHtml(poi, memo);
    PutScript(ExportStr_S(memo), out);
    out.Lit("','isdest':").Lit(IsDest(poi) ? "true" : "false").Lit(",'icon':");
    const qorvVStyle_C* style = poi->GetVStyle();
    const char16_t* icon = style ? style->GetIconName() : nullptr;
    // A null or empty icon name gives bare null instead of a quoted string.
    if (icon && *icon) {
        out.Ch('\'');
        PutScript(icon, out);
        out.Ch('\'');
    } else {
        out.Lit("null");
    }
    out.Lit(",'lineid':0,'marker':null,'photos':[");
    PutFiles(poi, kKindPhoto, out, photoFolder, photoMode, filter);
    // Media files use the same folder, photo mode and filter as the photos.
    out.Lit("],'vedios':[");
    PutFiles(poi, kKindMedia, out, photoFolder, photoMode, filter);
    out.Lit("]}");
}

bool EncodeLinePolyline(const qorvLine_C* line, ExportText_C& points, ExportText_C& levels, bool chinaMap,
                        std::vector<const qorvWayPoint_C*>* walked)
{
    const qorvWayPoint_C* first = line->GetFirstWayPoint();
    const qorvWayPoint_C* last = line->GetLastWayPoint();
    if (!first || !last)
        return false;
    points.Clear();
    levels.Clear();
    // Deltas start from 0, so the first point is written as its absolute scaled value.
    int prevLat = 0, prevLon = 0;
    // The walk follows the owner database's chain from the first point until Next returns null.
    const trackwalk::Chain chain(ObjGetOwnerDb(first));
    for (const qorvWayPoint_C* wp = first; wp; wp = chain.Next(wp)) {
        // walked receives every visited point, including those skipped below for their level.
        if (walked)
            walked->push_back(wp);
        const int level = wp->GetLevel();
        // A point with a negative level is dropped unless it is the first point or has the last
        // point's id.
        if (level < 0 && wp != first && wp->GetId() != last->GetId())
            continue;
        const GeoPoint_S p = Shifted(wp->GetCoord(), chinaMap);
        const int lat = PolylineScaleDeg(p.m_lat);
        const int lon = PolylineScaleDeg(p.m_lon);
        // The difference is taken in unsigned arithmetic so that it wraps without overflow.
        // Example: a previous lat of 4800000 and a lat of 4800123 give 123, which is written as
        // 246.
        PutPolylineSigned(static_cast<int32_t>(static_cast<uint32_t>(lat) - static_cast<uint32_t>(prevLat)), points);
        PutPolylineSigned(static_cast<int32_t>(static_cast<uint32_t>(lon) - static_cast<uint32_t>(prevLon)), points);
        prevLat = lat;
        prevLon = lon;
        // Level 0 writes 17 and level 17 writes 0. An end point with level -1 writes 18.
        PutPolyline(static_cast<uint32_t>(17 - level), levels);
    }
    return true;
}

namespace {

// Writes "[lat,lon]" with six decimals, shifted when chinaMap is set.
void PutPair(const qorvWayPoint_C* wp, bool chinaMap, ExportText_C& out)
{
    const GeoPoint_S p = Shifted(wp->GetCoord(), chinaMap);
    out.Ch('[').Fixed6(p.m_lat).Ch(',').Fixed6(p.m_lon).Ch(']');
}

// has is true only when the chain gives log data for the point and its time converts to Unix
// seconds; otherwise 0 is returned.
int64_t UnixOf(const trackwalk::Chain& chain, const qorvWayPoint_C* wp, bool& has)
{
    zqTime_S t;
    double speed = 0;
    int64_t secs = 0;
    has = chain.LogData(wp, t, speed) && t.ToUnixTime(secs);
    return secs;
}

}  // namespace

bool WriteLinePointsJs(qorvLine_C* line, ExportText_C& out, bool chinaMap,
                       const std::vector<const qorvWayPoint_C*>* walked)
{
    const int32_t count = line->CountPoints();
    const qorvWayPoint_C* first = line->GetFirstWayPoint();
    const qorvWayPoint_C* last = line->GetLastWayPoint();
    if (count < 2 || !first || !last)
        return false;
    // In count mode the step is in points. For example, 250 points give 2.5 points per sample.
    double step = count / 100.0;
    bool byTime = false;
    zqTime_S start, end;
    int64_t s = 0, e = 0;
    // In time mode the step is in seconds, used only when the end time is after the start. For
    // example, 1000 s gives 10 s per sample.
    if (line->GetStartTime(start) && line->GetEndTime(end) && start.ToUnixTime(s) && end.ToUnixTime(e) && e > s) {
        step = (e - s) / 100.0;
        byTime = step > 0;
    }
    // The point after the cursor: from the walked points when given, else from the line.
    const trackwalk::Chain chain(ObjGetOwnerDb(first));
    std::size_t cursorAt = 0;
    const qorvWayPoint_C* cursor = first;
    auto nextOfCursor = [&]() -> const qorvWayPoint_C* {
        if (!walked)
            return chain.Next(cursor);
        return cursorAt + 1 < walked->size() ? (*walked)[cursorAt + 1] : nullptr;
    };
    auto advance = [&](const qorvWayPoint_C* next) {
        cursor = next;
        ++cursorAt;
    };
    // The output is the first point, then 98 samples, then the last point: 100 pairs in all.
    PutPair(first, chinaMap, out);
    int32_t index = 0;
    bool cursorHas = false;
    int64_t cursorTime = UnixOf(chain, first, cursorHas);
    // In time mode the target starts at the first point's time (0 if it has none); in count mode
    // it starts at index 0.
    double running = byTime ? static_cast<double>(cursorTime) : 0.0;
    for (int i = 1; i <= 98; ++i) {
        running += step;
        const auto target = static_cast<int64_t>(running);
        if (byTime) {
            // Each point's time is read once: the cursor's is kept from the step before.
            while (cursorHas && cursorTime < target) {
                const qorvWayPoint_C* next = nextOfCursor();
                bool nextHas = false;
                const int64_t nextTime = next ? UnixOf(chain, next, nextHas) : 0;
                if (!next || !nextHas || nextTime >= target)
                    break;
                advance(next);
                cursorTime = nextTime;
            }
        } else {
            // The cursor advances until index reaches floor(running). With 250 points and a step
            // of 2.5, sample 1 stops at index 2 and sample 2 at index 5.
            while (index < target && index < count) {
                const qorvWayPoint_C* next = nextOfCursor();
                if (!next)
                    break;
                advance(next);
                ++index;
            }
        }
        out.Ch(',');
        PutPair(cursor, chinaMap, out);
    }
    out.Ch(',');
    // The last pair is always the line's last point, wherever the cursor stopped.
    PutPair(last, chinaMap, out);
    return true;
}

// Only the low 8 bits of each of r, g and b are written, as lower-case hex, and alpha is ignored.
// For example, 255, 8, 0 gives "#ff0800".
void MapLineColor(const qorvLine_C* line, ExportText_C& color, int32_t& width)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const qorvVStyle_C* style = line->GetVStyle();
    color.Clear();
    width = 0;
    if (!style) {
        color.Lit("null");
        return;
    }
    int r, g, b, a;
    style->GetFColor(r, g, b, a);
    color.Ch('#');
    for (int c : {r, g, b})
        color.Ch(kHex[(c >> 4) & 15]).Ch(kHex[c & 15]);
    width = style->GetWidth();
}

namespace {

constexpr const char16_t* kDefaultTileUrl = u"https://tile.openstreetmap.org/{z}/{x}/{y}.png";
constexpr const char16_t* kDefaultTileAttrib =
    u"&copy; <a href=\"https://www.openstreetmap.org/copyright\">OpenStreetMap</a> contributors";

// https, or http to this machine (a tile server for tests or a local cache).
bool IsAllowedTileUrl(std::u16string_view url)
{
    // https needs something after the eight-character scheme. The loopback prefixes need ':' or
    // '/' after the host, so a host that merely starts with "localhost" is refused.
    if (url.rfind(u"https://", 0) == 0)
        return url.size() > 8;
    for (std::u16string_view local : {u"http://127.0.0.1:", u"http://127.0.0.1/", u"http://localhost:", u"http://localhost/",
                                      u"http://[::1]:", u"http://[::1]/"})
        if (url.rfind(local, 0) == 0)
            return true;
    return false;
}

}  // namespace

// An address that is refused falls back to the default, and a maximum zoom outside 0 to 22 becomes
// 19. The key is converted to UTF-8 and percent-encoded before it replaces every {key}.
MapTileOpt_S LoadMapTileOpt(std::u16string_view key)
{
    MapTileOpt_S tiles;
    tiles.m_url = LoadOptionText(u"MapTileURL", kDefaultTileUrl).GetText();
    if (!IsAllowedTileUrl(tiles.m_url))
        tiles.m_url = kDefaultTileUrl;
    tiles.m_attribution = LoadOptionText(u"MapTileAttribution", kDefaultTileAttrib).GetText();
    tiles.m_maxZoom = LoadOptionNumber(u"MapTileMaxZoom", 19);
    if (tiles.m_maxZoom < 0 || tiles.m_maxZoom > 22)
        tiles.m_maxZoom = 19;
    ExportText_C utf8;
    utf8.Lit(key);
    const std::string encoded = ZvMht::PercentEncode(utf8.View(), "");
    const std::u16string encodedKey(encoded.begin(), encoded.end());
    // Each search resumes just after the inserted key, so the inserted text is never scanned
    // again.
    for (std::size_t at = tiles.m_url.find(u"{key}"); at != std::u16string::npos;
         at = tiles.m_url.find(u"{key}", at + encodedKey.size()))
        tiles.m_url.replace(at, 5, encodedKey);
    return tiles;
}

// The address and attribution are escaped as script text, and maxZoom is written as a bare number.
void AppendTileOptJs(const MapTileOpt_S& tiles, ExportText_C& out)
{
    out.Lit("{'url':'");
    MapScriptText(tiles.m_url, out);
    out.Lit("','attribution':'");
    MapScriptText(tiles.m_attribution, out);
    out.Lit("','maxZoom':").Int(tiles.m_maxZoom).Ch('}');
}
