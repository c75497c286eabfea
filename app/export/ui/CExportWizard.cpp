// CExportWizard.cpp: the export wizard's pages and their hooks (CExportWizard.h).  The
// welcome page adds the later pages when it is left (once: the track page offers no
// Back); the photo page refuses a size that is not a number of at least 1; the
// preview is written again on each visit into a private folder that goes with the
// wizard; the finish page runs the export and shows whether it worked.
#include "app/export/ui/CExportWizard.h"

#include <algorithm>
#include <utility>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/export/ui/CExportHtmlDlg.h"
#include "app/export/UploadPhotoAdapter.h"
#include "app/export/ui/CUploadSelPhotoDlg.h"
#include "app/export/ui/WizardPages.h"
#include "app/photos/CPhoto.h"
#include "app/photos/CPhotoManager.h"
#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/PrjErrors.h"
#include "app/shell/ShellUi_V.h"
#include "app/shell/ui/WxText.h"
#include "platform/ui/CWebBrowser2.h"
#include "projdb/project/PrjMgr_C.h"
#include "projdb/track/qorvLine_C.h"

// This check lets ButtonsOf's value go straight to SetButtons with no translation.
static_assert(kWizBtnBack == kWizBack && kWizBtnNext == kWizNext && kWizBtnFinish == kWizFinish,
              "the model's button bits are the wizard window's");

namespace
{

enum : uint32_t {
  kStrCaption = 374, kStrWelcome = 388, kStrChooseType = 389, kStrGroupHtml = 390, kStrGroupEarth = 401,
  kStrGroupTrack = 392, kStrSelectPhotos = 192, kStrPhotoPrompt = 375, kStrPhotoSize = 397, kStrPixels = 61191, kStrPreviewCaption = 393, kStrPreview = 364,
  kStrFinishCaption = 394, kStrExported = 395, kStrViewKmz = 396, kStrExportFailed = 256,
};

struct TypeRadio_S {
  int id;
  uint32_t text;
  uint32_t groupBefore; // a label above the radio (0: none)
};

// The array is indexed by export type: a radio's position is what SetType receives and what is
// compared with Type(), so the order must follow the model's type numbering. A non-zero
// groupBefore puts a label above that radio.
constexpr TypeRadio_S kTypeRadios[kExportTypeCount] = {
  {CExportWizard::kIdTypeHtml, 399, kStrGroupHtml}, {CExportWizard::kIdTypeMht, 400, 0},
  {CExportWizard::kIdTypeKmz, 391, kStrGroupEarth}, {CExportWizard::kIdTypeGpx, 402, kStrGroupTrack},
  {CExportWizard::kIdTypeNmea, 404, 0},             {CExportWizard::kIdTypeKml, 403, 0},
  {CExportWizard::kIdTypeCsv, 405, 0},
};

WizardButtonTexts_S ButtonTexts()
{
  WizardButtonTexts_S texts;
  texts.back = Wx(LoadLocalizedText("text:WizardBack"));
  texts.next = Wx(LoadLocalizedText("text:WizardNext"));
  texts.finish = Wx(LoadLocalizedText("text:WizardFinish"));
  return texts;
}

// The hook sets the page's buttons from the model first, then runs the optional extra step. The
// step is captured by value, and an empty one is skipped.
WizardPageHooks_S ButtonsOnEnter(WizardSheet_C* sheet, ExportWizPage page, std::function<void()> more = {})
{
  WizardPageHooks_S hooks;
  hooks.onEnter = [sheet, page, more] {
    sheet->SetButtons(ExportWizardModel_C::ButtonsOf(page));
    if (more)
      more();
  };
  return hooks;
}

} // namespace

// The photos are wrapped in adapters owned by the wizard, so the photo page's raw pointers stay
// valid for its whole life. The model is only told whether any photos exist. Only the welcome and
// track pages exist at first.
CExportWizard::CExportWizard(wxWindow* parent, std::vector<qorvLine_C*> tracks, const std::vector<CPhoto*>& photos)
  : WizardSheet_C(parent, "CExportWizard", WxString(kStrCaption), ButtonTexts()),
    m_model(std::move(tracks), !photos.empty())
{
  for (CPhoto* photo : photos)
    m_photos.push_back(std::make_unique<CPhotoUpload_C>(photo));
  i_AddWelcomePage();
  i_AddTrackPage();
}

CExportWizard::~CExportWizard() = default;

void CExportWizard::i_AddWelcomePage()
{
  auto* page = new wxPanel(GetPageParent());
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(page, wxID_ANY, WxString(kStrChooseType)), 0, wxBOTTOM, 8);
  for (int type = 0; type < kExportTypeCount; ++type)
  {
    const TypeRadio_S& r = kTypeRadios[type];
    if (r.groupBefore != 0)
      col->Add(new wxStaticText(page, wxID_ANY, WxString(r.groupBefore)), 0, wxTOP, 6);
    auto* radio = new wxRadioButton(page, r.id, WxString(r.text), wxDefaultPosition, wxDefaultSize,
                                    type == 0 ? wxRB_GROUP : 0);
    radio->SetValue(static_cast<int>(m_model.Type()) == type);
    // Each click sets the model's type at once, so the pages chosen when the welcome page is left
    // follow the last click.
    radio->Bind(wxEVT_RADIOBUTTON, [this, type](wxCommandEvent&) { m_model.SetType(type); });
    col->Add(radio, 0, wxLEFT | wxTOP, 4);
  }
  page->SetSizer(col);
  WizardPageHooks_S hooks = ButtonsOnEnter(this, ExportWizPage::kWelcome);
  // Leaving never fails. Only Next adds the later pages, and going Back adds nothing.
  hooks.onLeave = [this](WizardMove move) {
    if (move == WizardMove::kNext)
      i_AddLaterPages();
    return true;
  };
  AddPage(page, WxString(kStrWelcome), std::move(hooks));
}

void CExportWizard::i_AddTrackPage()
{
  m_trackPage = new CWizardSelTrack(GetPageParent(), CWizardSelTrack::kPromptExport);
  // Every visit lists the tracks again, all checked.
  AddPage(m_trackPage, WxString(CWizardSelTrack::kStrCaption),
          ButtonsOnEnter(this, ExportWizPage::kTracks, [this] { m_trackPage->FillTracks(m_model.Tracks()); }));
}

void CExportWizard::i_AddLaterPages()
{
  // The guard keeps the pages from being added twice; the set is fixed by the type chosen at the
  // first Next.
  if (m_bLaterPagesAdded)
    return;
  m_bLaterPagesAdded = true;
  m_trackPage->ShowWaypointOption(m_model.ShowsWaypointOption());
  // Pages are added in the order the model gives, and any page kind other than these three is
  // ignored.
  for (ExportWizPage page : m_model.PagesAfterTracks())
  {
    if (page == ExportWizPage::kPhotos)
      i_AddPhotoPage();
    else if (page == ExportWizPage::kPreview)
      i_AddPreviewPage();
    else if (page == ExportWizPage::kFinish)
      i_AddFinishPage();
  }
}

void CExportWizard::i_AddPhotoPage()
{
  auto* page = new wxPanel(GetPageParent());
  auto* col = new wxBoxSizer(wxVERTICAL);
  // The upload wizards' selection page with its list and rules, under this heading.
  std::vector<UploadPhoto_V*> listed;
  for (const std::unique_ptr<CPhotoUpload_C>& photo : m_photos)
    listed.push_back(photo.get());
  // The page gets raw pointers into m_photos, which stay valid because the adapters live as long
  // as the wizard.
  m_photoPage = new CUploadSelPhotoDlg(page, std::move(listed), false, kIdPhotoHeading, kStrPhotoPrompt);
  col->Add(m_photoPage, 1, wxEXPAND);
  auto* size = new wxBoxSizer(wxHORIZONTAL);
  size->Add(new wxStaticText(page, wxID_ANY, WxString(kStrPhotoSize)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  // The edit starts with the stored maximum KMZ photo size.
  m_photoSize = new wxTextCtrl(page, kIdPhotoSize, wxString::Format("%d", LoadMaxKMZPhotoSizeFromReg()));
  size->Add(m_photoSize, 0, wxRIGHT, 6);
  size->Add(new wxStaticText(page, wxID_ANY, WxString(kStrPixels)), 0, wxALIGN_CENTER_VERTICAL);
  col->Add(size, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
  page->SetSizer(col);
  WizardPageHooks_S hooks = ButtonsOnEnter(this, ExportWizPage::kPhotos, [this] { m_photoPage->RefreshLayout(); });
  hooks.onLeave = [this](WizardMove move) { return i_LeavePhotoPage(move); };
  AddPage(page, WxString(kStrSelectPhotos), std::move(hooks));
}

bool CExportWizard::i_LeavePhotoPage(WizardMove move)
{
  int32_t size = 0;
  // Back is always allowed, without checking the text. Next is allowed only when the model accepts
  // the size; otherwise a warning is shown, the edit gets the focus, and the page stays.
  if (move != WizardMove::kNext || m_model.PhotoSize(Zq(m_photoSize->GetValue()), size))
    return true;
  ShellMessageBox(LoadLocalizedText("text:PhotoSizeInvalid").GetText(), kMbOk | kMbIconWarning);
  m_photoSize->SetFocus();
  return false;
}

void CExportWizard::i_AddPreviewPage()
{
  auto* page = new wxPanel(GetPageParent());
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(new wxStaticText(page, wxID_ANY, WxString(kStrPreview)), 0, wxBOTTOM, 6);
  m_browser = new CWebBrowser2();
  m_browser->Create(page, kIdPreview, wxDefaultPosition, FromDIP(wxSize(640, 420)));
  col->Add(m_browser, 1, wxEXPAND);
  page->SetSizer(col);
  AddPage(page, WxString(kStrPreviewCaption), ButtonsOnEnter(this, ExportWizPage::kPreview, [this] { i_ShowPreview(); }));
}

void CExportWizard::i_ShowPreview()
{
  const ExportChoices_S choices = i_Choices();
  int32_t size = 0;
  // An unreadable size falls back to the stored one, so the preview still shows; it is written
  // again on every visit.
  if (!m_model.PhotoSize(choices.photoSizeText, size))
    size = LoadMaxKMZPhotoSizeFromReg();
  wxBusyCursor wait;
  if (m_preview.Write(&choices.tracks, &choices.photos, size))
    ShowPreviewPage(m_browser, m_preview.PagePath());
}

void CExportWizard::i_AddFinishPage()
{
  auto* page = new wxPanel(GetPageParent());
  auto* col = new wxBoxSizer(wxVERTICAL);
  // Empty until the export has run: the save dialog and the key prompt come first.
  m_resultText = new wxStaticText(page, kIdResult, wxString());
  col->Add(m_resultText, 0, wxBOTTOM, 10);
  m_openResult = new wxCheckBox(page, kIdOpenResult, WxString(kStrViewKmz));
  // The option starts checked and is hidden for types where the model hides it.
  m_openResult->SetValue(true);
  m_openResult->Show(!m_model.HidesOpenOption());
  col->Add(m_openResult, 0);
  page->SetSizer(col);
  AddPage(page, WxString(kStrFinishCaption), ButtonsOnEnter(this, ExportWizPage::kFinish, [this] { i_RunExport(); }));
  // Finishing records "open the result" only when the box is both shown and checked. The hook
  // returns true, so Finish always closes the wizard.
  SetFinishHook([this] {
    m_model.OpenResult(m_openResult->IsShown() && m_openResult->GetValue());
    return true;
  });
}

void CExportWizard::i_RunExport()
{
  // The save dialog and the export run when the page is reached; a cancelled save
  // ends the wizard without exporting.
  m_result = m_model.RunExport(i_Choices());
  // Cancel leaves the wizard here and skips the result text.
  if (m_result == ExportWizardModel_C::RunResult::kCancelled)
  {
    Cancel();
    return;
  }
  const bool ok = m_result == ExportWizardModel_C::RunResult::kExported;
  // There are three outcomes: exported, a bad photo size with its own message, and any other
  // failure, which goes through WriteFailureMessage.
  m_resultText->SetLabel(ok ? WxString(kStrExported)
                            : m_result == ExportWizardModel_C::RunResult::kBadPhotoSize
                              ? Wx(LoadLocalizedText("text:PhotoSizeInvalid"))
                              : Wx(WriteFailureMessage(LoadLocalizedString(kStrExportFailed))));
  // A failure's text (a full disk names its file) is broken into lines at the page's width.
  m_resultText->Wrap(m_resultText->GetParent()->GetClientSize().GetWidth());
  // The open option appears only after a successful export, even if it was visible before the run.
  m_openResult->Show(ok && !m_model.HidesOpenOption());
  // The page is laid out again, because the wrapped text and the checkbox's visibility changed its
  // height.
  m_resultText->GetParent()->Layout();
}

ExportChoices_S CExportWizard::i_Choices() const
{
  ExportChoices_S choices;
  choices.tracks = m_trackPage->CheckedTracks();
  choices.createWaypoints = m_trackPage->IsWaypointChecked();
  // Photos and the size text are read only when the photo page was added; otherwise both stay
  // empty. The cast holds because every listed photo is one of this wizard's CPhotoUpload_C
  // adapters.
  if (m_photoPage)
  {
    for (UploadPhoto_V* photo : m_photoPage->CheckedPhotos())
      choices.photos.push_back(static_cast<CPhotoUpload_C*>(photo)->GetPhoto());
    choices.photoSizeText = Zq(m_photoSize->GetValue());
  }
  return choices;
}

void RunExportWizard(wxWindow* parent, const std::vector<int32_t>& trackIds)
{
  std::vector<qorvLine_C*> tracks;
  // Tracks keep the project's order, not the order of trackIds, and a repeated id does not repeat
  // a track. Every photo of the collection is offered.
  for (qorvLine_C* line : ExportWizardModel_C::ProjectTracks(PrjMgr_C::GetInstance()->GetPrjDB()))
    if (std::find(trackIds.begin(), trackIds.end(), static_cast<int32_t>(line->GetId())) != trackIds.end())
      tracks.push_back(line);
  std::vector<CPhoto*> photos;
  for (CPhoto* p = CPhotoManager::GetInstance()->GetFirstPhoto(); p; p = p->m_pNext)
    photos.push_back(p);
  CExportWizard wizard(parent, std::move(tracks), std::move(photos));
  wizard.ShowModal();
}
