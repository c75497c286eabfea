// InfoTip_test.cpp: the balloon tip under Xvfb (the mouse moved with xdotool): a newer
// show request restarts the 500 ms wait and only its text shows, the pointer's tip
// sits on the point, moving the mouse one pixel hides the tip within 300 ms, and a
// registered window's tip follows the owner's relayed mouse events.
// One test only: the mouse is shared by every test on the display.
#include <chrono>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/utils.h>

#include "app/shell/ui/CXInfoTip.h"
#include "tests/support/ZvTest.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

bool MoveMouse(int x, int y)
{
  return RunCaptured({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}).exitCode == 0;
}

TEST(InfoTip, ShowsTheNewestTextAfterTheDelayOnThePointAndHidesWhenTheMouseMoves)
{
  EnsureUiApp();
  auto* frame = new wxFrame(nullptr, wxID_ANY, "Map", wxPoint(100, 100), wxSize(700, 500));
  frame->Show();
  auto* tip = new CXInfoTip;
  ASSERT_TRUE(tip->Create(frame));
  if (!MoveMouse(500, 400))
    GTEST_SKIP() << "xdotool cannot move the mouse";
  ASSERT_TRUE(PumpUntil([] { return wxGetMousePosition() == wxPoint(500, 400); }, 2000));
  const wxPoint pt(500, 400);

  // The second request must come while the first one still waits; on a machine so busy
  // that 200 ms of pumping outlasted the 500 ms wait, the pair is sent again.
  Clock::time_point second;
  bool waitRunning = false;
  for (int attempt = 0; attempt < 5 && !waitRunning; ++attempt) {
    tip->Show(false);
    tip->ShowTip("First placemark", &pt);
    PumpFor(200);
    waitRunning = !tip->IsShown();
    tip->ShowTip("Second placemark\nAltitude 312 m", &pt);
    second = Clock::now();
  }
  ASSERT_TRUE(waitRunning) << "the first tip showed within 200 ms of pumping five times";
  ASSERT_TRUE(PumpUntil([&] { return tip->IsShown(); }, 2000));
  EXPECT_GE(Clock::now() - second, 480ms); // the wait started again
  EXPECT_EQ(tip->GetText(), "Second placemark\nAltitude 312 m");
  const BalloonShape_S& s = tip->GetShape();
  // The server places a window shown again at its new place a moment after the show.
  const wxPoint placed(s.windowPos.x, s.windowPos.y);
  EXPECT_TRUE(PumpUntil([&] { return tip->GetScreenPosition() == placed; }, 2000))
    << "the tip stands at " << tip->GetScreenPosition().x << "," << tip->GetScreenPosition().y << ", not at "
    << placed.x << "," << placed.y;
  EXPECT_EQ(wxPoint(s.windowPos.x + s.pointer[1].x, s.windowPos.y + s.pointer[1].y), pt);
  EXPECT_TRUE(ScreenshotAs("infotip", tip));
  PumpFor(700);
  EXPECT_TRUE(tip->IsShown()); // the mouse stays on the point

  ASSERT_TRUE(MoveMouse(501, 400));
  ASSERT_TRUE(PumpUntil([&] { return !tip->IsShown(); }, 2000)); // the 300 ms check

  // A registered window's tip follows the owner's relayed mouse moves; a press hides it.
  tip->RegisterWindowTip(frame, "Track editor", wxNullBitmap);
  ASSERT_TRUE(MoveMouse(300, 250));
  ASSERT_TRUE(PumpUntil([] { return wxGetMousePosition() == wxPoint(300, 250); }, 2000));
  wxMouseEvent move(wxEVT_MOTION);
  tip->OnOwnerMouse(move, frame);
  ASSERT_TRUE(PumpUntil([&] { return tip->IsShown(); }, 2000));
  EXPECT_EQ(tip->GetText(), "Track editor");
  EXPECT_EQ(tip->GetTipPoint(), wxPoint(300, 250));
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  tip->OnOwnerMouse(press, frame);
  EXPECT_FALSE(tip->IsShown());
  tip->UnregisterWindowTip(frame);
  tip->Destroy();
  frame->Destroy();
  PumpFor(30);
}

} // namespace
