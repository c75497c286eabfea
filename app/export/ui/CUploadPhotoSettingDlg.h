// CUploadPhotoSettingDlg.h: page 2 of the upload wizards: the queued photos as
// thumbnails (no check boxes); the title, description and tags edits show what the
// selected photos have in common, and a text is given to every selected photo when the
// focus leaves its edit (or Enter is pressed in the title).  With several photos
// selected a check box beside each edit tells whether their values agree and enables
// the edit.  Each time the page is shown it lists the queue again; the defaults (file
// name, the photo's title, its placemark's position) are written once per queue, so
// edits survive Back and Next.  Window export layer; both upload wizards use it.
#pragma once

#include <array>

#include <wx/panel.h>

class CThumbListCtrl;
class UploadQueue_C;
class wxCheckBox;
class wxStaticText;
class wxTextCtrl;

class CUploadPhotoSettingDlg : public wxPanel
{
public:
  enum : int {
    kIdHeading = 1252,
    kIdList = 1203,
    kIdCount = 1250,
    kIdTitleCheck = 1236,
    kIdTitleLabel = 1237,
    kIdTitle = 1226,
    kIdDescriptionCheck = 1238,
    kIdDescriptionLabel = 1153,
    kIdDescription = 1227,
    kIdTagsCheck = 1240,
    kIdTagsLabel = 1241,
    kIdTags = 1228,
  };

  CUploadPhotoSettingDlg(wxWindow* parent, UploadQueue_C& queue);

  // The page becomes the shown one: defaults once, list, count, edits.
  void OnSetActive();
  // The page is left: the edit that has the focus gives its text first.
  void OnKillActive();
  CThumbListCtrl* GetList() const { return m_list; }

private:
  void i_FillPhotoList();
  void i_UpdateSelectionCount();
  void i_UpdateEditFields();
  void i_AssignField(int field);
  void i_OnItemChanged(wxCommandEvent& event);
  void i_OnCheck(wxCommandEvent& event);
  void i_OnEditKillFocus(wxFocusEvent& event);

  UploadQueue_C& m_queue;
  CThumbListCtrl* m_list;
  wxStaticText* m_count;
  std::array<wxCheckBox*, 3> m_checks{};
  std::array<wxTextCtrl*, 3> m_edits{};
};

// The locr wizard's page is the same page.
using CUploadLocrSettingDlg = CUploadPhotoSettingDlg;
