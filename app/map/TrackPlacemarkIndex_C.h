// TrackPlacemarkIndex_C.h: which placemarks hang on which track: every line link (VP) of
// the project read in one pass, by the track it belongs to (in id order, as the track's
// own query lists them), and the placemarks that a link names. The area map builds it
// for each paint, so that drawing a track and telling a tied placemark from a free one
// ask no query per object. Headless map layer.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class qorvDB_C;
class qorvVP_C;

class TrackPlacemarkIndex_C
{
public:
  // Reads the links of db (none: the index is empty but built).
  void Build(const qorvDB_C* db);
  void Clear();
  bool IsBuilt() const { return m_built; }
  // The links of a track in id order; empty without any.
  const std::vector<qorvVP_C*>& LinksOf(uint32_t lineId) const;
  // Some link names the placemark.
  bool IsTied(uint32_t poiId) const { return m_tied.count(poiId) != 0; }

private:
  bool m_built = false;
  std::unordered_map<uint32_t, std::vector<qorvVP_C*>> m_byLine;
  std::unordered_set<uint32_t> m_tied;
};
