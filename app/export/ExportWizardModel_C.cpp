// ExportWizardModel_C.cpp: the export wizard's decisions (ExportWizardModel_C.h).  The
// save dialog's answer is trusted for the folder only: an extension is added when none
// was typed and compared without letter case, so "trip.HTM" exports like "trip.htm".
#include "app/export/ExportWizardModel_C.h"

#include <algorithm>
#include <utility>

#include "app/photos/photoCmdObj_C.h"
#include "app/shell/FrameServices.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/prjCmdObj_C.h"
#include "app/shell/cmdObj_V.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"

namespace
{

// String ids passed to LoadLocalizedString: the first two are formatted into the HTML and MHT
// filters, and the third is the text of the plain map key prompt.
enum : uint32_t {
  kStrHtmlFilesFilter = 361,
  kStrMhtFilter = 362,
  kStrMapKeyPrompt = 443,
};

// One row per export type. SaveDialog builds its filter and default extension from the row, and
// RunExport appends ext when the chosen name has none.
struct TypeInfo_S {
  const char16_t* ext;    // the default extension
  const char16_t* filter; // the filter, or a shape for a string id's text
  uint32_t filterName;    // string id formatted into filter (0: filter as it stands)
};

// Indexed by the ExportType value, so the rows must stay in the enum's order (kHtmlFiles, kMht,
// kKmz, kGpx, kNmea, kKml, kCsv). A type added to the enum needs a row here and a larger
// kExportTypeCount.
constexpr TypeInfo_S kTypes[kExportTypeCount] = {
  {u"htm", u"%s(*.htm; *.html)|*.htm||", kStrHtmlFilesFilter},
  {u"mht", u"%s(*.mht)|*.mht||", kStrMhtFilter},
  {u"kmz", u"Google Earth KMZ File (*.kmz)|*.kmz||", 0},
  {u"gpx", u"GPX File(*.gpx)|*.gpx||", 0},
  {u"nmea", u"NMEA0183 File(*.nmea)|*.nmea||", 0},
  {u"kml", u"KML File(*.kml)|*.kml||", 0},
  {u"csv", u"Excel File(*.csv)|*.csv||", 0},
};

// There is no range check here: m_type starts as kHtmlFiles and SetType drops values outside
// 0..kExportTypeCount-1, so the index stays inside kTypes.
const TypeInfo_S& InfoOf(ExportType type)
{
  return kTypes[static_cast<int32_t>(type)];
}

// Index of the first character of the file name: just past the last '/', or 0 when there is none.
// Only '/' counts as a separator, so for "a/b.c/d" the name starts at 'd' (index 6).
std::size_t NameStart(const std::u16string& path)
{
  const std::size_t slash = path.find_last_of(u'/');
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// A null result counts as failure, so a command that returns nothing makes the run report kFailed.
bool Succeeded(const CmdResult_S* result)
{
  return result != nullptr && result->IsTrue();
}

} // namespace

// Takes the text after the last '.' of the file name and lowers only ASCII capitals. A dot in a
// folder (dot < start) or a leading dot of the name (dot == start) means no extension.
// "/x/trip.HTM" gives "htm", "/x/trip." gives "" and "/x/.gpx" gives "".
std::u16string ExportPathExt(const std::u16string& path)
{
  const std::size_t start = NameStart(path);
  const std::size_t dot = path.find_last_of(u'.');
  if (dot == std::u16string::npos || dot < start || dot == start)
    return {};
  std::u16string ext = path.substr(dot + 1);
  for (char16_t& c : ext)
    if (c >= u'A' && c <= u'Z')
      c = static_cast<char16_t>(c - u'A' + u'a');
  return ext;
}

// An empty path stays empty. A name ending in '.' has an empty extension, so the dot is reused:
// "trip." with "gpx" becomes "trip.gpx", not "trip..gpx". "trip" becomes "trip.gpx", and
// "trip.GPX" is returned as typed.
std::u16string WithDefaultExt(const std::u16string& path, const std::u16string& ext)
{
  if (path.empty() || !ExportPathExt(path).empty())
    return path;
  return path.back() == u'.' ? path + ext : path + u"." + ext;
}

// Lowering the case keeps ext the same length as the typed extension, so the resize exactly
// removes the dot and the extension. "/d/Trip.HTM" splits into "/d/", "Trip" and "htm". "/d/.htm"
// keeps ".htm" as the title and has no ext.
ExportPathParts_S SplitExportPath(const std::u16string& path)
{
  ExportPathParts_S parts;
  const std::size_t nameStart = NameStart(path);
  parts.folder = path.substr(0, nameStart);
  parts.title = path.substr(nameStart);
  parts.ext = ExportPathExt(path);
  if (!parts.ext.empty())
    parts.title.resize(parts.title.size() - parts.ext.size() - 1);
  return parts;
}

// The frame's dialog, when present, gives no cancel answer; only its key text is used. A false
// answer from the plain prompt and an empty key both give "", which the HTML export then receives
// as its key text.
std::u16string AskMapKeyText()
{
  zqStrW_C key;
  // The map key dialog where the frame has one, else the plain prompt.
  const auto& dialog = GetFrameServices().askMapKey;
  if (dialog)
    key = dialog();
  else if (!GetShellUi()->AskText(LoadLocalizedString(kStrMapKeyPrompt).GetText(), key))
    return {};
  if (key.GetLength() == 0)
    return {};
  return u"&key=" + std::u16string(key.GetText());
}

ExportWizardModel_C::ExportWizardModel_C(std::vector<qorvLine_C*> tracks, bool havePhotos)
  : m_tracks(std::move(tracks)), m_havePhotos(havePhotos)
{
}

// Each entry of the project's list is cast to qorvLine_C*, in list order. A null project gives an
// empty vector.
std::vector<qorvLine_C*> ExportWizardModel_C::ProjectTracks(PrjDB_C* prj)
{
  std::vector<qorvLine_C*> tracks;
  if (prj == nullptr)
    return tracks;
  zqPtrList_C list;
  prj->ListLines(list, nullptr, true);
  for (void* data : list)
    tracks.push_back(static_cast<qorvLine_C*>(data));
  return tracks;
}

// An out-of-range value keeps the previous type, which is what lets InfoOf index kTypes unchecked.
void ExportWizardModel_C::SetType(int32_t type)
{
  if (type >= 0 && type < kExportTypeCount)
    m_type = static_cast<ExportType>(type);
}

// HTML and MHT get photos (only when any exist), then preview and finish. KMZ gets photos and
// finish. The other four types get finish alone, as does KMZ without photos.
std::vector<ExportWizPage> ExportWizardModel_C::PagesAfterTracks() const
{
  std::vector<ExportWizPage> pages;
  const bool html = m_type == ExportType::kHtmlFiles || m_type == ExportType::kMht;
  if ((html || m_type == ExportType::kKmz) && m_havePhotos)
    pages.push_back(ExportWizPage::kPhotos);
  if (html)
    pages.push_back(ExportWizPage::kPreview);
  pages.push_back(ExportWizPage::kFinish);
  return pages;
}

// The switch has no default case, so the final return covers a value outside the enum.
unsigned ExportWizardModel_C::ButtonsOf(ExportWizPage page)
{
  switch (page)
  {
  case ExportWizPage::kWelcome:
  case ExportWizPage::kTracks: // no Back: the welcome page adds the later pages once
    return kWizBtnNext;
  case ExportWizPage::kPhotos:
  case ExportWizPage::kPreview:
    return kWizBtnBack | kWizBtnNext;
  case ExportWizPage::kFinish:
    return kWizBtnFinish;
  }
  return kWizBtnNext;
}

// For the two HTML types the filter is a format whose %s is filled with the localized name. The
// other types use their fixed text.
FileDialog_S ExportWizardModel_C::SaveDialog() const
{
  const TypeInfo_S& info = InfoOf(m_type);
  FileDialog_S dlg;
  dlg.save = true;
  dlg.overwritePrompt = true;
  dlg.defaultExt = info.ext;
  if (info.filterName != 0)
    dlg.filter.Format(info.filter, LoadLocalizedString(info.filterName).GetText());
  else
    dlg.filter = info.filter;
  return dlg;
}

// More than nine digits are rejected, so ToInt cannot overflow int32_t (999999999 fits). Signs,
// spaces and other characters also fail. "0" passes the digit test but gives false under the size
// >= 1 rule, and "640" gives 640. Without photos the text is ignored even if invalid.
bool ExportWizardModel_C::PhotoSize(const zqStrW_C& text, int32_t& size) const
{
  const std::u16string t = text.GetText();
  if (!m_havePhotos || t.empty())
  {
    size = LoadMaxKMZPhotoSizeFromReg();
    return true;
  }
  if (t.size() > 9 || !std::all_of(t.begin(), t.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return false;
  size = text.ToInt();
  return size >= 1;
}

// The steps run in this order for a reason. m_result is cleared first, so a cancel leaves
// ResultPath empty. The photo size is checked before the save dialog, so a bad size never asks for
// a file.
ExportWizardModel_C::RunResult ExportWizardModel_C::RunExport(const ExportChoices_S& choices)
{
  m_result = u"";
  int32_t size = 0;
  // These are the three types that later store the photo size. For the others, size stays 0 and
  // photoSizeText is never read.
  const bool usesPhotos = m_type == ExportType::kHtmlFiles || m_type == ExportType::kMht || m_type == ExportType::kKmz;
  if (usesPhotos && !PhotoSize(choices.photoSizeText, size))
    return RunResult::kBadPhotoSize;
  const bool waypoints = m_type == ExportType::kKml && choices.createWaypoints;
  std::vector<zqStrW_C> paths;
  if (!GetShellUi()->AskFile(SaveDialog(), paths) || paths.empty() || paths[0].GetLength() == 0)
    return RunResult::kCancelled;
  // The default extension is added only when none was typed, so a typed one wins. "trip.kml" saved
  // under the GPX type keeps "kml", and that is the extension ExportTrack receives below.
  const zqStrW_C path = WithDefaultExt(paths[0].GetText(), InfoOf(m_type).ext).c_str();

  if (m_type == ExportType::kHtmlFiles || m_type == ExportType::kMht)
    return i_RunHtml(path, choices, size);
  // Set before the command runs, so ResultPath names the file even when the command fails.
  m_result = path;
  if (m_type == ExportType::kKmz)
  {
    const bool ok = Succeeded(photoCmdObj_C::GetInstance()->ExportKMZ(path, choices.tracks, choices.photos, size));
    // The size is stored whether or not the export succeeded.
    SaveMaxKMZPhotoSizeToReg(size);
    return ok ? RunResult::kExported : RunResult::kFailed;
  }
  const std::u16string ext = ExportPathExt(path.GetText());
  const bool ok =
    Succeeded(prjCmdObj_C::GetInstance()->ExportTrack(ext.c_str(), path.GetText(), choices.tracks, waypoints));
  return ok ? RunResult::kExported : RunResult::kFailed;
}

// The map key is asked before the wait cursor starts. Between BeginWaitCursor and EndWaitCursor
// there is no early return.
ExportWizardModel_C::RunResult ExportWizardModel_C::i_RunHtml(const zqStrW_C& path, const ExportChoices_S& choices,
                                                             int32_t size)
{
  // Only the full page asks for a key: an MHT archive shows no live map.
  const std::u16string keyText = m_type == ExportType::kHtmlFiles ? AskMapKeyText() : std::u16string();
  GetShellUi()->BeginWaitCursor();
  m_result = path;
  const std::u16string full = path.GetText();
  const ExportPathParts_S parts = SplitExportPath(full);
  // ExportHtml gets the full path together with its folder, title and lower-case extension from
  // SplitExportPath.
  const bool ok = Succeeded(prjCmdObj_C::GetInstance()->ExportHtml(parts.ext.c_str(), full.c_str(), parts.folder.c_str(),
                                                                  parts.title.c_str(), choices.tracks, choices.photos,
                                                                  size, keyText.c_str()));
  SaveMaxKMZPhotoSizeToReg(size);
  GetShellUi()->EndWaitCursor();
  return ok ? RunResult::kExported : RunResult::kFailed;
}

// Only a KMZ run that left a non-empty path is handed to the desktop. HidesOpenOption already
// excludes every other type, so the m_type test repeats that check.
bool ExportWizardModel_C::OpenResult(bool openAfter) const
{
  if (HidesOpenOption() || !openAfter || m_type != ExportType::kKmz || m_result.GetLength() == 0)
    return false;
  return GetShellUi()->OpenWithDesktop(m_result.GetText());
}
