// CUploadSelPhotoDlg.h: the photo selection page of the upload wizards and the export
// wizard: every photo of the project as a checked thumbnail; selecting photos checks
// them, "Select All" checks every photo, "Clear Selection" unchecks all but the selected
// ones, and the label counts the checked photos.  Leaving an upload page rebuilds the
// wizard's queue from the checked photos in list order.  The Flickr page fills its list
// under a progress display ("Preparing photo list..."), whose Cancel stops making
// thumbnails; CLocrSelPhotoDlg and the export wizard's page fill without.
// Window export layer; the Flickr and locr upload wizards and the export wizard hold one each.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/panel.h>

class CThumbListCtrl;
class UploadPhoto_V;
class UploadQueue_C;
class wxStaticText;

class CUploadSelPhotoDlg : public wxPanel
{
public:
  enum : int { kIdHeading = 1251, kIdList = 1203, kIdSelectAll = 1253, kIdClear = 1254, kIdCount = 1250 };
  // "Please select photos to upload them:"
  static constexpr uint32_t kStrUploadHeading = 193;

  // photos: the project's photos in time order (not owned); the heading's id and string.
  CUploadSelPhotoDlg(wxWindow* parent, std::vector<UploadPhoto_V*> photos, bool withProgress = true,
                     int headingId = kIdHeading, uint32_t headingText = kStrUploadHeading);

  // Measures the bold heading and count again and lays the page out: a page made while
  // its wizard is shown measures bold text right only once it is shown itself.
  void RefreshLayout();
  // The checked photos in list order.
  std::vector<UploadPhoto_V*> CheckedPhotos() const;
  // The page is left: the queue gets one new item per checked photo, in list order.
  void RebuildQueue(UploadQueue_C& queue) const;
  CThumbListCtrl* GetList() const { return m_list; }
  wxString GetCountText() const;

private:
  void i_FillPhotoList(bool withProgress);
  void i_UpdateCheckedCount();
  void i_OnItemChanged(wxCommandEvent& event);
  void i_OnSelectAll(wxCommandEvent& event);
  void i_OnClearSelection(wxCommandEvent& event);

  std::vector<UploadPhoto_V*> m_photos;
  wxStaticText* m_heading;
  CThumbListCtrl* m_list;
  wxStaticText* m_count;
};

class CLocrSelPhotoDlg : public CUploadSelPhotoDlg
{
public:
  CLocrSelPhotoDlg(wxWindow* parent, std::vector<UploadPhoto_V*> photos)
    : CUploadSelPhotoDlg(parent, std::move(photos), false)
  {
  }
};
