// ObjInfoStylize.cpp: the info page builders (ObjInfoStylize.h).  Pictures are sized
// with the platform image layer; attached files are found through the project's
// attachment list; coordinates and lengths are formatted by the base library.
#include "app/map/ObjInfoStylize.h"

#include <algorithm>
#include <vector>

#include "app/shell/LocalizedString.h"
#include "base/util/GeoCoord_C.h"
#include "base/util/UnitConv_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqUtf.h"
#include "platform/ImageLayer.h"
#include "platform/MhtArchive.h"
#include "platform/ZvPaths.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/qorvMap_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvType_C.h"
#include "projdb/qorvVP_C.h"
#include "projdb/qorvValue_C.h"
#include "projdb/track/qorvLine_C.h"

namespace fs = std::filesystem;

namespace
{

// String-table ids. The five rating names run from kStrRatingExcellent to +4, and the five price
// names from kStrPriceVeryExpensive to +4, because RatingIndex counts up from the first id.
enum : uint32_t {
  kStrRatingExcellent = 5000,
  kStrRatingNone = 5005,
  kStrYes = 5006,
  kStrNo = 5007,
  kStrPriceVeryExpensive = 5008,
};

// Pictures at least this wide are shown small inside a link to the file.
constexpr int kSmallPictureWidth = 300;

// Empty until SetResourceFolder is called; GetResourceFolder then uses "web" in the share folder.
fs::path& ResourceFolder()
{
  static fs::path folder;
  return folder;
}

std::u16string Str(uint32_t id)
{
  return LoadLocalizedString(id).Std();
}

// Paths are built from the UTF-8 form of the UTF-16 names.
fs::path PathOf(std::u16string_view text)
{
  return fs::path(SysUtf16ToUtf8(text));
}

// Each char widens to one char16_t, so only ASCII input such as formatter output, URLs and numbers
// comes through unchanged.
std::u16string Ascii(std::string_view text)
{
  return std::u16string(text.begin(), text.end());
}

// The picture index 0-5 of a rating text: the names firstName (the best) to
// firstName + 4, or the digits "5" to "1"; anything else is 0.
int RatingIndex(std::u16string_view text, uint32_t firstName)
{
  // Name firstName + i or the digit 5 - i gives 5 - i. So "5" or the first name give 5, "3" gives
  // 3, and the fifth name or "1" give 1; an empty or unknown text falls to 0.
  for (int i = 0; i < 5; ++i) {
    const char16_t digit[2] = {char16_t(u'5' - i), 0};
    if (text == Str(firstName + uint32_t(i)) || text == digit)
      return 5 - i;
  }
  return 0;
}

// Every value row with text is opened and closed with these, even when its case writes nothing
// inside.
void OpenValueRow(std::u16string& out)
{
  out += u"<tr><td>";
  out += u"<SPAN class=BodyText>";
}

void CloseValueRow(std::u16string& out)
{
  out += u"</span></td></tr>";
}

void WriteLabel(std::u16string& out, std::u16string_view name)
{
  out += u"<span class=GoldLabel>" + CObjInfoStylize::HtmlText(name) + u"</span>&nbsp;&nbsp;";
}

void WriteContents(std::u16string& out, std::u16string_view text)
{
  out += u"<span class=ContentsColor>" + CObjInfoStylize::HtmlText(text) + u"</span>";
}

// "%c" and a degree sign, or "%D", a degree sign and "%M'%S\"%H".
std::u16string CoordText(double value, int kind, int32_t option)
{
  // Option 0 gives degrees, minutes, seconds and hemisphere; any other value gives the "%c" form
  // followed by a degree sign.
  GeoCoord_C coord(value, kind, "%c");
  if (option != 0)
    return Ascii(coord.Format("%c").View()) + u"\u00B0";
  const std::u16string degrees = Ascii(coord.Format("%D").View());
  return degrees + u"\u00B0" + Ascii(coord.Format("%M'%S\"%H").View());
}

} // namespace

// ---- Encoding ------------------------------------------------------------------------

std::u16string CObjInfoStylize::HtmlText(std::u16string_view text)
{
  // Escapes the five HTML-special characters, both quote kinds included, so the result can stand
  // in element text and in quoted attribute values. Every other character is copied.
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
    case u'&': out += u"&amp;"; break;
    case u'<': out += u"&lt;"; break;
    case u'>': out += u"&gt;"; break;
    case u'"': out += u"&quot;"; break;
    case u'\'': out += u"&#39;"; break;
    default: out += c;
    }
  }
  return out;
}

std::u16string CObjInfoStylize::FileUrl(const fs::path& path)
{
  // The path's UTF-8 text is percent-encoded through ZvMht::PercentEncode before the scheme is
  // prefixed, so it can stand in src and href attributes.
  return Ascii("file://" + ZvMht::PercentEncode(path.string(), "/"));
}

const char16_t* CObjInfoStylize::RatingImageName(std::u16string_view text)
{
  // Index 0 is the picture for no rating. RatingIndex returns only 0 to 5, so the lookup stays
  // inside the table.
  static const char16_t* const kNames[] = {u"Rating_0.png", u"Rating_1.png", u"Rating_2.png",
                                           u"Rating_3.png", u"Rating_4.png", u"Rating_5.png"};
  return kNames[RatingIndex(text, kStrRatingExcellent)];
}

const char16_t* CObjInfoStylize::PriceRatingImageName(std::u16string_view text)
{
  static const char16_t* const kNames[] = {u"PriceRating_0.png", u"PriceRating_1.png", u"PriceRating_2.png",
                                           u"PriceRating_3.png", u"PriceRating_4.png", u"PriceRating_5.png"};
  return kNames[RatingIndex(text, kStrPriceVeryExpensive)];
}

bool CObjInfoStylize::IsAudioFileName(std::u16string_view name)
{
  std::size_t first = std::u16string_view::npos;
  for (std::u16string_view ext : {u".mp3", u".wav", u".wma"})
    first = std::min(first, name.find(ext));
  // The match is case-sensitive, and the earliest of the three extensions must end the name.
  // "song.mp3" is audio; "song.MP3" is not, nor is "a.wav.mp3", whose earliest match ".wav" is not
  // at the end.
  return first != std::u16string_view::npos && first + 4 == name.size();
}

// ---- Common machinery ----------------------------------------------------------------

CObjInfoStylize::CObjInfoStylize(qorvObject_C* object) : m_pObject(object) {}

CObjInfoStylize::~CObjInfoStylize() = default;

// The folder applies to every later page in the process.
void CObjInfoStylize::SetResourceFolder(const fs::path& folder)
{
  ResourceFolder() = folder;
}

fs::path CObjInfoStylize::GetResourceFolder()
{
  if (ResourceFolder().empty())
    return ZvPaths::ShareDir() / "web";
  return ResourceFolder();
}

fs::path CObjInfoStylize::GetResImagePath(std::u16string_view file)
{
  return GetResourceFolder() / "Res" / PathOf(file);
}

// Values are looked up by object kind, placemark or line. Any other object gets none, so it shows
// no value rows.
qorvValue_C* CObjInfoStylize::GetValueOf(const qorvValDef_C* def) const
{
  if (!m_pObject || !def)
    return nullptr;
  if (m_pObject->GetTypeId() == kTypePOI)
    return def->FindPOIValue(static_cast<const qorvPOI_C*>(m_pObject));
  if (m_pObject->GetTypeId() == kTypeLine)
    return def->FindLineValue(static_cast<const qorvLine_C*>(m_pObject));
  return nullptr;
}

void CObjInfoStylize::Render(std::u16string& out, int32_t mode)
{
  // mode is stored for the page writers. WriteHeader clears out, so afterwards out holds this page
  // alone.
  m_mode = mode;
  WriteHeader(out);
  WriteBody(out);
  WriteEnd(out);
}

void CObjInfoStylize::WriteHeader(std::u16string& out)
{
  out.clear();
  out += u"<html>\n";
  out += u"<head>\n";
  WriteTitle(out);
  WriteStylesheet(out);
  out += u"</head>\n";
}

void CObjInfoStylize::WriteStylesheet(std::u16string& out)
{
  out += u"<link rel=\"stylesheet\" href=\"" + FileUrl(GetResourceFolder() / "POI_Info.css") +
         u"\" type=\"text/css\">\n";
}

void CObjInfoStylize::WriteBody(std::u16string& out)
{
  // Without an object, the page holds only its head and the closing tag.
  if (!m_pObject)
    return;
  out += u"<body>\n";
  const char16_t* name = m_pObject->GetName();
  const bool line = m_pObject->GetTypeId() == kTypeLine;
  // Lines get the route header class; every other object gets the placemark one.
  out += line ? u"<span class=RouteHdr>" : u"<span class=POIHdr>";
  out += HtmlText(name ? name : u"");
  out += u"</span>\n";
  out += u"<table width=100% border=0 cellspacing=6 cellpadding=0>\n";
  WriteFields(out);
  out += u"</table>";
  out += u"</body>\n";
}

void CObjInfoStylize::WriteEnd(std::u16string& out)
{
  out += u"</html>\n";
}

void CObjInfoStylize::WriteTypeAndValueRows(std::u16string& out)
{
  // Notes are collected anew for each render and appended by WriteFields after the other rows, so
  // notes from an earlier render are not repeated.
  m_notes.clear();
  qorvType_C* type = m_pObject->GetTypeObject();
  WriteTypeRow(out, type);
  if (type) {
    // Rows come in this order: the type row, the ancestors' values from the root down, then the
    // type's own values.
    if (const qorvType_C* parent = type->GetParent())
      WriteInheritedRows(out, parent);
    zqPtrList_C defs;
    type->ListValDefs(defs, false);
    for (void* d : defs) {
      const auto* def = static_cast<const qorvValDef_C*>(d);
      if (const qorvValue_C* value = GetValueOf(def))
        WriteValueRow(out, value, def);
    }
  }
}

void CObjInfoStylize::WriteInheritedRows(std::u16string& out, const qorvType_C* type)
{
  // Guarded against a parent chain that loops back (a damaged project).
  std::vector<const qorvType_C*> chain;
  // The walk stops after 64 ancestors or at a type already met.
  for (const qorvType_C* t = type; t && chain.size() < 64; t = t->GetParent()) {
    if (std::find(chain.begin(), chain.end(), t) != chain.end())
      break;
    chain.push_back(t);
  }
  // Walked backwards so the root's values come first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    zqPtrList_C defs;
    (*it)->ListValDefs(defs, false);
    for (void* d : defs) {
      const auto* def = static_cast<const qorvValDef_C*>(d);
      if (const qorvValue_C* value = GetValueOf(def))
        WriteValueRow(out, value, def);
    }
  }
}

void CObjInfoStylize::WriteValueRow(std::u16string& out, const qorvValue_C* value, const qorvValDef_C* def)
{
  const std::u16string text = value->GetText() ? value->GetText() : u"";
  // A value with no text makes no row at all.
  if (text.empty())
    return;
  const char16_t* defName = def->GetName();
  const std::u16string label = defName ? defName : u"";
  OpenValueRow(out);
  switch (def->GetValueType()) {
  // Plain text kinds: the label and the escaped value.
  case 1: case 2: case 4: case 5: case 6: case 7: case 8:
    WriteLabel(out, label);
    WriteContents(out, text);
    break;
  case 3:
    WriteLabel(out, label);
    // "1" reads as yes; any other text reads as no.
    WriteContents(out, Str(text == u"1" ? kStrYes : kStrNo));
    break;
  case 9:
  case 16:
    // A rating of the none text or "0" writes no label or picture, but the row tags are still
    // written, empty.
    if (text == Str(kStrRatingNone) || text == u"0")
      break;
    WriteLabel(out, label);
    if (def->GetValueType() == 9)
      WriteRatingImage(out, text);
    else
      WritePriceRatingImage(out, text);
    break;
  case 10:
    WriteLabel(out, label);
    WriteLinkValue(out, text);
    break;
  // The attachment is resolved through the project manager. Audio names get a centred play picture
  // with the name below and no label; other files get a labelled link.
  case 11: {
    const fs::path path = PathOf(PrjMgr_C::GetInstance()->GetAttachmentPath(text.c_str()).View());
    if (IsAudioFileName(text)) {
      out += u"<div align=\"center\"> <a href=\"" + FileUrl(path) + u"\">";
      out += u"<img src=\"" + FileUrl(GetResImagePath(u"play.png")) + u"\" alt=\"" + HtmlText(text) + u"\">";
      out += u"<br />" + HtmlText(text) + u"</a></div>";
    } else {
      WriteLabel(out, label);
      out += u"<a href=\"" + FileUrl(path) + u"\">" + HtmlText(text) + u"</a>";
    }
    break;
  }
  case 12:
    if (label == u"_Note") {
      // The note link names the owner by its id (a number the page may show).
      m_notes += u"<tr><td><a href=\"addnote://" + Ascii(std::to_string(value->GetOwnerId())) + u"\">";
      m_notes += u"<img src=\"" + FileUrl(GetResImagePath(u"note.png")) + u"\">";
      m_notes += u"</a>&nbsp;&nbsp;<span class=ContentsColor>";
      WriteMultiline(m_notes, text, false);
      m_notes += u"</span></td></tr>";
    } else {
      WriteLabel(out, label);
      out += u"<span class=ContentsColor>";
      WriteMultiline(out, text, true);
      out += u"</span>";
    }
    break;
  case 15:
    i_WritePicture(out, value, label);
    break;
  // An unknown kind leaves an empty row.
  default:
    break;
  }
  CloseValueRow(out);
}

void CObjInfoStylize::i_WritePicture(std::u16string& out, const qorvValue_C* value, std::u16string_view)
{
  const std::u16string text = value->GetText();
  const zqStrW_C resolved = PrjMgr_C::GetInstance()->GetAttachmentPath(text.c_str());
  // Nothing is written when the attachment cannot be resolved.
  if (resolved.IsEmpty())
    return;
  const fs::path path = PathOf(resolved.View());
  int width = 0;
  int height = 0;
  if (!ZvImage::ReadSize(path.string(), width, height))
    return;  // a picture that does not load is left out
  const std::u16string img = u"<img src=\"" + FileUrl(path) + u"\" alt=\"" + HtmlText(text) + u"\"";
  // Pictures narrower than 300 pixels show as they are. Wider ones use class "small" inside a link
  // to the file: width 299 is normal, 300 is small.
  if (width < kSmallPictureWidth)
    out += img + u" class=\"normal\">";
  else
    out += u"<a href=\"" + FileUrl(path) + u"\">" + img + u" class=\"small\">" + u"</a>";
}

void CObjInfoStylize::WriteLinkValue(std::u16string& out, std::u16string_view text)
{
  const std::size_t start = text.find_first_not_of(u" \t\r\n\f\v");
  text = start == std::u16string_view::npos ? std::u16string_view() : text.substr(start);
  std::u16string address;
  if (!(text.starts_with(u"http://") || text.starts_with(u"https://") || text.starts_with(u"ftp://") ||
        text.starts_with(u"file://")))
    address = u"http://";
  address += text;
  out += u"<a href=\"" + HtmlText(address) + u"\"> " + HtmlText(text) + u" </a>";
}

void CObjInfoStylize::WriteRatingImage(std::u16string& out, std::u16string_view text)
{
  out += u"<img src=\"" + FileUrl(GetResImagePath(RatingImageName(text))) + u"\">\n";
}

void CObjInfoStylize::WritePriceRatingImage(std::u16string& out, std::u16string_view text)
{
  out += u"<img src=\"" + FileUrl(GetResImagePath(PriceRatingImageName(text))) + u"\">\n";
}

void CObjInfoStylize::WriteMultiline(std::u16string& out, std::u16string_view text, bool leadingBreak)
{
  std::vector<std::u16string_view> pieces;
  // The text is split at line feeds and empty pieces are dropped. The <= bound lets the last piece
  // be taken; a text ending in a feed ends the loop with at past size.
  for (std::size_t at = 0; at <= text.size();) {
    const std::size_t lf = std::min(text.find(u'\n', at), text.size());
    if (lf > at)
      pieces.push_back(text.substr(at, lf - at));
    at = lf + 1;
  }
  // With fewer than two non-empty lines, the whole text is escaped unchanged, so "a\n" keeps its
  // feed. "a\n\nb" becomes "a<br />b", with a leading break when asked.
  if (pieces.size() < 2) {
    out += HtmlText(text);
    return;
  }
  if (leadingBreak)
    out += u"<br />";
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i)
      out += u"<br />";
    out += HtmlText(pieces[i]);
  }
}

void CObjInfoStylize::WriteIconImage(std::u16string& out, const fs::path& path, std::u16string_view alt)
{
  out += u"<img src=\"" + FileUrl(path) + u"\" alt=\"" + HtmlText(alt) + u"\">&nbsp;";
}

fs::path CObjInfoStylize::TypeIconPath(const qorvType_C* type, std::u16string_view fallback)
{
  const char16_t* icon = type ? type->GetIcon() : nullptr;
  // A type icon found by the project's icon manager wins. No icon, no manager or an unknown name
  // falls back to the given picture in the resource folder.
  if (icon && *icon) {
    if (ProjectIconMgr* icons = GetProjectIconMgr()) {
      const zqStrW_C path = icons->GetIconFilePath(icon);
      if (!path.IsEmpty())
        return PathOf(path.View());
    }
  }
  return GetResImagePath(fallback);
}

void CObjInfoStylize::WriteTypeRowWith(std::u16string& out, const qorvType_C* type, std::u16string_view fallback)
{
  out += u"<tr><td>";
  out += u"<SPAN class=BodyText>";
  const char16_t* icon = type ? type->GetIcon() : nullptr;
  WriteIconImage(out, TypeIconPath(type, fallback), icon ? icon : u"");
  out += u"<span class=TypeName>";
  const char16_t* name = type ? type->GetName() : nullptr;
  // The type name is split into lines like a multi-line value, with a leading break.
  WriteMultiline(out, name ? name : u"", true);
  out += u"</span>";
  out += u"</span></td></tr>";
}

// ---- Placemark pages -----------------------------------------------------------------

CPoiInfoStylize::CPoiInfoStylize(qorvObject_C* poi) : CObjInfoStylize(poi)
{
  // Decimal coordinates by default, since CoordText treats any non-zero option that way.
  // RenderObjInfoPage replaces the option with the user's setting.
  m_displayOption = 1;
}

void CPoiInfoStylize::WriteTitle(std::u16string& out)
{
  out += u"<title>POI Info</title>\n";
}

void CPoiInfoStylize::WriteFields(std::u16string& out)
{
  // Coordinates appear only for a placemark whose own or global map is geo-referenced; the
  // collected notes come last.
  const qorvMap_C* map = m_pObject->GetMapOrGlobal();
  if (map && map->IsGeoReferenced()) {
    const GeoPoint_S p = m_pObject->GetGeoPoint();
    out += u"<tr><td>";
    out += u"<span class=GoldLabel>Latitude:&nbsp;&nbsp;</span> <span class=ContentsColor>" +
           CoordText(p.m_lat, GeoCoord_C::kLatitude, m_displayOption) + u"</span>";
    out += u"&nbsp;&nbsp;&nbsp;&nbsp;";
    out += u"<span class=GoldLabel>Longitude:&nbsp;&nbsp;</span> <span class=ContentsColor>" +
           CoordText(p.m_lon, GeoCoord_C::kLongitude, m_displayOption) + u"</span>";
    out += u"</td></tr>";
  }
  WriteTypeAndValueRows(out);
  out += m_notes;
}

void CPoiInfoStylize::WriteTypeRow(std::u16string& out, qorvType_C* type)
{
  WriteTypeRowWith(out, type, u"Generic_Type.png");
}

// ---- Line pages ----------------------------------------------------------------------

CRouteInfoStylize::CRouteInfoStylize(qorvObject_C* line) : CObjInfoStylize(line)
{
  // Unit system 0 by default; RenderObjInfoPage replaces it with the user's distance unit.
  m_displayOption = 0;
}

void CRouteInfoStylize::WriteTitle(std::u16string& out)
{
  out += u"<title>Route Info</title>\n";
}

void CRouteInfoStylize::WriteFields(std::u16string& out)
{
  // A line without a map of its own lies on the global map, as placemarks do.
  const qorvMap_C* map = m_pObject->GetMapOrGlobal();
  if (map && map->IsGeoReferenced()) {
    UnitConv_C& units = UnitConv_C::GetInstance();
    // The unit system is set on the shared converter instance before formatting and stays set
    // afterwards.
    units.SetUnitSystem(m_displayOption);
    zqStrW_C value;
    zqStrW_C unit;
    units.FormatDistance(static_cast<qorvLine_C*>(m_pObject)->GetTotalDistance(), value, unit, false);
    out += u"<tr><td>";
    out += u"<span class=GoldLabel>Distance:&nbsp;&nbsp;</span> <span class=ContentsColor>" +
           HtmlText(value.View()) + u" " + HtmlText(unit.View()) + u"</span>";
    out += u"</td></tr>";
  }
  WriteTypeAndValueRows(out);
  i_WriteLinePlacemarks(out);
  out += m_notes;
}

void CRouteInfoStylize::i_WriteLinePlacemarks(std::u16string& out)
{
  zqPtrList_C links;
  // A line without placemark links writes no row.
  if (static_cast<qorvLine_C*>(m_pObject)->ListVPs(links) <= 0)
    return;
  out += u"<tr><td>";
  bool first = true;
  for (void* l : links) {
    const qorvPOI_C* poi = static_cast<qorvVP_C*>(l)->GetPOI();
    if (!poi)
      continue;
    // The arrow precedes each placemark but the first. Links without a placemark are skipped and
    // add no arrow.
    if (!first)
      out += u"<span class=ArrowText> \u00BB </span><br>";
    first = false;
    const qorvType_C* type = poi->GetTypeObject();
    const char16_t* icon = type ? type->GetIcon() : nullptr;
    WriteIconImage(out, TypeIconPath(type, u"Generic_Type.png"), icon ? icon : u"");
    const char16_t* name = poi->GetName();
    out += u"<span class=PoiAssociation>" + HtmlText(name ? name : u"") + u"</span>";
  }
  out += u"</td></tr>";
}

// Lines fall back to the route picture, where placemarks use the generic type picture.
void CRouteInfoStylize::WriteTypeRow(std::u16string& out, qorvType_C* type)
{
  WriteTypeRowWith(out, type, u"Route_Type.png");
}
