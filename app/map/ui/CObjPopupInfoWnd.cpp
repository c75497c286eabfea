// CObjPopupInfoWnd.cpp: the area map's info balloon (CObjPopupInfoWnd.h).
#include "app/map/ui/CObjPopupInfoWnd.h"

#include "app/map/ui/CObjInfoForm.h"

CObjPopupInfoWnd::CObjPopupInfoWnd() = default;

CObjPopupInfoWnd::~CObjPopupInfoWnd() = default;

bool CObjPopupInfoWnd::CreateBalloon(wxWindow* owner)
{
  // m_pForm marks a finished creation; the form is a child of the balloon, so the balloon window
  // must exist first.
  if (m_pForm)
    return true;
  if (!CMyPopupMenuTipWnd::CreateBalloon(owner))
    return false;
  m_pForm = new CObjInfoForm;
  if (!m_pForm->Create(this))
    return false;
  m_pForm->Hide();
  // Escape in the form hides the balloon; a measured page can make the balloon grow.
  m_pForm->SetCloseHandler([this] { HideTip(); });
  m_pForm->SetMeasureHandler([this](int sw, int sh, int vw, int vh) { i_FitPage(sw, sh, vw, vh); });
  return true;
}

bool CObjPopupInfoWnd::ShowTip(wxWindow* parent, const wxRect& target, bool immediate)
{
  if (!CreateBalloon(parent))
    return false;
  // The object and the active flag are set before the base ShowTip. The page is built and loaded
  // only after the balloon is placed.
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
  // While inactive, any tick of the three timers hides the balloon. While active, only the show
  // timer acts and the check timers do nothing.
  if (!m_bActive) {
    HideTip();
    return;
  }
  if (id == kTimerShow)
    CMyPopupMenuTipWnd::OnTipTimer(id);
}

void CObjPopupInfoWnd::i_FitPage(int scrollWidth, int scrollHeight, int viewWidth, int viewHeight)
{
  // A measurement that comes in after the balloon was hidden is ignored.
  if (!m_bActive)
    return;
  const wxSize box = GetContentSize();
  const BalloonPoint_S fit = FitInfoPageContent({box.x, box.y}, {scrollWidth, scrollHeight}, {viewWidth, viewHeight});
  // When the fitted size equals the current box nothing changes, and Reshape is skipped.
  if (fit.x == box.x && fit.y == box.y)
    return;
  SetContentSize(wxSize(fit.x, fit.y));
  Reshape();
}

void CObjPopupInfoWnd::PlaceContent()
{
  if (!m_pForm)
    return;
  // The form fills the body box the geometry gave it.
  const BalloonRect_S& r = GetGeometry().form;
  m_pForm->SetSize(r.left, r.top, r.Width(), r.Height());
}
