// TrackGridModel_C.cpp: rows of the track grid and the drift states behind them.
#include "app/tracks/TrackGridModel_C.h"

#include <algorithm>

#include "app/tracks/DriftFilter.h"
#include "app/tracks/TrackEvents.h"
#include "app/tracks/trackCmdObj_C.h"
#include "base/zqSys/zqPtrList_C.h"
#include "projdb/PrjDB_C.h"
#include "projdb/qorvSchema.h"
#include "projdb/qorvVStyle_C.h"
#include "projdb/track/qorvLine_C.h"

// Any value other than kDrift or kCorrected, kUnknown included, reads "No Drift Detected".
const char16_t* TrackGridModel_C::DriftText(int state)
{
  switch (state) {
  case kDrift: return u"Drift Detected";
  case kCorrected: return u"Drift Corrected";
  default: return u"No Drift Detected";
  }
}

// Compares the whole handle (slot, type, id, reuse count), so an entry left by a deleted track
// never matches a new track that took over its id. The pointer returned points into the vector and
// holds only until that vector changes.
TrackGridModel_C::Entry_S* TrackGridModel_C::i_Find(std::vector<Entry_S>& list, const ObjHandle_S& h)
{
  for (Entry_S& e : list)
    if (e.handle == h)
      return &e;
  return nullptr;
}

// Matches on the id alone, since a removal message carries only the id. Every entry with that id
// goes, whatever its slot or reuse count.
void TrackGridModel_C::i_ForgetId(std::vector<Entry_S>& list, uint32_t id)
{
  std::erase_if(list, [id](const Entry_S& e) { return e.handle.m_id == id; });
}

// Rebuilds every row from the project's list. The drift state comes only from what is already
// stored, so filling runs no filter.
void TrackGridModel_C::Fill(PrjDB_C* prj)
{
  m_rows.clear();
  if (!prj)
    return;
  zqPtrList_C lines;
  prj->ListLines(lines, nullptr, true);
  for (void* item : lines) {
    auto* line = static_cast<qorvLine_C*>(item);
    TrackGridRow_S row;
    row.m_line = line;
    // A track without a name gets an empty string.
    row.m_name = line->GetName() ? line->GetName() : u"";
    row.m_drift = i_KnownState(line);
    if (const qorvVStyle_C* style = line->GetVStyle()) {
      int r = 0, g = 0, b = 0, a = 0;
      style->GetFColor(r, g, b, a);
      // Alpha is dropped. For example r 255, g 128, b 0 packs to 0xFF8000.
      row.m_rgb = uint32_t((r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF));
      row.m_width = style->GetWidth();
    }
    // Width 3 gives index 2, while 0 or 9 gives -1. A track without a style keeps width 1 and
    // index 0.
    row.m_widthIndex = row.m_width >= 1 && row.m_width <= 8 ? row.m_width - 1 : -1;
    m_rows.push_back(row);
  }
}

// Matches rows by pointer, so the result holds only until the next Fill.
int TrackGridModel_C::RowOf(const qorvLine_C* line) const
{
  for (size_t i = 0; i < m_rows.size(); ++i)
    if (m_rows[i].m_line == line)
      return int(i);
  return -1;
}

// A correction outranks an earlier detection, which stays in m_detected.
int TrackGridModel_C::i_KnownState(const qorvLine_C* line)
{
  const ObjHandle_S h = ObjHandle_S::Of(line);
  if (i_Find(m_corrected, h))
    return kCorrected;
  if (Entry_S* e = i_Find(m_detected, h))
    return e->state;
  return kUnknown;
}

// A row past the end reads as no drift. The detected state is cached in the row, so a second call
// for the same row runs no filter.
int TrackGridModel_C::RowDrift(size_t row)
{
  if (row >= m_rows.size())
    return kNoDrift;
  TrackGridRow_S& r = m_rows[row];
  if (r.m_drift == kUnknown)
    r.m_drift = DriftState(r.m_line);
  return r.m_drift;
}

int TrackGridModel_C::DriftState(qorvLine_C* line)
{
  if (const int known = i_KnownState(line); known != kUnknown)
    return known;
  const ObjHandle_S h = ObjHandle_S::Of(line);
  DriftCounts_S counts;
  RunDriftFilterOnce(line, nullptr, false, &counts);
  ++m_detections;
  // Any nonzero count marks drift. For example 0 jumps, 0 excursions and 1 stop give kDrift.
  const int state = counts.m_jumps + counts.m_excursions + counts.m_stops > 0 ? kDrift : kNoDrift;
  // Cannot duplicate an entry, because this point is reached only when i_KnownState found none for
  // the handle.
  m_detected.push_back(Entry_S{h, state});
  return state;
}

// Only m_corrected changes here. The row's cached m_drift keeps its old value until the next Fill
// reads the corrected state.
int32_t TrackGridModel_C::CorrectDrift(qorvLine_C* line)
{
  const ObjHandle_S h = ObjHandle_S::Of(line);
  const int32_t count = trackCmdObj_C::GetInstance()->CorrectDrift(line);
  if (!i_Find(m_corrected, h))
    m_corrected.push_back(Entry_S{h, kCorrected});
  return count;
}

void TrackGridModel_C::OnNotify(int32_t code, void* data)
{
  // Event 0 drops both lists, corrections included.
  if (code == 0) {
    m_detected.clear();
    m_corrected.clear();
    return;
  }
  if (code != 11 || !data)
    return;
  const auto* msg = static_cast<const ObjChangedMsg_S*>(data);
  switch (msg->m_subCode) {
  // With no object, every detected state is forgotten. With an object, nothing is forgotten.
  case 0:
    if (!msg->m_object)
      m_detected.clear();
    break;
  // Only that track's detected state goes, so it is detected again on demand. A correction stays.
  case 1:
  case 5:
  case 6:
    if (msg->m_object) {
      const ObjHandle_S h = ObjHandle_S::Of(static_cast<qorvObject_C*>(msg->m_object));
      std::erase_if(m_detected, [&h](const Entry_S& e) { return e.handle == h; });
    }
    break;
  // The removed track leaves both lists by its id.
  case 2:
    i_ForgetId(m_detected, uint32_t(msg->m_id));
    i_ForgetId(m_corrected, uint32_t(msg->m_id));
    break;
  default: break;
  }
}
