// CHtmlEditCtrl2.cpp: the browser with the design-mode switch (CHtmlEditCtrl2.h).
#include "platform/ui/CHtmlEditCtrl2.h"

bool CHtmlEditCtrl2::EnsureDocument()
{
  m_bLastResult = GetWebView() != nullptr && IsLoaded();
  return m_bLastResult;
}

bool CHtmlEditCtrl2::SetDesignMode(bool on)
{
  if (!EnsureDocument())
    return false;
  SetEditable(on);
  m_bLastResult = IsEditable() == on;
  return m_bLastResult;
}
