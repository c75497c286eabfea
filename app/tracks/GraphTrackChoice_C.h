// GraphTrackChoice_C.h: which track the speed/altitude graph shows, and what its track
// choice lists, kept from start-up whether a graph window exists or not. It follows the
// bus as the graph does: a project opened or changed (events 0, 1) shows its first
// track, a selection (8) shows the selected one, a removal (11, sub-code 2) of the shown
// track moves to the track that followed it in the choice; the distance unit (12) is
// kept and made the program's current unit. A graph window made at any time shows what
// it holds and follows its changes. Headless tracks layer; UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class NotifyHub_C;
class qorvLine_C;

// What changed: the shown track (with the listed tracks when refilled is set), the
// listed tracks alone (a track that was not shown was removed), the unit system, the
// project's objects (event 11) or its photos (event 3): the graph's data may be stale.
enum class GraphChoiceChange_E : uint8_t { kShown, kListed, kUnits, kObjectsChanged, kPhotosChanged };

// A change as the observers hear it; shown is the track just shown (valid during the
// call only: an observer keeps it no longer than the track lives).
struct GraphChoiceEvent_S {
  GraphChoiceChange_E m_change = GraphChoiceChange_E::kShown;
  bool m_refilled = false;
  qorvLine_C* m_shown = nullptr;
};

class GraphTrackChoice_C
{
public:
  using Observer = std::function<void(const GraphChoiceEvent_S& event)>;

  explicit GraphTrackChoice_C(NotifyHub_C* hub);
  ~GraphTrackChoice_C();
  GraphTrackChoice_C(const GraphTrackChoice_C&) = delete;
  GraphTrackChoice_C& operator=(const GraphTrackChoice_C&) = delete;

  // The shown track, looked up by its id in the open project (null: none, or gone; a
  // window made late asks for it: the choice keeps no pointer that could outlive it).
  qorvLine_C* ShownTrack() const;
  uint32_t ShownId() const { return m_shownId; }
  // The last track shown, kept while none is (0: none yet).
  uint32_t LastShownId() const { return m_lastShownId; }
  // The ids of the listed tracks, in the order they were listed.
  const std::vector<uint32_t>& ListedIds() const { return m_listedIds; }
  // Of the listed tracks, those the open project still holds, in the same order.
  std::vector<qorvLine_C*> ListedTracks() const;
  // True once a track (or none) has been shown: a window made before shows nothing.
  bool HasShown() const { return m_hasShown; }
  // The unit system last announced, none before the first announcement.
  std::optional<int> UnitSystem() const { return m_units; }
  // The bus id the graph's own announcements go out under.
  int32_t ListenerId() const { return m_listener; }

  // Shows a track (null: none); with refill the project's tracks are listed again.
  void Show(qorvLine_C* line, bool refill);
  // The user picked the listed track of that id: event 8, then it is shown without a
  // new list. False when the project no longer holds it.
  bool Pick(uint32_t id);

  // Observers hear every change; the id removes them again.
  int AddObserver(Observer observer);
  void RemoveObserver(int id);

private:
  static int32_t i_OnNotify(int32_t sender, int32_t code, void* data, void* user);
  void i_Notify(int32_t code, void* data);
  void i_OnRemoved(uint32_t removedId);
  void i_List();
  void i_Tell(const GraphChoiceEvent_S& event);

  NotifyHub_C* m_hub;
  int32_t m_listener = 0;
  uint32_t m_shownId = 0;
  uint32_t m_lastShownId = 0;
  std::vector<uint32_t> m_listedIds;
  bool m_hasShown = false;
  std::optional<int> m_units;
  std::vector<std::pair<int, Observer>> m_observers;
  int m_nextObserver = 0;
};
