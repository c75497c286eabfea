// CImportWizard.cpp: the import wizard's pages and hooks (CImportWizard.h).  The photo
// folder page is the last: it keeps the track page's Back and offers Finish (it has no
// page to go on to).
#include "app/export/ui/CImportWizard.h"

#include <utility>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "app/export/ui/WizardPages.h"
#include "app/shell/Options.h"
#include "app/shell/ui/WxText.h"

namespace
{

// Ids of the caption, the welcome page title and the start-up check box text.
enum : uint32_t { kStrCaption = 373, kStrWelcome = 376, kStrShowOnStartup = 381 };

} // namespace

// Pages are added in the order welcome, track, photo; the button labels come from localized texts
// and the reader is moved into the model.
CImportWizard::CImportWizard(wxWindow* parent, ImportWizardModel_C::LogReader reader)
  : WizardSheet_C(parent, "CImportWizard", WxString(kStrCaption),
                  {Wx(LoadLocalizedText("text:WizardBack")), Wx(LoadLocalizedText("text:WizardNext")),
                   Wx(LoadLocalizedText("text:WizardFinish"))}),
    m_model(std::move(reader))
{
  i_AddWelcomePage();

  m_trackPage = new CWizardSelTrack(GetPageParent(), CWizardSelTrack::kPromptImport);
  m_trackPage->ShowDriftOption(true);
  WizardPageHooks_S tracks;
  // Refilled on every entry from the model's NewTracks, so going Back and Next again shows the
  // tracks of the latest read.
  tracks.onEnter = [this] {
    SetButtons(i_TrackPageButtons());
    m_trackPage->FillTracks(m_model.NewTracks());
  };
  AddPage(m_trackPage, WxString(CWizardSelTrack::kStrCaption), std::move(tracks));

  m_photoPage = new CWizardSelPhoto(GetPageParent());
  WizardPageHooks_S photos;
  // Back is offered only when the track page's rule allows it; Finish takes the place of Next,
  // since this page is the last.
  photos.onEnter = [this] { SetButtons((i_TrackPageButtons() & kWizBack) | kWizFinish); };
  AddPage(m_photoPage, WxString(CWizardSelPhoto::kStrCaption), std::move(photos));

  // Collects the checked rows, the drift option and the three photo choices, hands them to the
  // model, and always returns true.
  SetFinishHook([this] {
    ImportChoices_S choices;
    choices.keep = m_trackPage->RowChecks();
    choices.removeDrift = m_trackPage->IsDriftChecked();
    choices.useFolder = m_photoPage->UsesFolder();
    choices.folder = m_photoPage->GetFolder();
    choices.writeGps = m_photoPage->WritesGps();
    m_model.FinishImport(choices);
    return true;
  });
  SetCancelHook([this] { m_model.CancelImport(); });
}

void CImportWizard::i_AddWelcomePage()
{
  auto* page = new wxPanel(GetPageParent());
  auto* col = new wxBoxSizer(wxVERTICAL);
  // Four welcome texts, one per line, 8 pixels apart.
  for (uint32_t text : {377u, 378u, 379u, 380u})
    col->Add(new wxStaticText(page, wxID_ANY, WxString(text)), 0, wxBOTTOM, 8);
  col->AddStretchSpacer();
  auto* startup = new wxCheckBox(page, kIdShowOnStartup, WxString(kStrShowOnStartup));
  startup->SetValue(LoadImportWizardOnStartupFromReg());
  // Stored at each click, so a cancelled wizard keeps it too.
  startup->Bind(wxEVT_CHECKBOX, [startup](wxCommandEvent&) { SaveImportWizardOnStartupToReg(startup->GetValue()); });
  col->Add(startup, 0, wxTOP, 8);
  page->SetSizer(col);
  WizardPageHooks_S hooks;
  hooks.onEnter = [this] { SetButtons(kWizNext); };
  // Only Next reads the logger; Back or other moves read nothing, and every move is allowed.
  hooks.onLeave = [this](WizardMove move) {
    if (move == WizardMove::kNext)
      m_model.ReadLog();
    return true;
  };
  AddPage(page, WxString(kStrWelcome), std::move(hooks));
}

unsigned CImportWizard::i_TrackPageButtons() const
{
  // The model decides whether Back is shown; Next is always shown.
  return m_model.TrackPageAllowsBack() ? (kWizBack | kWizNext) : kWizNext;
}

void RunImportWizard(wxWindow* parent)
{
  CImportWizard wizard(parent);
  wizard.ShowModal();
}
