// CObjInfoForm.h: the small form inside the area map's info balloon: nothing but a
// browser showing one placemark's or line's info page.  The page is written to a file
// of the active project folder and loaded from there; page scripts are off, and every
// navigation from the page (a file link, a picture, a note link) is refused and only
// remembered.  Window layer of the map views (wx); the page itself comes from
// app/map/ObjInfoPage.
#pragma once

#include <filesystem>
#include <functional>

#include <wx/panel.h>

#include "platform/ui/CHtmlEditCtrl2.h"

class qorvObject_C;

// The form's browser.
class CMyHtmlEditCtrl : public CHtmlEditCtrl2
{
};

class CObjInfoForm : public wxPanel
{
public:
  static constexpr int kBrowserId = 1069;

  CObjInfoForm();
  bool Create(wxWindow* parent);

  void SetObject(qorvObject_C* object) { m_pObject = object; }
  qorvObject_C* GetObject() const { return m_pObject; }
  // Writes the object's page (nothing without an object or for other kinds) and, with
  // navigate, loads it; a page that cannot be written shows an empty page.
  void BuildInfoPage(bool navigate);

  CMyHtmlEditCtrl* GetBrowser() const { return m_pBrowser; }
  // The last page written (empty when the last write failed).
  const std::filesystem::path& GetPageFile() const { return m_pageFile; }
  // The address of the last navigation the page asked for (and was refused).
  const wxString& GetLastUrl() const { return m_lastUrl; }
  // Once a page has loaded: its scroll size and its view size, in pixels.
  using MeasureHandler = std::function<void(int scrollWidth, int scrollHeight, int viewWidth, int viewHeight)>;
  void SetMeasureHandler(MeasureHandler handler) { m_onMeasure = std::move(handler); }
  // Escape in the form: the balloon hides.
  void SetCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }

private:
  qorvObject_C* m_pObject = nullptr;
  CMyHtmlEditCtrl* m_pBrowser = nullptr;
  std::filesystem::path m_pageFile;
  wxString m_lastUrl;
  std::function<void()> m_onClose;
  MeasureHandler m_onMeasure;

  void i_OnLoaded();
};
