// TrackPlayback_C.cpp: the playback state machine (stopped, playing, paused at a photo).
#include "app/tracks/TrackPlayback_C.h"

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackSlider_C.h"

int TrackPlayback_C::StepOfSpeed(int speedIndex)
{
  static const int steps[] = {40, 20, 8, 5, 1};
  return speedIndex >= 0 && speedIndex < 5 ? steps[speedIndex] : 10;
}

void TrackPlayback_C::i_Broadcast(int32_t code, void* data) const
{
  if (m_hub)
    m_hub->Broadcast(m_sender, code, data);
}

void TrackPlayback_C::Toggle()
{
  if (m_playing) {
    m_playing = false;
    return;
  }
  m_playing = true;
  m_photo = m_photos ? m_photos->First() : nullptr;
  m_paused = false;
  m_countdown = 0;
}

bool TrackPlayback_C::Tick()
{
  if (!m_playing)
    return false;
  int step = StepOfSpeed(m_speed);
  if (m_slideShow && m_photo && !m_paused) {
    const int at = m_slider.PositionOfTime(m_photos->UtcTime(m_photo));
    const int pos = m_slider.GetPos();
    if (pos >= at) {
      m_paused = true;
      m_countdown = 36;
      i_Broadcast(4, m_photo);
    } else if (at <= pos + step) {
      step = at - pos;
    }
  }
  if (m_paused) {
    --m_countdown;
    if (m_countdown == 30) {
      SlideShowMsg_S show{1, m_photo};
      i_Broadcast(17, &show);
    } else if (m_countdown == 6) {
      SlideShowMsg_S hide{0, nullptr};
      i_Broadcast(17, &hide);
    } else if (m_countdown <= 0) {
      m_paused = false;
      m_photo = m_photos->Next(m_photo);
    }
    return false;
  }
  if (!m_slider.Advance(step))
    m_playing = false;
  if (m_hub)
    m_slider.ReportPosition(m_hub, m_sliderSender);
  return true;
}
