// qorvTag_C.h: tags (type 2, table TagD) and their two custom texts, the display name
// "_CAShowName" and the application text "_CAAppStr", kept as text properties (type 15)
// owned by the tag. Project database layer; the destination categories of the logger
// link and the map page use them. Texts returned are the database's interned copies.
#pragma once

#include "projdb/qorvObject_C.h"

class qorvDB_C;

class qorvTag_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 2;

  const char16_t* GetName() const { return GetText(0); }
  // Nothing happens for a null text or a tag without database; an unchanged text writes
  // nothing; a missing property is created.
  void SetCAShowName(const char16_t* text);
  void SetCAAppStr(const char16_t* text);
  bool HasCAShowName() const;
  const char16_t* GetCAShowName() const;
  const char16_t* GetCAAppStr() const;

private:
  void i_SetCustom(const char16_t* propName, const char16_t* text);
  const char16_t* i_GetCustom(const char16_t* propName) const;
};

// Creates a tag named name (no description, object type 0, no user text) with the custom
// texts that are given. Null when the database is not open or the tag cannot be made;
// the tag is returned even when one of its texts could not be stored.
qorvTag_C* CreateTag(qorvDB_C* db, const char16_t* name, const char16_t* showName, const char16_t* appStr);
