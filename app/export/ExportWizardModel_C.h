// ExportWizardModel_C.h: the decisions of the export wizard without its windows: the
// seven export types, the pages each type needs after the track page, the buttons a
// page offers, the save dialog of a type, the photo size rule and the finish step,
// which asks for the target file through ShellUi_V and runs the journalled command
// of the type (exportHtml, exportKMZ, exportTrack).  Headless export layer; the
// wizard's pages (app/export/ui) only collect the choices and hand them here.
#pragma once

#include <cstdint>
#include <vector>

#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"

class CPhoto;
class PrjDB_C;
class qorvLine_C;

enum class ExportType : int32_t { kHtmlFiles = 0, kMht, kKmz, kGpx, kNmea, kKml, kCsv };
constexpr int32_t kExportTypeCount = 7;

enum class ExportWizPage : uint8_t { kWelcome, kTracks, kPhotos, kPreview, kFinish };

// The buttons a wizard page offers (or-ed); the same bits as the wizard window's.
enum : unsigned { kWizBtnBack = 1, kWizBtnNext = 2, kWizBtnFinish = 4 };

// What the pages collected, handed to the finish step.
struct ExportChoices_S {
  std::vector<qorvLine_C*> tracks;  // the checked rows, in row order
  std::vector<CPhoto*> photos;      // the checked photos (empty without a photo page)
  zqStrW_C photoSizeText;           // the photo page's size edit
  bool createWaypoints = false;     // the track page's "Create WayPoints on track" (KML)
};

class ExportWizardModel_C
{
public:
  enum class RunResult { kExported, kFailed, kCancelled, kBadPhotoSize };

  // havePhotos: the photo manager holds at least one photo.
  ExportWizardModel_C(std::vector<qorvLine_C*> tracks, bool havePhotos);

  // Every track of the project (all lines, no name filter), in the project's order.
  static std::vector<qorvLine_C*> ProjectTracks(PrjDB_C* prj);

  const std::vector<qorvLine_C*>& Tracks() const { return m_tracks; }
  bool HavePhotos() const { return m_havePhotos; }
  ExportType Type() const { return m_type; }
  // Values outside 0..6 are ignored.
  void SetType(int32_t type);

  // The pages that follow the track page for the chosen type, in order.
  std::vector<ExportWizPage> PagesAfterTracks() const;
  // The track page shows "Create WayPoints on track" (KML only).
  bool ShowsWaypointOption() const { return m_type == ExportType::kKml; }
  // The finish page hides "View kmz file in Google Earth" (every type but KMZ).
  bool HidesOpenOption() const { return m_type != ExportType::kKmz; }
  // The buttons a page offers when it becomes the shown one.
  static unsigned ButtonsOf(ExportWizPage page);

  // The save dialog of the chosen type (filter and default extension).
  FileDialog_S SaveDialog() const;
  // The photo size of an export: without photos the stored option; otherwise the
  // text as a whole number of pixels, the option when empty.  False for a text that
  // is not a number or is below 1.
  bool PhotoSize(const zqStrW_C& text, int32_t& size) const;

  // The finish step: asks for the file (cancelled: kCancelled, nothing written), for
  // the full HTML page also for the map key, then runs the type's command and, for
  // the HTML and KMZ types, stores the photo size.  kFailed when the command reports
  // false.
  RunResult RunExport(const ExportChoices_S& choices);
  // The file the last run wrote ("" before a run or after a cancel).
  const zqStrW_C& ResultPath() const { return m_result; }
  // On Finish: hands a written KMZ file to the desktop when openAfter and the option
  // is shown.  True when it was handed over.
  bool OpenResult(bool openAfter) const;

private:
  RunResult i_RunHtml(const zqStrW_C& path, const ExportChoices_S& choices, int32_t size);

  std::vector<qorvLine_C*> m_tracks;
  bool m_havePhotos;
  ExportType m_type = ExportType::kHtmlFiles;
  zqStrW_C m_result;
};

// The extension of a chosen path, in lower case ("" without one), and the path with
// ext appended when the user typed none.
std::u16string ExportPathExt(const std::u16string& path);
std::u16string WithDefaultExt(const std::u16string& path, const std::u16string& ext);
// A chosen path's folder (with its final '/'), its file name without the extension, and
// the extension in lower case.
struct ExportPathParts_S {
  std::u16string folder, title, ext;
};
ExportPathParts_S SplitExportPath(const std::u16string& path);
// Asks for the map key (string 443); "&key=" and the key, or "" when none was typed.
std::u16string AskMapKeyText();
