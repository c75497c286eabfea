// qorvTag_C.cpp: creating tags and reading and writing their custom texts. Project
// database layer. The texts live in PropText rows owned by the tag (owner type 2).
#include "projdb/qorvTag_C.h"

#include "projdb/qorvDB_C.h"

namespace
{

// Property names under which a tag's two custom texts are stored as PropText rows owned by the
// tag; writing, finding and testing a text all use the same name.
constexpr char16_t kShowName[] = u"_CAShowName";
constexpr char16_t kAppStr[] = u"_CAAppStr";

} // namespace

qorvTag_C* CreateTag(qorvDB_C* db, const char16_t* name, const char16_t* showName, const char16_t* appStr)
{
  if (!db || !db->IsOpen())
    return nullptr;
  // The tag row is made first, because a text property can only be linked to an existing tag; each
  // property is then made only when its text is given.
  qorvObject_C* rec = db->NewTagOrFile(kTypeTag, name, nullptr, 0, nullptr);
  qorvTag_C* tag = rec ? rec->As<qorvTag_C>() : nullptr;
  if (!tag)
    return nullptr;
  if (showName)
    db->NewLinkedText(kTypePropText, tag, kShowName, showName, 0);
  if (appStr)
    db->NewLinkedText(kTypePropText, tag, kAppStr, appStr, 0);
  return tag;
}

void qorvTag_C::i_SetCustom(const char16_t* propName, const char16_t* text)
{
  qorvDB_C* db = GetDB();
  if (!db || !text)
    return;
  // An existing property has the text in its slot 5 replaced; otherwise a new PropText row is
  // linked to this tag under propName.
  if (qorvObject_C* prop = db->FindTextProperty(kTypePropText, this, propName))
    prop->SetText(5, text, true);
  else
    db->NewLinkedText(kTypePropText, this, propName, text, 0);
}

const char16_t* qorvTag_C::i_GetCustom(const char16_t* propName) const
{
  qorvDB_C* db = GetDB();
  qorvObject_C* prop = db ? db->FindTextProperty(kTypePropText, this, propName) : nullptr;
  // Null when the tag has no database or no such property row exists.
  return prop ? prop->GetText(5) : nullptr;
}

void qorvTag_C::SetCAShowName(const char16_t* text)
{
  i_SetCustom(kShowName, text);
}

void qorvTag_C::SetCAAppStr(const char16_t* text)
{
  i_SetCustom(kAppStr, text);
}

bool qorvTag_C::HasCAShowName() const
{
  qorvDB_C* db = GetDB();
  // Tests only that the property row exists, whatever text it holds.
  return db && db->FindTextProperty(kTypePropText, this, kShowName);
}

const char16_t* qorvTag_C::GetCAShowName() const
{
  return i_GetCustom(kShowName);
}

const char16_t* qorvTag_C::GetCAAppStr() const
{
  return i_GetCustom(kAppStr);
}
