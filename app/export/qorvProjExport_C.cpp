// qorvProjExport_C.cpp: the project exporter base and the project KML exporter.
// Headless export layer. Nothing here looks at GPS log records: points without a time
// are written like all others.
#include "app/export/qorvProjExport_C.h"

#include <algorithm>

#include "app/export/ExportText_C.h"
#include "app/export/KmlExport.h"
#include "app/export/KmlWriter_C.h"
#include "app/export/PoiBalloonHtml.h"
#include "app/export/TrackExport.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/track/qorvLine_C.h"

qorvProjExport_C::qorvProjExport_C(const ExportFolders_S* folders, const zqPtrList_C* lines,
                                   const zqPtrList_C* pois, const zqPtrList_C* photos)
    : m_pFolders(folders), m_pLines(lines), m_pPOIs(pois), m_pPhotos(photos)
{
}

// The member vector is cleared and refilled on every call, so a reference kept from an earlier
// call sees the new contents; a null line list gives an empty result.
const std::vector<qorvLine_C*>& qorvProjExport_C::SortedLines()
{
    m_sortedLines.clear();
    if (m_pLines)
        m_sortedLines = SortedByStartTime(*m_pLines);
    return m_sortedLines;
}

const std::vector<qorvPOI_C*>& qorvProjExport_C::SortedPOIs()
{
    m_sortedPOIs.clear();
    if (!m_pPOIs)
        return m_sortedPOIs;
    // The entries are sorted in a local list, so the caller's list keeps its order; null entries
    // and objects that are not placemarks are skipped here.
    zqPtrList_C pois;
    for (void* p : *m_pPOIs) {
        if (qorvPOI_C* poi = p ? static_cast<qorvObject_C*>(p)->As<qorvPOI_C>() : nullptr)
            pois.AddTail(poi);
    }
    // Each time is read once: a placemark's time is a query of its properties.
    SortPOIsByTime(pois);
    for (void* p : pois)
        m_sortedPOIs.push_back(static_cast<qorvPOI_C*>(p));
    return m_sortedPOIs;
}

qorvProjExportKML_C::qorvProjExportKML_C(PrjDB_C* prj, const ExportFolders_S* folders, const zqPtrList_C* lines,
                                         const zqPtrList_C* pois, const zqPtrList_C* photos)
    : qorvProjExport_C(folders, lines, pois, photos), m_pPrj(prj)
{
}

bool qorvProjExportKML_C::Export()
{
    // Without a project or a folders record nothing is written and the export reports failure.
    if (!m_pPrj || !m_pFolders)
        return false;
    KmlWriter_C kml;
    kml.StreamTo(m_pFolders->m_outputPath.c_str());
    KmlWriteStyles(kml, m_pPrj, m_pFolders->m_iconFolder.c_str());
    ExportText_C style, desc;
    if (m_pPOIs) {
        for (void* p : *m_pPOIs) {
            // Placemarks are written in the caller's list order, not the time order of SortedPOIs;
            // entries that are not placemarks, or whose position KmlPlacePosition rejects, are
            // skipped.
            qorvPOI_C* poi = p ? static_cast<qorvObject_C*>(p)->As<qorvPOI_C>() : nullptr;
            GeoPoint_S pos = poi ? poi->GetGeoPoint() : GeoPoint_S();
            if (!poi || !KmlPlacePosition(pos))
                continue;
            // The two buffers are reused across placemarks and cleared each time, so one
            // placemark's style or balloon text never leaks into the next.
            style.Clear();
            desc.Clear();
            KmlStyleRef(poi, style);
            ExportPOIBalloonHtml(poi, m_pFolders->m_photoFolder.c_str(), m_pPhotos, desc);
            kml.AddPointPlacemark(poi->GetName(), style, desc, pos.m_lon, pos.m_lat, pos.m_alt,
                                  6000, 45, 0);
        }
    }
    // The folder is opened whenever the list has an entry, so a list holding no lines still writes
    // an empty "Tracks" folder.
    if (m_pLines && !m_pLines->IsEmpty()) {
        kml.BeginFolder(u"Tracks");
        for (void* l : *m_pLines) {
            if (qorvLine_C* line = l ? static_cast<qorvObject_C*>(l)->As<qorvLine_C>() : nullptr)
                KmlWriteLine(kml, line);
        }
        kml.EndFolder();
    }
    // The export's result is the save's result alone.
    return kml.SaveToFile(m_pFolders->m_outputPath.c_str());
}
