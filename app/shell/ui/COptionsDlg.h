// COptionsDlg.h: the options dialog of Tools > Options: units, track separation,
// camera time zone and photo matching limits, the China map page, and the interface
// language, which applies the moment it is picked.  OK hands everything to the
// toolOptions command; Cancel stores nothing (a language picked stays).
// Shell window layer on the dialog base; the values and rules are OptionsDlgModel_C's.
// UI thread only.
#pragma once

#include <vector>

#include "platform/ui/ZvDialog_C.h"

#include "app/shell/OptionsDlgModel.h"

class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticBox;
class wxStaticBoxSizer;
class wxStaticText;
class wxTextCtrl;

class COptionsDlg : public ZvDialog_C
{
public:
  // Control ids.
  enum : int {
    kIdUnitGroup = 1141, kIdUnitLabel = 1142, kIdUnit = 1138, kIdLatLongLabel = 1143,
    kIdDms = 1139, kIdDegrees = 1140, kIdTrackGroup = 1147, kIdSeparateLabel = 1176,
    kIdSeparate = 1175, kIdSeparateUnit = 1177, kIdPhotoGroup = 1144, kIdZoneLabel = 1168,
    kIdZone = 1145, kIdMaxDiffLabel = 1174, kIdMaxDiff = 1172, kIdMaxDiffUnit = 1173,
    kIdGroupLabel = 1178, kIdGroup = 1179, kIdGroupUnit = 1180, kIdMapGroup = 1146,
    kIdChinaMap = 1259, kIdLanguageGroup = 1230, kIdLanguageLabel = 1231, kIdLanguage = 1232,
  };

  explicit COptionsDlg(wxWindow* parent);

  // Every text again in the interface language.
  void ResetLocalizedTexts();
  const OptionsDlgModel_C& GetModel() const { return m_model; }

private:
  void OnLanguageChanged(wxCommandEvent& event);
  void OnFormat(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  wxStaticText* i_Label(wxWindow* parent, int id);

  OptionsDlgModel_C m_model;
  wxChoice* m_unit = nullptr;
  wxRadioButton* m_dms = nullptr;
  wxRadioButton* m_degrees = nullptr;
  wxTextCtrl* m_separate = nullptr;
  wxChoice* m_zone = nullptr;
  wxTextCtrl* m_maxDiff = nullptr;
  wxTextCtrl* m_group = nullptr;
  wxCheckBox* m_chinaMap = nullptr;
  wxChoice* m_language = nullptr;
  std::vector<wxStaticBoxSizer*> m_groups; // owned by the dialog's sizer
};
