// CAdvancedSettingDlg.h: the "Advanced..." dialog of the logger configuration: a tab
// container with one page, DuzuAdvSettingLogFormat, on which the fields of each log
// record are chosen.  OK writes the chosen format to the logger; Cancel writes nothing.
// Window logger layer; the write runs in app/logger/LoggerConfigForm.
#pragma once

#include <wx/panel.h>

#include "app/logger/LogFormat_S.h"
#include "platform/ui/ZvDialog_C.h"

class wxCheckBox;
class wxNotebook;

// The log-format page: one check box per format entry (18, milliseconds, has none).
class DuzuAdvSettingLogFormat : public wxPanel
{
public:
  enum : int {
    kIdUtc = 1274, kIdValid = 1394, kIdLatitude = 1395, kIdLongitude = 1396, kIdHeight = 1397,
    kIdSpeed = 1398, kIdHeading = 1402, kIdDsta = 1405, kIdDage = 1406, kIdPdop = 1407,
    kIdHdop = 1408, kIdVdop = 1409, kIdNsat = 1411, kIdSid = 1412, kIdElevation = 1413,
    kIdAzimuth = 1414, kIdSnr = 1415, kIdRcr = 1417, kIdDistance = 1418,
  };

  // format: the record edited (not owned); the boxes take its entries.
  DuzuAdvSettingLogFormat(wxWindow* parent, LogFormat_S* format);

  // Every box into its entry, then the format is written to the logger (its message on
  // failure).
  void Apply();

private:
  wxSizer* i_Group(int groupId, const char* title, std::initializer_list<int> entries);
  void i_UpdateSatelliteBoxes();

  LogFormat_S* m_format;
  wxCheckBox* m_box[kLogFieldCount] = {};
};

class CAdvancedSettingDlg : public ZvDialog_C
{
public:
  enum : int { kIdTabs = 1373 };

  CAdvancedSettingDlg(LogFormat_S* format, wxWindow* parent);

  DuzuAdvSettingLogFormat* GetPage() const { return m_page; }

private:
  wxNotebook* m_tabs = nullptr;
  DuzuAdvSettingLogFormat* m_page = nullptr;
};
