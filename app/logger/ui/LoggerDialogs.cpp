// LoggerDialogs.cpp: the File menu's entries to the logger dialogs (LoggerDialogs.h).
#include "app/logger/ui/LoggerDialogs.h"

#include "app/logger/ui/CAGPSDlg.h"
#include "app/logger/ui/DUZUConfigDlg.h"

void ShowLoggerConfigDialog(wxWindow* parent)
{
  DUZUConfigDlg dlg(parent);
  dlg.ShowModal();
}

void ShowAgpsDialog(wxWindow* parent)
{
  CAGPSDlg dlg(parent);
  dlg.ShowModal();
}
