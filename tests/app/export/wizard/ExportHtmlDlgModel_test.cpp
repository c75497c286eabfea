// ExportHtmlDlgModel_test.cpp: the export-HTML dialog's preview and save step in a
// started shell with a scripted user interface: the preview lives in a private folder
// that goes with its owner or the next preview; Save writes one MHT file or the page
// with its files folder whatever the extension's letter case, adds "mht" when none was
// typed, and reports a failure (nothing written) for another extension, an unwritable
// folder or a missing preview; a cancelled file dialog is no failure.
#include "app/export/ExportHtmlDlgModel.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/export/ExportWizardModel_C.h"
#include "app/shell/FrameServices.h"
#include "tests/app/shell/FrameTestUtil.h"

namespace fs = std::filesystem;

namespace
{

using Result = HtmlSaveResult;

class ExportHtmlDlgModel : public shelltest::StartedShell
{
protected:
  std::vector<std::string> Names(const fs::path& dir) const
  {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(ExportHtmlDlgModel, PreviewFolderIsPrivateAndGoesWithItsOwner)
{
  std::string first;
  {
    HtmlPreview_C preview;
    ASSERT_TRUE(preview.Write(nullptr, nullptr, kExportHtmlPhotoSize));
    first = preview.Folder();
    EXPECT_EQ(fs::path(preview.PagePath()), fs::path(first) / "preview.htm");
    EXPECT_TRUE(fs::is_regular_file(preview.PagePath()));
    struct stat st {};
    ASSERT_EQ(stat(first.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Writing again replaces the folder.
    ASSERT_TRUE(preview.Write(nullptr, nullptr, kExportHtmlPhotoSize));
    EXPECT_NE(preview.Folder(), first);
    EXPECT_FALSE(fs::exists(first));
    first = preview.Folder();
  }
  EXPECT_FALSE(fs::exists(first));
}

TEST_F(ExportHtmlDlgModel, SaveWritesTheChosenKind)
{
  HtmlPreview_C preview;
  ASSERT_TRUE(preview.Write(nullptr, nullptr, kExportHtmlPhotoSize));
  struct Case_S {
    const char* chosen;
    Result result;
    std::vector<std::string> written;
  };
  const Case_S cases[] = {
    {"trip.mht", Result::kSaved, {"trip.mht"}},
    {"trip.MHT", Result::kSaved, {"trip.MHT"}},
    {"trip", Result::kSaved, {"trip.mht"}},
    {"trip.htm", Result::kSaved, {"trip.files", "trip.htm"}},
    {"trip.HTM", Result::kSaved, {"trip.HTM", "trip.files"}},
    {"trip.html", Result::kSaved, {"trip.files", "trip.html"}},
    {"trip.txt", Result::kFailed, {}},
  };
  for (const Case_S& c : cases)
  {
    SCOPED_TRACE(c.chosen);
    zvtest::TempDir out;
    m_ui.m_files = {(out.Path() / c.chosen).string()};
    EXPECT_EQ(SaveExportHtml(preview), c.result);
    EXPECT_EQ(Names(out.Path()), c.written);
  }
  EXPECT_EQ(m_ui.m_lastDialog.filter.ToUtf8(),
            "Archived Html, Single file(*.mht)|*.mht|Html, Full files(*.htm; *.html)|*.htm||");
}

TEST_F(ExportHtmlDlgModel, CancelIsNotAFailureAndMissingPreviewOrFolderIs)
{
  HtmlPreview_C preview;
  zvtest::TempDir out;
  m_ui.m_files.clear();
  EXPECT_EQ(SaveExportHtml(preview), Result::kNotChosen);
  // No preview to pack.
  m_ui.m_files = {(out.Path() / "trip.mht").string()};
  EXPECT_EQ(SaveExportHtml(preview), Result::kFailed);
  EXPECT_TRUE(fs::is_empty(out.Path()));
  // A "folder" that is a file cannot take the page (a rule even root cannot bypass).
  ASSERT_TRUE(preview.Write(nullptr, nullptr, kExportHtmlPhotoSize));
  const fs::path notFolder = out.Path() / "plain";
  std::ofstream(notFolder) << "x";
  for (const char* name : {"trip.mht", "trip.htm"})
  {
    m_ui.m_files = {(notFolder / name).string()};
    EXPECT_EQ(SaveExportHtml(preview), Result::kFailed) << name;
  }
  EXPECT_EQ(Names(out.Path()), std::vector<std::string>{"plain"});
}

} // namespace

// The map key comes from the frame's map key dialog when the frame has one: taken as
// typed (blanks kept), and an empty key gives no "&key=" part.
TEST_F(ExportHtmlDlgModel, MapKeyIsAskedThroughTheFramesKeyDialog)
{
  int asked = 0;
  zqStrW_C typed(u" k1 ");
  GetFrameServices().askMapKey = [&] {
    ++asked;
    return typed;
  };
  EXPECT_EQ(AskMapKeyText(), u"&key= k1 ");
  typed = zqStrW_C(u"");
  EXPECT_EQ(AskMapKeyText(), u"");
  EXPECT_EQ(asked, 2);
  GetFrameServices().askMapKey = nullptr;
}
