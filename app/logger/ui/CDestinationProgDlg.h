// CDestinationProgDlg.h: the destination editing dialog: name, category, rating,
// brief, description, tags and an optional schedule of one destination, its position
// read-only.  OK checks the name and the brief before anything is written, then writes
// the changed fields and, when one changed or the destination is new (mode 1),
// announces the placemark as changed (event 11 {0, placemark}).  Focusing the tags
// field shows the tag selector right under the dialog when tags are in use.
// Window logger layer; the map page's "UserAddDest" (mode 1) and "DestProperyEdit"
// (mode 0) call EditDestination.
#pragma once

#include <cstdint>

#include "platform/ui/ZvDialog_C.h"

class qorvPOI_C;
class CTagSelectorDlg;
class wxCheckBox;
class wxChoice;
class wxDatePickerCtrl;
class wxStaticText;
class wxTextCtrl;
class wxTimePickerCtrl;

class CDestinationProgDlg : public ZvDialog_C
{
public:
  enum : int {
    kIdNameLabel = 1193, kIdName = 1194, kIdCategoryLabel = 1307, kIdCategory = 1232,
    kIdRatingLabel = 1319, kIdRating = 1233, kIdIcon = 1320, kIdBriefLabel = 1314, kIdBrief = 1227,
    kIdDescriptionLabel = 1204, kIdDescription = 1205, kIdTagsLabel = 1241, kIdTags = 1228,
    kIdGpsGroup = 1220, kIdLatLabel = 1098, kIdLat = 1198, kIdLonLabel = 1097, kIdLon = 1199,
    kIdLine = 1079, kIdSchedule = 1274, kIdScheduleDate = 1374, kIdScheduleTime = 1375,
  };
  // placemark: a destination's (not owned; null shows empty name and position);
  // mode 1: just created, 0: an existing destination.
  CDestinationProgDlg(wxWindow* parent, qorvPOI_C* placemark, int mode);
  ~CDestinationProgDlg() override;

  CTagSelectorDlg* GetTagSelector() const { return m_tagSelector; }
  int32_t GetListenerId() const { return m_listenerId; }

private:
  void i_Build();
  void i_Fill();
  void i_OnOk();
  void i_OnTagsFocus();
  void i_EnableSchedule();
  // Message 301, then the field's whole text selected and focused.
  void i_Refuse(wxTextCtrl* field);

  qorvPOI_C* m_placemark;
  int m_mode;
  int32_t m_listenerId = 0;
  bool m_bShowingTags = false;
  CTagSelectorDlg* m_tagSelector = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxChoice* m_category = nullptr;
  wxChoice* m_rating = nullptr;
  wxTextCtrl* m_brief = nullptr;
  wxTextCtrl* m_description = nullptr;
  wxTextCtrl* m_tags = nullptr;
  wxStaticText* m_lat = nullptr;
  wxStaticText* m_lon = nullptr;
  wxCheckBox* m_schedule = nullptr;
  wxDatePickerCtrl* m_date = nullptr;
  wxTimePickerCtrl* m_time = nullptr;
};

// Shows the dialog modally; wxID_OK after a successful OK, wxID_CANCEL otherwise.
int EditDestination(wxWindow* parent, qorvPOI_C* placemark, int mode);
