// qorvValue_C.h: user attributes: definitions (type 4, table ValD), chained per owner type
// (the type's fValID, then fNextID / fPrevID), and values (type 7, table Val) that tie an
// owner object (placemark 9, line 11, line link 16) to a definition with a text. Project
// database layer; the placemark editor, the photo binding ("autobind", "manualbind") and
// the info pages use them. Made by PrjDB_C::AddValDef and PrjDB_C::AddValue.
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

class qorvLine_C;
class qorvPOI_C;
class qorvType_C;
class qorvValue_C;
class zqPtrList_C;

class qorvValDef_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 3;
  enum : int { kWName = 0, kWValueType = 2, kWOwnerType = 3, kWNext = 4, kWPrev = 5 };
  // How the views show a value: yes/no ("1" is yes), rating, description, tag name.
  enum : uint8_t { kYesNo = 3, kRating = 9, kDescription = 12, kTagName = 17 };

  uint8_t GetValueType() const { return GetByte(kWValueType, 0); }
  bool IsHidden() const { return GetFlagByte() == 0x80; }
  uint32_t GetOwnerTypeId() const { return static_cast<uint32_t>(GetWord(kWOwnerType)); }
  uint32_t GetNextId() const { return static_cast<uint32_t>(GetWord(kWNext)); }
  uint32_t GetPrevId() const { return static_cast<uint32_t>(GetWord(kWPrev)); }
  qorvType_C* GetOwnerType() const;
  qorvValDef_C* GetNext() const;

  // The same object, or the same value type and the same name.
  bool IsSameAs(const qorvValDef_C* other) const;
  // The first value of this definition owned by the placemark / line; null for null.
  qorvValue_C* FindPOIValue(const qorvPOI_C* poi) const;
  qorvValue_C* FindLineValue(const qorvLine_C* line) const;
  // Every value of this definition, whatever its owner.
  int32_t ListValues(zqPtrList_C& list) const;
  // Deletes its values, unlinks it from its type's chain and deletes it.
  void Delete();
};

class qorvValue_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 5;
  enum : int { kWOwnerType = 0, kWOwnerId = 1, kWDefId = 2, kWText = 3 };

  uint8_t GetOwnerTypeId() const { return GetByte(kWOwnerType, 0); }
  uint32_t GetOwnerId() const { return static_cast<uint32_t>(GetWord(kWOwnerId)); }
  uint32_t GetValDefId() const { return static_cast<uint32_t>(GetWord(kWDefId)); }
  const char16_t* GetText() const { return qorvObject_C::GetText(kWText); }
  bool SetText(const char16_t* text) { return qorvObject_C::SetText(kWText, text, true); }
  qorvObject_C* GetOwner() const;
  qorvValDef_C* GetValDef() const;
  // A null definition changes nothing.
  bool SetValDef(const qorvValDef_C* def);
  void Delete();
};

// The values owned by the object (owner type and id); with a type only those of the
// type's own definitions, definition by definition in chain order.
int32_t ListOwnedValues(zqPtrList_C& list, const qorvObject_C* owner, const qorvType_C* type);
