// CTrackListDlg.h: the "Track List" page of the main frame's right tabs: the track grid
// (name and drift cells with their buttons, colour swatch, width choice), the focused
// track's properties, the delete button and playback (Play/Stop, speed, slider, time,
// photo slide show). Rows come from TrackGridModel_C, playback from TrackSlider_C and
// TrackPlayback_C; edits call the track command object's plain pane operations.
#pragma once

#include <memory>

#include <wx/grid.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "app/shell/ui/CPane_V.h"
#include "app/tracks/TrackGridModel_C.h"
#include "app/tracks/TrackPlayback_C.h"
#include "app/tracks/TrackSlider_C.h"

class GraphTrackChoice_C;
class qorvLine_C;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxSlider;
class wxStaticText;

// The track grid: a virtual table over the row model.
class CTrackObjGridListWnd : public wxGrid
{
public:
  enum : int { kColName = 0, kColDrift, kColColour, kColWidth, kColCount };
  // The selection colour's frame around a selected row's colour swatch, in pixels.
  static constexpr int kSwatchFrame = 3;
  // The width of the "..." button at the right end of the name and drift cells.
  static constexpr int kCellButton = 20;
  CTrackObjGridListWnd(wxWindow* parent, int id, TrackGridModel_C& model);
  ~CTrackObjGridListWnd() override;
  int32_t ListenerId() const { return m_sender; }
  // Refills the rows from the project; the focus stays on the same track when it can.
  void FillGrid();
  qorvLine_C* FocusedTrack() const;
  void SelectTrack(const qorvLine_C* line);
  std::vector<qorvLine_C*> SelectedTracks() const;
  // The buttons inside the name and drift cells (tests call them as a click does).
  void RenameRow(int row);
  void CorrectRow(int row);
  void PickColour(int row);

private:
  void i_OnCellClick(wxGridEvent& event);
  void i_AnnounceFocus();
  void i_FitColumns();

  TrackGridModel_C& m_model;
  int32_t m_sender;
};

class CTrackListDlg : public wxPanel, public CPane_V
{
public:
  enum : int { kIdGrid = 1233, kIdPlay = 1273, kIdSpeed = 1232, kIdDelete = 1333, kIdSlider = 6042,
               kIdTime = 1294, kIdSlideShow = 1274, kIdPropLabel = 1286, kIdProps = 1287 };

  explicit CTrackListDlg(wxWindow* parent);
  ~CTrackListDlg() override;

  void SelectTrack(qorvLine_C* line);
  void RefreshTrackList(bool force);
  void UpdateButtons();
  void ResetLocalizedResources() override;
  void RefreshIfActive() override;
  void ClearContents() override;
  // Set by the web map page when its map type becomes (or leaves) "Earth".
  void SetMapShowsEarth(bool earth);
  void SetSlideShowPhotos(SlideShowPhotos_V* photos) { m_playback.SetPhotos(photos); }
  // Delete the selected tracks after asking (308).
  void DeleteSelected();
  void TogglePlay();
  bool IsPlaying() const { return m_playback.IsPlaying(); }
  void PlaybackTick();

  CTrackObjGridListWnd* Grid() const { return m_grid; }
  TrackSlider_C& Slider() { return m_slider; }
  bool IsRefreshPending() const { return m_refreshPending; }
  wxGrid* Properties() const { return m_props; }

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  static int32_t i_OnSliderNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_Notify(int32_t code, void* data);
  void i_ShowProperties(qorvLine_C* line);
  void i_FitProperties();
  void i_SliderMoved();
  void i_ShowSlider();
  void i_EnableDelete();

  TrackGridModel_C m_model;
  TrackSlider_C m_slider;
  int32_t m_listener = 0;
  int32_t m_sliderListener = 0;
  TrackPlayback_C m_playback;
  CTrackObjGridListWnd* m_grid;
  wxGrid* m_props;
  wxButton* m_play;
  wxChoice* m_speed;
  wxButton* m_delete;
  wxSlider* m_sliderCtrl;
  wxStaticText* m_time;
  wxCheckBox* m_slideShow;
  wxStaticText* m_propLabel;
  wxTimer m_timer;
  bool m_refreshPending = true;
  bool m_mapShowsEarth = false;
};

// The page factory under "trackList"; photos: the slide show's photos (none: no pauses).
wxWindow* CreateTrackListPane(wxWindow* parent, SlideShowPhotos_V* photos = nullptr);
// Registers both track pages with the main frame's pane registry; the track list's slide
// show walks photos. The speed/altitude page is made when first shown, following
// graphChoice, which must outlive it (it holds what the page shows meanwhile).
void RegisterTrackPanes(SlideShowPhotos_V* photos, GraphTrackChoice_C& graphChoice);
