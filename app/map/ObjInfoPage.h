// ObjInfoPage.h: an object's info page as the info form loads it: rendered with the
// user's coordinate format (placemarks) or distance unit (lines) and written, UTF-16LE
// with a byte-order mark, to "ObjInfoTempFile<n>.htm" in the active project folder,
// n taking 0 to 4 in turn.  Headless map layer; CObjInfoForm (ui/) uses it.
#pragma once

#include <filesystem>
#include <string>

class qorvObject_C;

// The page of a placemark or a line; false (page empty) for anything else or null.
bool RenderObjInfoPage(qorvObject_C* object, std::u16string& page);

// The next page file in folder: ObjInfoTempFile0.htm ... 4, then 0 again (one counter
// for the whole process).
std::filesystem::path NextObjInfoPageFile(const std::filesystem::path& folder);

// Writes page to path as UTF-16LE with a byte-order mark.  False when it cannot be
// written whole; no file (or no partial page) is left at path then.
bool WriteObjInfoPageFile(const std::filesystem::path& path, const std::u16string& page);
