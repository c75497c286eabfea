// ExportHtmlDlgModel.h: the export-HTML dialog without its window: the preview page of
// the whole project in a private temporary folder that lives as long as its owner, and
// the save step (a page with its files folder for ".htm"/".html", one MHT file packed
// from the preview for ".mht", the extension compared without letter case and "mht"
// added when none was typed).  Headless export layer; app/export/ui shows the preview
// and the export wizard's preview page uses HtmlPreview_C too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CPhoto;
class qorvLine_C;

// The photo size of the dialog's preview and of its saved page.
constexpr int32_t kExportHtmlPhotoSize = 480;

// A preview page "preview.htm" in a private folder (mkdtemp); the folder is removed
// when the preview is written again and when the object goes.
class HtmlPreview_C
{
public:
  HtmlPreview_C() = default;
  ~HtmlPreview_C();
  HtmlPreview_C(const HtmlPreview_C&) = delete;
  HtmlPreview_C& operator=(const HtmlPreview_C&) = delete;

  // Writes the preview of the lines and photos (null: the whole project).  False when
  // it could not be written (PagePath() is then empty).
  bool Write(const std::vector<qorvLine_C*>* lines, const std::vector<CPhoto*>* photos, int32_t photoSize);
  // Removes the folder now.
  void Remove();
  const std::string& PagePath() const { return m_page; }
  const std::string& Folder() const { return m_folder; }

private:
  std::string m_folder;
  std::string m_page;
};

enum class HtmlSaveResult { kNotChosen, kSaved, kFailed };

// The dialog's Save: asks for the file through ShellUi_V (MHT and HTML filters), for
// ".htm"/".html" also for the map key, and writes the page or the archive of the
// preview.  kNotChosen when the file dialog was cancelled; kFailed when nothing usable
// was written (another extension, no preview, an unwritable folder; a full disk noted
// for the message: NoteIfDiskFull, app/shell/PrjErrors.h).
HtmlSaveResult SaveExportHtml(const HtmlPreview_C& preview);
