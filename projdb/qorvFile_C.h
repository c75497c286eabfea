// qorvFile_C.h: file objects (type 3, table FileD: a user's photo or media file), the link
// objects (tag links 5 "NTag", file links 6 "FTag", style links 19 "VSTag") and the named
// properties (integer 13, double 14, text 15) that hang extras on any object: a
// placemark's time, a photo's Flickr identity, an annotation. Project database layer; the
// photo manager, the Flickr uploader and the writers use them (PrjDB_C::AddFile).
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

class qorvPOI_C;
class zqPtrList_C;

class qorvFile_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 2;
  enum : int { kWName = 0, kWKind = 2, kWPath = 3, kWUserText = 4 };
  enum : uint8_t { kPhoto = 5, kMedia = 7 };

  const char16_t* GetPath() const { return GetText(kWPath); }
  uint8_t GetFileKind() const { return GetByte(kWKind, 0); }
  const char16_t* GetUserText() const { return GetText(kWUserText); }
  bool SetUserText(const char16_t* text) { return SetText(kWUserText, text, true); }
  // The photo or media record that stands for the file (in memory only, not owned).
  void* GetMediaObject() const { return GetMemo(); }
  void SetMediaObject(void* record) { SetMemo(record); }

  // Ties the file to the owner once; exclusive first removes every other link of the file.
  void LinkToObject(qorvObject_C* owner, bool exclusive);
  // Deletes the file links from the owner (from anyone without an owner) to this file.
  void UnlinkFromObject(const qorvObject_C* owner);
  void DeleteAllLinks();
  void DeleteWithLinks();
  // The placemarks the file is linked to.
  int32_t ListLinkedPOIs(zqPtrList_C& list) const;
  // Stores the photo's Flickr id and source in the text properties "flickrID" and
  // "flickrSrc", creating them when missing.
  void SetFlickrInfo(const char16_t* photoId, const char16_t* source);
};

class qorvLink_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 4;
  enum : int { kWTypes = 0, kWStartId = 1, kWEndId = 2 };

  uint8_t GetStartType() const { return GetByte(kWTypes, 0); }
  uint32_t GetStartId() const { return static_cast<uint32_t>(GetWord(kWStartId)); }
  uint8_t GetEndType() const { return GetByte(kWTypes, 1); }
  uint32_t GetEndId() const { return static_cast<uint32_t>(GetWord(kWEndId)); }
  bool SetStartType(uint8_t t, bool writeBack) { return SetByte(kWTypes, 0, t, writeBack); }
  bool SetEndType(uint8_t t, bool writeBack) { return SetByte(kWTypes, 1, t, writeBack); }
  qorvObject_C* GetStart() const;
  qorvObject_C* GetEnd() const;
  // The file object named by the end id.
  qorvFile_C* GetEndFile() const;
};

// Integer, double and text properties (kinds 17, 18, 19) share this view.
class qorvProp_C : public qorvObject_C {
public:
  enum : int { kWName = 0, kWOwnerType = 2, kWOwnerId = 3, kWUserFlag = 4, kWValue = 5 };

  static qorvProp_C* From(qorvObject_C* o)
  {
    return o && o->GetKind() >= 17 && o->GetKind() <= 19 ? static_cast<qorvProp_C*>(o) : nullptr;
  }
  uint8_t GetOwnerTypeId() const { return GetByte(kWOwnerType, 0); }
  uint32_t GetOwnerId() const { return static_cast<uint32_t>(GetWord(kWOwnerId)); }
  int32_t GetUserFlag() const { return GetWord(kWUserFlag); }
  int32_t GetIntValue() const { return GetWord(kWValue); }
  double GetDoubleValue() const { return GetDouble(kWValue); }
  const char16_t* GetTextValue() const { return GetText(kWValue); }
  bool SetIntValue(int32_t v) { return SetWord(kWValue, v, true); }
  bool SetDoubleValue(double v) { return SetDouble(kWValue, v, true); }
  bool SetTextValue(const char16_t* text) { return SetText(kWValue, text, true); }
};

// Property names the model uses.
inline constexpr char16_t kPropTimeLow[] = u"t1";
inline constexpr char16_t kPropTimeHigh[] = u"t2";
inline constexpr char16_t kPropFlickrId[] = u"flickrID";
inline constexpr char16_t kPropFlickrSrc[] = u"flickrSrc";
inline constexpr char16_t kPropAnnotation[] = u"qorvAnnotate";

// The integer property of the owner with that name, or null.
qorvProp_C* FindIntProperty(const qorvObject_C* owner, const char16_t* name);
// Sets the owner's integer / text property, creating it (user flag 0) when missing; false
// when it could not be stored.
bool SetIntProperty(qorvObject_C* owner, const char16_t* name, int32_t value);
bool SetTextProperty(qorvObject_C* owner, const char16_t* name, const char16_t* text);
// Reads "t1"/"t2" of the owner as one time; false unless both exist.
bool GetTimeProperties(const qorvObject_C* owner, zqTime_S& out);
// Stores a time in "t1"/"t2"; false when either could not be stored.
bool SetTimeProperties(qorvObject_C* owner, zqTime_S time);
// Deletes every property (integer, double, text) the owner has.
void DeleteOwnedProperties(const qorvObject_C* owner);
