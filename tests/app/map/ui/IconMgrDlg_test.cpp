// IconMgrDlg_test.cpp: the icon manager under Xvfb on an icon pool in the test's own
// ZELVORAN_HOME: an import of three files of which one is pooled asks once and Cancel
// skips only that one; deleting two icons where the pool fails one shows string 44 once
// and deletes the other; a label edit renames a.png to b.png, and empty, "../x" and "a/b"
// labels reopen the editor (the last two with string 24); the import command with its file
// dialog cancelled shows no window; Close ends with 8 and the dialog reopens where it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "app/map/ui/CIconMgrDlg.h"
#include "app/shell/ui/WxText.h"
#include "projdb/project/IconMgr.h"
#include "projdb/project/IconPoolListHdl_C.h"
#include "tests/support/FreshHome.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;

namespace
{

// The UiDriver waits for a window with this title.
const char* const kTitle = "Icon Manager";

// The pool "icon" in the test's home; deleting the one name in m_failing fails with 5.
class TestPool_C : public SystemPoolIconMgr
{
public:
  // The one name in m_failing fails with 5; every other name goes to the base pool's delete.
  int32_t DeleteIcon(const char16_t* name) override
  {
    // An empty m_failing makes no real icon fail.
    if (m_failing == name)
      return 5;
    return SystemPoolIconMgr::DeleteIcon(name);
  }
  std::u16string m_failing;
};

// Makes a 16 x 16 icon of one colour with convert, and stops the test if convert fails.
void MakeIcon(const fs::path& file, const std::string& colour)
{
  fs::create_directories(file.parent_path());
  const RunResult_S r = RunCaptured({"convert", "-size", "16x16", "xc:" + colour, file.string()});
  ASSERT_EQ(r.exitCode, 0) << r.err;
}

// Sorted file names, so that listings compare regardless of directory order.
std::vector<std::string> Listing(const fs::path& folder)
{
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Sorted item texts of the list, for comparison regardless of display order.
std::vector<std::string> Items(wxListCtrl* list)
{
  std::vector<std::string> names;
  for (long i = 0; i < list->GetItemCount(); ++i)
    names.push_back(Zq(list->GetItemText(i)).ToUtf8());
  std::sort(names.begin(), names.end());
  return names;
}

// Searching from -1 starts at the first item; a name that is not listed gives -1.
long Find(wxListCtrl* list, const char* name)
{
  return list->FindItem(-1, wxString::FromUTF8(name));
}

std::vector<std::string> Texts(const std::vector<zqStrW_C>& boxes)
{
  std::vector<std::string> out;
  for (const zqStrW_C& b : boxes)
    out.push_back(b.ToUtf8());
  return out;
}

class IconManager : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    // The static makes the image handlers register only once per process, on the first SetUp.
    static const bool s_handlers = (wxInitAllImageHandlers(), true); // as the program's start-up does
    (void)s_handlers;
    // The pool folder is the home, and its icons live in "icon" below it.
    m_pool.SetFolder(zqStrW_C::FromUtf8(m_home.Path().string()).GetText());
    m_folder = m_home.Path() / "icon";
    // Every test starts with the same three red icons in the pool.
    for (const char* name : {"a.png", "k.png", "m.png"})
      MakeIcon(m_folder / name, "red");
  }
  void TearDown() override { PumpFor(50); }

  // Runs the dialog with act on it, then Close; the dialog's result.
  int Run(const std::function<void(CIconMgrDlg*, wxListCtrl*)>& act)
  {
    // The handler runs act once the dialog's window appears, then presses Close. It is armed and
    // started before ShowModal because the modal loop blocks.
    UiDriver_C drv;
    drv.OnWindow(kTitle, [&](wxWindow* w) {
      auto* dlg = static_cast<CIconMgrDlg*>(w);
      act(dlg, dlg->GetIconList());
      Click(w, CIconMgrDlg::kIdClose);
    });
    drv.Start();
    CIconMgrDlg dialog(nullptr, &m_pool, &m_icons);
    const int result = dialog.ShowModal();
    // Fails the test if the window never appeared, so act never ran.
    EXPECT_TRUE(drv.AllDone()) << drv.Pending();
    return result;
  }

  FreshHome m_home;
  TestPool_C m_pool;
  // The list handler takes the pool's address; m_pool is declared first, so it is constructed
  // before the handler.
  IconPoolListHdl_C m_icons{&m_pool};
  fs::path m_folder;
  // Holds the test shell UI that supplies the queued file and box answers and records the
  // requests.
  TestShellUiScope_C m_ui;
};

} // namespace

TEST_F(IconManager, ImportAsksOnceForThePooledFileAndCancelSkipsOnlyIt)
{
  // a.png already exists in the pool as red; b.png and c.gif are new.
  const fs::path src = m_home.Path() / "new";
  MakeIcon(src / "a.png", "blue");
  MakeIcon(src / "b.png", "blue");
  MakeIcon(src / "c.gif", "blue");
  m_ui.Ui().QueueFileAnswer({zqStrW_C::FromUtf8((src / "a.png").string()), zqStrW_C::FromUtf8((src / "b.png").string()),
                             zqStrW_C::FromUtf8((src / "c.gif").string())});
  // A single Cancel answers the one replace question, asked only for a.png.
  m_ui.Ui().QueueBoxAnswer(kIdCancel);
  std::vector<std::string> before, after;
  bool images = false;
  const int result = Run([&](CIconMgrDlg*, wxListCtrl* list) {
    before = Items(list);
    Click(list->GetParent(), CIconMgrDlg::kIdImport);
    PumpFor(100);
    after = Items(list);
    // The small image list must hold at least one image per listed icon (five) after the import.
    images = list->GetImageList(wxIMAGE_LIST_SMALL) && list->GetImageList(wxIMAGE_LIST_SMALL)->GetImageCount() >= 5;
    ScreenshotAs("icon_manager", list->GetParent());
  });
  EXPECT_EQ(result, CIconMgrDlg::kIdClose);
  EXPECT_EQ(before, (std::vector<std::string>{"a.png", "k.png", "m.png"}));
  EXPECT_EQ(after, (std::vector<std::string>{"a.png", "b.png", "c.gif", "k.png", "m.png"}));
  EXPECT_TRUE(images);
  // Exactly one box was shown, asking to replace the pooled a.png.
  EXPECT_EQ(Texts(m_ui.Ui().GetAnsweredBoxes()),
            (std::vector<std::string>{"Icon " + (src / "a.png").string() +
                                      " is existing in icon pool.\nReplace it with the imported icon?"}));
  EXPECT_EQ(Listing(m_folder), (std::vector<std::string>{"a.png", "b.png", "c.gif", "k.png", "m.png"}));
  // The pooled a.png is still the old red one.
  wxImage kept;
  ASSERT_TRUE(kept.LoadFile((m_folder / "a.png").string()));
  EXPECT_GT(kept.GetRed(8, 8), 200);
  EXPECT_LT(kept.GetBlue(8, 8), 50);
  const std::vector<FileDialog_S>& requests = m_ui.Ui().GetFileRequests();
  // One file dialog was requested, with multiple selection, existing files only, and a filter that
  // includes *.ico.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].multiSelect && requests[0].mustExist);
  EXPECT_NE(requests[0].filter.ToUtf8().find("*.ico"), std::string::npos);
}

TEST_F(IconManager, DeletingTwoIconsReportsTheFailedOneAndDeletesTheOther)
{
  // Deleting a.png fails, while m.png deletes normally.
  m_pool.m_failing = u"a.png";
  // The OK answer goes to the failure box that names a.png.
  m_ui.Ui().QueueBoxAnswer(kIdOk);
  bool enabledBefore = true, enabledAfterSelect = false;
  std::vector<std::string> after;
  Run([&](CIconMgrDlg* dlg, wxListCtrl* list) {
    // Delete starts disabled with nothing selected and becomes enabled once items are selected.
    enabledBefore = FindCtrl(dlg, CIconMgrDlg::kIdDelete)->IsEnabled();
    list->SetItemState(Find(list, "a.png"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetItemState(Find(list, "m.png"), wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    PumpFor(50);
    enabledAfterSelect = FindCtrl(dlg, CIconMgrDlg::kIdDelete)->IsEnabled();
    Click(dlg, CIconMgrDlg::kIdDelete);
    PumpFor(100);
    after = Items(list);
  });
  EXPECT_FALSE(enabledBefore);
  EXPECT_TRUE(enabledAfterSelect);
  EXPECT_EQ(Texts(m_ui.Ui().GetAnsweredBoxes()), (std::vector<std::string>{"Failed to delete file - a.png!"}));
  // On disk and in the list, only m.png is gone.
  EXPECT_EQ(Listing(m_folder), (std::vector<std::string>{"a.png", "k.png"}));
  EXPECT_EQ(after, (std::vector<std::string>{"a.png", "k.png"}));
}

TEST_F(IconManager, LabelEditsRenameTheFileAndBadNamesReopenTheEditor)
{
  struct Case_S {
    const char* label;
    bool reopens;
    bool message; // string 24
  } cases[] = {{"", true, false}, {"../x", true, true}, {"a/b", true, true}, {"k", true, true}, {"b", false, false}};
  const std::string kBadName = "Name exists or is invalid. Please give another new name.";
  // Three boxes are expected, for "../x", "a/b" and "k". The empty label reopens the editor
  // without a message.
  for (int i = 0; i < 3; ++i)
    m_ui.Ui().QueueBoxAnswer(kIdOk);
  std::vector<bool> reopened;
  std::vector<std::string> items;
  Run([&](CIconMgrDlg*, wxListCtrl* list) {
    for (const Case_S& c : cases) {
      const long item = Find(list, "a.png");
      list->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                         wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
      // EditLabel opens the editor, and the Enter key sent as wxEVT_CHAR commits the typed label.
      wxTextCtrl* editor = list->EditLabel(item);
      ASSERT_NE(editor, nullptr);
      editor->SetValue(wxString::FromUTF8(c.label));
      wxKeyEvent enter(wxEVT_CHAR);
      enter.m_keyCode = WXK_RETURN;
      editor->GetEventHandler()->ProcessEvent(enter);
      PumpFor(150);
      // An editor still open after the pump means the label was rejected and the editor reopened.
      reopened.push_back(list->GetEditControl() != nullptr);
      if (list->GetEditControl()) {
        // The reopened editor is cancelled, so the next case starts with a.png unchanged.
        list->EndEditLabel(true);
        PumpFor(100);
      }
    }
    items = Items(list);
  });
  ASSERT_EQ(reopened.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(reopened[i], cases[i].reopens) << cases[i].label;
  // Every box shown carries the same bad-name text.
  EXPECT_EQ(Texts(m_ui.Ui().GetAnsweredBoxes()), (std::vector<std::string>(3, kBadName)));
  // After the last case, the file a.png has become b.png and the other two icons are unchanged.
  EXPECT_EQ(Listing(m_folder), (std::vector<std::string>{"b.png", "k.png", "m.png"}));
  // The edited label is kept as typed; the file keeps its extension.
  EXPECT_EQ(items, (std::vector<std::string>{"b", "k.png", "m.png"}));
}

TEST_F(IconManager, ImportCommandWithTheFileDialogCancelledShowsNoWindow)
{
  bool shown = false;
  UiDriver_C drv;
  drv.OnWindow(kTitle, [&](wxWindow* w) {
    shown = true;
    Click(w, CIconMgrDlg::kIdClose);
  });
  drv.Start();
  CIconMgrDlg dialog(nullptr, &m_pool, &m_icons);
  // With import first and no file answer queued, the file dialog is cancelled. ShowModal then
  // returns wxID_CANCEL before the window is shown.
  dialog.SetImportFirst(true);
  EXPECT_EQ(dialog.ShowModal(), wxID_CANCEL);
  PumpFor(300);
  EXPECT_FALSE(shown);
  // The one file request shows that the import was still attempted.
  EXPECT_EQ(m_ui.Ui().GetFileRequests().size(), 1u);
  EXPECT_EQ(Listing(m_folder), (std::vector<std::string>{"a.png", "k.png", "m.png"}));
}

TEST_F(IconManager, ReopensAtItsSavedPlace)
{
  // The first run moves and resizes the dialog, and the second run reads back where it opened.
  Run([&](CIconMgrDlg* dlg, wxListCtrl*) {
    dlg->SetSize(wxRect(140, 110, 520, 400));
    PumpFor(100);
  });
  wxRect again;
  Run([&](CIconMgrDlg* dlg, wxListCtrl*) { again = dlg->GetRect(); });
  // The position may differ by up to 2 pixels, but the size must come back exactly.
  EXPECT_NEAR(again.x, 140, 2);
  EXPECT_NEAR(again.y, 110, 2);
  EXPECT_EQ(again.width, 520);
  EXPECT_EQ(again.height, 400);
}
