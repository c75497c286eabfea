// DestRecord_C.h: one destination: a placemark of the open project's top-level POI type
// "Dest", read and written through that type's attributes ("brief", "Description",
// "rating", "tag", "catid", "RouteInfo"), with its tags counted in the manager's tag
// dictionary and an optional schedule kept in memory only.
// Headless logger layer; owned by DestMgr_C, used by the destination dialog and the map
// page. Records die with the next DestMgr_C::Load: look the record up again from its
// placemark (DestMgr_C::FindByPlacemark) instead of keeping the pointer.
#pragma once

#include <cstdint>
#include <vector>

#include "base/zqSys/zqStrW_C.h"
#include "base/zqSys/zqTime_S.h"

class DestMgr_C;
class qorvPOI_C;
class qorvValue_C;

// The attributes of the "Dest" type: name and value type. The first seven are made by
// DestMgr_C::Init in this order; "RouteInfo" only when it is first read.
struct DestAttr_S {
  const char16_t* name;
  uint8_t valueType;
};
inline constexpr DestAttr_S kDestBrief{u"brief", 12};
inline constexpr DestAttr_S kDestDescription{u"Description", 12};
inline constexpr DestAttr_S kDestRating{u"rating", 9};
inline constexpr DestAttr_S kDestTag{u"tag", 12};
inline constexpr DestAttr_S kDestCatId{u"catid", 17};
inline constexpr DestAttr_S kDestPreload{u"preload", 3};
inline constexpr DestAttr_S kDestLocalName{u"localname", 12};
inline constexpr DestAttr_S kDestRouteInfo{u"RouteInfo", 1};
inline constexpr DestAttr_S kDestInitAttrs[] = {kDestBrief, kDestDescription, kDestRating,   kDestTag,
                                                kDestCatId, kDestPreload,     kDestLocalName};

// The icon every destination placemark the system makes is drawn with.
inline constexpr const char16_t* kDestIconFile = u"destination.png";

class DestRecord_C
{
public:
  // Wraps an existing destination placemark and counts its tags (writing its "tag"
  // text back, which gives a placemark without one an empty value).
  DestRecord_C(DestMgr_C* mgr, qorvPOI_C* placemark);
  // Makes a new destination placemark when the manager is bound to an open project (else
  // the record has none): name, no map position, the coordinate without altitude, its own
  // style with kDestIconFile, then category, tags, rating, brief and description.
  DestRecord_C(DestMgr_C* mgr, const zqStrW_C& name, const zqStrW_C& categoryName, const zqStrW_C& tags,
               int32_t rating, const zqStrW_C& brief, const zqStrW_C& description, double latitude,
               double longitude);
  DestRecord_C(const DestRecord_C&) = delete;
  DestRecord_C& operator=(const DestRecord_C&) = delete;

  // Null when made without a project, or when the manager's project is no longer open.
  qorvPOI_C* GetPlacemark() const;
  // The placemark's id (0 for none).
  uint32_t GetPlacemarkId() const { return m_placemarkId; }

  // Getters give "" (numbers -1) without placemark or value; setters do nothing without
  // placemark, else replace the value's text or add a value.
  zqStrW_C GetName() const;
  void SetName(const zqStrW_C& name);
  zqStrW_C GetBrief() const;
  void SetBrief(const zqStrW_C& text);
  zqStrW_C GetDescription() const;
  void SetDescription(const zqStrW_C& text);
  // The leading decimal digits of "rating" (0 for a text that is no number).
  int32_t GetRating() const;
  void SetRating(int32_t rating);
  // The whole "tag" text as the user typed it.
  zqStrW_C GetTagText() const;
  // Recounts the tags (the old ones released, each word of the text counted once) and
  // stores the text unchanged.
  void SetTags(const zqStrW_C& text);
  // Appends the dictionary text of each of the record's tags; returns out's size.
  int32_t GetTagList(std::vector<zqStrW_C>& out) const;
  const std::vector<int32_t>& GetTagIds() const { return m_tagIds; }
  int32_t GetCatId() const;
  void SetCatId(int32_t id);
  zqStrW_C GetCategoryName() const;
  // The category of that shown name (case ignored); an unknown name changes nothing.
  void SetCategoryByName(const zqStrW_C& name);
  zqStrW_C GetRouteInfo() const;

  // The schedule: a wall-clock date and time (no time zone), in memory only.
  bool GetSchedule(zqTime_S& out) const;
  void SetSchedule(zqTime_S time);
  void ClearSchedule();

private:
  qorvValue_C* i_FindValue(const DestAttr_S& attr) const;
  zqStrW_C i_GetText(const DestAttr_S& attr) const;
  int32_t i_GetNumber(const DestAttr_S& attr) const;
  void i_SetText(const DestAttr_S& attr, const zqStrW_C& text);
  void i_CountTags(const zqStrW_C& text);

  DestMgr_C* m_mgr;
  std::vector<int32_t> m_tagIds;
  // The placemark by id, looked up in the manager's project on each use: a record can
  // never reach into a database that closed.
  uint32_t m_placemarkId = 0;
  bool m_scheduleSet = false;
  zqTime_S m_schedule;
};
