// LoggerDialogs.h: what the main frame's File menu calls: "Config GPS..." (command
// 32997) and "Download AGPS..." (command 33040).  Each runs its dialog modally over
// parent; the result is not needed.  Window logger layer.
#pragma once

class wxWindow;

// The logger configuration dialog (reads the logger's status first).
void ShowLoggerConfigDialog(wxWindow* parent);
// The AGPS dialog (reads the AGPS state first; no dialog when that fails).
void ShowAgpsDialog(wxWindow* parent);
