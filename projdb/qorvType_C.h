// qorvType_C.h: an object type (type 1, table TypeD): a category of placemarks (target
// type 9) or lines (target 11), kept as a tree with a user order among siblings; each
// type heads a chain of attribute definitions that its objects (and its descendants'
// objects) may carry values for. Project database layer; the placemark and category
// editors, the logger, the photo manager and the importers use it. Made by PrjDB_C::AddType.
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

class qorvValDef_C;
class zqPtrList_C;

class qorvType_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 1;
  enum : int { kWName = 0, kWIcon = 2, kWParent = 3, kWFirstValDef = 4, kWOrder = 5, kWVStyle = 6 };
  static constexpr uint8_t kUserFlag = 0x80;

  const char16_t* GetIcon() const { return GetText(kWIcon); }
  uint32_t GetParentId() const { return static_cast<uint32_t>(GetWord(kWParent)); }
  uint32_t GetFirstValDefId() const { return static_cast<uint32_t>(GetWord(kWFirstValDef)); }
  int32_t GetOrder() const { return GetWord(kWOrder); }
  uint32_t GetVStyleId() const { return static_cast<uint32_t>(GetWord(kWVStyle)); }
  bool IsUserType() const { return (GetFlagByte() & kUserFlag) != 0; }

  // The parent type, null at the top level or when it is not found.
  qorvType_C* GetParent() const;
  // The target object type id (9 placemarks, 11 lines).
  uint8_t GetTargetType() const { return static_cast<uint8_t>(GetFlagByte() & 0x7F); }
  // other is the parent, grandparent ... of this type (never this type itself).
  bool IsDescendantOf(const qorvType_C* other) const;
  bool IsAncestorOf(const qorvType_C* other) const;

  int32_t ListPOIs(zqPtrList_C& list) const;
  int32_t ListLines(zqPtrList_C& list) const;
  int32_t ListVPs(zqPtrList_C& list) const;
  // With ancestors: the ancestors' definitions first (root first, each in id order), then
  // this type's own chain in the user's order.
  int32_t ListValDefs(zqPtrList_C& list, bool withAncestors) const;
};
