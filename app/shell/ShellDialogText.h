// ShellDialogText.h: the window-free rules of the shell's small dialogs: adding picked
// tags to a tag field, the rename check, the about box's installation facts and which
// web addresses it may open.  Headless shell layer; the dialogs in ui/ call these and
// tests reach them without a display.
#pragma once

#include <vector>

#include "base/zqSys/zqStrW_C.h"

// Appends each picked tag that is not empty and not already among the field's words
// (blank- or tab-separated, "quoted words" may hold blanks) to text, after one blank
// when the text is not empty; a tag holding a blank or tab is appended in quotes.
// Returns the new text.
zqStrW_C AppendTagsToText(const zqStrW_C& text, const std::vector<zqStrW_C>& picked);

// A new name the rename dialog takes: not empty (after trimming) and not the
// placeholder text.
bool IsAcceptableNewName(const zqStrW_C& name, const zqStrW_C& placeholder);

// The installation facts the about box shows (each empty when missing).
struct AboutFacts_S {
  zqStrW_C logoFile;
  zqStrW_C companyName;
  zqStrW_C companyUrl;
};
AboutFacts_S LoadAboutFacts();

// True for an http:// or https:// address with a host (case ignored in the scheme):
// the about box hands nothing else to the desktop.
bool IsWebAddress(const zqStrW_C& url);

// The product line and build date line of the about box.
const char16_t* AboutProductLine();
const char16_t* AboutBuildDate();

// A file dialog filter in the program's form ("Name (*.a)|*.a;*.b||") for GTK's file
// chooser, whose patterns are case-sensitive: each pattern is given in its own case,
// lower case and upper case ("*.qjm;*.QJM"); the closing "||" is dropped.
zqStrW_C GtkFileFilter(const zqStrW_C& filter);
