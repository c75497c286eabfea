// TrackPlayback_C.h: the track list pane's playback: Play/Stop, the 200 ms tick that
// moves the slider by the chosen speed, and the photo slide show that holds the slider
// at each photo's time for 36 ticks (event 4 at the start, 17 show on the 6th tick,
// 17 hide on the 30th). Headless: the pane owns the timer and calls Tick. The current
// photo is held by its key and looked up at each tick, so a photo removed meanwhile is
// never touched: the show moves on to the next photo after its time.
#pragma once

#include <cstdint>
#include <string>

#include "base/zqSys/zqTime_S.h"

class NotifyHub_C;
class TrackSlider_C;

// The photos the slide show walks, in time order (installed by the photo subsystem).
// A photo pointer is only used within the call that got it; across ticks the
// playback keeps the photo's key (unique in the collection, e.g. its path).
class SlideShowPhotos_V {
public:
  virtual ~SlideShowPhotos_V() = default;
  virtual void* First() = 0;
  virtual void* Next(void* photo) = 0;
  virtual zqTime_S UtcTime(void* photo) = 0;
  virtual std::u16string KeyOf(void* photo) = 0;
  // The photo the key names now, nullptr once it left the collection.
  virtual void* Find(const std::u16string& key) = 0;
};

class TrackPlayback_C {
public:
  // Slider positions per tick by speed index 0 (very fast) to 4 (very slow).
  static int StepOfSpeed(int speedIndex);

  // sender: the pane's listener id (events 4, 17); sliderSender the slider's (9, 13).
  TrackPlayback_C(TrackSlider_C& slider, NotifyHub_C* hub, int32_t sender, int32_t sliderSender)
    : m_slider(slider), m_hub(hub), m_sender(sender), m_sliderSender(sliderSender) {}

  void SetPhotos(SlideShowPhotos_V* photos) { m_photos = photos; }
  void SetSpeedIndex(int index) { m_speed = index; }
  void SetSlideShow(bool on) { m_slideShow = on; }

  // Play when stopped (from the slider's position), stop when playing.
  void Toggle();
  bool IsPlaying() const { return m_playing; }
  bool IsPaused() const { return m_paused; }
  int Countdown() const { return m_countdown; }
  // The key of the photo the show waits for or shows; empty when none is left.
  const std::u16string& SlidePhoto() const { return m_photoKey; }
  // One timer tick. True when the slider moved (the pane updates its time text).
  bool Tick();

private:
  void i_Broadcast(int32_t code, void* data) const;
  void i_Hold(void* photo);
  void* i_CurrentPhoto();

  TrackSlider_C& m_slider;
  NotifyHub_C* m_hub;
  int32_t m_sender;
  int32_t m_sliderSender;
  SlideShowPhotos_V* m_photos = nullptr;
  int m_speed = 2;
  bool m_slideShow = false;
  bool m_playing = false;
  std::u16string m_photoKey;
  zqTime_S m_photoTime;
  bool m_paused = false;
  int m_countdown = 0;
};
