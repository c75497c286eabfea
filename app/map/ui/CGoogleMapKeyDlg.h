// CGoogleMapKeyDlg.h: asks for the user's key of the map tile service before an HTML
// map page is exported (the page puts it into the tile address).  OK takes the text as
// typed; Escape or the close box leave the key empty.  The link opens the service's
// key page (option MapKeySignupURL) on the desktop.  The key lives only in this
// dialog and its caller: it is never stored, journalled or written to a log.
// Window layer of the map views (wx).
#pragma once

#include "base/zqSys/zqStrW_C.h"
#include "platform/ui/ZvDialog_C.h"

class wxHyperlinkCtrl;
class wxTextCtrl;

class CGoogleMapKeyDlg : public ZvDialog_C
{
public:
  enum : int { kIdLabel = 1426, kIdKey = 1226, kIdLink = 1273 };
  enum : uint32_t { kStrCaption = 442, kStrLabel = 443, kStrLink = 444 };

  explicit CGoogleMapKeyDlg(wxWindow* parent = nullptr);

  // The key as typed when OK was pressed, else empty.
  zqStrW_C GetMapKey() const { return m_key; }
  // Where the link leads.
  wxString GetLinkTarget() const;

private:
  void i_OnOk();
  void i_OnLink();

  wxTextCtrl* m_pEdit = nullptr;
  wxHyperlinkCtrl* m_pLink = nullptr;
  zqStrW_C m_key;
};

// Runs the dialog over parent; the key, or empty when none was given.
zqStrW_C AskMapKey(wxWindow* parent);

// The option naming the tile service's key page (default: the default tile service's
// tile usage policy).
inline constexpr const char16_t* kOptMapKeySignupURL = u"MapKeySignupURL";
