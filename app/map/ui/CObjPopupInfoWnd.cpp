// CObjPopupInfoWnd.cpp: the area map's info balloon (CObjPopupInfoWnd.h).
#include "app/map/ui/CObjPopupInfoWnd.h"

#include "app/map/ui/CObjInfoForm.h"

CObjPopupInfoWnd::CObjPopupInfoWnd() = default;

CObjPopupInfoWnd::~CObjPopupInfoWnd() = default;

bool CObjPopupInfoWnd::CreateBalloon(wxWindow* owner)
{
  if (m_pForm)
    return true;
  if (!CMyPopupMenuTipWnd::CreateBalloon(owner))
    return false;
  m_pForm = new CObjInfoForm;
  if (!m_pForm->Create(this))
    return false;
  m_pForm->Hide();
  m_pForm->SetCloseHandler([this] { HideTip(); });
  return true;
}

bool CObjPopupInfoWnd::ShowTip(wxWindow* parent, const wxRect& target, bool immediate)
{
  if (!CreateBalloon(parent))
    return false;
  m_pForm->SetObject(m_pObject);
  m_bActive = true;
  if (!CMyPopupMenuTipWnd::ShowTip(parent, target, immediate))
    return false;
  m_pForm->Show();
  m_pForm->BuildInfoPage(true);
  return true;
}

void CObjPopupInfoWnd::HideTip()
{
  m_bActive = false;
  if (m_pForm)
    m_pForm->Hide();
  CMyPopupMenuTipWnd::HideTip();
}

void CObjPopupInfoWnd::PrepareObjectPage()
{
  if (!m_pForm)
    return;
  m_pForm->SetObject(m_pObject);
  m_pForm->BuildInfoPage(false);
}

void CObjPopupInfoWnd::OnTipTimer(int id)
{
  if (!m_bActive) {
    HideTip();
    return;
  }
  if (id == kTimerShow)
    CMyPopupMenuTipWnd::OnTipTimer(id);
}

void CObjPopupInfoWnd::PlaceContent()
{
  if (!m_pForm)
    return;
  const BalloonRect_S& r = GetGeometry().form;
  m_pForm->SetSize(r.left, r.top, r.Width(), r.Height());
}
