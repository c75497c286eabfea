// ExportHtmlDlgModel.cpp: the preview folder and the save step of the export-HTML
// dialog (ExportHtmlDlgModel.h).
#include "app/export/ExportHtmlDlgModel.h"

#include "app/export/ExportWizardModel_C.h"
#include "app/export/HtmlExportPage.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "base/zqSys/zqStrW_C.h"
#include "platform/FileOps.h"

namespace
{

// Ids of the localized filter names used in the file dialog.
enum : uint32_t {
  kStrHtmlFilesFilter = 361,
  kStrMhtFilter = 362,
};

// The chosen path gives the page's folder and title; the map key text is asked for here, and the
// page uses the dialog's photo size.
bool SavePage(const std::u16string& path)
{
  const ExportPathParts_S parts = SplitExportPath(path);
  const std::u16string key = AskMapKeyText();
  return SaveHtmlExportPage(key, kExportHtmlPhotoSize, zqStrW_C(parts.folder.c_str()).ToUtf8(),
                            zqStrW_C(path.c_str()).ToUtf8(), parts.title, nullptr, nullptr);
}

} // namespace

HtmlPreview_C::~HtmlPreview_C()
{
  Remove();
}

bool HtmlPreview_C::Write(const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos,
                          int32_t photoSize)
{
  // Any earlier preview folder is deleted before a new one is made.
  Remove();
  m_folder = ShowHtmlExportPreview(lines, photos, photoSize, m_page);
  // An empty folder means the preview failed; the page path is cleared so PagePath() being empty
  // signals it.
  if (m_folder.empty())
    m_page.clear();
  return !m_page.empty();
}

void HtmlPreview_C::Remove()
{
  if (!m_folder.empty())
    ZvFs::RemoveTree(m_folder);
  m_folder.clear();
  m_page.clear();
}

HtmlSaveResult SaveExportHtml(const HtmlPreview_C& preview)
{
  FileDialog_S dlg;
  dlg.save = true;
  dlg.overwritePrompt = true;
  dlg.defaultExt = u"mht";
  dlg.filter.Format(u"%s(*.mht)|*.mht|%s(*.htm; *.html)|*.htm||", LoadLocalizedString(kStrMhtFilter).GetText(),
                    LoadLocalizedString(kStrHtmlFilesFilter).GetText());
  std::vector<zqStrW_C> paths;
  // A cancelled dialog, no path or an empty first path counts as not chosen.
  if (!GetShellUi()->AskFile(dlg, paths) || paths.empty() || paths[0].GetLength() == 0)
    return HtmlSaveResult::kNotChosen;
  // With no extension typed, "mht" is added, e.g. "trip" becomes "trip.mht".
  const std::u16string path = WithDefaultExt(paths[0].GetText(), u"mht");
  const std::u16string ext = ExportPathExt(path);
  GetShellUi()->BeginWaitCursor();
  // Cleared first so a disk-full note can only come from this save.
  ClearDiskFullNote();
  bool ok = false;
  // Any other extension leaves ok false and gives kFailed; ".mht" also fails when there is no
  // preview page to pack.
  if (ext == u"htm" || ext == u"html")
    ok = SavePage(path);
  else if (ext == u"mht")
    ok = !preview.PagePath().empty() && ConvertHtmlToMht(preview.PagePath(), zqStrW_C(path.c_str()).ToUtf8());
  GetShellUi()->EndWaitCursor();
  return ok ? HtmlSaveResult::kSaved : HtmlSaveResult::kFailed;
}
