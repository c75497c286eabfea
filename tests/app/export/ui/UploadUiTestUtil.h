// UploadUiTestUtil.h: helpers of the upload window tests: a photo of the upload
// interface with a one-colour thumbnail (and a count of thumbnails asked for), the
// thumbnail list driven by mouse events as a user would, and buttons, radio buttons and
// check boxes handled at once (not posted).  Test-only.
#pragma once

#include <string>

#include "app/export/UploadLoop.h"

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

// A left click on the item's picture (Ctrl, Shift as given), or on its check box.
void ClickItem(CThumbListCtrl* list, int item, bool ctrl = false, bool shift = false);
void ClickCheckBox(CThumbListCtrl* list, int item);
// The control's own event, handled before returning.
void PressNow(wxWindow* top, int id);
void PickRadioNow(wxWindow* top, int id);
void SetCheckNow(wxWindow* top, int id, bool checked);

} // namespace uploadtest
