// COptionsDlg_test.cpp: the options dialog under Xvfb, driven like a user: what it
// shows on an empty store, OK storing and journalling the settings (letters in a
// number field store 0), a language missing from the list, and the immediate
// language switch that relabels the main window and stays after Cancel; no text cut
// in English or German, each unit beside its number.
#include "app/shell/ui/COptionsDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/radiobut.h>

#include <gtest/gtest.h>

#include "app/shell/LocalizedString.h"
#include "app/shell/Options.h"
#include "app/shell/TimeZoneList_C.h"
#include "app/shell/cmdMgr_C.h"
#include "app/shell/ui/CMainFrame.h"
#include "app/shell/ui/CPane_V.h"
#include "app/shell/ui/WxText.h"
#include "tests/app/shell/FrameTestUtil.h"
#include "tests/support/ui/CutTexts.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
using D = COptionsDlg;

// Converting to UTF-8 lets gtest compare and print plain std::string, so German labels stay
// readable in failure messages.
std::string Utf8(const wxString& s)
{
  return std::string(s.utf8_str());
}

wxChoice* Choice(wxWindow* w, int id)
{
  // wxDynamicCast yields null when the id names no control or a control that is not a wxChoice, so
  // callers that dereference the result rely on the id being a choice.
  return wxDynamicCast(FindCtrl(w, id), wxChoice);
}

// Picks an item of a choice and sends its event, as a click in the list does.
void Pick(wxWindow* w, int id, const wxString& item)
{
  wxChoice* c = Choice(w, id);
  ASSERT_NE(c, nullptr);
  // FindString matches the displayed text, so the caller must pass the item as it reads in the
  // current language; a missing item fails here before any selection changes.
  const int at = c->FindString(item);
  ASSERT_NE(at, wxNOT_FOUND) << Utf8(item);
  c->SetSelection(at);
  // SetSelection raises no event by itself, so the dialog's handler runs only because this
  // wxEVT_CHOICE event is built by hand, carrying the new index as its int.
  wxCommandEvent e(wxEVT_CHOICE, id);
  e.SetEventObject(c);
  e.SetInt(at);
  c->GetEventHandler()->ProcessEvent(e);
}

class OptionsDlg : public shelltest::StartedShell
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    StartedShell::SetUp();
  }
  void TearDown() override
  {
    // Only tests that built a frame have one to close; the pump then lets pending window
    // destruction finish before the language is reset.
    if (CMainFrame::Get())
      CMainFrame::Get()->Close(true);
    PumpFor(100);
    // The German test leaves the UI in 1031, so resetting to 1033 keeps the next test's English
    // label checks valid.
    SetUiLanguage(1033);
    StartedShell::TearDown();
  }

  // Runs the dialog with act on it; the result of ShowModal.
  int Run(const std::function<void(wxWindow*)>& act)
  {
    COptionsDlg dlg(CMainFrame::Get());
    UiDriver_C drv;
    // ShowModal blocks until the dialog closes, so the driver must be started first; it waits for
    // the window named "COptionsDlg" and runs act inside the modal loop, where act's final click
    // ends the loop.
    drv.OnWindowWhere("options", [](wxWindow* w) { return w->GetName() == "COptionsDlg"; }, act);
    drv.Start();
    return dlg.ShowModal();
  }
};

} // namespace

TEST_F(OptionsDlg, EmptyStoreShowsTheDefaultsAndOkStoresAndJournals)
{
  SaveDisplayLanguageToReg(1033);
  const int rc = Run([](wxWindow* w) {
    EXPECT_EQ(Utf8(w->GetLabel()), "Options");
    EXPECT_EQ(Utf8(Choice(w, D::kIdUnit)->GetStringSelection()), "Metric");
    EXPECT_TRUE(wxDynamicCast(FindCtrl(w, D::kIdDms), wxRadioButton)->GetValue());
    EXPECT_EQ(Utf8(GetText(w, D::kIdSeparate)), "60");
    EXPECT_EQ(Utf8(GetText(w, D::kIdMaxDiff)), "120");
    EXPECT_EQ(Utf8(GetText(w, D::kIdGroup)), "50");
    EXPECT_NE(Utf8(Choice(w, D::kIdZone)->GetStringSelection()).find("UTC"), std::string::npos);
    EXPECT_FALSE(wxDynamicCast(FindCtrl(w, D::kIdChinaMap), wxCheckBox)->GetValue());
    EXPECT_EQ(Utf8(Choice(w, D::kIdLanguage)->GetStringSelection()), "English");
    SetText(w, D::kIdSeparate, "abc");
    SetText(w, D::kIdGroup, "75");
    Pick(w, D::kIdUnit, "Imperial");
    SetCheck(w, D::kIdChinaMap, true);
    Click(w, wxID_OK);
  });
  EXPECT_EQ(rc, wxID_OK);
  // "abc" typed into the minutes field is stored as 0, and HasOptionValue proves the key was
  // written rather than read back as a default.
  EXPECT_EQ(LoadSeparateTrackMinuteFromReg(), 0);
  EXPECT_TRUE(HasOptionValue(u"SeparateTrackMinute"));
  EXPECT_EQ(LoadGroupPhotoDistanceFromReg(), 75);
  EXPECT_EQ(LoadDistanceUnitFromReg(), 1);
  EXPECT_TRUE(LoadUseChinaGoogleMapFromReg());
  // The zone choice was left untouched, so OK stores the zone the dialog preselected, expected to
  // match the system zone.
  EXPECT_EQ(LoadPresetPhotoTimeZoneFromReg().Std(), GetSystemTimeZoneStdName());
  const std::string j = Journal();
  EXPECT_NE(j.find("toolOptions( "), std::string::npos) << j;
  EXPECT_NE(j.find("\"separateTrackInterval\" : 0"), std::string::npos) << j;
  EXPECT_NE(j.find("\"unit\" : \"imperial\""), std::string::npos) << j;
}

TEST_F(OptionsDlg, UnlistedLanguageShowsEnglishAndOkPassesItOn)
{
  // 1045 has no entry in the list, so the choice falls back to showing English, yet OK keeps and
  // journals 1045 rather than the shown English.
  SaveDisplayLanguageToReg(1045);
  Run([](wxWindow* w) {
    EXPECT_EQ(Utf8(Choice(w, D::kIdLanguage)->GetStringSelection()), "English");
    Click(w, wxID_OK);
  });
  EXPECT_EQ(LoadDisplayLanguageFromReg(), 1045);
  EXPECT_NE(Journal().find("\"displayLanguage\" : 1045"), std::string::npos) << Journal();
}

TEST_F(OptionsDlg, PickingGermanRelabelsAtOnceAndCancelKeepsIt)
{
  SaveDisplayLanguageToReg(1033);
  auto* frame = new CMainFrame;
  ASSERT_TRUE(frame->CreateFrame());
  frame->ActivateFrame();
  frame->Reset();
  PumpFor(200);
  ASSERT_EQ(Utf8(frame->GetMenuBar()->GetMenuLabelText(0)), "File");
  // A screenshot is taken only when ZV_SCREENSHOT_DIR is set.
  const char* shots = std::getenv("ZV_SCREENSHOT_DIR");
  const int rc = Run([&](wxWindow* w) {
    Pick(w, D::kIdLanguage, wxString::FromUTF8("Deutsch / German (Germany)"));
    EXPECT_EQ(Utf8(w->GetLabel()), "Optionen");
    EXPECT_EQ(Utf8(frame->GetMenuBar()->GetMenuLabelText(0)), "Datei");
    // The tab label is checked against localized string 133 rather than a literal, so the test
    // follows the string table.
    EXPECT_EQ(Utf8(frame->GetLeftTabs()->GetPageText(0)), Utf8(Wx(LoadLocalizedString(133))));
    if (shots)
      Screenshot(std::filesystem::path(shots) / "options_switched_de.png");
    Click(w, wxID_CANCEL);
  });
  EXPECT_EQ(rc, wxID_CANCEL);
  // Picking a language stores and applies it at once, so after Cancel the store and UI still hold
  // 1031, while no toolOptions entry is journalled because OK was never pressed.
  EXPECT_EQ(LoadDisplayLanguageFromReg(), 1031);
  EXPECT_EQ(GetUiLanguage(), 1031);
  EXPECT_EQ(Utf8(frame->GetMenuBar()->GetMenuLabelText(0)), "Datei");
  EXPECT_EQ(Journal().find("toolOptions("), std::string::npos);
}

TEST_F(OptionsDlg, NoTextIsCutInEnglishOrGermanAndEachUnitSitsBesideItsField)
{
  for (int32_t lang : {1033, 1031}) {
    SaveDisplayLanguageToReg(static_cast<uint16_t>(lang));
    // Store and live UI language are both set before the dialog is built, so its labels are laid
    // out in that language.
    SetUiLanguage(lang);
    Run([lang](wxWindow* w) {
      PumpFor(100);
      EXPECT_EQ(CutTexts(w), std::vector<std::string>{}) << lang;
      const std::pair<int, int> fieldAndUnit[] = {
        {D::kIdSeparate, D::kIdSeparateUnit}, {D::kIdMaxDiff, D::kIdMaxDiffUnit}, {D::kIdGroup, D::kIdGroupUnit}};
      for (const auto& [fieldId, unitId] : fieldAndUnit) {
        const wxRect field = FindCtrl(w, fieldId)->GetScreenRect();
        const wxRect unit = FindCtrl(w, unitId)->GetScreenRect();
        // Example: a field whose right edge is 200 with a unit at x 204 passes, since the gap of 4
        // lies between 0 and 16 DIP; a field with top 100 and height 24 is centred at 112, and a
        // unit with top 104 and height 17 at 112 too, within the allowed 3 px.
        EXPECT_GE(unit.x, field.GetRight()) << lang << " " << unitId;
        EXPECT_LE(unit.x - field.GetRight(), w->FromDIP(16)) << lang << " " << unitId;
        EXPECT_LE(std::abs(unit.GetTop() + unit.height / 2 - (field.GetTop() + field.height / 2)), 3) << unitId;
      }
      ScreenshotAs(lang == 1031 ? "options_de" : "options_en", w);
      Click(w, wxID_CANCEL);
    });
  }
}
