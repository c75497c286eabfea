// PoiBalloonHtml.cpp: the placemark description HTML of the KML exports. Headless
// export layer. Values, tag names, ratings and photo texts are escaped where they land
// (element text or a quoted attribute) so that a stored text never becomes markup.
#include "app/export/PoiBalloonHtml.h"

#include <string_view>

#include "base/zqSys/zqPtrList_C.h"
#include "base/zqSys/zqSys.h"
#include "base/zqSys/zqTime_S.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvFile_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/qorvTag_C.h"
#include "projdb/qorvValue_C.h"

namespace {

constexpr uint8_t kFilePhoto = 5;

std::u16string_view ViewOf(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

// & < > " as entities, line feeds as "<br />", carriage returns dropped.
void HtmlText(ExportText_C& out, std::u16string_view text)
{
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t at = text.find_first_of(u"\r\n", from);
        if (at == std::u16string_view::npos)
            at = text.size();
        out.Xml(text.substr(from, at - from));
        if (at < text.size() && text[at] == u'\n')
            out.Lit("<br />");
        from = at + 1;
    }
}

// The show name of the first tag named exactly text, else text itself.
const char16_t* TagShowName(const qorvPOI_C* poi, const char16_t* text)
{
    PrjDB_C* prj = ObjGetPrjDB(poi);
    if (!prj)
        return nullptr;
    zqPtrList_C tags;
    prj->ListTags(tags);
    for (void* t : tags) {
        const auto* tag = static_cast<qorvObject_C*>(t)->As<qorvTag_C>();
        if (tag && ViewOf(tag->GetName()) == ViewOf(text))
            return tag->HasCAShowName() ? tag->GetCAShowName() : text;
    }
    return text;
}

void ValueHtml(const qorvPOI_C* poi, const qorvValDef_C* def, const char16_t* text, ExportText_C& out)
{
    switch (def->GetValueType()) {
    case qorvValDef_C::kRating:
        // The number the text starts with, never the text itself ("3 stars" gives 3).
        if (const int32_t rating = SysWcsToInt(text); rating > 0)
            out.Lit("<img src=\"../../res/Rating_").Int(rating).Lit(".png\" /> <br />");
        return;
    case qorvValDef_C::kTagName:
        if (const char16_t* shown = TagShowName(poi, text))
            out.Lit("<b>").Xml(ViewOf(shown)).Lit("</b> <br />");
        return;
    default:
        HtmlText(out, ViewOf(text));
        out.Lit(" <br />");
        return;
    }
}

}  // namespace

void ExportPOIValuesHtml(const qorvPOI_C* poi, ExportText_C& out)
{
    if (!poi)
        return;
    zqPtrList_C values;
    poi->ListValues(values, nullptr);
    for (void* v : values) {
        const auto* value = static_cast<qorvObject_C*>(v)->As<qorvValue_C>();
        const qorvValDef_C* def = value ? value->GetValDef() : nullptr;
        if (!def || def->IsHidden())
            continue;
        ValueHtml(poi, def, value->GetText(), out);
    }
}

void ExportPOIBalloonHtml(const qorvPOI_C* poi, const char16_t* photoFolder, const zqPtrList_C* photoFilter,
                          ExportText_C& out)
{
    if (!poi)
        return;
    zqTime_S time;
    int y, mo, d, h, mi, s;
    if (poi->GetTime(time) && time.GetLocalFields(y, mo, d, h, mi, s)) {
        out.Int(y).Ch('/').Int(mo).Ch('/').Int(d).Ch(' ');
        out.Int(h).Ch(':').Int(mi).Ch(':').Int(s).Lit(" <br />");
    }
    ExportPOIValuesHtml(poi, out);
    if (!photoFolder || !*photoFolder)
        return;  // "/p<id>.jpg" would point at the file system's root
    zqPtrList_C files;
    poi->ListFiles(files, 0);
    for (void* f : files) {
        const auto* file = static_cast<qorvObject_C*>(f)->As<qorvFile_C>();
        if (!file || file->GetFileKind() != kFilePhoto)
            continue;
        if (photoFilter && !photoFilter->FindNode(file))
            continue;
        out.Lit("<br /><img src=\"").Xml(ViewOf(photoFolder)).Ch('/').Ch('p').Int(file->GetId());
        out.Lit(".jpg\" /><br />");
        if (const char16_t* text = file->GetUserText(); text && *text) {
            HtmlText(out, ViewOf(text));
            out.Lit("<br />");
        }
    }
}
