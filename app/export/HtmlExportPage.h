// HtmlExportPage.h: the stand-alone HTML map page of a project: the page file and its
// files folder ("<prefix>.files": web files, Leaflet, logo, photo copies and gallery
// thumbnails), and the preview page in a private temporary folder that the MHT file is
// made from. Headless export layer; the exportHtml command, the export dialog and the
// export wizard call it. The files folder's name is percent-encoded wherever it becomes
// an address, and every project text is escaped for the script literal it lands in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/export/qorvProjExport_C.h"
#include "base/util/JsonValue_C.h"

class CPhoto;
class qorvLine_C;

// A style or script of the page: embedded (the file's text copied in) or referenced.
struct HtmlFileRef_S {
    std::string m_path;  // a file path when embedded, else the address written
    bool m_embed = false;
};
// A script statement: its text, then " = " and the value's JSON text when it has one.
struct HtmlStatement_S {
    std::u16string m_text;
    std::unique_ptr<JsonValue_C> m_value;
};
struct HtmlPageResources_S {
    std::vector<HtmlFileRef_S> m_styles;
    std::vector<HtmlFileRef_S> m_scripts;
    std::vector<HtmlStatement_S> m_statements;
    std::string m_raw;  // UTF-8, written unchanged

    void AddStyle(std::string path, bool embed) { m_styles.push_back({std::move(path), embed}); }
    void AddScript(std::string path, bool embed) { m_scripts.push_back({std::move(path), embed}); }
    // The value (may be null) is copied.
    void AddStatement(std::u16string text, const JsonValue_C* value);
};

// Writes the page: markers of the placemark list (photos of the photo list only), lines
// with their play points, the head and body resources. The photo list holds qorvFile_C
// pointers (null entries for photos not stored in the project).
class qorvProjExportHtml_C : public qorvProjExport_C {
public:
    qorvProjExportHtml_C(const ExportFolders_S* folders, const zqPtrList_C* lines, const zqPtrList_C* pois,
                         const zqPtrList_C* photos);
    bool Export() override;

    HtmlPageResources_S m_head;
    HtmlPageResources_S m_body;
};

// The page's language table inside the web folder ("js/gmap/stbl/<Language>.js"): the
// display language's, as on the live map page.
std::string GetMapLanguageScriptPath();

// The name as an address path segment: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string HtmlAddressOf(std::u16string_view name);

// Writes the page at pagePath with its files folder "<prefix>.files" in folder. With
// mhtSource the gallery files and map script are embedded and every image is named by
// an img tag, so that an MHT archive holds them. lines/photos null: the whole project.
// The map key (empty, or "&key=" and the key) fills the tile address's {key}. False
// when the page was not saved (a bad prefix, an unwritable folder), or when the files
// folder could not be filled because the disk is full (the folder noted: NoteIfDiskFull,
// app/shell/PrjErrors.h); a missing resource only leaves the page without it.
bool WriteHtmlExportPage(const std::string& folder, const std::string& pagePath, const std::u16string& prefix,
                         bool mhtSource, const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos,
                         int32_t photoSize, const std::u16string& mapKey);
// The export's page (no MHT source); on failure a files folder it made itself is removed
// again, one that was there before is left.
bool SaveHtmlExportPage(const std::u16string& mapKey, int32_t photoSize, const std::string& folder,
                        const std::string& pagePath, const std::u16string& prefix,
                        const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos);

// The preview page "preview.htm" in a new private folder (mkdtemp, mode 0700); the
// folder, or empty when it could not be made or the page not written. The caller
// removes the folder when done.
std::string ShowHtmlExportPreview(const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos,
                                  int32_t photoSize, std::string& pagePath);

// The page and the files it references inside its folder as one MHT file at mhtPath.
bool ConvertHtmlToMht(const std::string& pagePath, const std::string& mhtPath);
