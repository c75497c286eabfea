// CExportWizard.h: the export wizard: a welcome page choosing one of seven export
// types, the track page, for the HTML and KMZ types a photo page (when the project has
// photos) and for the HTML types a preview page, then a finish page on which the export
// runs at once.  Window export layer over WizardSheet_C; the decisions and the export
// itself are ExportWizardModel_C's; the main frame's "Export Wizard..." opens it.
#pragma once

#include <memory>
#include <vector>

#include "app/export/ExportHtmlDlgModel.h"
#include "app/export/ExportWizardModel_C.h"
#include "platform/ui/WizardSheet_C.h"

class CPhoto;
class CPhotoUpload_C;
class CUploadSelPhotoDlg;
class CWebBrowser2;
class CWizardSelTrack;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CExportWizard : public WizardSheet_C
{
public:
  // Control ids of the pages.
  enum : int {
    kIdTypeHtml = 1346, kIdTypeMht = 1347, kIdTypeKmz = 1267, kIdTypeGpx = 1268, kIdTypeNmea = 1269,
    kIdTypeKml = 1270, kIdTypeCsv = 1271,
    kIdPhotoHeading = 1347, kIdPhotoList = 1203, kIdPhotoCount = 1250, kIdSelectAll = 1253, kIdClearSelection = 1254,
    kIdPhotoSize = 1349, kIdPreview = 1069, kIdResult = 1339, kIdOpenResult = 1274,
  };

  // tracks: every track of the project; photos: every photo of the photo manager.
  CExportWizard(wxWindow* parent, std::vector<qorvLine_C*> tracks, const std::vector<CPhoto*>& photos);
  ~CExportWizard() override;

  ExportWizardModel_C& Model() { return m_model; }
  CWizardSelTrack* GetTrackPage() const { return m_trackPage; }
  // The preview page's current page file ("" when none was written).
  const std::string& PreviewPage() const { return m_preview.PagePath(); }
  // The result the finish page shows (after the export ran).
  ExportWizardModel_C::RunResult LastResult() const { return m_result; }

private:
  void i_AddWelcomePage();
  void i_AddTrackPage();
  void i_AddLaterPages();
  void i_AddPhotoPage();
  void i_AddPreviewPage();
  void i_AddFinishPage();
  bool i_LeavePhotoPage(WizardMove move);
  void i_ShowPreview();
  void i_RunExport();
  ExportChoices_S i_Choices() const;

  ExportWizardModel_C m_model;
  std::vector<std::unique_ptr<CPhotoUpload_C>> m_photos; // the photo page's items
  CWizardSelTrack* m_trackPage = nullptr;
  CUploadSelPhotoDlg* m_photoPage = nullptr;
  wxTextCtrl* m_photoSize = nullptr;
  CWebBrowser2* m_browser = nullptr;
  wxStaticText* m_resultText = nullptr;
  wxCheckBox* m_openResult = nullptr;
  HtmlPreview_C m_preview;
  ExportWizardModel_C::RunResult m_result = ExportWizardModel_C::RunResult::kCancelled;
  bool m_bLaterPagesAdded = false;
};

// Opens the export wizard over the tracks of these ids (the frame's service).
void RunExportWizard(wxWindow* parent, const std::vector<int32_t>& trackIds);
