// ZvTextFit_test.cpp: widths that show a text whole, under Xvfb with GTK's own fonts:
// a column keeps its least width for short texts and grows to the widest text (in the
// font given, held to a most width when asked); the longest texts are the ones
// measured; a group box grows to its caption; a tool-bar label relabelled into a
// longer text is shown whole.
#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include "platform/ui/ZvTextFit.h"
#include "tests/support/ui/UiDriver.h"

namespace
{

using namespace zvtest;

class TextFit : public testing::Test
{
protected:
  void SetUp() override
  {
    EnsureUiApp();
    m_frame = new wxFrame(nullptr, wxID_ANY, "Text fit", wxDefaultPosition, wxSize(600, 300));
  }
  void TearDown() override
  {
    m_frame->Destroy();
    PumpFor(50);
  }
  wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(TextFit, ColumnKeepsItsLeastWidthAndGrowsToItsWidestTextInTheFontGiven)
{
  const wxString time = "2008/05/04 12:52:45";
  const int measured = ZvTextWidth(*m_frame, time);
  ASSERT_GT(measured, 20);
  EXPECT_EQ(ZvFitWidth(*m_frame, 50, {"1", "22"}), m_frame->FromDIP(50));
  EXPECT_EQ(ZvFitWidth(*m_frame, 50, {"1", time, "333"}, nullptr, 10), measured + m_frame->FromDIP(10));
  EXPECT_EQ(ZvFitWidth(*m_frame, 50, {time}, nullptr, 10, 60), m_frame->FromDIP(60)); // held to the most
  wxFont big = m_frame->GetFont();
  big.SetPointSize(big.GetPointSize() * 2);
  EXPECT_GT(ZvFitWidth(*m_frame, 50, {time}, &big), ZvFitWidth(*m_frame, 50, {time}));
}

TEST_F(TextFit, LongestTextsAreTheCandidatesLongestFirst)
{
  EXPECT_EQ(ZvLongestTexts({"1.5", "12.25", "-3.5", "123.125", "7"}, 2), (std::vector<wxString>{"123.125", "12.25"}));
  EXPECT_EQ(ZvLongestTexts({"a"}, 3), std::vector<wxString>{"a"});
  EXPECT_TRUE(ZvLongestTexts({}, 3).empty());
}

TEST_F(TextFit, GroupBoxGrowsToItsCaption)
{
  auto* box = new wxStaticBoxSizer(new wxStaticBox(m_frame, wxID_ANY, "Statellite Information"), wxVERTICAL);
  box->Add(new wxCheckBox(box->GetStaticBox(), wxID_ANY, "SID"));
  ZvFitStaticBoxCaption(*box);
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(box, 0, wxALL, 8); // not stretched: the box is as wide as it asks
  m_frame->SetSizer(col);
  m_frame->Show();
  m_frame->Layout();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
  wxStaticBox* sb = box->GetStaticBox();
  EXPECT_GE(sb->GetSize().x, ZvTextWidth(*sb, sb->GetLabel()) + sb->FromDIP(20));
}

TEST_F(TextFit, ToolBarLabelRelabelledLongerShowsWhole)
{
  auto* bar = new wxAuiToolBar(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_HORZ_LAYOUT);
  auto* label = new wxStaticText(bar, wxID_ANY, "Zone:");
  auto* check = new wxCheckBox(bar, wxID_ANY, "DST");
  bar->AddControl(label);
  bar->AddControl(check);
  bar->Realize();
  auto* col = new wxBoxSizer(wxVERTICAL);
  col->Add(bar, 0, wxEXPAND);
  m_frame->SetSizer(col);
  m_frame->Show();
  ASSERT_TRUE(PumpUntil([&] { return m_frame->IsShownOnScreen(); }, 5000));
  label->SetLabel("Zeitzone der Anzeige (lang):");
  check->SetLabel("Sommerzeit in der Anzeige");
  ZvRefitToolBarControls(*bar);
  m_frame->Layout();
  PumpFor(100);
  EXPECT_GE(label->GetSize().x, label->GetBestSize().x);
  EXPECT_GE(check->GetSize().x, check->GetBestSize().x);
  EXPECT_GE(check->GetPosition().x, label->GetRect().GetRight()); // not drawn over each other
}
