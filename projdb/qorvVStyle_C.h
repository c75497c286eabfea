// qorvVStyle_C.h: a visual style (type 18, table VStyle): how one object is drawn (icon,
// colours, line width, font), tied to the object it styles by a style link (type 19,
// table VSTag, from the object to the style). Project database layer; the placemark
// editor, the track list, the photo manager and the importers create styles, the map
// views and the KML/HTML writers read them. Colours pack r | g << 8 | b << 16 | a << 24.
#pragma once

#include <cstdint>

#include "projdb/qorvObject_C.h"

class PrjDB_C;
class qorvLink_C;
class zqPtrList_C;

class qorvVStyle_C : public qorvObject_C {
public:
  static constexpr uint8_t kKind = 22;
  enum : int { kWName = 0, kWTypes = 2, kWPattern = 3, kWWidth = 4, kWHeight = 5, kWFColor = 6, kWBColor = 7,
               kWOColor = 8, kWFontSize = 9, kWFontName = 10, kWPatternName = 11, kWIconName = 12 };

  // The styled object's type id (0 for a "system" style).
  uint8_t GetDefineType() const { return GetByte(kWTypes, 0); }
  uint16_t GetStyleType() const { return GetHalf(kWTypes); }
  int32_t GetPattern() const { return GetWord(kWPattern); }
  // The line width of a styled line (0 when unset; readers use 3 for an unstyled object).
  int32_t GetWidth() const { return GetWord(kWWidth); }
  int32_t GetHeight() const { return GetWord(kWHeight); }
  uint32_t GetFColorPacked() const { return static_cast<uint32_t>(GetWord(kWFColor)); }
  uint32_t GetBColorPacked() const { return static_cast<uint32_t>(GetWord(kWBColor)); }
  uint32_t GetOColorPacked() const { return static_cast<uint32_t>(GetWord(kWOColor)); }
  int32_t GetFontSize() const { return GetWord(kWFontSize); }
  const char16_t* GetFontName() const { return GetText(kWFontName); }
  const char16_t* GetPatternName() const { return GetText(kWPatternName); }
  const char16_t* GetIconName() const { return GetText(kWIconName); }

  // Setters store a changed value and write the row back.
  bool SetIconName(const char16_t* text) { return SetText(kWIconName, text, true); }
  bool SetPatternName(const char16_t* text) { return SetText(kWPatternName, text, true); }
  bool SetFontName(const char16_t* text) { return SetText(kWFontName, text, true); }
  bool SetWidth(int32_t w) { return SetWord(kWWidth, w, true); }
  bool SetHeight(int32_t h) { return SetWord(kWHeight, h, true); }
  bool SetPattern(int32_t p) { return SetWord(kWPattern, p, true); }
  bool SetFontSize(int32_t s) { return SetWord(kWFontSize, s, true); }
  // The low byte of each argument is packed.
  bool SetFColor(int r, int g, int b, int a);
  bool SetBColor(int r, int g, int b, int a);
  // r, g, b of the packed colour; a is always given as 255.
  void GetFColor(int& r, int& g, int& b, int& a) const;
  void GetBColor(int& r, int& g, int& b, int& a) const;

  // A new style link from the object to this style.
  qorvLink_C* LinkTo(const qorvObject_C* object);
  // The style links that end at this style.
  int32_t ListLinks(zqPtrList_C& list) const;
  // Deletes this style's links from the object (all links without one); the style itself
  // goes when no link is left.
  void RemoveLinksTo(const qorvObject_C* object);
};

uint32_t PackRGBA(int r, int g, int b, int a);

// Gives the object a new style (the old one's link removed, the old style deleted when
// unused); without object a "system" style. The caller fills it in. Null when closed.
qorvVStyle_C* CreateObjectVStyle(PrjDB_C* prj, const qorvObject_C* object);
// The object's style through its first style link, or null.
qorvVStyle_C* FindObjectVStyle(PrjDB_C* prj, const qorvObject_C* object);
// The first style link that starts at the object, or null.
qorvLink_C* FindObjectVSTag(const qorvObject_C* object);
