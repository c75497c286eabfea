// CObjPopupInfoWnd.h: the area map's info balloon: the speech balloon whose body holds
// the info form of one placemark or line.  Once shown it stays until it is hidden, the
// program loses the focus or Escape is pressed in the form; moving the pointer away or
// clicking elsewhere does not hide it.  Window layer of the map views (wx).
#pragma once

#include "app/map/ui/CMyPopupMenuTipWnd.h"

class CObjInfoForm;
class qorvObject_C;

class CObjPopupInfoWnd : public CMyPopupMenuTipWnd
{
public:
  CObjPopupInfoWnd();
  ~CObjPopupInfoWnd() override;

  // Creates the hidden balloon with its (hidden) form.
  bool CreateBalloon(wxWindow* owner) override;
  // Binds the form to the object, shows the balloon and loads the object's page.
  bool ShowTip(wxWindow* parent, const wxRect& target, bool immediate) override;
  void HideTip() override;
  // Writes the object's page without showing anything.
  void PrepareObjectPage();
  bool IsActive() const { return m_bActive; }

  void SetObject(qorvObject_C* object) { m_pObject = object; }
  qorvObject_C* GetObject() const { return m_pObject; }
  CObjInfoForm* GetForm() const { return m_pForm; }

protected:
  void OnTipTimer(int id) override;
  void PlaceContent() override;

private:
  // The loaded page overflows its box: the balloon grows to hold it (up to 400 x 300).
  void i_FitPage(int scrollWidth, int scrollHeight, int viewWidth, int viewHeight);

  CObjInfoForm* m_pForm = nullptr;
  qorvObject_C* m_pObject = nullptr;
  bool m_bActive = false;
};
