// TrackGridModel_C.h: the rows of the track list's grid: each track's name, drift state,
// line colour and width. A row's drift state is detected when the row is first shown
// (RowDrift), not by the fill: a project of a thousand tracks fills its list without a
// thousand filter passes. A track's detected drift state is kept until its points change
// (event 11 with 1, 5 or 6 for it, 11 {0, none}, event 0), so a refill after a rename
// runs no filter; a track corrected in the grid reads "Drift Corrected" until the
// project changes. Both are keyed by the track's handle, so a new track that reuses a
// deleted one's id starts afresh. Headless; the grid window shows the rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/tracks/TrackIdMap.h"

class PrjDB_C;
class qorvLine_C;

struct TrackGridRow_S {
  qorvLine_C* m_line = nullptr;
  std::u16string m_name;
  int m_drift = -1;         // -1 not detected yet, 0 none detected, 1 detected, 2 corrected here
  uint32_t m_rgb = 0;       // 0xRRGGBB of the style's fill colour
  int m_width = 1;
  int m_widthIndex = 0;     // width - 1; -1 (no item) outside 1-8
};

class TrackGridModel_C {
public:
  enum : int { kUnknown = -1, kNoDrift = 0, kDrift = 1, kCorrected = 2 };

  // The project's tracks, in the project's order; the drift states known so far.
  void Fill(PrjDB_C* prj);
  const std::vector<TrackGridRow_S>& Rows() const { return m_rows; }
  // The row's drift state, detected now when not known yet.
  int RowDrift(size_t row);
  // The row of a track, or -1.
  int RowOf(const qorvLine_C* line) const;

  // The state shown for a track: corrected, else detected (once until its points change).
  int DriftState(qorvLine_C* line);
  // Runs the correction on the row's track and keeps it as corrected; the point count.
  int32_t CorrectDrift(qorvLine_C* line);
  // Follows the bus: 0 forgets everything; 11 forgets what the change touches.
  void OnNotify(int32_t code, void* data);
  // Detection passes run so far (a test and benchmark probe).
  int DetectionRuns() const { return m_detections; }

  // "No Drift Detected", "Drift Detected", "Drift Corrected".
  static const char16_t* DriftText(int state);
  static constexpr int kDriftStates[] = {kNoDrift, kDrift, kCorrected};

private:
  struct Entry_S {
    ObjHandle_S handle;
    int state = 0;
  };
  static Entry_S* i_Find(std::vector<Entry_S>& list, const ObjHandle_S& h);
  // Corrected, or detected before; kUnknown otherwise.
  int i_KnownState(const qorvLine_C* line);
  static void i_ForgetId(std::vector<Entry_S>& list, uint32_t id);

  std::vector<TrackGridRow_S> m_rows;
  std::vector<Entry_S> m_detected;
  std::vector<Entry_S> m_corrected;
  int m_detections = 0;
};
