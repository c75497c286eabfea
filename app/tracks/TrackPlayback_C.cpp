// TrackPlayback_C.cpp: the playback state machine (stopped, playing, paused at a photo).
#include "app/tracks/TrackPlayback_C.h"

#include "app/shell/NotifyHub_C.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/TrackSlider_C.h"

int TrackPlayback_C::StepOfSpeed(int speedIndex)
{
  static const int steps[] = {40, 20, 8, 5, 1};
  // Speed index 0 to 4 gives 40, 20, 8, 5 or 1; any other index gives 10.
  return speedIndex >= 0 && speedIndex < 5 ? steps[speedIndex] : 10;
}

void TrackPlayback_C::i_Broadcast(int32_t code, void* data) const
{
  if (m_hub)
    m_hub->Broadcast(m_sender, code, data);
}

void TrackPlayback_C::i_Hold(void* photo)
{
  // Holds the key and the time instead of the pointer, so i_CurrentPhoto can tell when the photo
  // has been removed.
  m_photoKey = photo ? m_photos->KeyOf(photo) : std::u16string();
  m_photoTime = photo ? m_photos->UtcTime(photo) : zqTime_S();
}

// The held photo as it stands now. One removed since the last tick ends its pause
// (hiding it if it was shown) and gives way to the first photo after its time.
void* TrackPlayback_C::i_CurrentPhoto()
{
  if (m_photoKey.empty() || !m_photos)
    return nullptr;
  if (void* photo = m_photos->Find(m_photoKey))
    return photo;
  // A photo is shown while the countdown runs from 30 down to 7 (shown at 30, hidden at 6), so
  // only in that window is there something to hide.
  if (m_paused && m_countdown <= 30 && m_countdown > 6) {
    SlideShowMsg_S hide{0, nullptr};
    i_Broadcast(17, &hide);
  }
  m_paused = false;
  void* next = m_photos->First();
  // Skips photos at or before the held time. The first photo strictly later is held next.
  while (next && m_photos->UtcTime(next).GetCount() <= m_photoTime.GetCount())
    next = m_photos->Next(next);
  i_Hold(next);
  return next;
}

void TrackPlayback_C::Toggle()
{
  if (m_playing) {
    m_playing = false;
    return;
  }
  m_playing = true;
  i_Hold(m_photos ? m_photos->First() : nullptr);
  m_paused = false;
  m_countdown = 0;
}

bool TrackPlayback_C::Tick()
{
  if (!m_playing)
    return false;
  int step = StepOfSpeed(m_speed);
  void* photo = i_CurrentPhoto();
  if (m_slideShow && photo && !m_paused) {
    const int at = m_slider.PositionOfTime(m_photos->UtcTime(photo));
    const int pos = m_slider.GetPos();
    // Once the slider reaches the photo, playback pauses for 36 ticks. Before that, the step is
    // cut to land exactly on it: at pos 100, at 105 and step 8, the step becomes 5.
    if (pos >= at) {
      m_paused = true;
      m_countdown = 36;
      i_Broadcast(4, photo);
    } else if (at <= pos + step) {
      step = at - pos;
    }
  }
  // Paused ticks never move the slider and return false. The photo is shown 6 ticks in, hidden at
  // 6, and the next photo is held at 0.
  if (m_paused) {
    --m_countdown;
    if (m_countdown == 30) {
      SlideShowMsg_S show{1, photo};
      i_Broadcast(17, &show);
    } else if (m_countdown == 6) {
      SlideShowMsg_S hide{0, nullptr};
      i_Broadcast(17, &hide);
    } else if (m_countdown <= 0) {
      m_paused = false;
      i_Hold(m_photos->Next(photo));
    }
    return false;
  }
  // When Advance fails, playback stops, but this last position is still reported.
  if (!m_slider.Advance(step))
    m_playing = false;
  if (m_hub)
    m_slider.ReportPosition(m_hub, m_sliderSender);
  return true;
}
