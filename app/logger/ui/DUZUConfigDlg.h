// DUZUConfigDlg.h: the logger configuration dialog: connection (automatic search or a
// fixed port), log mode with its criteria, smart-log speeds, memory use, what happens
// when the memory is full, the user name; "Connect...", "Reset Device", "Advanced...".
// It reads the logger's status before it shows; OK and Apply hand a request to the GPS
// command object.  Window logger layer; the decisions are in app/logger/LoggerConfigForm.
#pragma once

#include "app/logger/LoggerConfigForm.h"
#include "app/logger/LoggerStatus_S.h"
#include "platform/ui/ZvDialog_C.h"

class wxCheckBox;
class wxChoice;
class wxGauge;
class wxRadioButton;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class DUZUConfigDlg : public ZvDialog_C
{
public:
  // Control ids (OK and Cancel are wxID_OK and wxID_CANCEL).
  enum : int {
    kIdConnectGroup = 1175, kIdAutoScan = 1176, kIdManual = 1177, kIdPortLabel = 1182,
    kIdPort = 1178, kIdConnect = 1221, kIdReset = 1223, kIdNameLabel = 1207, kIdName = 1206,
    kIdLogGroup = 1184, kIdModeGeneral = 1269, kIdModeCar = 1266, kIdModeCycling = 1267,
    kIdModeHiking = 1268, kIdPicCar = 1270, kIdPicCycling = 1271, kIdPicHiking = 1272,
    kIdCriteriaLabel = 1285, kIdPeriodOn = 1185, kIdPeriod = 1180, kIdPeriodUnit = 1186,
    kIdDistanceOn = 1275, kIdDistance = 1181, kIdDistanceUnit = 1188, kIdSpeedOn = 1277,
    kIdSpeed = 1278, kIdSpeedUnit = 1279, kIdStatusLabel = 1301, kIdStatusPeriod = 1302,
    kIdStatusDistance = 1303, kIdStatusSpeed = 1304, kIdStatusPeriodUnit = 1187,
    kIdStatusDistanceUnit = 1189, kIdStatusSpeedUnit = 1280, kIdLowLabel = 1369,
    kIdHighLabel = 1370, kIdLowSlider = 1365, kIdHighSlider = 1364, kIdLowValue = 1371,
    kIdHighValue = 1372, kIdBelowText = 1366, kIdBetweenText = 1367, kIdAboveText = 1368,
    kIdMemoryGroup = 1281, kIdMemoryBar = 1282, kIdMemoryText = 1283, kIdFullLabel = 1296,
    kIdOverwrite = 1295, kIdStop = 1298, kIdAdvanced = 1273, kIdApply = 1299,
  };

  explicit DUZUConfigDlg(wxWindow* parent);

  // Reads the logger's status first (its progress and messages appear before the dialog).
  int ShowModal() override;

  const LoggerConfigState_S& GetState() const { return m_state; }

private:
  void i_BuildConnection(wxSizer* col);
  void i_BuildLogSetting(wxSizer* col);
  wxSizer* i_BuildCriteria(wxWindow* box);
  wxSizer* i_BuildSmartLog(wxWindow* box);
  void i_BuildMemory(wxSizer* col);
  void i_BuildButtons(wxSizer* col);
  void i_FillPorts();

  void i_ReadDeviceStatus();
  void i_ShowStatus(const LoggerStatus_S& status);
  void i_ShowUnknownStatus();
  void i_ShowSmartLogControls(bool show);
  void i_ShowModeCriteria();
  void i_StoreModeCriteria();
  void i_UpdateEnableStates();
  void i_UpdateSpeedTexts();
  void i_Show(int id, bool show);
  void i_Enable(int id, bool enable);

  void i_OnMode(int32_t mode);
  void i_OnSubmit(bool closeAfter);
  void i_OnReconnect();
  void i_OnResetDevice();
  void i_OnAdvanced();
  int32_t i_SelectedPort() const;

  LoggerConfigState_S m_state;
  wxChoice* m_port = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxRadioButton* m_mode[4] = {};
  wxCheckBox* m_on[3] = {};
  wxTextCtrl* m_value[3] = {};
  wxSlider* m_low = nullptr;
  wxSlider* m_high = nullptr;
  wxGauge* m_memory = nullptr;
};
