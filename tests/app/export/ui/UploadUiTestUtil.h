// UploadUiTestUtil.h: helpers of the upload window tests: a photo of the upload
// interface with a one-colour thumbnail (and a count of thumbnails asked for), progress
// displays that record and cancel when told, the thumbnail list driven by mouse events
// as a user would, and buttons, radio buttons and check boxes handled at once (not
// posted).  Test-only.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/export/UploadLoop.h"
#include "tests/support/ui/TestShellUi.h"

class CThumbListCtrl;
class wxWindow;

namespace uploadtest
{

class FakePhoto_C : public UploadPhoto_V
{
public:
  FakePhoto_C(std::string fileName, std::string name = "", double lat = 0, double lon = 0);
  zqStrW_C GetFileName() const override;
  zqStrW_C GetName() const override;
  bool GetPlacemarkPosition(double& latitude, double& longitude) const override;
  bool SaveResizedCopy(const std::string&, int32_t) const override { return false; }
  void SetFlickrInfo(const zqStrW_C&, const zqStrW_C&) override {}
  const ZvImage::Image_S* GetThumbnail(int32_t height) override;

  int thumbnailsAsked = 0;

private:
  std::string m_fileName, m_name;
  double m_lat, m_lon;
  ZvImage::Image_S m_thumb;
};

// What a progress display was given.
struct ProgressLog_S {
  std::vector<std::pair<int32_t, std::string>> lines;
  std::pair<int32_t, int32_t> range{-1, -1};
  int32_t pos = 0;
  int cancelAt = 0; // cancelled from this position on (0: never)
};

// A progress display that records and cancels from a position on.
class CancellingProgress_C : public UiProgress_V
{
public:
  explicit CancellingProgress_C(ProgressLog_S& log) : m_log(log) {}
  void SetLine(int32_t line, const char16_t* text) override { m_log.lines.push_back({line, zqStrW_C(text).ToUtf8()}); }
  void SetRange(int32_t low, int32_t high) override { m_log.range = {low, high}; }
  void SetPos(int32_t pos) override { m_log.pos = pos; }
  bool IsCancelled() override { return m_log.cancelAt > 0 && m_log.pos >= m_log.cancelAt; }

private:
  ProgressLog_S& m_log;
};

// The window form with progress displays that only record (and cancel when told).
class RecordingUi_C : public zvtest::TestShellUi_C
{
public:
  std::unique_ptr<UiProgress_V> BeginProgress(const char16_t* title, const char16_t*) override
  {
    titles.push_back(zqStrW_C(title).ToUtf8());
    progress.pos = 0;
    return std::make_unique<CancellingProgress_C>(progress);
  }
  std::vector<std::string> titles;
  ProgressLog_S progress;
};

// A left click on the item's picture (Ctrl, Shift as given), or on its check box.
void ClickItem(CThumbListCtrl* list, int item, bool ctrl = false, bool shift = false);
void ClickCheckBox(CThumbListCtrl* list, int item);
// The control's own event, handled before returning.
void PressNow(wxWindow* top, int id);
void PickRadioNow(wxWindow* top, int id);
void SetCheckNow(wxWindow* top, int id, bool checked);

} // namespace uploadtest
