// qorvProjExport_C.h: the project exporters' base (what an export works on: a folders
// record and the caller's lists of lines, placemarks and photos) and the KML exporter
// that writes the "track.kml" of a KMZ package and the whole-project KML. Headless
// export layer; the KMZ export, the Google Earth preview and the HTML page exporter
// derive from or use it. The exporter owns none of the objects or lists it is given.
#pragma once

#include <string>
#include <vector>

class PrjDB_C;
class qorvLine_C;
class qorvPOI_C;
class zqPtrList_C;

// Where an export goes: the output file and the names of its photo and icon subfolders.
struct ExportFolders_S {
    int m_mode = 0;
    std::u16string m_outputPath;   // full path of the file written
    std::u16string m_photoFolder;  // photo subfolder name, relative to the output
    std::u16string m_iconFolder;   // icon subfolder name, relative to the output
    bool m_flag1 = false;
    bool m_flag2 = false;          // the HTML export keeps the China-map option here
};

class qorvProjExport_C {
public:
    // Any list may be null (read as empty) except that a null photo list means "no
    // filter" to the exporters that show photos.
    qorvProjExport_C(const ExportFolders_S* folders, const zqPtrList_C* lines, const zqPtrList_C* pois,
                     const zqPtrList_C* photos);
    virtual ~qorvProjExport_C() = default;
    qorvProjExport_C(const qorvProjExport_C&) = delete;
    qorvProjExport_C& operator=(const qorvProjExport_C&) = delete;

    // Writes the export; true when the output was saved.
    virtual bool Export() = 0;

protected:
    // The line list in start-time order (stable), placemarks in time order (stable);
    // null entries dropped. Rebuilt on each call.
    const std::vector<qorvLine_C*>& SortedLines();
    const std::vector<qorvPOI_C*>& SortedPOIs();

    const ExportFolders_S* m_pFolders;
    const zqPtrList_C* m_pLines;
    const zqPtrList_C* m_pPOIs;
    const zqPtrList_C* m_pPhotos;

private:
    std::vector<qorvLine_C*> m_sortedLines;
    std::vector<qorvPOI_C*> m_sortedPOIs;
};

// Styles (with icons under the icon subfolder), the placemarks of the list outside any
// folder (descriptions with the photos of the photo list under the photo subfolder),
// and, when the line list holds an entry, a "Tracks" folder of line placemarks. Saved to
// the folders record's output path.
class qorvProjExportKML_C : public qorvProjExport_C {
public:
    qorvProjExportKML_C(PrjDB_C* prj, const ExportFolders_S* folders, const zqPtrList_C* lines,
                        const zqPtrList_C* pois, const zqPtrList_C* photos);
    bool Export() override;

private:
    PrjDB_C* m_pPrj;
};
