// HtmlExportPage.cpp: the HTML map page exporter, its resources and files folder, the
// preview page and its MHT conversion. Headless export layer.
#include "app/export/HtmlExportPage.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/export/ExportBuf_C.h"
#include "app/export/ExportFile.h"
#include "app/export/MapPageData.h"
#include "app/export/MapPageLiterals.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/photos/photoCmdObj_C.h"
#include "app/map/ChinaOffset.h"
#include "app/map/MapPageOption.h"
#include "app/map/MapPageStartView.h"
#include "app/map/ZoomProjection_C.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "base/util/GeoBounds_S.h"
#include "base/util/JsonValue_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "platform/FileOps.h"
#include "platform/MhtArchive.h"
#include "platform/ZvPaths.h"
#include "projdb/PrjDB_C.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"
#include "projdb/track/qorvWayPoint_C.h"

namespace {

constexpr int32_t kThumbSide = 160;
constexpr uint32_t kStrPreparingPhotos = 182;
constexpr uint32_t kStrTrackList = 245;
constexpr uint32_t kStrPhotoList = 99;
constexpr const char* kMakerSite = "https://www.zelvoran.org/";

constexpr const char* kImagePreloads[] = {
    "/web/js/imgctrl/images/add_poi.png", "/web/js/imgctrl/images/arrow_location.png",
    "/web/js/imgctrl/images/camera.png", "/web/js/imgctrl/images/destination.png",
    "/web/js/imgctrl/images/inout.png", "/web/js/imgctrl/images/line_end.png",
    "/web/js/imgctrl/images/line_flag.png", "/web/js/imgctrl/images/line_start.png",
    "/web/js/imgctrl/images/locate.png", "/web/js/imgctrl/images/media.png",
    "/web/js/imgctrl/images/push_to_log.png", "/web/js/imgctrl/images/refresh.png",
    "/web/js/imgctrl/images/select.png", "/web/js/imgctrl/images/show.png",
    "/web/js/imgctrl/images/user_create.png", "/web/js/imgctrl/images/scenic_area1.png",
    "/web/js/imgctrl/images/zoo2.png", "/web/slider/play.png", "/web/slider/pause.png"};

constexpr const char* kBlockedHelp =
    "<p>If you see this message when blocked by viewing active content(Google Map), please click \"Allow Blocked "
    "Content\" to show the active content(Google Map).</p><p>Or change your Internet Explorer options:</p><ol><li>In "
    "Internet Explorer, go to <strong>Tools &gt; Internet Options</strong>.</li><li>Select the <strong>Advanced "
    "</strong>tab.</li><li>Go to the <strong>Security </strong>section.</li><li>Select the <strong>Allow active "
    "content from CDs to run on My Computer</strong> check box.</li><li>Select the <strong>Allow active content to "
    "run in files on My Computer</strong> check box.</li><li>Click <strong>OK</strong> to save your "
    "changes.</li></ol>";

std::string Utf8(std::u16string_view text)
{
    ExportText_C t;
    t.Lit(text);
    return std::string(t.View());
}

// "</tag" (any letter case) becomes "<\/tag", which neither scripts nor style sheets
// read differently but which cannot close the element.
std::string Defused(std::string text, std::string_view tag)
{
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 2)) {
        const std::string_view rest = std::string_view(text).substr(at + 2, tag.size());
        if (rest.size() == tag.size() &&
            std::equal(rest.begin(), rest.end(), tag.begin(), [](char a, char b) { return std::tolower(a) == b; }))
            text.insert(at + 1, 1, '\\');
    }
    return text;
}

// The file's text as UTF-8 with its line ends: UTF-16LE by its mark, else UTF-8.
bool ReadEmbedded(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    const std::string bytes = ss.str();
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        std::u16string wide;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 static_cast<unsigned char>(bytes[i + 1]) << 8));
        out = Utf8(wide);
    } else {
        out = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.substr(3) : bytes;
    }
    return true;
}

void AppendEmbedded(ExportText_C& page, const std::string& path, std::string_view tag)
{
    std::string text;
    if (!ReadEmbedded(path, text)) {
        page.Lit("<!-- can not open file! -->\r\n");
        return;
    }
    text = Defused(std::move(text), tag);
    page.Lit(text);
    if (!text.empty() && text.back() != '\n')
        page.Lit("\r\n");
}

// The JSON text made safe inside a script element ('<' and U+2028/9 only occur in strings).
std::string ScriptSafeJson(const JsonValue_C& value)
{
    std::u16string text;
    value.WriteText(text, u"", true);
    std::u16string safe;
    for (char16_t c : text) {
        if (c == u'<')
            safe += u"\\u003C";
        else if (c == 0x2028)
            safe += u"\\u2028";
        else if (c == 0x2029)
            safe += u"\\u2029";
        else
            safe.push_back(c);
    }
    return Utf8(safe);
}

// An embedded file as its comment names it: a program file by its place in the
// program's data folder, so that no path of this machine goes into a shared page.
std::string ShownPath(const std::string& path)
{
    const std::string share = ZvPaths::ShareDir().string() + "/";
    return path.compare(0, share.size(), share) == 0 ? path.substr(share.size()) : path;
}

void WriteStyles(ExportText_C& page, const HtmlPageResources_S& res)
{
    for (const HtmlFileRef_S& s : res.m_styles) {
        if (s.m_embed) {
            page.Lit("<!-- embedded CSS file from \"").Lit(ShownPath(s.m_path)).Lit("\" -->\r\n<!-- START HERE -->\r\n");
            page.Lit("<style type=\"text/css\">  \r\n");
            AppendEmbedded(page, s.m_path, "style");
            page.Lit("</style> \r\n<!-- END HERE -->\r\n");
        } else {
            page.Lit("<style type=\"text/css\">  \r\n\t@import url(\"").Lit(s.m_path).Lit("\"); \r\n</style> \r\n");
        }
    }
}

void WriteScripts(ExportText_C& page, const HtmlPageResources_S& res)
{
    for (const HtmlFileRef_S& s : res.m_scripts) {
        if (s.m_embed) {
            page.Lit("<!-- embedded JSS file from \"").Lit(ShownPath(s.m_path)).Lit("\" -->\r\n<!-- START HERE -->\r\n");
            page.Lit("<script  type=\"text/javascript\">\r\n");
            AppendEmbedded(page, s.m_path, "script");
            page.Lit("</script>\r\n<!-- END HERE -->\r\n");
        } else {
            page.Lit("<script src=\"").Lit(s.m_path).Lit("\" type=\"text/javascript\"></script>\r\n");
        }
    }
}

void WriteStatements(ExportText_C& page, const HtmlPageResources_S& res)
{
    for (const HtmlStatement_S& s : res.m_statements) {
        page.Lit(s.m_text);
        if (s.m_value)
            page.Lit(" = ").Lit(ScriptSafeJson(*s.m_value)).Ch(';');
        page.Ch('\n');
    }
}

void WriteLineLiteral(ExportText_C& page, qorvLine_C* line, bool chinaMap)
{
    // One walk of a long track: the play points reuse the points the encoding walked.
    std::vector<const qorvWayPoint_C*> walked;
    walked.reserve(static_cast<std::size_t>(std::max(line->CountPoints(), 0)));
    MapLineRec_S rec;
    FillMapLineRec(line, chinaMap, rec, &walked);
    ExportText_C playPoints;
    WriteLinePointsJs(line, playPoints, chinaMap, &walked);
    AppendLineLiteral(rec, page, &playPoints);
}

}  // namespace

void HtmlPageResources_S::AddStatement(std::u16string text, const JsonValue_C* value)
{
    HtmlStatement_S s{std::move(text), nullptr};
    if (value) {
        s.m_value = std::make_unique<JsonValue_C>();
        s.m_value->Assign(*value);
    }
    m_statements.push_back(std::move(s));
}

qorvProjExportHtml_C::qorvProjExportHtml_C(const ExportFolders_S* folders, const zqPtrList_C* lines,
                                           const zqPtrList_C* pois, const zqPtrList_C* photos)
    : qorvProjExport_C(folders, lines, pois, photos)
{
}

bool qorvProjExportHtml_C::Export()
{
    const bool chinaMap = m_pFolders->m_flag2;
    const std::u16string& files = m_pFolders->m_photoFolder;
    ExportText_C page;
    page.Lit("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\"  "
             "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\r\n");
    page.Lit("<!-- saved from url=(0014)about:internet -->\r\n");
    page.Lit("<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:v=\"urn:schemas-microsoft-com:vml\">\r\n");
    page.Lit("<head>\r\n<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\r\n<title></title>\r\n");
    WriteStyles(page, m_head);
    WriteScripts(page, m_head);
    page.Lit("<script type=\"text/javascript\">\r\n//<![CDATA[\r\nvar gvoaMarkers = [");
    const std::vector<qorvPOI_C*>& pois = SortedPOIs();
    ExportText_C literal;
    for (std::size_t i = 0; i < pois.size(); ++i) {
        BuildMarkerJsObject(pois[i], literal, files.c_str(), chinaMap, kMapPhotoExport, m_pPhotos);
        page.Ch('\n').Lit(literal.View());
        if (i + 1 < pois.size())
            page.Ch(',');
    }
    page.Lit("];\r\nvar gvoaLines = [");
    std::vector<qorvLine_C*> lines;
    for (qorvLine_C* l : SortedLines())
        if (l->GetFirstWayPoint())
            lines.push_back(l);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        page.Lit("\r\n");
        WriteLineLiteral(page, lines[i], chinaMap);
        if (i + 1 < lines.size())
            page.Ch(',');
    }
    page.Lit("];\r\n");
    WriteStatements(page, m_head);
    page.Lit("//]]>\r\n</script>\r\n</head>\r\n<body>\r\n");
    WriteStyles(page, m_body);
    WriteScripts(page, m_body);
    if (!m_body.m_statements.empty()) {
        page.Lit("<script type=\"text/javascript\">\r\n//<![CDATA[\r\n");
        WriteStatements(page, m_body);
        page.Lit("//]]>\r\n</script>\r\n");
    }
    page.Lit(m_body.m_raw);
    page.Lit("</body>\r\n</html>");
    ExportBuf_C buf;
    return buf.Append(page.View()) && buf.SaveTo(m_pFolders->m_outputPath.c_str(), true);
}

namespace {

namespace fs = std::filesystem;

bool IsPlainName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    return std::none_of(name.begin(), name.end(), [](char16_t c) { return c == u'/' || c == u'\\' || c < 0x20; });
}

std::string WebFolder()
{
    return (ZvPaths::ShareDir() / "web").string();
}

// A step of filling the files folder: false only when it failed because the disk is
// full (the files folder noted, for the message). A resource missing here leaves the
// page without it, as it always did; a full disk fails the export, whose page would
// otherwise miss its files.
bool RoomFor(bool done, const std::string& files)
{
    return done || !NoteIfDiskFull(errno, zqStrW_C::FromUtf8(files));
}

// The page's files of a program folder, its folders made as needed; false only when
// the disk is full. The developers' notes beside them (README.md) are no part of any
// page and stay behind.
bool CopyPageFiles(const std::string& source, const std::string& target, const std::string& files)
{
    std::error_code ec;
    bool room = RoomFor(ZvFs::MakeDirs(target), files);
    for (auto it = fs::recursive_directory_iterator(source, ec); room && !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(source);
        const std::string to = (fs::path(target) / rel).string();
        if (it->is_directory(ec))
            room = RoomFor(ZvFs::MakeDirs(to), files);
        else if (it->is_regular_file(ec) && rel.filename() != "README.md")
            room = RoomFor(ZvFs::CopyFileReplacing(it->path().string(), to), files);
    }
    return room;
}

bool CopyLeaflet(const std::string& files)
{
    const std::string target = files + "/leaflet";
    bool room = RoomFor(ZvFs::MakeDirs(target + "/images"), files);
    for (const char* name : {"leaflet.js", "leaflet.css"}) {
        const std::string source = std::string(kMapLeafletFolder) + "/" + name;
        room = room && RoomFor(ZvFs::CopyFileReplacing(source, target + "/" + name), files);
    }
    return room && RoomFor(ZvFs::CopyTree(std::string(kMapLeafletFolder) + "/images", target + "/images"), files);
}

bool CopyWebResources(const std::string& files)
{
    const std::string web = WebFolder();
    bool room = CopyPageFiles(web, files + "/web", files);
    room = room && CopyPageFiles(web + "/js/imgctrl/images", files + "/images", files);
    room = room && RoomFor(ZvFs::CopyFileReplacing(web + "/vornix_logo.png", files + "/vornix_logo.png"), files);
    return room && CopyLeaflet(files);
}

std::unique_ptr<JsonValue_C> Icon(int32_t ax, int32_t ay, const char16_t* file, int32_t size)
{
    auto icon = std::make_unique<JsonValue_C>();
    icon->SetObject();
    icon->AddMember(u"anchorX", new JsonValue_C(ax));
    icon->AddMember(u"anchorY", new JsonValue_C(ay));
    icon->AddMember(u"fileName", new JsonValue_C(file));
    icon->AddMember(u"height", new JsonValue_C(size));
    icon->AddMember(u"relPath", new JsonValue_C(u"web/js/imgctrl/images/"));
    icon->AddMember(u"width", new JsonValue_C(size));
    return icon;
}

JsonValue_C* Bool(bool value)
{
    auto* v = new JsonValue_C();
    v->SetBool(value ? 1 : 0);
    return v;
}

JsonValue_C* Flags(std::initializer_list<std::pair<const char16_t*, bool>> flags)
{
    auto* v = new JsonValue_C();
    v->SetObject();
    for (const auto& [name, on] : flags)
        v->AddMember(name, Bool(on));
    return v;
}

// The view: the area map's current zoom level and centre, with the whole project's
// extent as the box; the world's default view without a project or for an empty
// export.  An area map that shows no place on the Earth (a picture without
// geo-reference, or no view yet) gives the centre 0, 0: the page then shows the box.
void AddView(JsonValue_C& init, PrjDB_C* prj, bool empty, const ZoomProjection_C& area)
{
    GeoBounds_S box;
    if (!prj || empty) {
        init.AddMember(u"zoomLevel", new JsonValue_C(2));
        init.AddMember(u"startLat", new JsonValue_C(45));
        init.AddMember(u"startLon", new JsonValue_C(10));
        for (const char16_t* name : {u"minLon", u"minLat", u"maxLat", u"maxLon"})
            init.AddMember(name, new JsonValue_C(-5000.0));
        return;
    }
    const MapStartView_S start = MapPageStartView(area);
    init.AddMember(u"zoomLevel", new JsonValue_C(start.m_level));
    init.AddMember(u"startLat", new JsonValue_C(start.m_lat));
    init.AddMember(u"startLon", new JsonValue_C(start.m_lon));
    if (!prj->GetExtent(box))
        box.m_min.m_lon = box.m_min.m_lat = box.m_max.m_lat = box.m_max.m_lon = -5000.0;
    init.AddMember(u"minLon", new JsonValue_C(box.m_min.m_lon));
    init.AddMember(u"minLat", new JsonValue_C(box.m_min.m_lat));
    init.AddMember(u"maxLat", new JsonValue_C(box.m_max.m_lat));
    init.AddMember(u"maxLon", new JsonValue_C(box.m_max.m_lon));
}

JsonValue_C InitOption(const std::string& files, bool mhtSource, PrjDB_C* prj, bool empty)
{
    JsonValue_C init;
    init.SetObject();
    init.AddMember(u"callByReload", Bool(false));
    init.AddMember(u"iconLineOpt", Icon(12, 28, u"line_flag.png", 32).release());
    init.AddMember(u"iconMinimapPoiOpt", Icon(8, 8, u"line_start.png", 16).release());
    init.AddMember(u"iconPosOpt", Icon(24, 25, u"locate.png", 32).release());
    init.AddMember(u"ie6Mht", Bool(mhtSource));
    auto* logo = new JsonValue_C();
    logo->SetObject();
    logo->AddMember(u"height", new JsonValue_C(16));
    logo->AddMember(u"imgAlt", new JsonValue_C(u"Created by Vornix Zelvoran"));
    logo->AddMember(u"imgURL", new JsonValue_C(zqStrW_C::FromUtf8(files + "/vornix_logo.png").GetText()));
    logo->AddMember(u"url", new JsonValue_C(zqStrW_C::FromUtf8(kMakerSite).GetText()));
    logo->AddMember(u"width", new JsonValue_C(16));
    init.AddMember(u"logo", logo);
    init.AddMember(u"mapBigControl", Bool(true));
    init.AddMember(u"mapOverview", Bool(true));
    init.AddMember(u"mapType", new JsonValue_C(0));
    init.AddMember(u"poiCmd", Flags({{u"funcEdit", false}, {u"funcSaveAsTarget", false}}));
    init.AddMember(u"sBar", Bool(false));
    init.AddMember(u"tBar", Flags({{u"funcAddPOI", false}, {u"funcReload", false}, {u"funcSlideShow", true}}));
    AddView(init, prj, empty, *ZoomProjection_C::GetInstance());
    return init;
}

void AddStatements(HtmlPageResources_S& head, const std::string& files, const JsonValue_C& init, bool chinaMap,
                   const std::u16string& mapKey)
{
    head.AddStatement(u"gvoInitOption", &init);
    head.AddStatement(zqStrW_C::FromUtf8("gvsProductPath = '" + files + "/';").View().data(), nullptr);
    // The placemarks' own icons (CopyPlacemarkIcons), where the live page has its "icon/".
    head.AddStatement(zqStrW_C::FromUtf8("gvsIconPath = '" + files + "/icon/';").View().data(), nullptr);
    head.AddStatement(u"gvnPoiType = 9;", nullptr);
    head.AddStatement(u"gvnLineType = 11;", nullptr);
    if (chinaMap)
        head.AddStatement(u"gvbChinaMap = true;", nullptr);
    // The same tile statement as the live page; the typed key fills the address's {key}.
    ExportText_C tiles;
    tiles.Lit("gvoTileOpt = ");
    AppendTileOptJs(LoadMapTileOpt(mapKey.rfind(u"&key=", 0) == 0 ? mapKey.substr(5) : mapKey), tiles);
    tiles.Ch(';');
    head.AddStatement(zqStrW_C::FromUtf8(tiles.View()).View().data(), nullptr);
    head.AddStatement(u"gApJsCtrl = false;", nullptr);
    head.AddStatement(u"window.onload = mapMain;", nullptr);
}

void AddResources(qorvProjExportHtml_C& exp, const std::string& files, bool mhtSource)
{
    const std::string web = WebFolder();
    HtmlPageResources_S& head = exp.m_head;
    head.AddStyle(files + "/leaflet/leaflet.css", false);
    head.AddScript(files + "/leaflet/leaflet.js", false);
    head.AddScript(web + "/" + GetMapLanguageScriptPath(), true);
    if (mhtSource)
        head.AddScript(web + "/js/imgctrl/lytebox.js", true);
    else
        head.AddScript(files + "/web/js/imgctrl/lytebox.js", false);
    for (const char* s : {"/web/slider/js/range.js", "/web/slider/js/timer.js", "/web/slider/js/slider.js"})
        head.AddScript(files + s, false);
    head.AddScript(web + "/js/gmap/qjgmapview.js", true);
    head.AddScript(web + "/js/gmap/qjgmapextras.js", true);
    if (mhtSource)
        head.AddStyle(web + "/js/imgctrl/lytebox_preview.css", true);
    else
        head.AddStyle(files + "/web/js/imgctrl/lytebox.css", false);
    head.AddStyle(files + "/web/slider/css/luna/luna.css", false);
    head.AddStyle(web + "/css/qjgmapview.css", true);
    head.AddStyle(web + "/css/qjgmapextras.css", true);
    exp.m_body.AddStatement(u"initLayout();", nullptr);
}

// Every image of the page named by an img tag, so that the archive holds them all; all
// hidden, the static gallery shows the photos.
void AddPreloadTags(std::string& raw, const std::string& files, const zqPtrList_C& photoFiles)
{
    raw += "<div class=\"zvPreload\">\n";
    for (const char* path : kImagePreloads)
        raw += "<img style='display:none;' src='" + files + path + "'>\n";
    raw += "<img src='" + files + "/web/js/imgctrl/images/blocked.png'>\n";
    raw += "<img style='display:none;' src='" + files + "/vornix_logo.png'>\n";
    for (void* f : photoFiles) {
        if (!f)
            continue;
        const std::string id = std::to_string(static_cast<qorvObject_C*>(f)->GetId());
        raw += "<img  src='" + files + "/t" + id + ".jpg'>\n";
        raw += "<img style='display:none;' src='" + files + "/p" + id + ".jpg'>\n";
    }
    raw += "</div>\n";
}

std::string HtmlText(std::u16string_view text)
{
    ExportText_C t;
    t.Xml(text);
    return std::string(t.View());
}

// What a browser that runs no script (an MHT file) shows: the track names, then each
// exported photo's thumbnail linked to the photo, with its title.  The page may scroll.
std::string StaticGallery(const std::string& files, const zqPtrList_C& lines, const std::vector<CPhoto*>& photos)
{
    std::string raw = "<noscript>\n<style type=\"text/css\">html, body { overflow: auto; height: auto; }</style>\n"
                      "<div class=\"zvStatic\">\n";
    if (!lines.IsEmpty()) {
        raw += "<h2>" + HtmlText(LoadLocalizedString(kStrTrackList).View()) + "</h2>\n<ul>\n";
        for (void* l : lines) {
            const char16_t* name = static_cast<qorvLine_C*>(l)->GetName();
            raw += "<li>" + HtmlText(name ? name : u"") + "</li>\n";
        }
        raw += "</ul>\n";
    }
    std::string places;
    for (CPhoto* photo : photos) {
        qorvFile_C* file = photo->GetLinkObject();
        if (!file)
            continue;
        const std::string id = std::to_string(file->GetId());
        const char16_t* title = file->GetUserText();
        const std::string name = HtmlText(title && *title ? std::u16string_view(title) : photo->GetFileName().View());
        places += "<div class=\"zvStaticPlace\"><a href='" + files + "/p" + id + ".jpg'><img src='" + files + "/t" +
                  id + ".jpg' alt=\"" + name + "\"/></a><div class=\"zvStaticName\">" + name + "</div></div>\n";
    }
    if (!places.empty())
        raw += "<h2>" + HtmlText(LoadLocalizedString(kStrPhotoList).View()) + "</h2>\n" + places;
    return raw + "</div>\n</noscript>\n";
}

// The chosen photos' copies in the files folder; false only when the disk is full (a
// cancelled copy leaves the page with the photos copied so far, as it always did).
bool CopyPhotos(const std::string& filesPath, int32_t photoSize, const std::vector<CPhoto*>& photos)
{
    std::unique_ptr<UiProgress_V> progress = BeginPhotoProgress(kStrPreparingPhotos);
    return RoomFor(CPhotoManager::GetInstance()->CopyPhotosForExport(zqStrW_C::FromUtf8(filesPath), photoSize,
                                                                     photos, PhotoCmdProgress, progress.get(), true,
                                                                     kThumbSide),
                   filesPath);
}

// The project's file of an icon named with its extension (a style names "star.png"; the
// set knows an icon it added as "star" and one it found saved as "star.png").
zqStrW_C OwnIconFile(ProjectIconMgr* icons, const std::u16string& name)
{
    if (!icons)
        return {};
    zqStrW_C file = icons->GetIconFilePath(name.c_str());
    const std::size_t dot = name.rfind(u'.');
    if (file.IsEmpty() && dot != std::u16string::npos && dot > 0)
        file = icons->GetIconFilePath(name.substr(0, dot).c_str());
    return file;
}

// The icons of the placemarks' styles, as "icon/<name>" in the files folder, where the
// page's markers ask for them: the project's own file, else the page's picture of that
// name (a logger waypoint's "push_to_log.png"). A name that is no plain file name, or
// an icon neither has, is left out (the page then shows its plain placemark). False only
// when the disk is full.
bool CopyPlacemarkIcons(const std::string& files, const std::vector<qorvPOI_C*>& pois)
{
    ProjectIconMgr* icons = GetProjectIconMgr();
    std::set<std::u16string> done;
    for (const qorvPOI_C* poi : pois) {
        const qorvVStyle_C* style = poi->GetVStyle();
        const std::u16string name = style && style->GetIconName() ? style->GetIconName() : u"";
        if (!IsPlainName(name) || !done.insert(name).second)
            continue;
        const zqStrW_C own = OwnIconFile(icons, name);
        const std::string source = own.IsEmpty() ? WebFolder() + "/js/imgctrl/images/" + Utf8(name) : own.ToUtf8();
        std::error_code ec;
        if (!fs::is_regular_file(source, ec))
            continue;
        if (!RoomFor(ZvFs::MakeDirs(files + "/icon"), files) ||
            !RoomFor(ZvFs::CopyFileReplacing(source, files + "/icon/" + Utf8(name)), files))
            return false;
    }
    return true;
}

}  // namespace

std::string GetMapLanguageScriptPath()
{
    // The live map page's table: that of the display language.
    return std::string("js/gmap/stbl/") + MapPageStringTableName() + ".js";
}

std::string HtmlAddressOf(std::u16string_view name)
{
    return ZvMht::PercentEncode(Utf8(name), "");
}

bool WriteHtmlExportPage(const std::string& folder, const std::string& pagePath, const std::u16string& prefix,
                         bool mhtSource, const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos,
                         int32_t photoSize, const std::u16string& mapKey)
{
    if (!IsPlainName(prefix) || photoSize < 1)
        return false;
    const std::u16string filesName = prefix + u".files";
    const std::string filesPath = folder + "/" + Utf8(filesName);
    const std::string files = HtmlAddressOf(filesName);  // the folder as the page addresses it
    if (!RoomFor(ZvFs::MakeDir(filesPath), filesPath) || !CopyWebResources(filesPath))
        return false;

    PrjDB_C* prj = PrjMgr_C::GetInstance()->GetPrjDB();
    zqPtrList_C lineList, poiList, photoFiles;
    if (lines) {
        for (qorvLine_C* l : *lines)
            lineList.AddTail(l);
    } else if (prj) {
        prj->ListLines(lineList, nullptr, true);
    }
    std::vector<CPhoto*> chosen;
    if (photos)
        chosen = *photos;
    else
        for (CPhoto* p = CPhotoManager::GetInstance()->GetFirstPhoto(); p; p = p->m_pNext)
            chosen.push_back(p);
    std::vector<qorvPOI_C*> pois;
    if (prj)
        CPhotoManager::GetInstance()->CollectExportPlacemarks(chosen, pois);
    for (qorvPOI_C* poi : pois)
        poiList.AddTail(poi);
    for (CPhoto* p : chosen)
        photoFiles.AddTail(p->GetLinkObject());
    if (!CopyPhotos(filesPath, photoSize, chosen) || !CopyPlacemarkIcons(filesPath, pois))
        return false;

    ExportFolders_S folders;
    folders.m_mode = 2;
    folders.m_outputPath = zqStrW_C::FromUtf8(pagePath).View();
    folders.m_photoFolder = zqStrW_C::FromUtf8(files).View();
    folders.m_flag2 = LoadUseChinaGoogleMapFromReg();
    qorvProjExportHtml_C exp(&folders, &lineList, &poiList, &photoFiles);
    const bool empty = lineList.IsEmpty() && poiList.IsEmpty() && chosen.empty();
    const JsonValue_C init = InitOption(files, mhtSource, prj, empty);
    AddResources(exp, files, mhtSource);
    AddStatements(exp.m_head, files, init, folders.m_flag2, mapKey);
    // The help for a browser that blocked the map is Internet Explorer's; an MHT file,
    // whose scripts no browser runs, shows a static gallery in its place.
    if (mhtSource) {
        exp.m_body.m_raw = StaticGallery(files, lineList, chosen);
        AddPreloadTags(exp.m_body.m_raw, files, photoFiles);
    } else {
        exp.m_body.m_raw = kBlockedHelp;
    }
    return exp.Export();
}

bool SaveHtmlExportPage(const std::u16string& mapKey, int32_t photoSize, const std::string& folder,
                        const std::string& pagePath, const std::u16string& prefix,
                        const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos)
{
    const std::string files = folder + "/" + Utf8(prefix + u".files");
    const bool made = IsPlainName(prefix) && ZvFs::GetPathKind(files) == ZvFs::PathKind::kNone;
    const bool saved = WriteHtmlExportPage(folder, pagePath, prefix, false, lines, photos, photoSize, mapKey);
    // A files folder this export made goes with its failure (on a full disk it holds
    // what fitted, and takes the room); one that was there before stays.
    if (!saved && made)
        ZvFs::RemoveTree(files);
    return saved;
}

std::string ShowHtmlExportPreview(const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos,
                                  int32_t photoSize, std::string& pagePath)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zelvoran-preview-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return {};
    pagePath = pattern + "/preview.htm";
    if (!WriteHtmlExportPage(pattern, pagePath, u"preview", true, lines, photos, photoSize, u"")) {
        ZvFs::RemoveTree(pattern);
        pagePath.clear();
        return {};
    }
    return pattern;
}

bool ConvertHtmlToMht(const std::string& pagePath, const std::string& mhtPath)
{
    ExportSideFile_C out;
    if (!out.Open(zqStrW_C::FromUtf8(mhtPath).GetText()))
        return false;
    std::string error;
    if (!out.WriteWith([&](int fd) { return ZvMht::WriteArchive(pagePath, fd, error); })) {
        out.Discard();
        return false;
    }
    return out.Commit();
}
