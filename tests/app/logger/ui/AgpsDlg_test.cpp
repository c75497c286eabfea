// AgpsDlg_test.cpp: the AGPS dialog under Xvfb against loggersim and a local HTTP
// server: it opens on the no-data labels; Download loads a 7-day file and shows its
// UTC start and end with the time left; Clear empties the logger; a missing file gives
// message 286 with the labels kept; a logger that does not answer the AGPS query gives
// message 422 and no dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>

#include "LoggerDlgTestUtil.h"
#include "app/logger/ui/CAGPSDlg.h"
#include "app/logger/ui/LoggerDialogs.h"
#include "app/shell/Options.h"

namespace fs = std::filesystem;
using namespace loggerui;
using namespace zvtest;
using A = CAGPSDlg;

namespace
{

const char* const kTitle = "AGPS Data";

class AgpsDlgTest : public LoggerUiTest
{
protected:
  UiDriver_C& Answer(UiDriver_C& drv)
  {
    return drv.OnWindowWhere("a message box", IsMessageBox, [this](wxWindow* box) {
      m_boxes.push_back(BoxText(box));
      Click(box, kIdOk);
    });
  }
};

// "Start Time: 2026/12/13 06:00" of a GPS hour.
std::string TimeLine(const char* label, int64_t gpsHour)
{
  const std::time_t t = static_cast<std::time_t>(315964800 + gpsHour * 3600);
  std::tm tm {};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s: %d/%d/%d %.2d:%.2d", label, tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min);
  return buf;
}

// "Expired in 6 day 23 hour" of a file whose last record is gpsHour, read at time now.
std::string ValidityAt(int64_t gpsHour, std::time_t now)
{
  const int64_t left = 315964800 + gpsHour * 3600 - static_cast<int64_t>(now);
  char buf[64];
  std::snprintf(buf, sizeof buf, "Expired in %d day %d hour", static_cast<int>(left / 86400),
                static_cast<int>(left % 86400 / 3600));
  return buf;
}

} // namespace

TEST_F(AgpsDlgTest, DownloadShowsTheFilesValidityAndClearEmptiesTheLogger)
{
  TempDir www;
  const int64_t first = WriteEpoFile(www.Path() / "MTK7d.BIN");
  LocalHttpServer http(www.Path().string());
  ASSERT_TRUE(http.Started());
  SaveAgpsUrlToReg(zqStrW_C::FromUtf8(http.Url("MTK7d.BIN")).GetText());
  const fs::path state = Home() / "sim.state";
  auto sim = StartSim({"--state", state.string()});
  ASSERT_EQ(StateValue(state, "epoRecords"), "0");

  const int64_t last = first + 27 * 6;
  std::time_t clicked = 0;
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, A::kIdStart), "Start Time: --");
    EXPECT_EQ(Label(w, A::kIdEnd), "End Time: --");
    EXPECT_EQ(Label(w, A::kIdValidity), "No AGPS Data");
    EXPECT_TRUE(ScreenshotAs("agps-empty", w));
    clicked = std::time(nullptr);
    Click(w, A::kIdDownload);
  });
  Answer(drv);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, A::kIdStart), TimeLine("Start Time", first));
    EXPECT_EQ(Label(w, A::kIdEnd), TimeLine("End Time", last));
    // The dialog read the clock between the click and now: an hour may have turned.
    const std::string validity = Label(w, A::kIdValidity);
    const std::string early = ValidityAt(last, clicked), late = ValidityAt(last, std::time(nullptr));
    EXPECT_TRUE(validity == early || validity == late) << validity << " is neither " << early << " nor " << late;
    // 896 records, sent three to a packet (the last one padded)
    EXPECT_EQ(StateValue(state, "epoRecords"), "897");
    EXPECT_TRUE(ScreenshotAs("agps-loaded", w));
    Click(w, A::kIdClear);
  });
  Answer(drv);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, A::kIdStart), "Start Time: --");
    EXPECT_EQ(Label(w, A::kIdValidity), "No AGPS Data");
    EXPECT_EQ(StateValue(state, "epoRecords"), "0");
    Click(w, wxID_CANCEL);
  });
  drv.Start();
  ShowAgpsDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[0], "Successfully download AGPS");
  EXPECT_EQ(m_boxes[1], "Successfully clear AGPS");
}

TEST_F(AgpsDlgTest, MissingFileGivesTheDownloadErrorAndKeepsTheLabels)
{
  TempDir www;
  LocalHttpServer http(www.Path().string());
  ASSERT_TRUE(http.Started());
  SaveAgpsUrlToReg(zqStrW_C::FromUtf8(http.Url("MTK7d.BIN")).GetText());
  auto sim = StartSim({});
  UiDriver_C drv;
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) { Click(w, A::kIdDownload); });
  Answer(drv);
  drv.OnWindowWhere(kTitle, Ready(kTitle), [&](wxWindow* w) {
    EXPECT_EQ(Label(w, A::kIdStart), "Start Time: --");
    EXPECT_EQ(Label(w, A::kIdValidity), "No AGPS Data");
    EXPECT_TRUE(ScreenshotAs("agps-404", w));
    PressKey(w, WXK_ESCAPE);
  });
  drv.Start();
  ShowAgpsDialog(nullptr);
  ASSERT_TRUE(drv.AllDone());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "Can not download data from hot start server!");
}

TEST_F(AgpsDlgTest, LoggerWithoutAgpsGetsTheMessageAndNoDialog)
{
  auto sim = StartSim({"--no-agps"});
  bool dialogSeen = false;
  UiDriver_C drv;
  drv.OnWindowWhere("a message box", IsMessageBox, [&](wxWindow* box) {
    for (wxWindow* t : wxTopLevelWindows)
      dialogSeen = dialogSeen || (t->IsShown() && t->GetLabel() == kTitle);
    m_boxes.push_back(BoxText(box));
    Click(box, kIdOk);
  });
  drv.Start();
  CAGPSDlg dlg(nullptr);
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
  ASSERT_TRUE(drv.AllDone());
  EXPECT_FALSE(dialogSeen);
  EXPECT_FALSE(dlg.IsShown());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "This device does not support AGPS");
}

TEST_F(AgpsDlgTest, NoLoggerGivesTheConnectionMessageAndNoDialog)
{
  UiDriver_C drv;
  Answer(drv);
  drv.Start();
  CAGPSDlg dlg(nullptr);
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
  ASSERT_TRUE(drv.AllDone());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], "Failed to connect GPS module!");
}
