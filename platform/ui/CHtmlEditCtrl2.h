// CHtmlEditCtrl2.h: the embedded browser with a switch for the loaded document's
// editing (design) mode.  Window layer over wxWidgets; the info form's browser is one
// and keeps its pages read-only with it.
#pragma once

#include "platform/ui/CWebBrowser2.h"

class CHtmlEditCtrl2 : public CWebBrowser2
{
public:
  // True when a document has loaded.  Each call looks again, so a call before the
  // first page fails and a later one succeeds.
  bool EnsureDocument();
  // Switches the loaded document's editing mode; false (nothing changed) without one.
  bool SetDesignMode(bool on);
  // Whether the last document call succeeded (false until one has).
  bool GetLastResult() const { return m_bLastResult; }

private:
  bool m_bLastResult = false;
};
