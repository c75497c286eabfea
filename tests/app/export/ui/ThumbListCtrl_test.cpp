// ThumbListCtrl_test.cpp: the thumbnail photo list under Xvfb: the 120 x 90 cells drawn
// from thumbnails (fit, white ground, white cell without a picture), the layout and hit
// test after scrolling, the mouse and keys on selection and check boxes with the events
// they send, and that the window really paints the cells.
#include <gtest/gtest.h>

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "app/export/ui/CThumbListCtrl.h"
#include "tests/support/ui/UiDriver.h"

using namespace zvtest;

namespace
{

ZvImage::Image_S Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
  ZvImage::Image_S img;
  img.width = w;
  img.height = h;
  for (int i = 0; i < w * h; ++i)
    img.rgb.insert(img.rgb.end(), {r, g, b});
  return img;
}

bool IsWhite(const wxImage& img, int x, int y)
{
  return img.GetRed(x, y) == 255 && img.GetGreen(x, y) == 255 && img.GetBlue(x, y) == 255;
}

bool IsNear(const wxImage& img, int x, int y, int r, int g, int b)
{
  return std::abs(img.GetRed(x, y) - r) <= 8 && std::abs(img.GetGreen(x, y) - g) <= 8 &&
         std::abs(img.GetBlue(x, y) - b) <= 8;
}

} // namespace

// The picture covers exactly the fitted rectangle; the rest of the cell is white.
TEST(ThumbCell, PictureFillsTheFittedRectangleOnWhite)
{
  struct Case {
    int w, h;
    int x, y, dw, dh;
  };
  const Case cases[] = {
      {100, 75, 0, 0, 120, 90}, // fills the whole cell
      {75, 100, 26, 0, 67, 89}, // 0.9 in single precision is slightly less: 89 rows
      {160, 90, 0, 11, 120, 67},
      {1, 1, 15, 0, 90, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const ZvImage::Image_S thumb = Solid(c.w, c.h, 200, 30, 40);
    const wxImage cell = MakeThumbCellImage(&thumb);
    ASSERT_EQ(cell.GetWidth(), 120);
    ASSERT_EQ(cell.GetHeight(), 90);
    for (int y = 0; y < 90; ++y)
      for (int x = 0; x < 120; ++x) {
        const bool inside = x >= c.x && x < c.x + c.dw && y >= c.y && y < c.y + c.dh;
        if (inside)
          ASSERT_TRUE(IsNear(cell, x, y, 200, 30, 40)) << x << "," << y;
        else
          ASSERT_TRUE(IsWhite(cell, x, y)) << x << "," << y;
      }
  }
}

TEST(ThumbCell, NoUsablePictureGivesAWhiteCell)
{
  ZvImage::Image_S shortPixels = Solid(10, 10, 0, 0, 0);
  shortPixels.rgb.resize(20); // fewer bytes than its size says
  const ZvImage::Image_S empty;
  const ZvImage::Image_S* thumbs[] = {nullptr, &empty, &shortPixels};
  for (const ZvImage::Image_S* thumb : thumbs) {
    const wxImage cell = MakeThumbCellImage(thumb);
    ASSERT_EQ(cell.GetSize(), wxSize(120, 90));
    for (int y = 0; y < 90; y += 7)
      for (int x = 0; x < 120; x += 7)
        ASSERT_TRUE(IsWhite(cell, x, y));
  }
}

class ThumbListWindow : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    frame = new wxFrame(nullptr, wxID_ANY, "Thumbs", wxDefaultPosition, wxSize(460, 360));
    list = new CThumbListCtrl(frame, 1203);
    frame->Show();
    PumpFor(50);
    list->Bind(zvEVT_THUMB_ITEM_CHANGED, [this](wxCommandEvent& e) {
      events.push_back({e.GetInt(), e.GetExtraLong()});
    });
    list->Bind(zvEVT_THUMB_ITEM_ACTIVATED, [this](wxCommandEvent& e) { activated.push_back(e.GetInt()); });
  }
  void TearDown() override
  {
    frame->Destroy();
    PumpFor(20);
  }

  void Fill(int n)
  {
    const ZvImage::Image_S blue = Solid(100, 75, 20, 40, 220);
    for (int i = 0; i < n; ++i)
      list->AppendItem(wxString::Format("photo%02d.jpg", i), MakeThumbCellImage(&blue));
  }
  void Mouse(wxEventType type, const wxPoint& at, bool ctrl = false, bool shift = false)
  {
    wxMouseEvent e(type);
    e.SetEventObject(list);
    e.SetPosition(at);
    e.SetControlDown(ctrl);
    e.SetShiftDown(shift);
    list->ProcessWindowEvent(e);
  }
  void ClickItem(int item, bool ctrl = false, bool shift = false)
  {
    const wxRect r = list->GetItemRect(item);
    Mouse(wxEVT_LEFT_DOWN, wxPoint(r.GetLeft() + 60, r.GetTop() + 40), ctrl, shift);
  }
  void ClickCheck(int item)
  {
    const wxRect r = list->GetCheckRect(item);
    Mouse(wxEVT_LEFT_DOWN, wxPoint(r.GetLeft() + r.GetWidth() / 2, r.GetTop() + r.GetHeight() / 2));
  }
  void Key(int code, bool ctrl = false, bool shift = false)
  {
    wxKeyEvent e(wxEVT_KEY_DOWN);
    e.SetEventObject(list);
    e.m_keyCode = code;
    e.SetControlDown(ctrl);
    e.SetShiftDown(shift);
    list->ProcessWindowEvent(e);
  }

  wxFrame* frame = nullptr;
  CThumbListCtrl* list = nullptr;
  std::vector<std::pair<int, long>> events;
  std::vector<int> activated;
};

TEST_F(ThumbListWindow, CellsDoNotOverlapAndHitTestFindsEachAfterScrolling)
{
  Fill(30);
  PumpFor(30);
  // Several columns fit into the window's width, and the list scrolls.
  const wxRect first = list->GetItemRect(0), second = list->GetItemRect(1);
  EXPECT_EQ(first.GetTop(), second.GetTop());
  EXPECT_GT(second.GetLeft(), first.GetRight());
  list->SetHotItem(29);
  PumpFor(30);
  const wxRect last = list->GetItemRect(29);
  EXPECT_GE(last.GetTop(), 0);
  EXPECT_LE(last.GetBottom(), list->GetClientSize().GetHeight());
  for (int i = 0; i < 30; ++i) {
    const wxRect r = list->GetItemRect(i);
    if (r.GetTop() < 0 || r.GetBottom() > list->GetClientSize().GetHeight())
      continue;
    bool onCheck = true;
    EXPECT_EQ(list->HitTest(wxPoint(r.GetLeft() + 60, r.GetTop() + 45), &onCheck), i);
    EXPECT_FALSE(onCheck);
    const wxRect box = list->GetCheckRect(i);
    EXPECT_EQ(list->HitTest(box.GetPosition() + wxPoint(2, 2), &onCheck), i);
    EXPECT_TRUE(onCheck);
  }
  // Between cells and below the last row: no item.
  EXPECT_EQ(list->HitTest(wxPoint(first.GetRight() + 2, first.GetTop() + 10)), -1);
  EXPECT_EQ(list->HitTest(wxPoint(last.GetRight() + 3, last.GetBottom() + 3)), -1);
}

TEST_F(ThumbListWindow, MouseSelectsLikeAListViewAndReportsEachChange)
{
  Fill(6);
  ClickItem(1);
  ClickItem(4, false, true); // Shift: the range from the anchor
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 2, 3, 4}));
  ClickItem(2, true); // Ctrl: toggles one
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 3, 4}));
  ClickItem(0); // a plain click selects only that one
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{0}));
  EXPECT_EQ(list->GetHotItem(), 0);
  // Every single change was reported, as a selection change.
  const std::vector<std::pair<int, long>> want = {
      {1, kThumbChangedSelection}, {2, kThumbChangedSelection}, {3, kThumbChangedSelection},
      {4, kThumbChangedSelection}, {2, kThumbChangedSelection}, {1, kThumbChangedSelection},
      {3, kThumbChangedSelection}, {4, kThumbChangedSelection}, {0, kThumbChangedSelection}};
  EXPECT_EQ(events, want);
  // A click on no cell clears the selection.
  events.clear();
  Mouse(wxEVT_LEFT_DOWN, wxPoint(list->GetClientSize().GetWidth() - 2, list->GetClientSize().GetHeight() - 2));
  EXPECT_TRUE(list->GetSelectedItems().empty());
  EXPECT_EQ(events, (std::vector<std::pair<int, long>>{{0, kThumbChangedSelection}}));
}

TEST_F(ThumbListWindow, CheckBoxClickTogglesOnlyTheCheck)
{
  Fill(4);
  ClickItem(2);
  events.clear();
  ClickCheck(0);
  EXPECT_TRUE(list->IsChecked(0));
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{2})); // selection kept
  ClickCheck(0);
  EXPECT_FALSE(list->IsChecked(0));
  EXPECT_EQ(events, (std::vector<std::pair<int, long>>{{0, kThumbChangedCheck}, {0, kThumbChangedCheck}}));
  // Without check boxes the same spot selects the item.
  list->EnableCheckBoxes(false);
  events.clear();
  ClickCheck(1);
  EXPECT_FALSE(list->IsChecked(1));
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1}));
}

TEST_F(ThumbListWindow, KeysMoveSelectCheckAndActivate)
{
  Fill(5);
  ClickItem(0);
  Key(WXK_RIGHT);
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1}));
  Key(WXK_END, false, true); // Shift+End: from the anchor to the last
  EXPECT_EQ(list->GetSelectedItems(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(list->GetHotItem(), 4);
  Key(WXK_SPACE);
  EXPECT_TRUE(list->IsChecked(4));
  EXPECT_EQ(list->GetCheckedCount(), 1);
  Key('A', true);
  EXPECT_EQ(list->GetSelectedItems().size(), 5u);
  Key(WXK_RETURN);
  EXPECT_EQ(activated, (std::vector<int>{4}));
  Mouse(wxEVT_LEFT_DCLICK, list->GetItemRect(2).GetPosition() + wxPoint(50, 40));
  EXPECT_EQ(activated, (std::vector<int>{4, 2}));
}

TEST_F(ThumbListWindow, MethodsChangeStateWithoutEvents)
{
  int a = 1, b = 2;
  Fill(2);
  list->SetItemData(0, &a);
  list->SetItemData(1, &b);
  list->SetChecked(1, true);
  list->SetSelected(0, true);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(list->GetItemData(1), &b);
  EXPECT_EQ(list->GetItemText(1), "photo01.jpg");
  // Out-of-range items are ignored, never a crash.
  list->SetChecked(7, true);
  EXPECT_EQ(list->GetItemData(-1), nullptr);
  EXPECT_FALSE(list->IsSelected(2));
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
  EXPECT_EQ(list->GetHotItem(), -1);
  EXPECT_EQ(list->GetNextSelected(0), -1);
}

// What reaches the screen: the cell's picture at its place, the ground around it.
TEST_F(ThumbListWindow, PaintsThePicturesOfTheVisibleCells)
{
  Fill(3);
  list->Refresh();
  list->Update();
  PumpFor(100);
  const wxSize size = list->GetClientSize();
  wxBitmap shot(size);
  {
    wxMemoryDC mem(shot);
    wxClientDC screen(list);
    mem.Blit(0, 0, size.GetWidth(), size.GetHeight(), &screen, 0, 0);
  }
  const wxImage img = shot.ConvertToImage();
  for (int i = 0; i < 3; ++i) {
    const wxRect r = list->GetItemRect(i);
    // The picture sits inside the cell's frame, 4 pixels in.
    EXPECT_TRUE(IsNear(img, r.GetLeft() + 4 + 60, r.GetTop() + 4 + 45, 20, 40, 220)) << i;
  }
  EXPECT_FALSE(IsNear(img, list->GetItemRect(0).GetLeft() - 3, list->GetItemRect(0).GetTop() + 45, 20, 40, 220));
  EXPECT_TRUE(ScreenshotAs("thumb_list_three", frame));
}
