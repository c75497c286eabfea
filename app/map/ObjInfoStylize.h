// ObjInfoStylize.h: the info page of a placemark or a line as an HTML document: name,
// coordinates or length, the type with its icon, one row per attribute (inherited ones
// first), the placemarks of a line and the notes.  Headless map layer; the info form
// and the balloon show it.  Every name, value, address and path is encoded for where it
// lands (text, attribute, percent-encoded file URL), so a hostile name stays text.
// The look comes from web/POI_Info.css and the pictures of web/Res/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class qorvObject_C;
class qorvType_C;
class qorvValDef_C;
class qorvValue_C;

class CObjInfoStylize
{
public:
  explicit CObjInfoStylize(qorvObject_C* object);
  virtual ~CObjInfoStylize();

  // Placemark pages: the coordinate format (LatLongUnit: 0 degrees, minutes and seconds,
  // else decimal degrees).  Line pages: the distance unit (DistanceUnit).
  void SetDisplayOption(int32_t option) { m_displayOption = option; }
  // Empties out and writes the page.  Only mode 0, the read-only page, exists.
  void Render(std::u16string& out, int32_t mode);

  // The folder holding POI_Info.css and Res/ (the program's web/ folder unless set).
  static void SetResourceFolder(const std::filesystem::path& folder);
  static std::filesystem::path GetResourceFolder();
  // Res/<file> in the resource folder.
  static std::filesystem::path GetResImagePath(std::u16string_view file);
  // The object's value of def (placemark or line), else null.
  qorvValue_C* GetValueOf(const qorvValDef_C* def) const;

  // ---- Encoding for HTML (shared with the tests) ----
  // & < > " ' as character references.
  static std::u16string HtmlText(std::u16string_view text);
  // "file://" and the path's UTF-8 bytes percent-encoded ('/' kept).
  static std::u16string FileUrl(const std::filesystem::path& path);
  // The picture file names of a rating or price text ("Rating_5.png" ...).
  static const char16_t* RatingImageName(std::u16string_view text);
  static const char16_t* PriceRatingImageName(std::u16string_view text);
  // True when the first ".mp3", ".wav" or ".wma" of name ends it (case-sensitive).
  static bool IsAudioFileName(std::u16string_view name);

protected:
  virtual void WriteHeader(std::u16string& out);
  virtual void WriteBody(std::u16string& out);
  virtual void WriteEnd(std::u16string& out);
  virtual void WriteTitle(std::u16string& out) = 0;
  virtual void WriteStylesheet(std::u16string& out);
  virtual void WriteFields(std::u16string& out) = 0;
  virtual void WriteTypeRow(std::u16string& out, qorvType_C* type) = 0;

  // The rows of type's ancestors' attributes, then of its own, outermost first.
  void WriteInheritedRows(std::u16string& out, const qorvType_C* type);
  // The type row and the attribute rows (inherited first); the notes are gathered.
  void WriteTypeAndValueRows(std::u16string& out);
  // The type row with the type's icon, or Res/<fallback> without one.
  static void WriteTypeRowWith(std::u16string& out, const qorvType_C* type, std::u16string_view fallback);
  void WriteValueRow(std::u16string& out, const qorvValue_C* value, const qorvValDef_C* def);
  void WriteLinkValue(std::u16string& out, std::u16string_view text);
  void WriteRatingImage(std::u16string& out, std::u16string_view text);
  void WritePriceRatingImage(std::u16string& out, std::u16string_view text);
  // text split at line feeds, each piece encoded, joined by "<br />" (with one before
  // the first unless leadingBreak is false); a single piece is written alone.
  static void WriteMultiline(std::u16string& out, std::u16string_view text, bool leadingBreak);
  // "<img src=\"file://...\" alt=\"...\">&nbsp;" of an icon file.
  static void WriteIconImage(std::u16string& out, const std::filesystem::path& path, std::u16string_view alt);
  // The type's icon file, or Res/<fallback> when the project has none.
  static std::filesystem::path TypeIconPath(const qorvType_C* type, std::u16string_view fallback);

  qorvObject_C* m_pObject;
  std::u16string m_notes;
  int32_t m_mode = 0;
  int32_t m_displayOption = 0;

private:
  void i_WritePicture(std::u16string& out, const qorvValue_C* value, std::u16string_view label);
};

// Placemark pages ("POI Info").
class CPoiInfoStylize : public CObjInfoStylize
{
public:
  explicit CPoiInfoStylize(qorvObject_C* poi);

protected:
  void WriteTitle(std::u16string& out) override;
  void WriteFields(std::u16string& out) override;
  void WriteTypeRow(std::u16string& out, qorvType_C* type) override;
};

// Line pages ("Route Info").
class CRouteInfoStylize : public CObjInfoStylize
{
public:
  explicit CRouteInfoStylize(qorvObject_C* line);

protected:
  void WriteTitle(std::u16string& out) override;
  void WriteFields(std::u16string& out) override;
  void WriteTypeRow(std::u16string& out, qorvType_C* type) override;

private:
  void i_WriteLinePlacemarks(std::u16string& out);
};
