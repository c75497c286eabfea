// ShellDialogs_test.cpp: the shell's small dialogs under Xvfb, driven by the window-test
// driver: rename (placeholder selected, an empty name refused with the message), the
// tag selector (a clicked tag joins the field once), the about box (installation
// facts shown or left out; the web address reaches the desktop opener as one
// argument, other schemes never), the folder picker (history, a missing folder
// refused, the choice stored as Folder0000) and the text prompt.
#include <filesystem>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/combobox.h>
#include <wx/dirctrl.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/logger/DestMgr_C.h"
#include "app/shell/HistoryList_C.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CAboutDlg.h"
#include "app/shell/ui/CRenameDlg.h"
#include "app/shell/ui/CTagSelectorDlg.h"
#include "app/shell/ui/CXFolderDialog.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/shell/ui/WxText.h"
#include "base/util/Registry.h"
#include "platform/RegStore_C.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
namespace fs = std::filesystem;

// Matches any message box of the shell's own class, whatever its caption, so the driver can wait
// for it by kind rather than by title.
bool IsBox(wxWindow* w)
{
  return dynamic_cast<CXMessageBox*>(w) != nullptr;
}

// The text of the message box on screen.
wxString BoxText(wxWindow* box)
{
  // A box with no static label of that id yields an empty string instead of dereferencing null.
  auto* label = dynamic_cast<wxStaticText*>(FindCtrl(box, CXMessageBox::kIdText));
  return label ? label->GetLabelText() : wxString();
}

// Every test here runs inside a TestShellUiScope_C held for its whole duration; FolderPicker below
// derives from this fixture and adds registry cleanup.
class ShellDialogs : public ::testing::Test
{
protected:
  TestShellUiScope_C m_scope;
};

TEST_F(ShellDialogs, RenameShowsTheOldNameAndRefusesAnEmptyOrPlaceholderName)
{
  // The chain expects the Rename dialog three times, with a message box after each of the first
  // two OK clicks; ShowModal returns only after the third OK, so every refused OK must bring the
  // same dialog back for the next step to fire.
  CRenameDlg dlg(nullptr, zqStrW_C(u"Track1"));
  wxString oldShown, edit, message;
  long selFrom = -1, selTo = -1;
  UiDriver_C drv;
  drv.OnWindow("Rename", [&](wxWindow* w) {
       oldShown = dynamic_cast<wxStaticText*>(FindCtrl(w, CRenameDlg::kIdOldName))->GetLabelText();
       auto* e = dynamic_cast<wxTextCtrl*>(FindCtrl(w, CRenameDlg::kIdEdit));
       edit = e->GetValue();
       e->GetSelection(&selFrom, &selTo);
       Click(w, wxID_OK); // at once: the placeholder
     })
    .OnWindowWhere("the message", IsBox, [&](wxWindow* box) {
      message = BoxText(box);
      Click(box, kIdOk);
    })
    .OnWindow("Rename", [](wxWindow* w) {
      // Blanks alone must bring the message again, so a name of only spaces counts as empty.
      SetText(w, CRenameDlg::kIdEdit, "  ");
      Click(w, wxID_OK);
    })
    .OnWindowWhere("the message again", IsBox, [](wxWindow* box) { Click(box, kIdOk); })
    .OnWindow("Rename", [](wxWindow* w) {
      SetText(w, CRenameDlg::kIdEdit, "Track1"); // the old name is fine
      Click(w, wxID_OK);
    });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_EQ(oldShown, "Track1");
  EXPECT_EQ(edit, "<Enter Name>");
  // The whole placeholder is selected: the selection runs from 0 to its length, 12 for "<Enter
  // Name>".
  EXPECT_EQ(selFrom, 0);
  EXPECT_EQ(selTo, long(edit.length()));
  EXPECT_EQ(message, "You must give a name.");
  // The accepted name lands in m_strNewName; reusing the old name is not refused.
  EXPECT_EQ(dlg.m_strNewName.ToUtf8(), "Track1");
}

TEST_F(ShellDialogs, ATagClickedInTheSelectorJoinsTheFieldOnce)
{
  DestMgr_C* dest = DestMgr_C::GetInstance();
  // Three tags are registered so the list holds exactly three rows; the same three are released at
  // the end to leave the destination manager as it was.
  for (const char16_t* t : {u"food", u"fuel", u"road side"})
    dest->AddTagRef(zqStrW_C(t));
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Owner");
  auto* field = new wxTextCtrl(frame, wxID_ANY);
  frame->Show();
  auto* sel = new CTagSelectorDlg(field, frame);
  sel->Show();
  wxListView* list = sel->GetList();
  ASSERT_EQ(list->GetItemCount(), 3);
  // The selection event is posted explicitly and pumped for 30 ms so the selector's handler has
  // run before the field is read.
  const auto click = [&](const wxString& tag) {
    const long i = list->FindItem(-1, tag);
    ASSERT_GE(i, 0) << tag;
    list->Select(i);
    wxListEvent ev(wxEVT_LIST_ITEM_SELECTED, CTagSelectorDlg::kIdList);
    ev.SetEventObject(list);
    wxPostEvent(list->GetEventHandler(), ev);
    PumpFor(30);
  };
  click("fuel");
  EXPECT_EQ(field->GetValue(), "fuel"); // an empty field takes the tag alone
  // Clicking a tag already in the field leaves the field unchanged.
  click("fuel");
  EXPECT_EQ(field->GetValue(), "fuel");
  click("road side"); // quoted, so that the field reads back as one tag
  EXPECT_EQ(field->GetValue(), "fuel \"road side\"");
  click("road side");
  EXPECT_EQ(field->GetValue(), "fuel \"road side\"");
  EXPECT_TRUE(ScreenshotAs("tagselector", sel));
  Click(sel, CTagSelectorDlg::kIdClose);
  EXPECT_TRUE(PumpUntil([&] { return !sel->IsShown(); }, 2000)); // hidden, kept
  frame->Destroy(); // takes the selector with it
  PumpFor(30);
  for (const char16_t* t : {u"food", u"fuel", u"road side"})
    dest->ReleaseTag(zqStrW_C(t));
}

TEST_F(ShellDialogs, AboutBoxWithoutInstallationFactsShowsNoCompany)
{
  // Default facts give no logo, company name or address, so none of those three controls may exist
  // in the dialog.
  CAboutDlg dlg(AboutFacts_S{});
  wxString product, date;
  bool anyCompany = true;
  UiDriver_C drv;
  drv.OnWindow("About", [&](wxWindow* w) {
    product = dynamic_cast<wxStaticText*>(FindCtrl(w, CAboutDlg::kIdProduct))->GetLabelText();
    date = dynamic_cast<wxStaticText*>(FindCtrl(w, CAboutDlg::kIdBuildDate))->GetLabelText();
    anyCompany = FindCtrl(w, CAboutDlg::kIdLogo) || FindCtrl(w, CAboutDlg::kIdCompanyName) ||
                 FindCtrl(w, CAboutDlg::kIdCompanyUrl);
    ScreenshotAs("about-plain", w);
    Click(w, wxID_OK);
  });
  drv.Start();
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_EQ(product, "Zelvoran PC Utility Version 5.1(T)");
  EXPECT_EQ(date, "Build Date: Jun 15 2009");
  EXPECT_FALSE(anyCompany);
}

TEST_F(ShellDialogs, AboutBoxLinkReachesTheOpenerAsOneArgumentAndOnlyForTheWeb)
{
  // The first address carries shell substitution, an ampersand and a stray quote; the second uses
  // the file scheme and must not open at all.
  struct Case_S {
    const char16_t* url;
    bool opens;
  } const cases[] = {{u"https://example.org/zelvoran?a=1&b=$(touch${IFS}pwned)'", true},
                     {u"file:///etc/passwd", false}};
  for (const Case_S& c : cases) {
    FakeOpener opener;
    CAboutDlg dlg(AboutFacts_S{zqStrW_C(u"/no/such/logo.png"), zqStrW_C(u"Vornix Applications"), zqStrW_C(c.url)});
    bool logo = false;
    wxString company;
    UiDriver_C drv;
    drv.OnWindow("About", [&](wxWindow* w) {
      logo = FindCtrl(w, CAboutDlg::kIdLogo) != nullptr; // the built-in picture
      company = dynamic_cast<wxStaticText*>(FindCtrl(w, CAboutDlg::kIdCompanyName))->GetLabelText();
      auto* link = FindCtrl(w, CAboutDlg::kIdCompanyUrl);
      // The link event is posted with the case's own address, as a click on the hyperlink would
      // carry it.
      wxHyperlinkEvent ev(link, CAboutDlg::kIdCompanyUrl, Wx(zqStrW_C(c.url)));
      wxPostEvent(link->GetEventHandler(), ev);
      if (c.opens)
        ScreenshotAs("about-company", w);
      Click(w, wxID_OK);
    });
    drv.Start();
    dlg.ShowModal();
    EXPECT_TRUE(logo);
    EXPECT_EQ(company, "Vornix Applications");
    // A web address must reach the opener as a count of 1 followed by the address, each on its own
    // line; the file address must leave the opener with nothing within 500 ms.
    if (c.opens)
      EXPECT_EQ(opener.WaitArgs(), "1\n" + zqStrW_C(c.url).ToUtf8() + "\n");
    else
      EXPECT_EQ(opener.WaitArgs(500), "");
  }
  // Had the address been handed to a shell, the substitution would have created this file in the
  // working directory.
  EXPECT_FALSE(fs::exists("pwned"));
}

class FolderPicker : public ShellDialogs
{
protected:
  // Deletes the FolderHistory key of the current user so each test starts with an empty history;
  // when the key cannot be opened, nothing is deleted.
  void TearDown() override
  {
    CRegistry reg(0);
    if (reg.Open(ProfileSectionKey(u"FolderHistory").GetText(), RegRoot::kCurrentUser,
                 kRegKeyQueryValue | kRegKeySetValue))
      reg.DeleteKey();
  }
  // Reads one FolderHistory value as text; the missing-folder test relies on an absent value
  // reading back as an empty string.
  static std::string Stored(const char16_t* name)
  {
    RegValue_S v;
    RegStore_C::ForRoot(RegRoot::kCurrentUser)
      .GetValue(ProfileSectionKey(u"FolderHistory").ToUtf8(), zqStrW_C(name).ToUtf8(), v);
    return v.text;
  }
  TempDir m_dir;
};

TEST_F(FolderPicker, ReturnsTheChosenFolderAndStoresItFirstInTheHistory)
{
  // Photos/2009 exists so the second picker has a subfolder to select in the tree.
  fs::create_directories(m_dir / "Photos" / "2009");
  const std::string photos = (m_dir / "Photos").string();
  wxString startText = "unset";
  UiDriver_C drv;
  drv.OnWindow("Select Folder", [&](wxWindow* w) {
    startText = GetText(w, CXFolderDialog::kIdHistory);
    SetText(w, CXFolderDialog::kIdHistory, photos);
    Click(w, wxID_OK);
  });
  drv.Start();
  zqStrW_C folder;
  // The temporary folder is passed as the picker's start folder.
  EXPECT_TRUE(GetShellUi()->AskFolder(nullptr, zqStrW_C::FromUtf8(m_dir.Path().string()).GetText(), folder));
  EXPECT_EQ(startText, ""); // an empty history starts empty
  EXPECT_EQ(folder.ToUtf8(), photos);
  // The choice goes both into the numbered slot Folder0000 and into the plain Folder value.
  EXPECT_EQ(Stored(u"Folder0000"), photos);
  EXPECT_EQ(Stored(u"Folder"), photos);

  // The next picker starts with it; a folder selected in the tree fills the row.
  const std::string sub = (m_dir / "Photos" / "2009").string();
  UiDriver_C drv2;
  drv2.OnWindow("Select Folder", [&](wxWindow* w) {
    startText = GetText(w, CXFolderDialog::kIdHistory);
    auto* tree = dynamic_cast<CXFolderDialog*>(w)->GetTree();
    tree->ExpandPath(sub);
    tree->SelectPath(sub);
  })
    .OnWindow("Select Folder", [](wxWindow* w) { Click(w, wxID_OK); });
  drv2.Start();
  EXPECT_TRUE(GetShellUi()->AskFolder(nullptr, nullptr, folder));
  EXPECT_EQ(startText, photos);
  EXPECT_EQ(folder.ToUtf8(), sub);
  // The newest choice takes Folder0000 and pushes the earlier one down to Folder0001.
  EXPECT_EQ(Stored(u"Folder0000"), sub);
  EXPECT_EQ(Stored(u"Folder0001"), photos);
}

// Regression: on first use the row is empty and OK refused "The folder '' isn't
// accessible." although the tree showed a folder selected.
TEST_F(FolderPicker, WithAnEmptyHistoryOkTakesTheFolderTheTreeShowsSelected)
{
  const std::string start = m_dir.Path().string();
  wxString rowText = "unset", treePath;
  UiDriver_C drv;
  drv.OnWindow("Select Folder", [&](wxWindow* w) {
    rowText = GetText(w, CXFolderDialog::kIdHistory);
    treePath = dynamic_cast<CXFolderDialog*>(w)->GetTree()->GetPath();
    Click(w, wxID_OK); // a refusal would leave the picker open until the watchdog
  });
  drv.Start();
  zqStrW_C folder;
  EXPECT_TRUE(GetShellUi()->AskFolder(nullptr, zqStrW_C::FromUtf8(start).GetText(), folder));
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_EQ(rowText, "");
  // The tree opens on the start folder, and OK with an empty row returns that folder and stores
  // it.
  EXPECT_EQ(treePath, start);
  EXPECT_EQ(folder.ToUtf8(), start);
  EXPECT_EQ(Stored(u"Folder0000"), start);
}

TEST_F(FolderPicker, AMissingFolderIsRefusedAndThePickerStays)
{
  // gone is never created, so this path does not exist.
  const std::string missing = (m_dir / "gone").string();
  wxString message;
  UiDriver_C drv;
  drv.OnWindow("Select Folder", [&](wxWindow* w) {
       SetText(w, CXFolderDialog::kIdHistory, missing);
       Click(w, wxID_OK);
     })
    .OnWindowWhere("the message", IsBox, [&](wxWindow* box) {
      message = BoxText(box);
      ScreenshotAs("folder-refused", box);
      Click(box, kIdOk);
    })
    .OnWindow("Select Folder", [](wxWindow* w) {
      ScreenshotAs("folder-picker", w);
      Click(w, wxID_CANCEL);
    });
  drv.Start();
  zqStrW_C folder;
  EXPECT_FALSE(GetShellUi()->AskFolder(nullptr, nullptr, folder));
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  EXPECT_EQ(message, "The folder '" + missing + "' isn't accessible.");
  // A refused folder leaves nothing in the history.
  EXPECT_EQ(Stored(u"Folder0000"), "");
}

TEST_F(FolderPicker, PickingAHistoryEntryOpensItInTheTreeUnlessItWasDeleted)
{
  fs::create_directories(m_dir / "A");
  fs::create_directories(m_dir / "B");
  const std::string a = (m_dir / "A").string();
  const std::string b = (m_dir / "B").string();
  {
    // The key is created and seeded inside its own scope, so the CRegistry object is gone before
    // the picker reads the history; entry 0 is A and entry 1 is B.
    CRegistry reg(kRegFlagCreate);
    ASSERT_TRUE(reg.Open(ProfileSectionKey(u"FolderHistory").GetText(), RegRoot::kCurrentUser,
                         kRegKeyQueryValue | kRegKeySetValue));
    reg.GetEntry(u"Folder0000")->SetText(zqStrW_C::FromUtf8(a).GetText());
    reg.GetEntry(u"Folder0001")->SetText(zqStrW_C::FromUtf8(b).GetText());
  }
  wxString treeAfterA, treeAfterB;
  // Sets the combo selection and posts a wxEVT_COMBOBOX carrying the index, as picking from the
  // drop-down would.
  const auto pick = [](wxWindow* w, int index) {
    auto* box = dynamic_cast<wxComboBox*>(FindCtrl(w, CXFolderDialog::kIdHistory));
    box->SetSelection(index);
    wxCommandEvent ev(wxEVT_COMBOBOX, CXFolderDialog::kIdHistory);
    ev.SetEventObject(box);
    ev.SetInt(index);
    PostStepEvent(box->GetEventHandler(), ev);
  };
  UiDriver_C drv;
  drv.OnWindow("Select Folder", [&](wxWindow* w) { pick(w, 0); })
    .OnWindow("Select Folder", [&](wxWindow* w) {
      treeAfterA = dynamic_cast<CXFolderDialog*>(w)->GetTree()->GetPath();
      fs::remove(b); // deleted while the picker is open
      pick(w, 1);
    })
    .OnWindow("Select Folder", [&](wxWindow* w) {
      treeAfterB = dynamic_cast<CXFolderDialog*>(w)->GetTree()->GetPath();
      Click(w, wxID_CANCEL);
    });
  drv.Start();
  zqStrW_C folder;
  EXPECT_FALSE(GetShellUi()->AskFolder(nullptr, nullptr, folder));
  EXPECT_EQ(treeAfterA, a);
  EXPECT_EQ(treeAfterB, a); // the deleted entry changed nothing
}

TEST_F(ShellDialogs, TextPromptReturnsTheEditedText)
{
  UiDriver_C drv;
  // The prompt is found as whatever modal window comes next, not by its title.
  drv.OnModal([](wxWindow* w) {
    SetText(w, 1002, "Morning ride");
    Click(w, wxID_OK);
  });
  drv.Start();
  zqStrW_C text(u"Track 1");
  // AskText edits the string in place: it goes in as "Track 1" and comes back holding the typed
  // text.
  EXPECT_TRUE(GetShellUi()->AskText(u"Name of the track:", text));
  EXPECT_EQ(text.ToUtf8(), "Morning ride");
}

} // namespace
