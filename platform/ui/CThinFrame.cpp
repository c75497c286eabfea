// CThinFrame.cpp: the thin frame around a child window (CThinFrame.h).  The border is
// the button face colour with a one-pixel outline in the button shadow colour.
#include "platform/ui/CThinFrame.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

CThinFrame::CThinFrame() = default;

bool CThinFrame::WrapWindow(wxWindow* child)
{
  wxWindow* parent = child ? child->GetParent() : nullptr;
  // Fails when child has no parent, or when this frame already has a window handle, so each frame
  // wraps at most one window.
  if (!parent || GetHandle())
    return false;
  if (!Create(parent, child->GetId(), child->GetPosition(), child->GetSize(), wxBORDER_NONE | wxTAB_TRAVERSAL))
    return false;
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The frame takes the child's slot in the sizer before the reparent, so the parent's layout is
  // unchanged.
  if (wxSizer* sizer = child->GetContainingSizer())
    sizer->Replace(child, this);
  child->Reparent(this);
  Bind(wxEVT_SIZE, &CThinFrame::i_OnSize, this);
  Bind(wxEVT_SET_FOCUS, &CThinFrame::i_OnFocus, this);
  Bind(wxEVT_PAINT, &CThinFrame::i_OnPaint, this);
  const wxSize size = GetClientSize();
  // The child is inset by kBorder on each side. A 100x40 client area puts it at (2,2) with size
  // 96x36, and std::max keeps sizes at 0 below 4 pixels.
  child->SetSize(kBorder, kBorder, std::max(0, size.x - 2 * kBorder), std::max(0, size.y - 2 * kBorder));
  return true;
}

wxWindow* CThinFrame::GetChild() const
{
  const wxWindowList& children = GetChildren();
  return children.empty() ? nullptr : children.front();
}

void CThinFrame::i_OnSize(wxSizeEvent& event)
{
  if (wxWindow* child = GetChild()) {
    const wxSize size = event.GetSize();
    child->SetSize(kBorder, kBorder, std::max(0, size.x - 2 * kBorder), std::max(0, size.y - 2 * kBorder));
  }
  Refresh(false);
}

void CThinFrame::i_OnFocus(wxFocusEvent& event)
{
  // Focus given to the frame is passed on to the wrapped window.
  if (wxWindow* child = GetChild())
    child->SetFocus();
  else
    event.Skip();
}

void CThinFrame::i_OnPaint(wxPaintEvent&)
{
  wxPaintDC dc(this);
  const wxSize size = GetClientSize();
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)));
  dc.DrawRectangle(0, 0, size.x, size.y);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
  // The transparent brush makes this second rectangle a one-pixel shadow outline over the filled
  // face.
  dc.DrawRectangle(0, 0, size.x, size.y);
}
