// DestinationDlg_test.cpp: the destination dialog on a destination of a project: the
// fields show its values, edits and OK reach the database (sqlite3) with one change
// event, OK without change announces only a new destination, a refused name or brief
// (message 301) writes nothing and keeps the window, and focusing the tags field shows
// the tag selector right under the dialog.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/logger/DestMgr_C.h"
#include "app/logger/ui/CDestinationProgDlg.h"
#include "app/shell/NotifyHub_C.h"
#include "app/shell/Options.h"
#include "app/shell/ui/CTagSelectorDlg.h"
#include "app/shell/ui/CXMessageBox.h"
#include "app/shell/ui/WxText.h"
#include "app/tracks/TrackEvents.h"
#include "projdb/qorvPOI_C.h"
#include "projdb/project/PrjFile_C.h"
#include "tests/app/logger/LogToTracksTestUtil.h"
#include "tests/app/logger/ui/LoggerUiTestUtil.h"
#include "tests/support/ui/TestShellUi.h"
#include "tests/support/ui/UiDriver.h"

namespace fs = std::filesystem;
using namespace zvtest;
using uitest::IsMessageBox;

namespace
{

// The window label the driver's steps wait for.
const char* const kTitle = "Destination Properties";
// Compared in full, spelling included, with the text of the message box.
const char* const kRefused =
  "Empty name or invalid string(only English or Digit is vaild for the name field). Please input the name again.";

// Counts object-changed notifications and keeps the sender, sub-code and object of the last one;
// the sub-code starts at -1, so a zero seen in a test came from an event.
struct Heard_S {
  int calls = 0;
  int32_t sender = 0, subCode = -1;
  void* object = nullptr;
};

// Registered in SetUp with the fixture's Heard_S as user data; every other notification code is
// ignored, and 0 is returned in all cases.
int32_t Listen(int32_t sender, int32_t code, void* data, void* user)
{
  if (code != kNotifyObjectChanged)
    return 0;
  auto* h = static_cast<Heard_S*>(user);
  const auto* d = static_cast<const ObjChangedMsg_S*>(data);
  ++h->calls;
  h->sender = sender;
  h->subCode = d->m_subCode;
  h->object = d->m_object;
  return 0;
}

// Reads a static control's label through Zq into UTF-8; used for the latitude, the longitude and
// the name label.
std::string Text(wxWindow* w, int id)
{
  return Zq(wxDynamicCast(FindCtrl(w, id), wxWindow)->GetLabel()).ToUtf8();
}

std::string Value(wxWindow* w, int id)
{
  return Zq(GetText(w, id)).ToUtf8();
}

// Setting a selection from code sends no event in wxWidgets, so the choice event is built and
// processed here to run the dialog's handler as a user's pick would.
void Choose(wxWindow* w, int id, int index)
{
  auto* choice = wxDynamicCast(FindCtrl(w, id), wxChoice);
  choice->SetSelection(index);
  wxCommandEvent ev(wxEVT_CHOICE, id);
  ev.SetEventObject(choice);
  ev.SetInt(index);
  choice->GetEventHandler()->ProcessEvent(ev);
}

class DestinationDialog : public testing::Test, public uitest::LoggerUiFixture
{
protected:
  // Each test gets a fresh home and project with the categories Sights, Food and Beds at indexes 0
  // to 2, and one destination, Cafe, in Food with rating 4 at 25.5, 121.25.
  void SetUp() override
  {
    EnsureUiApp();
    SetUpHome();
    ASSERT_TRUE(OpenProject());
    DestMgr_C* mgr = DestMgr_C::GetInstance();
    mgr->Init({zqStrW_C(u"Sights"), zqStrW_C(u"Food"), zqStrW_C(u"Beds")}, false);
    // The tags string holds a quoted phrase; the tag selector test expects it split into "coffee"
    // and "late night".
    DestRecord_C* cafe = mgr->AddDest(zqStrW_C(u"Cafe"), zqStrW_C(u"food"), zqStrW_C(u"coffee \"late night\""), 4,
                                      zqStrW_C(u"Corner"), zqStrW_C(u"Best beans"), 25.5, 121.25);
    ASSERT_TRUE(cafe && cafe->GetPlacemark());
    m_cafe = cafe->GetPlacemark();
    // The listener id is kept so that TearDown can remove the listener before m_heard goes away.
    m_listener = NotifyHub_C::GetInstance()->AddListener(Listen, &m_heard);
  }
  void TearDown() override
  {
    NotifyHub_C::GetInstance()->RemoveListener(m_listener);
    // Pending UI events get 100 ms to run before the home is torn down.
    PumpFor(100);
    TearDownHome();
  }

  // name|catid|tag|rating|brief|Description of the cafe's placemark, from the file.
  std::string Stored()
  {
    EXPECT_TRUE(PrjMgr_C::GetInstance()->GetPrjFile()->Flush());
    const std::string id = std::to_string(m_cafe->GetId());
    auto value = [&](const char* name) {
      return tracktest::Sqlite(ProjectDb(), std::string("SELECT v.fValue FROM Val v JOIN ValD d ON d.fID = v.fEndID "
                                                        "WHERE v.fStartType = 9 AND v.fZero = 0 AND v.fStartID = ") +
                                              id + " AND d.fName = '" + name + "';");
    };
    return tracktest::Sqlite(ProjectDb(), "SELECT fName FROM POI WHERE fID = " + id + ";") + "|" + value("catid") +
           "|" + value("tag") + "|" + value("rating") + "|" + value("brief") + "|" + value("Description");
  }

  TestShellUiScope_C m_ui;
  qorvPOI_C* m_cafe = nullptr;
  Heard_S m_heard;
  int32_t m_listener = 0;
};

} // namespace

TEST_F(DestinationDialog, FieldsShowTheDestinationsValues)
{
  // Unit 0 gives degrees, minutes and seconds: 25.5 becomes 25°30'0"N and 121.25 becomes
  // 121°15'0"E.
  SaveLatLongUnitToReg(0);
  std::map<std::string, std::string> shown;
  UiDriver_C drv;
  drv.OnWindow(kTitle, [&](wxWindow* w) {
    shown["name"] = Value(w, CDestinationProgDlg::kIdName);
    shown["category"] = Zq(wxDynamicCast(FindCtrl(w, CDestinationProgDlg::kIdCategory), wxChoice)->GetStringSelection()).ToUtf8();
    shown["rating"] = std::to_string(wxDynamicCast(FindCtrl(w, CDestinationProgDlg::kIdRating), wxChoice)->GetSelection());
    shown["brief"] = Value(w, CDestinationProgDlg::kIdBrief);
    shown["description"] = Value(w, CDestinationProgDlg::kIdDescription);
    shown["tags"] = Value(w, CDestinationProgDlg::kIdTags);
    shown["lat"] = Text(w, CDestinationProgDlg::kIdLat);
    shown["lon"] = Text(w, CDestinationProgDlg::kIdLon);
    shown["schedule"] = wxDynamicCast(FindCtrl(w, CDestinationProgDlg::kIdSchedule), wxCheckBox)->GetValue() ? "on" : "off";
    shown["date enabled"] = FindCtrl(w, CDestinationProgDlg::kIdScheduleDate)->IsEnabled() ? "yes" : "no";
    shown["name label"] = Text(w, CDestinationProgDlg::kIdNameLabel);
    // The dialog gets 200 ms of events before the screenshot is taken.
    PumpFor(200);
    ScreenshotAs("destination", w);
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  EXPECT_EQ(EditDestination(nullptr, m_cafe, 0), wxID_CANCEL);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  const std::map<std::string, std::string> want = {
    {"name", "Cafe"}, {"category", "Food"}, {"rating", "4"}, {"brief", "Corner"}, {"description", "Best beans"},
    {"tags", "coffee \"late night\""}, {"lat", "25\u00b030'0\"N"}, {"lon", "121\u00b015'0\"E"},
    {"schedule", "off"}, {"date enabled", "no"}, {"name label", "Name:"},
  };
  EXPECT_EQ(shown, want);
  // Cancel announces nothing.
  EXPECT_EQ(m_heard.calls, 0);

  // Decimal degrees.
  SaveLatLongUnitToReg(1);
  std::string lat;
  UiDriver_C drv2;
  drv2.OnWindow(kTitle, [&](wxWindow* w) {
    lat = Text(w, CDestinationProgDlg::kIdLat);
    Click(w, wxID_CANCEL);
  });
  drv2.Start();
  EditDestination(nullptr, m_cafe, 0);
  // Unit 1 shows six decimals: 25.5 becomes 25.500000°.
  EXPECT_EQ(lat, "25.500000\u00b0");
}

TEST_F(DestinationDialog, EditsAndOkReachTheDatabaseWithOneChangeEvent)
{
  int32_t dialogId = 0;
  UiDriver_C drv;
  drv.OnWindow(kTitle, [&](wxWindow* w) {
    // The dialog's listener id is the sender expected on the change event.
    dialogId = static_cast<CDestinationProgDlg*>(w)->GetListenerId();
    SetText(w, CDestinationProgDlg::kIdName, "Bistro");
    Choose(w, CDestinationProgDlg::kIdCategory, 2);
    Choose(w, CDestinationProgDlg::kIdRating, 1);
    SetText(w, CDestinationProgDlg::kIdBrief, "Quay");
    SetText(w, CDestinationProgDlg::kIdDescription, "Open late");
    SetText(w, CDestinationProgDlg::kIdTags, "wine");
    SetCheck(w, CDestinationProgDlg::kIdSchedule, true);
    Click(w, wxID_OK);
  });
  drv.Start();
  EXPECT_EQ(EditDestination(nullptr, m_cafe, 0), wxID_OK);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  // Category entry 2 is Beds and rating entry 1 is stored as 1; every edited field reached the
  // database.
  EXPECT_EQ(Stored(), "Bistro|2|wine|1|Quay|Open late");
  EXPECT_EQ(m_heard.calls, 1);
  EXPECT_EQ(m_heard.sender, dialogId);
  EXPECT_EQ(m_heard.subCode, 0);
  EXPECT_EQ(m_heard.object, m_cafe);
  zqTime_S when;
  // Checking the schedule box stores a schedule on the destination.
  EXPECT_TRUE(DestMgr_C::GetInstance()->FindByPlacemark(m_cafe)->GetSchedule(when));
}

TEST_F(DestinationDialog, OkWithoutChangeAnnouncesOnlyANewDestination)
{
  // Mode 1 opens the destination as new: OK then sends one change event even with nothing edited,
  // mode 0 sends none, and in both cases the stored values stay unchanged.
  for (int mode : {0, 1}) {
    m_heard = Heard_S();
    UiDriver_C drv;
    drv.OnWindow(kTitle, [](wxWindow* w) { Click(w, wxID_OK); });
    drv.Start();
    EXPECT_EQ(EditDestination(nullptr, m_cafe, mode), wxID_OK) << mode;
    EXPECT_EQ(m_heard.calls, mode) << mode;
    EXPECT_EQ(Stored(), "Cafe|1|coffee \"late night\"|4|Corner|Best beans") << mode;
  }
}

TEST_F(DestinationDialog, RefusedNameOrBriefWritesNothingAndKeepsTheWindow)
{
  struct Case_S {
    const char* what;
    const char* name;
    const char* brief;
    int focusId;
  };
  // Each case is refused: a 16-character name, a name holding ĉ (code point 265), an empty name,
  // and a valid new name with a brief holding the euro sign; rating 0 is chosen as well, so a
  // stored rating of 4 shows nothing was written.
  const Case_S cases[] = {
    {"16 characters", "Sixteen chars!!!", "Corner", CDestinationProgDlg::kIdName},
    {"character above 255", "Ca\xc4\x89" "e", "Corner", CDestinationProgDlg::kIdName},
    {"empty name", "", "Corner", CDestinationProgDlg::kIdName},
    {"brief above 255 after a new name", "Bistro", "\xe2\x82\xac" "5", CDestinationProgDlg::kIdBrief},
  };
  for (const Case_S& c : cases) {
    m_heard = Heard_S();
    std::string message;
    bool stayed = false;
    UiDriver_C drv;
    drv.OnWindow(kTitle, [&](wxWindow* w) {
      SetText(w, CDestinationProgDlg::kIdName, wxString::FromUTF8(c.name));
      SetText(w, CDestinationProgDlg::kIdBrief, wxString::FromUTF8(c.brief));
      Choose(w, CDestinationProgDlg::kIdRating, 0);
      Click(w, wxID_OK);
    })
      .OnWindowWhere("message box", IsMessageBox, [&](wxWindow* box) {
        // An absent text control leaves the message empty, which then fails the comparison below.
        auto* text = wxDynamicCast(FindCtrl(box, CXMessageBox::kIdText), wxStaticText);
        message = text ? Zq(text->GetLabel()).ToUtf8() : "";
        Click(box, kIdOk);
      })
      .OnWindow(kTitle, [&](wxWindow* w) {
        // Reaching this step after the box proves the dialog stayed open.
        stayed = true;
        Click(w, wxID_CANCEL);
      });
    drv.Start();
    // The dialog ends with the Cancel of the last step.
    EXPECT_EQ(EditDestination(nullptr, m_cafe, 1), wxID_CANCEL) << c.what;
    EXPECT_TRUE(drv.AllDone()) << c.what << ": " << drv.Pending();
    EXPECT_EQ(message, kRefused) << c.what;
    EXPECT_TRUE(stayed) << c.what;
    EXPECT_EQ(m_heard.calls, 0) << c.what;
    EXPECT_EQ(Stored(), "Cafe|1|coffee \"late night\"|4|Corner|Best beans") << c.what;
  }
}

TEST_F(DestinationDialog, FocusOnTagsShowsTheTagSelectorRightUnderTheDialog)
{
  wxRect dialog, selector;
  bool shown = false;
  std::vector<std::string> listed;
  UiDriver_C drv;
  drv.OnWindow(kTitle, [&](wxWindow* w) {
    wxWindow* tags = FindCtrl(w, CDestinationProgDlg::kIdTags);
    // The focus event is built and processed directly, as the field would receive it when focused;
    // the dialog answers by showing the tag selector.
    wxFocusEvent focus(wxEVT_SET_FOCUS, tags->GetId());
    focus.SetEventObject(tags);
    tags->GetEventHandler()->ProcessEvent(focus);
  })
    .OnWindowWhere("the dialog with its tag selector shown", [](wxWindow* w) {
      // This match waits until the selector is up, not just until a window with the title appears.
      auto* dlg = dynamic_cast<CDestinationProgDlg*>(w);
      return dlg && dlg->GetTagSelector() && dlg->GetTagSelector()->IsShown();
    }, [&](wxWindow* w) {
      auto* dlg = static_cast<CDestinationProgDlg*>(w);
      CTagSelectorDlg* sel = dlg->GetTagSelector();
      shown = sel && sel->IsShown();
      if (sel) {
        dialog = dlg->GetScreenRect();
        selector = sel->GetScreenRect();
        for (long i = 0; i < sel->GetList()->GetItemCount(); ++i)
          listed.push_back(Zq(sel->GetList()->GetItemText(i)).ToUtf8());
      }
      ScreenshotAs("destination_tags"); // the whole screen: the selector lies below the dialog
      Click(w, wxID_CANCEL);
    });
  drv.Start();
  EditDestination(nullptr, m_cafe, 0);
  EXPECT_TRUE(drv.AllDone()) << drv.Pending();
  ASSERT_TRUE(shown);
  // The quoted phrase stays one tag.
  EXPECT_EQ(listed, (std::vector<std::string>{"coffee", "late night"}));
  EXPECT_EQ(selector.GetLeft(), dialog.GetLeft());
  EXPECT_EQ(selector.GetWidth(), dialog.GetWidth());
  // wxRect's GetBottom is the last row inside the rectangle, so bottom + 1 means the selector
  // starts on the first row below the dialog, with no gap and no overlap.
  EXPECT_EQ(selector.GetTop(), dialog.GetBottom() + 1);
}
